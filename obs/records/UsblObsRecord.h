// The 96-byte USBL target record: one transponder's offset from the transceiver and the attitude of the fix.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sUsblObsRecord
{
    SYSTEMTIME time;
    int32_t xId;
    float xStdDev;
    // East offset of the transponder from the transceiver.
    double x;
    int32_t yId;
    float yStdDev;
    // North offset.
    double y;
    int32_t zId;
    float zStdDev;
    // Depth of the transponder.
    double z;
    float pitch;
    float roll;
    float heading;
    // Negative when the fix is not valid.
    float accuracy;
    uint8_t reserved[16];
};
static_assert(sizeof(sUsblObsRecord) == 96);
static_assert(offsetof(sUsblObsRecord, xId) == 16);
static_assert(offsetof(sUsblObsRecord, xStdDev) == 20);
static_assert(offsetof(sUsblObsRecord, x) == 24);
static_assert(offsetof(sUsblObsRecord, yId) == 32);
static_assert(offsetof(sUsblObsRecord, yStdDev) == 36);
static_assert(offsetof(sUsblObsRecord, y) == 40);
static_assert(offsetof(sUsblObsRecord, zId) == 48);
static_assert(offsetof(sUsblObsRecord, zStdDev) == 52);
static_assert(offsetof(sUsblObsRecord, z) == 56);
static_assert(offsetof(sUsblObsRecord, pitch) == 64);
static_assert(offsetof(sUsblObsRecord, roll) == 68);
static_assert(offsetof(sUsblObsRecord, heading) == 72);
static_assert(offsetof(sUsblObsRecord, accuracy) == 76);

namespace Vek::obs
{
// Zeroed, the three ids -1, accuracy -1.
void InitUsblRecord(sUsblObsRecord& record);
} // namespace Vek::obs
