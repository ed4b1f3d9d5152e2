// A position interface answered from plain slot structs: a decoder fills the slots while decoding and
// overrides only the getters it must compute.
#pragma once

#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/slots/PendingFill.h"
#include "obs/slots/SlotAt.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Vek::obs
{
struct PosSlot
{
    bool updated = false;
    CString name;
    bool geographic = true;
    // Degrees.
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    // False when the message gave the position no height.
    bool hasHeight = true;
    bool grid = false;
    double easting = 0.0;
    double northing = 0.0;
    bool cartesian = false;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int fixQuality = 0;
    double stdDev = 0.0;
    double correctionAge = 0.0;
    double latitudeStdDev = 0.0;
    double longitudeStdDev = 0.0;
    double heightStdDev = 0.0;
    double ellipseMajor = 0.0;
    double ellipseMinor = 0.0;
    double ellipseOrientation = 0.0;
    int satelliteCount = 0;
    std::array<int, 12> satellites{};
    // 0 GDOP, 1 PDOP, 2 HDOP, 3 TDOP, 4 VDOP, -1 none.
    std::array<int, 6> dopTypes{-1, -1, -1, -1, -1, -1};
    std::array<double, 6> dopValues{};
    std::array<int, 9> referenceStations{};
    SYSTEMTIME time{};
    SYSTEMTIME gpsTime{};
};

template <size_t N> class PosObsStore : public IPosObsDecoder
{
public:
    int GetPosObsCount() override { return static_cast<int>(N); }
    bool IsPosObsUpdated(int index) override { return PosSlotAt(index).updated; }
    CString GetPosObsName(int index) override { return PosSlotAt(index).name; }
    bool IsGeographic(int index) override { return PosSlotAt(index).geographic; }
    double GetLatitude(int index) override { return PosSlotAt(index).latitude; }
    double GetLongitude(int index) override { return PosSlotAt(index).longitude; }
    double GetHeight(int index) override { return PosSlotAt(index).height; }
    bool HasHeight(int index) override { return PosSlotAt(index).hasHeight; }
    bool IsGridPosition(int index) override { return PosSlotAt(index).grid; }
    double GetEasting(int index) override { return PosSlotAt(index).easting; }
    double GetNorthing(int index) override { return PosSlotAt(index).northing; }
    bool IsCartesianPosition(int index) override { return PosSlotAt(index).cartesian; }
    double GetCartesianX(int index) override { return PosSlotAt(index).x; }
    double GetCartesianY(int index) override { return PosSlotAt(index).y; }
    double GetCartesianZ(int index) override { return PosSlotAt(index).z; }
    int GetFixQuality(int index) override { return PosSlotAt(index).fixQuality; }
    double GetPositionStdDev(int index) override { return PosSlotAt(index).stdDev; }
    double GetCorrectionAge(int index) override { return PosSlotAt(index).correctionAge; }
    double GetLatitudeStdDev(int index) override { return PosSlotAt(index).latitudeStdDev; }
    double GetLongitudeStdDev(int index) override { return PosSlotAt(index).longitudeStdDev; }
    double GetHeightStdDev(int index) override { return PosSlotAt(index).heightStdDev; }
    double GetErrorEllipseMajor(int index) override { return PosSlotAt(index).ellipseMajor; }
    double GetErrorEllipseMinor(int index) override { return PosSlotAt(index).ellipseMinor; }
    double GetErrorEllipseOrientation(int index) override { return PosSlotAt(index).ellipseOrientation; }
    int GetSatelliteCount(int index) override { return PosSlotAt(index).satelliteCount; }
    int GetSatelliteId(int index, int entry) override { return Entry(PosSlotAt(index).satellites, entry, 0); }
    int GetDopType(int index, int entry) override { return Entry(PosSlotAt(index).dopTypes, entry, -1); }
    double GetDopValue(int index, int entry) override
    {
        return Entry(PosSlotAt(index).dopValues, entry, 0.0);
    }
    int GetReferenceStationId(int index, int entry) override
    {
        return Entry(PosSlotAt(index).referenceStations, entry, 0);
    }
    SYSTEMTIME GetPosObsTime(int index) override { return PosSlotAt(index).time; }
    SYSTEMTIME GetPosObsGpsTime(int index) override { return PosSlotAt(index).gpsTime; }

    std::array<PosSlot, N> m_posSlots{};

protected:
    // A decoder whose slots cost more to fill than most datagrams' readers ask for marks them pending when
    // it has decoded; the first read then fills them, through FillPosSlotsOnRead.
    const PosSlot& PosSlotAt(int index)
    {
        m_posFill.BeforeRead([this] { FillPosSlotsOnRead(); });
        return SlotAt(m_posSlots, index);
    }
    void SetPosSlotsPending() { m_posFill.Raise(); }
    // The updated slots without a call for each of the others, for a decoder whose updated getter is the
    // store's own (its count may be its own).
    int NextUpdatedPosSlot(int index)
    {
        m_posFill.BeforeRead([this] { FillPosSlotsOnRead(); });
        const int count = std::min(GetPosObsCount(), static_cast<int>(N));
        for (index = index < 0 ? 0 : index; index < count; ++index)
            if (m_posSlots[static_cast<size_t>(index)].updated)
                return index;
        return -1;
    }
    // The slot's values in one copy, for a decoder whose getters (HasHeight too) are the store's own.
    void CopyPosSlotValues(int index, PosObsValues& values)
    {
        const PosSlot& slot = PosSlotAt(index);
        values.time = slot.time;
        values.gpsTime = slot.gpsTime;
        values.geographic = slot.geographic;
        if (slot.geographic)
        {
            values.latitude = slot.latitude;
            values.longitude = slot.longitude;
            values.hasHeight = slot.hasHeight;
            values.height = slot.hasHeight ? slot.height : 0.0;
        }
        values.fixQuality = slot.fixQuality;
        values.stdDev = slot.stdDev;
        values.correctionAge = slot.correctionAge;
        values.latitudeStdDev = slot.latitudeStdDev;
        values.longitudeStdDev = slot.longitudeStdDev;
        values.heightStdDev = slot.heightStdDev;
        values.ellipseMajor = slot.ellipseMajor;
        values.ellipseMinor = slot.ellipseMinor;
        values.ellipseOrientation = slot.ellipseOrientation;
        values.satelliteCount = slot.satelliteCount;
    }
    // The slot's entries in one copy, for a decoder whose entry getters are the store's own.
    void CopyPosSlotEntries(int index, PosObsEntries& entries)
    {
        const PosSlot& slot = PosSlotAt(index);
        entries.satellites = slot.satellites;
        entries.dopTypes = slot.dopTypes;
        entries.dopValues = slot.dopValues;
        entries.referenceStations = slot.referenceStations;
    }
    virtual void FillPosSlotsOnRead() {}

private:
    template <class T, size_t M> static T Entry(const std::array<T, M>& entries, int entry, T outside)
    {
        return entry >= 0 && static_cast<size_t>(entry) < M ? entries[static_cast<size_t>(entry)] : outside;
    }

    PendingFill m_posFill;
};
} // namespace Vek::obs
