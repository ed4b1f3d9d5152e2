// The 280-byte header of an echo-sounder raw-sample block; the samples of the last ping follow directly.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sEsRawSampleHeader
{
    // 2 for raw samples.
    uint8_t recordFlag;
    uint8_t reserved1;
    SYSTEMTIME time;
    uint8_t reserved2[2];
    int32_t id;
    uint16_t timeSource;
    uint8_t reserved3[2];
    int32_t int6;
    double values12[5];
    double soundVelocity;
    double double9;
    // Hz
    double sampleRate;
    int32_t int5;
    int32_t sampleCount;
    // The block holds |bytesPerSample| bytes per sample.
    int32_t bytesPerSample;
    float float10;
    float fullScale;
    // 0x01 sensor-specific, 0x10 sound velocity, 0x20 draft, 0x40 value 3, 0x80 value 4 valid, 0x100 a
    // sounding.
    int32_t flags;
    float draft;
    float value3;
    float value4;
    float depth;
    uint8_t reserved4[144];
};
static_assert(sizeof(sEsRawSampleHeader) == 280);
static_assert(offsetof(sEsRawSampleHeader, id) == 20);
static_assert(offsetof(sEsRawSampleHeader, timeSource) == 24);
static_assert(offsetof(sEsRawSampleHeader, int6) == 28);
static_assert(offsetof(sEsRawSampleHeader, values12) == 32);
static_assert(offsetof(sEsRawSampleHeader, soundVelocity) == 72);
static_assert(offsetof(sEsRawSampleHeader, sampleRate) == 88);
static_assert(offsetof(sEsRawSampleHeader, int5) == 96);
static_assert(offsetof(sEsRawSampleHeader, sampleCount) == 100);
static_assert(offsetof(sEsRawSampleHeader, bytesPerSample) == 104);
static_assert(offsetof(sEsRawSampleHeader, fullScale) == 112);
static_assert(offsetof(sEsRawSampleHeader, flags) == 116);
static_assert(offsetof(sEsRawSampleHeader, draft) == 120);
static_assert(offsetof(sEsRawSampleHeader, depth) == 132);
