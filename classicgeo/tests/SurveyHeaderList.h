// A header list that tests fill with datum, shift and projection records.
#pragma once

#include "classicgeo/engine/GeodeticSetup.h"
#include "database/header/HdrList.h"

#include <algorithm>
#include <cstring>

namespace Vek::TestSupport
{
template <class T> void PutAt(BYTE* data, size_t offset, T value)
{
    std::memcpy(data + offset, &value, sizeof value);
}

// Copies a name into a zeroed field, cut to leave its terminating zero.
template <size_t N> void PutName(char (&field)[N], const char* name)
{
    std::memcpy(field, name, std::min(std::strlen(name), N - 1));
}

struct Header : CHdrList
{
    ~Header() { DeleteAll(); }

    BYTE* Add(int recordId, int size = 0)
    {
        const int bytes = size ? size : FixedRecordSize(recordId);
        BYTE* data = AddRecord(recordId, bytes, nullptr, -1);
        std::memset(data, 0, static_cast<size_t>(bytes));
        return data;
    }

    void Datum(int number, const char* datumName, const char* ellipsoidName, double a, double rf)
    {
        sDatumEllipsoid d{};
        d.datumNumber = number;
        PutName(d.datumName, datumName);
        PutName(d.ellipsoidName, ellipsoidName);
        d.semiMajorAxis = a;
        d.axisUnitFactor = 1.0;
        d.inverseFlattening = rf;
        std::memcpy(Add(13), &d, sizeof d);
    }

    // A seven-parameter shift (exact rotations, position vector, arc-seconds) with optional rates.
    void Shift(int from, int to, const double p[7], const double* rates = nullptr)
    {
        sDatumShiftParams s{};
        s.fromDatum = from;
        s.toDatum = to;
        s.dX = p[0], s.dY = p[1], s.dZ = p[2], s.rX = p[3], s.rY = p[4], s.rZ = p[5], s.scale = p[6];
        std::memcpy(Add(206), &s, sizeof s);
        if (!rates)
            return;
        sDatumShiftParams r = s;
        r.dX = rates[0], r.dY = rates[1], r.dZ = rates[2], r.rX = rates[3], r.rY = rates[4], r.rZ = rates[5],
        r.scale = rates[6];
        std::memcpy(Add(246), &r, sizeof r);
        sDatumShiftAccumulator e{};
        e.fromDatum = from;
        e.toDatum = to;
        e.mode = 1;
        e.totalX = 2010.0;
        e.totalY = 2020.0;
        std::memcpy(Add(247), &e, sizeof e);
    }

    // The false easting is in the survey unit: 500000 m in a survey in feet is 500000 / 0.3048.
    void Utm(double centralMeridian, double falseEasting = 500000.0)
    {
        PutAt<int32_t>(Add(16, 80), 0, 1);
        BYTE* tm = Add(17);
        PutAt(tm, 4, DegreesToDmsRecord(0.0, false));
        PutAt(tm, 20, DegreesToDmsRecord(centralMeridian, true));
        PutAt(tm, 48, falseEasting);
        PutAt(tm, 56, 0.9996);
    }
};
} // namespace Vek::TestSupport
