// Encoder of MS1000 scanning sonar messages written from the format's layout, so that the decoder tests
// feed image lines and profile points of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>

namespace Vek::decoders::test
{
struct Ms1000Message
{
    uint32_t headId = 7;
    // 0 an image line, 2 a profile point.
    uint32_t type = 0;
    uint32_t side = 1;
    uint32_t nonZero = 1;
    double headAngle = 30.0;
    // 0.01 degrees.
    double heading = 12345.0;
    // The vector whose length over the sound velocity is the range of a point that is not a profile.
    double x = 3000.0, y = 4000.0, z = 0.0;
    uint32_t soundVelocity = 1500;
    uint32_t sampleRate = 100000;
    // 2024-05-01 00:00:01.250 UTC.
    uint32_t seconds = 1714521601;
    uint32_t milliseconds = 250;
    uint32_t profileRangeCount = 400;
    double pan = -12.5;
    // An image line's samples, one byte each.
    Bytes samples = Bytes{0, 16, 32, 64, 128, 255, 200, 100};
};

// The 4204-byte fixed part, the samples and the trailer.
Bytes EncodeMs1000(const Ms1000Message& message);
// The length and the data length both grown by extra: a message that claims more bytes than follow.
Bytes Ms1000OverLong(Bytes message, uint32_t extra = 100);
} // namespace Vek::decoders::test
