// The 56-byte navigation record: one scalar value of a navigation slot and of the navigation ring.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sNavObsRecord
{
    SYSTEMTIME time;
    int32_t id;
    int32_t secondId;
    // In the definition's unit; angles in degrees.
    double value;
    // The value counts as valid when this is >= 0.
    float stdDev;
    int32_t reserved;
    GpsTime gpsTime;
};
static_assert(sizeof(sNavObsRecord) == 56);
static_assert(offsetof(sNavObsRecord, id) == 16);
static_assert(offsetof(sNavObsRecord, secondId) == 20);
static_assert(offsetof(sNavObsRecord, value) == 24);
static_assert(offsetof(sNavObsRecord, stdDev) == 32);
static_assert(offsetof(sNavObsRecord, gpsTime) == 40);

void InitNavRecord(sNavObsRecord* record, int32_t id, int32_t secondId);
// As InitNavRecord, keeping both ids.
void ResetNavRecord(sNavObsRecord* record);
