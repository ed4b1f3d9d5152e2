// The 80-byte single-beam sounding record, its initialisers and its sound-velocity and draft correction.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct sSbeObsRecord
{
    // 1 for a single-beam record.
    uint8_t recordFlag;
    uint8_t reserved1;
    SYSTEMTIME time;
    uint8_t reserved2[2];
    int32_t id;
    // 2 when the time is the driver's time stamp of the datagram.
    uint16_t timeSource;
    uint16_t recordKind;
    uint8_t reserved3[4];
    double soundVelocity;
    double depth;
    double secondValue;
    float draft;
    float value3;
    float value4;
    // Bit 0 sound velocity, bit 1 draft, bit 2 value 3, bit 3 value 4.
    uint16_t validBits;
    uint8_t reserved4[2];
    int32_t counter;
    int32_t soundingCount;
};
static_assert(sizeof(sSbeObsRecord) == 80);
static_assert(offsetof(sSbeObsRecord, time) == 2);
static_assert(offsetof(sSbeObsRecord, id) == 20);
static_assert(offsetof(sSbeObsRecord, timeSource) == 24);
static_assert(offsetof(sSbeObsRecord, recordKind) == 26);
static_assert(offsetof(sSbeObsRecord, soundVelocity) == 32);
static_assert(offsetof(sSbeObsRecord, depth) == 40);
static_assert(offsetof(sSbeObsRecord, secondValue) == 48);
static_assert(offsetof(sSbeObsRecord, draft) == 56);
static_assert(offsetof(sSbeObsRecord, validBits) == 68);
static_assert(offsetof(sSbeObsRecord, counter) == 72);
static_assert(offsetof(sSbeObsRecord, soundingCount) == 76);

// What an echo sounder's settings give the depth correction.
struct sSounderSettings
{
    // 0 the velocity used, 1 the fixed velocity, 2 the mean of the profile, 3 the given velocity.
    uint16_t velocityMode = 0;
    float defaultVelocity = 0.0f;
    float fixedVelocity = 0.0f;
    float draft = 0.0f;
};

bool InitSoundingRecord(sSbeObsRecord* record);
bool InitSoundingRecordAlt(sSbeObsRecord* record);
// A negative mode leaves the record kind 0.
bool InitSoundingRecordWithMode(sSbeObsRecord* record, int ignored, int mode);

// The profile is a table of eight-double rows whose third double is a sound velocity. outVelocityNew
// is an input as well: a velocity mode above 3 keeps the caller's value.
bool CorrectSoundingDepth(const sSbeObsRecord* sounding, const sSounderSettings* sounderSettings,
                          double givenVelocity, std::span<const double> profile, double factor,
                          double& outDepth, double& outDepthWithDraft, double& outCorrectedDepth,
                          double& outCorrectedDepthWithDraft, double& outVelocityUsed, double& outVelocityNew,
                          double& outDraft);
