// What a decoder offers of the positions it decoded, per positioning system.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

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

    // UTC and GPS time base; by default the all-zero time of the interface.
    virtual SYSTEMTIME GetPosObsTime(int) { return m_time; }
    virtual SYSTEMTIME GetPosObsGpsTime(int) { return m_time; }
    // Whether the channel asks the decoder for its slot names rather than walking its indices.
    virtual bool UsesNameLookup() { return false; }
    virtual bool FindPosObs(const char*, int&) { return false; }

protected:
    SYSTEMTIME m_time{};
};
