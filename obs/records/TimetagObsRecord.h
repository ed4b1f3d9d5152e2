// The 176-byte time-tag record: a sensor's time tag with the PPS time and counter reading of its arrival.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sTimetagObsRecord
{
    int32_t systemId;
    int32_t id;
    // The time tag as the decoder read it.
    SYSTEMTIME tag;
    // Counter value at the PPS time, less the transmission delay in counts.
    int64_t counter;
    // Counts per second.
    int64_t frequency;
    // PPS time and second time at the tag's arrival, both less the transmission delay.
    SYSTEMTIME ppsTime;
    SYSTEMTIME secondTime;
    // Zero-terminated; empty when the decoder's text did not fit.
    char text[100];
    uint8_t reserved[4];
};
static_assert(sizeof(sTimetagObsRecord) == 176);
static_assert(offsetof(sTimetagObsRecord, id) == 4);
static_assert(offsetof(sTimetagObsRecord, tag) == 8);
static_assert(offsetof(sTimetagObsRecord, counter) == 24);
static_assert(offsetof(sTimetagObsRecord, frequency) == 32);
static_assert(offsetof(sTimetagObsRecord, ppsTime) == 40);
static_assert(offsetof(sTimetagObsRecord, secondTime) == 56);
static_assert(offsetof(sTimetagObsRecord, text) == 72);
static_assert(offsetof(sTimetagObsRecord, reserved) == 172);
