#include "decoders/tests/Ms1000Encoder.h"

#include <bit>
#include <cstring>

namespace Vek::decoders::test
{
namespace
{
constexpr size_t kFixedPart = 4204;
constexpr uint32_t kLengthBeyondData = 4188;

void PutU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutF64(Bytes& bytes, size_t at, double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    for (size_t i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}
} // namespace

Bytes EncodeMs1000(const Ms1000Message& m)
{
    const auto dataLength = static_cast<uint32_t>(m.samples.size());
    const uint32_t length = dataLength + kLengthBeyondData;
    Bytes bytes(kFixedPart + dataLength + 4, 0);
    bytes[1] = 0x80;
    PutU32(bytes, 12, length);
    PutU32(bytes, 16, m.nonZero);
    PutU32(bytes, 20, m.headId);
    PutU32(bytes, 24, m.type);
    PutU32(bytes, 28, m.side);
    PutF64(bytes, 32, m.headAngle);
    PutF64(bytes, 48, m.heading);
    PutF64(bytes, 56, m.x);
    PutF64(bytes, 64, m.y);
    PutF64(bytes, 72, m.z);
    PutU32(bytes, 80, m.soundVelocity);
    PutU32(bytes, 84, dataLength);
    PutU32(bytes, 88, m.sampleRate);
    PutU32(bytes, 96, m.seconds);
    PutU32(bytes, 100, m.milliseconds);
    PutU32(bytes, 104, dataLength);
    PutU32(bytes, 116, m.profileRangeCount);
    PutF64(bytes, 124, m.pan);
    if (dataLength > 0)
        std::memcpy(bytes.data() + kFixedPart, m.samples.data(), dataLength);
    PutU32(bytes, kFixedPart + dataLength, length);
    return bytes;
}

Bytes Ms1000OverLong(Bytes message, uint32_t extra)
{
    auto grow = [&](size_t at)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(message[at + i]) << (8 * i);
        PutU32(message, at, value + extra);
    };
    grow(12);
    grow(104);
    return message;
}
} // namespace Vek::decoders::test
