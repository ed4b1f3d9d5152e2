// The 104-byte header of every raw-data ring record; the datagram's bytes follow it directly.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sRawDataHeader
{
    SYSTEMTIME time;
    int32_t id;
    // 0x01, 0x02 and 0x04 always; 0x08 ping number, 0x10 sound velocity, 0x40 sample rate present; 0x80 and
    // 0x100 as the decoder says.
    uint16_t flags;
    uint8_t reserved1[2];
    int32_t manufacturerId;
    int32_t deviceId;
    int32_t packetType;
    int32_t pingNumber;
    double soundVelocity;
    double sampleRate;
    int32_t dataSize;
    uint8_t reserved2[44];
};
static_assert(sizeof(sRawDataHeader) == 104);
static_assert(offsetof(sRawDataHeader, id) == 16);
static_assert(offsetof(sRawDataHeader, flags) == 20);
static_assert(offsetof(sRawDataHeader, manufacturerId) == 24);
static_assert(offsetof(sRawDataHeader, pingNumber) == 36);
static_assert(offsetof(sRawDataHeader, soundVelocity) == 40);
static_assert(offsetof(sRawDataHeader, sampleRate) == 48);
static_assert(offsetof(sRawDataHeader, dataSize) == 56);
