// Encoder of Innomar SES-2000 data messages written from the format's layout, so that the decoder tests
// feed pings of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
struct SesPing
{
    std::string identifier = "$SES2000****";
    uint8_t dataType = 0;
    uint8_t heaveFlag = 0;
    std::string date = "12.01.2023";
    std::string time = "10:20:05";
    uint8_t channels = 2;
    uint32_t depth1 = 1500; // cm
    uint32_t depth2 = 1620;
    float pressure = 2.5f;
    int16_t heading = 1234; // 0.1 degree
    int16_t roll = -25;
    int16_t pitch = 15;
    int16_t heave = -250; // mm
    uint32_t frequency1 = 100000;
    uint32_t frequency2 = 8000;
    uint16_t value1 = 11;
    uint16_t value2 = 22;
    uint16_t pingValue = 77;
    uint32_t sampleRate1 = 40000;
    uint32_t sampleRate2 = 20000;
    std::vector<int16_t> samples1{0, 100, -200, 32767, -32768};
    std::vector<int16_t> samples2{5, 6, 7};
};

// The 512-byte header, its block size the whole message, and the samples of both channels.
Bytes EncodeSesPing(const SesPing& ping);
} // namespace Vek::decoders::test
