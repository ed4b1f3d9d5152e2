// What a mechanical scanning profiler decoder offers: single ranges at head angles, a scan in many messages.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class IMechanicalProfiler
{
public:
    virtual ~IMechanicalProfiler() = default;

    // The head's name.
    virtual CString GetProfilerName() = 0;
    // m/s
    virtual double GetProfilerSoundVelocity() = 0;
    // True when the point times are the driver's time stamp of the datagram.
    virtual bool UsesDatagramTime() = 0;
    // The points of the last decoded message.
    virtual int GetProfilerPointCount() = 0;
    // Direction 0 is none; the angle in degrees, the range a one-way travel time in seconds.
    virtual void GetProfilerPoint(int k, SYSTEMTIME& time, int32_t& direction, double& angle, double& range,
                                  double& value, uint8_t& quality) = 0;
};
