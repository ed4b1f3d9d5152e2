// What a decoder offers of the multibeam pings it decoded, per system (index i) and beam (index j).
#pragma once

#include "obs/records/MultibeamRecords.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class IMultibeamDecoder
{
public:
    virtual ~IMultibeamDecoder() = default;

    virtual int GetMultibeamSystemCount() = 0;
    virtual bool IsMultibeamUpdated(int) { return true; }
    virtual CString GetMultibeamSystemName(int i) = 0;
    virtual SYSTEMTIME GetPingTime(int i) = 0;
    // 2 when the ping time is the driver's time stamp of the datagram, 0 for the sensor's own time.
    virtual uint16_t GetPingStatus(int i) = 0;
    virtual int GetBeamCount(int i) = 0;
    virtual int GetPingNumber(int i) = 0;
    // Hz; 1 means ranges in seconds.
    virtual int GetSampleRate(int i) = 0;
    // 0, 2, 3 range and angle beams, 1 XYZ beams, 21 two-value beams.
    virtual uint16_t GetBeamDataType(int i) = 0;
    virtual double GetSoundVelocity(int i) = 0;
    virtual int32_t GetPingInt10(int i) = 0;
    virtual float GetPingFloat11(int) { return 0.0f; }
    virtual float GetPingFloat12(int) { return 0.0f; }
    // Beam j as beam number (1-based), time offset, range in samples of GetSampleRate, second angle, beam
    // angle in degrees, a fourth value and a quality byte. A decoder fills only the beam slot of its data
    // type; the others leave the consumer's beam entry as it is.
    virtual void GetBeamRangeAngle(int, int, int32_t&, double&, double&, double&, double&, double&, uint8_t&)
    {
    }
    virtual void GetBeamXyz(int, int, int32_t&, double&, double&, double&, double&, double&, uint8_t&) {}
    virtual void GetBeamType21(int, int, int32_t&, double&, double&, double&, uint8_t&) {}
    // The GetBeamCount(i) beams of system i laid out as the output buffer holds them, valid until the next
    // decode, so that a ping is handed over in one copy; null when the decoder answers beam by beam.
    virtual const sEchoSounderBeamEntry* GetBeamEntries(int) { return nullptr; }
};

// A multibeam decoder with two more values per range/angle beam.
class IMultibeamDecoderExtended : public IMultibeamDecoder
{
public:
    virtual void GetBeamRangeAngleExt(int i, int j, int32_t& beamNumber, double& timeOffset,
                                      double& travelTime, double& secondAngle, double& beamAngle,
                                      double& fourth, uint8_t& quality, uint8_t& extendedA,
                                      uint8_t& extendedB) = 0;
};
