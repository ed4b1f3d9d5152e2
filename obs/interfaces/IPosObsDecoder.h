// What a decoder offers of the positions it decoded, per positioning system.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <array>
#include <cstddef>

// The entry lists of one slot, taken in one call.
struct PosObsEntries
{
    std::array<int, 12> satellites{};
    std::array<int, 6> dopTypes{};
    std::array<double, 6> dopValues{};
    std::array<int, 9> referenceStations{};
};

// What a channel copies of one slot besides its entries, taken in one call: the position only when
// geographic (its height 0.0 without one), the quality figures and the two times.
struct PosObsValues
{
    SYSTEMTIME time{};
    SYSTEMTIME gpsTime{};
    bool geographic = false;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    // False when the decoder gave the position no height: height is then 0.0, no value.
    bool hasHeight = true;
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
};

namespace Vek::obs
{
// A channel's one-call reads answered through the getters: the interface's own answer, and that of a
// final decoder class, whose getters then inline rather than cost a virtual call each.
// The first system from index on that holds a fix from the last decode, -1 when none.
template <class Decoder> int NextUpdatedPos(Decoder& decoder, int index)
{
    const int count = decoder.GetPosObsCount();
    for (index = index < 0 ? 0 : index; index < count; ++index)
        if (decoder.IsPosObsUpdated(index))
            return index;
    return -1;
}

template <class Decoder> void PosEntries(Decoder& decoder, int index, PosObsEntries& entries)
{
    for (size_t k = 0; k < entries.satellites.size(); ++k)
        entries.satellites[k] = decoder.GetSatelliteId(index, static_cast<int>(k));
    for (size_t k = 0; k < entries.dopTypes.size(); ++k)
    {
        entries.dopTypes[k] = decoder.GetDopType(index, static_cast<int>(k));
        entries.dopValues[k] = decoder.GetDopValue(index, static_cast<int>(k));
    }
    for (size_t k = 0; k < entries.referenceStations.size(); ++k)
        entries.referenceStations[k] = decoder.GetReferenceStationId(index, static_cast<int>(k));
}

template <class Decoder> void PosValues(Decoder& decoder, int index, PosObsValues& values)
{
    values.time = decoder.GetPosObsTime(index);
    values.gpsTime = decoder.GetPosObsGpsTime(index);
    values.geographic = decoder.IsGeographic(index);
    if (values.geographic)
    {
        values.latitude = decoder.GetLatitude(index);
        values.longitude = decoder.GetLongitude(index);
        values.hasHeight = decoder.HasHeight(index);
        values.height = values.hasHeight ? decoder.GetHeight(index) : 0.0;
    }
    values.fixQuality = decoder.GetFixQuality(index);
    values.stdDev = decoder.GetPositionStdDev(index);
    values.correctionAge = decoder.GetCorrectionAge(index);
    values.latitudeStdDev = decoder.GetLatitudeStdDev(index);
    values.longitudeStdDev = decoder.GetLongitudeStdDev(index);
    values.heightStdDev = decoder.GetHeightStdDev(index);
    values.ellipseMajor = decoder.GetErrorEllipseMajor(index);
    values.ellipseMinor = decoder.GetErrorEllipseMinor(index);
    values.ellipseOrientation = decoder.GetErrorEllipseOrientation(index);
    values.satelliteCount = decoder.GetSatelliteCount(index);
}
} // namespace Vek::obs

class IPosObsDecoder
{
public:
    virtual ~IPosObsDecoder() = default;

    // 0: nothing to copy.
    virtual int GetPosObsCount() = 0;
    virtual bool IsPosObsUpdated(int index) = 0;
    virtual CString GetPosObsName(int index) = 0;
    virtual bool IsGeographic(int index) = 0;
    // Degrees.
    virtual double GetLatitude(int index) = 0;
    virtual double GetLongitude(int index) = 0;
    virtual double GetHeight(int index) = 0;
    // False when the decoder could not give the position a height: GetHeight is then 0.0, no value.
    virtual bool HasHeight(int) { return true; }
    virtual bool IsGridPosition(int index) = 0;
    virtual double GetEasting(int index) = 0;
    virtual double GetNorthing(int index) = 0;
    virtual bool IsCartesianPosition(int index) = 0;
    virtual double GetCartesianX(int index) = 0;
    virtual double GetCartesianY(int index) = 0;
    virtual double GetCartesianZ(int index) = 0;
    virtual int GetFixQuality(int index) = 0;
    virtual double GetPositionStdDev(int index) = 0;
    virtual double GetCorrectionAge(int index) = 0;
    virtual double GetLatitudeStdDev(int index) = 0;
    virtual double GetLongitudeStdDev(int index) = 0;
    virtual double GetHeightStdDev(int index) = 0;
    virtual double GetErrorEllipseMajor(int index) = 0;
    virtual double GetErrorEllipseMinor(int index) = 0;
    virtual double GetErrorEllipseOrientation(int index) = 0;
    virtual int GetSatelliteCount(int index) = 0;
    // entry < 12.
    virtual int GetSatelliteId(int index, int entry) = 0;
    // entry < 6: 0 GDOP, 1 PDOP, 2 HDOP, 3 TDOP, 4 VDOP, -1 none.
    virtual int GetDopType(int index, int entry) = 0;
    virtual double GetDopValue(int index, int entry) = 0;
    // entry < 9.
    virtual int GetReferenceStationId(int index, int entry) = 0;
    // Every entry of a slot at once, as the entry getters give them one by one.
    virtual void GetPosObsEntries(int index, PosObsEntries& entries)
    {
        Vek::obs::PosEntries(*this, index, entries);
    }

    // Every value of a slot at once, as the getters give them one by one.
    virtual void GetPosObsValues(int index, PosObsValues& values)
    {
        Vek::obs::PosValues(*this, index, values);
    }

    // UTC and GPS time base; by default the all-zero time of the interface.
    virtual SYSTEMTIME GetPosObsTime(int) { return m_time; }
    virtual SYSTEMTIME GetPosObsGpsTime(int) { return m_time; }
    // Whether the channel asks the decoder for its slot names rather than walking its indices.
    virtual bool UsesNameLookup() { return false; }
    virtual bool FindPosObs(const char*, int&) { return false; }
    // The first system from index on that holds a fix from the last decode, -1 when none: a channel walks
    // the updated systems without a call for each of the others.
    virtual int NextUpdatedPosObs(int index) { return Vek::obs::NextUpdatedPos(*this, index); }

protected:
    SYSTEMTIME m_time{};
};
