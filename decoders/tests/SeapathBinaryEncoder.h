// Encoder of Seapath binary messages of formats 26 and 23 written from their layout, so that the decoder
// tests feed messages of known raw values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>

namespace Vek::decoders::test
{
// Raw fields as sent; the delayed heave goes only into format 26.
struct SeapathBinaryMessage
{
    int format = 26;
    int32_t seconds = 1714521602;
    uint16_t fraction = 2500;
    int32_t latitude = 536870912;
    int32_t longitude = -59652324;
    int32_t height = 4321;
    int16_t heave = -125;
    int16_t northVelocity = 150;
    int16_t eastVelocity = -250;
    int16_t downVelocity = 30;
    int16_t roll = 182;
    int16_t pitch = -364;
    uint16_t heading = 0x8000;
    int16_t rollRate = 91;
    int16_t pitchRate = 16384;
    int16_t yawRate = -182;
    int32_t delayedSeconds = 1714521600;
    uint16_t delayedFraction = 5000;
    int16_t delayedHeave = -130;
    uint16_t status = 0;
};

// Sync bytes, the big-endian fields and the CRC-16/X-25 of the bytes after the sync bytes, low byte first;
// corruptCrc flips the CRC's low byte.
Bytes EncodeSeapathBinary(const SeapathBinaryMessage& message, bool corruptCrc = false);
} // namespace Vek::decoders::test
