// The survey set-up that the text and list tests describe: ED50 in UTM zone 31 as the survey datum, WGS 84
// as datum 2 with a seven-parameter shift to the survey datum, its rates and both extensions, and NTF on
// the Paris meridian as datum 4.
#pragma once

#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/tests/SurveyHeaderList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vek::TestSupport
{
inline const double kTextsShift[7] = {-87.0, -96.0, -120.0, 0.2, -0.3, 0.4, 1.5};
inline const double kTextsRates[7] = {0.01, -0.02, 0.03, 0.001, 0.002, -0.001, 0.01};

inline sGeodeticSetup BuildTextsSetup()
{
    Header header;
    header.Datum(1, "ED50   ", "International 1924", 6378388.0, 297.0);
    header.Datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    header.Datum(4, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.4660213);
    header.Shift(2, 1, kTextsShift, kTextsRates);
    sDatumShiftAccumulator point{};
    point.fromDatum = 2;
    point.toDatum = 1;
    point.mode = 1;
    point.totalX = 3900000.5;
    point.totalY = 300000.25;
    point.totalZ = -5000000.125;
    std::memcpy(header.Add(188), &point, sizeof point);
    header.Utm(3.0);
    std::strcpy(reinterpret_cast<char*>(header.GetRecord(16, 1)) + 16, "UTM 31N (ED50)");

    sGeodeticSetup setup;
    const int built = BuildGeodeticSetup(&setup, &header, nullptr, 0);
    ClearDefaultEllipsoid();
    ClearDefaultProjection();
    EXPECT_EQ(built, 1);
    Vek::classicgeo::SetDatumGrid(setup.datums[3], 8903, 8900);
    return setup;
}
} // namespace Vek::TestSupport
