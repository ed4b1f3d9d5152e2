// Encoder of Xsens MTi messages written from their layout, so that the decoder tests feed streams of known
// values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <optional>

namespace Vek::decoders::test
{
// Preamble, bus id, id, length, the data and the checksum byte; corruptChecksum flips the checksum's
// lowest bit.
Bytes EncodeXsens(uint8_t id, const Bytes& data, bool corruptChecksum = false);

// A measurement's field groups in the order the device sends them; the groups left empty are not sent.
struct XsensMeasurement
{
    std::optional<float> temperature;
    // Accelerations x, y, z (m/s^2), rotation rates x, y, z (rad/s), magnetic field x, y, z.
    std::optional<std::array<float, 9>> calibrated;
    // Roll, pitch and yaw in degrees.
    std::optional<std::array<float, 3>> euler;
};
// The measurement message (id 50), big-endian floats.
Bytes EncodeXsensMeasurement(const XsensMeasurement& measurement, bool corruptChecksum = false);
// The measurement of a device that sends Euler angles alone.
Bytes EncodeXsensEuler(float roll, float pitch, float yaw, bool corruptChecksum = false);
// The configuration message (id 13): sample period, skip factor, output mode and settings at their places
// in its 118 bytes.
Bytes EncodeXsensConfiguration(uint16_t samplePeriod, uint16_t skipFactor, uint16_t outputMode,
                               uint32_t outputSettings);
} // namespace Vek::decoders::test
