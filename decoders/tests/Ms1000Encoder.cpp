/*
 * Lays out an MS1000 message in little-endian order: a fixed part, the samples, and a trailer
 * repeating the length. Ms1000OverLong then alters such a message so that it claims more data than
 * it has.
 */
#include "decoders/tests/Ms1000Encoder.h"
#include "decoders/tests/WireBytes.h"

#include <bit>
#include <cstring>

namespace Vek::decoders::test
{
namespace
{
constexpr size_t kFixedPart = 4204;
// The length leaves out the first 16 bytes and the trailer: 4204 - 16 = 4188. Eight samples give a
// length of 4196 in a message of 4216 bytes.
constexpr uint32_t kLengthBeyondData = 4188;

} // namespace

Bytes EncodeMs1000(const Ms1000Message& m)
{
    const auto dataLength = static_cast<uint32_t>(m.samples.size());
    const uint32_t length = dataLength + kLengthBeyondData;
    Bytes bytes(kFixedPart + dataLength + 4, 0);
    bytes[1] = 0x80;
    PutLittle(bytes, 12, length, 4);
    PutLittle(bytes, 16, m.nonZero, 4);
    PutLittle(bytes, 20, m.headId, 4);
    PutLittle(bytes, 24, m.type, 4);
    PutLittle(bytes, 28, m.side, 4);
    PutLittleValue(bytes, 32, m.headAngle);
    PutLittleValue(bytes, 48, m.heading);
    PutLittleValue(bytes, 56, m.x);
    PutLittleValue(bytes, 64, m.y);
    PutLittleValue(bytes, 72, m.z);
    PutLittle(bytes, 80, m.soundVelocity, 4);
    // The sample count equals the data length written at byte 104, as each sample is one byte.
    PutLittle(bytes, 84, dataLength, 4);
    PutLittle(bytes, 88, m.sampleRate, 4);
    PutLittle(bytes, 96, m.seconds, 4);
    PutLittle(bytes, 100, m.milliseconds, 4);
    PutLittle(bytes, 104, dataLength, 4);
    PutLittle(bytes, 116, m.profileRangeCount, 4);
    PutLittleValue(bytes, 124, m.pan);
    if (dataLength > 0)
        std::memcpy(bytes.data() + kFixedPart, m.samples.data(), dataLength);
    PutLittle(bytes, kFixedPart + dataLength, length, 4);
    return bytes;
}

Bytes Ms1000OverLong(Bytes message, uint32_t extra)
{
    auto grow = [&](size_t at)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(message[at + i]) << (8 * i);
        PutLittle(message, at, value + extra, 4);
    };
    // The count at byte 84 and the trailer keep their values. With the defaults and 100 extra, the
    // length goes from 4196 to 4296 and the data length from 8 to 108.
    grow(12);
    grow(104);
    return message;
}
} // namespace Vek::decoders::test
