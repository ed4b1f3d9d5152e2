// Encoder of PicoSonar multibeam ping datagrams written from the format's layout, so that the decoder
// tests feed pings of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
struct PicoPing
{
    uint16_t value4 = 7;
    uint16_t value6 = 9;
    uint32_t microseconds = 250000;
    uint32_t seconds = 1714521600; // 2024-05-01 00:00:00 UTC
    float soundVelocity = 1500.0f;
    float firstAngle = -60.0f;
    float lastAngle = 60.0f;
    std::vector<float> ranges{0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
    // Per beam 0..3; packed four to a byte, beam 0 in the lowest bits.
    std::vector<uint8_t> qualities{0, 1, 2, 3, 1};
    // The beam count written, when not the number of ranges.
    int64_t beamCount = -1;
};

Bytes EncodePicoPing(const PicoPing& ping);
} // namespace Vek::decoders::test
