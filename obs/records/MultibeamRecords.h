// The multibeam ping of the output buffer: an 80-byte header followed by 48-byte beam entries.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sMbePingHeader
{
    // 0 in multibeam pings.
    uint8_t recordFlag;
    uint8_t reserved1;
    SYSTEMTIME time;
    uint8_t reserved2[2];
    int32_t id;
    // 2 when the ping time is the driver's time stamp of the datagram, 0 for the sensor's own time.
    uint16_t timeSource;
    // Selects the beam layout: 0, 2, 3 range and angle, 1 XYZ, 21 two values.
    uint16_t beamDataType;
    uint8_t reserved3[4];
    double soundVelocity;
    float pingFloat11;
    int32_t pingInt10;
    float pingFloat12;
    uint8_t reserved4[16];
    // Hz; 1 means ranges in seconds.
    int32_t sampleRate;
    int32_t pingNumber;
    uint32_t beamCount;
};
static_assert(sizeof(sMbePingHeader) == 80);
static_assert(offsetof(sMbePingHeader, time) == 2);
static_assert(offsetof(sMbePingHeader, id) == 20);
static_assert(offsetof(sMbePingHeader, timeSource) == 24);
static_assert(offsetof(sMbePingHeader, beamDataType) == 26);
static_assert(offsetof(sMbePingHeader, soundVelocity) == 32);
static_assert(offsetof(sMbePingHeader, pingFloat11) == 40);
static_assert(offsetof(sMbePingHeader, pingInt10) == 44);
static_assert(offsetof(sMbePingHeader, pingFloat12) == 48);
static_assert(offsetof(sMbePingHeader, sampleRate) == 68);
static_assert(offsetof(sMbePingHeader, pingNumber) == 72);
static_assert(offsetof(sMbePingHeader, beamCount) == 76);

// The columns mean travel time, second angle, beam angle for range/angle beams, X, Y, Z for XYZ beams,
// and value 1, -, - for two-value beams (value 2 in the fourth column).
struct sEchoSounderBeamEntry
{
    // Relative to the ping time, seconds.
    double timeOffset;
    double value1;
    double value2;
    double value3;
    double value4;
    uint8_t quality;
    uint8_t reserved;
    uint8_t extendedB;
    uint8_t extendedA;
    // 1-based.
    int32_t beamNumber;
};
static_assert(sizeof(sEchoSounderBeamEntry) == 48);
static_assert(offsetof(sEchoSounderBeamEntry, value1) == 8);
static_assert(offsetof(sEchoSounderBeamEntry, value4) == 32);
static_assert(offsetof(sEchoSounderBeamEntry, quality) == 40);
static_assert(offsetof(sEchoSounderBeamEntry, extendedB) == 42);
static_assert(offsetof(sEchoSounderBeamEntry, extendedA) == 43);
static_assert(offsetof(sEchoSounderBeamEntry, beamNumber) == 44);
