// The 120-byte motion record: pitch, roll and heave of one motion slot, with their window means.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sVruObsRecord
{
    SYSTEMTIME time;
    // Also the key by which a motion ring block is found again.
    int32_t pitchId;
    uint8_t reserved1[4];
    double pitch;
    float pitchStdDev;
    int32_t rollId;
    double roll;
    float rollStdDev;
    int32_t heaveId;
    double heave;
    float heaveStdDev;
    // kVruHeave | kVruRoll | kVruPitch.
    int32_t flags;
    double meanPitch;
    double meanRoll;
    // Faded while the ring buffer fills.
    double meanHeave;
    double window;
    uint8_t reserved2[16];
};
static_assert(sizeof(sVruObsRecord) == 120);
static_assert(offsetof(sVruObsRecord, pitchId) == 16);
static_assert(offsetof(sVruObsRecord, pitch) == 24);
static_assert(offsetof(sVruObsRecord, pitchStdDev) == 32);
static_assert(offsetof(sVruObsRecord, rollId) == 36);
static_assert(offsetof(sVruObsRecord, roll) == 40);
static_assert(offsetof(sVruObsRecord, rollStdDev) == 48);
static_assert(offsetof(sVruObsRecord, heaveId) == 52);
static_assert(offsetof(sVruObsRecord, heave) == 56);
static_assert(offsetof(sVruObsRecord, heaveStdDev) == 64);
static_assert(offsetof(sVruObsRecord, flags) == 68);
static_assert(offsetof(sVruObsRecord, meanPitch) == 72);
static_assert(offsetof(sVruObsRecord, window) == 96);
static_assert(offsetof(sVruObsRecord, reserved2) == 104);

constexpr int32_t kVruHeave = 1;
constexpr int32_t kVruRoll = 2;
constexpr int32_t kVruPitch = 4;

namespace Vek::obs
{
// Zeroed, the three ids -1, the three standard deviations -1.
void InitVruRecord(sVruObsRecord& record);
// A component is valid when its presence bit is set and its standard deviation is >= 0.
bool IsPitchValid(const sVruObsRecord& record);
bool IsRollValid(const sVruObsRecord& record);
bool IsHeaveValid(const sVruObsRecord& record);
} // namespace Vek::obs
