/*
 * Builds Xsens messages by appending big-endian fields to a data block that EncodeXsens wraps in
 * header and checksum. The Euler encoder goes through the measurement encoder, so both share one
 * field order and one framing.
 */
#include "decoders/tests/XsensEncoder.h"
#include "decoders/tests/WireBytes.h"

#include <bit>

namespace Vek::decoders::test
{
Bytes EncodeXsens(uint8_t id, const Bytes& data, bool corruptChecksum)
{
    Bytes message{0xFA, 0xFF, id, static_cast<uint8_t>(data.size())};
    message.insert(message.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = 1; i < message.size(); ++i)
        sum += message[i];
    // The sum leaves out the preamble. Id 12 without data sums to 0x10B, so the byte is 0x100 -
    // 0x0B = 0xF5.
    message.push_back(static_cast<uint8_t>((0x100 - (sum & 0xFF)) ^ (corruptChecksum ? 1 : 0)));
    return message;
}

Bytes EncodeXsensMeasurement(const XsensMeasurement& m, bool corruptChecksum)
{
    // Nothing in the data marks which groups are present; the reader must know the output mode.
    // All three take 4 + 36 + 12 = 52 bytes.
    Bytes data;
    if (m.temperature)
        AppendBig(data, WireBits(*m.temperature), 4);
    if (m.calibrated)
        for (float value : *m.calibrated)
            AppendBig(data, WireBits(value), 4);
    if (m.euler)
        for (float value : *m.euler)
            AppendBig(data, WireBits(value), 4);
    return EncodeXsens(50, data, corruptChecksum);
}

Bytes EncodeXsensEuler(float roll, float pitch, float yaw, bool corruptChecksum)
{
    XsensMeasurement measurement;
    measurement.euler = {roll, pitch, yaw};
    return EncodeXsensMeasurement(measurement, corruptChecksum);
}

Bytes EncodeXsensConfiguration(uint16_t samplePeriod, uint16_t skipFactor, uint16_t outputMode,
                               uint32_t outputSettings)
{
    Bytes data;
    AppendBig(data, 0x01234567, 4);
    AppendBig(data, samplePeriod, 2);
    AppendBig(data, skipFactor, 2);
    // Padding from 8 to 104 bytes puts the mode at 104 and the settings at 106.
    data.resize(104, 0);
    AppendBig(data, outputMode, 2);
    AppendBig(data, outputSettings, 4);
    data.resize(118, 0);
    return EncodeXsens(13, data);
}
} // namespace Vek::decoders::test
