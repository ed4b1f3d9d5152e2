// Encoder of SBG Ekinox binary log frames written from their layout, so that the decoder tests feed streams
// of known values; payloads are filled with the little-endian field filler of the ANPP encoder.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>

namespace Vek::decoders::test
{
// Sync, id, class, payload length, payload, CRC (reflected 0x8408 from 0, low byte first) and end byte;
// corruptCrc flips the CRC's low byte.
Bytes EncodeEkinox(uint8_t id, const Bytes& payload, bool corruptCrc = false, uint8_t messageClass = 0);
// The UTC time message (id 2) stamped at stamp microseconds of the sensor clock.
Bytes EkinoxUtc(uint32_t stamp, int year, int month, int day, int hour, int minute, int second,
                uint32_t nanoseconds);
// The Euler attitude (id 6) in radians with its solution status.
Bytes EkinoxEuler(uint32_t stamp, float roll, float pitch, float yaw, uint32_t status);
// The ship motion of a point (ids 9 to 12) or its delayed form (32 to 35): heave, accelerations, status.
Bytes EkinoxShipMotion(uint8_t id, uint32_t stamp, float heave, uint16_t status);
} // namespace Vek::decoders::test
