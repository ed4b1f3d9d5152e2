// Byte-order writers shared by the test encoders, so each field width and order is spelled one way.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
// The value's bits, for floats as stored; a signed integer keeps its two's complement in the low bytes.
template <class T> uint64_t WireBits(T value)
{
    if constexpr (std::same_as<T, float>)
        return std::bit_cast<uint32_t>(value);
    else if constexpr (std::same_as<T, double>)
        return std::bit_cast<uint64_t>(value);
    else
        return static_cast<uint64_t>(value);
}

inline void PutLittle(std::vector<uint8_t>& bytes, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutBig(std::vector<uint8_t>& bytes, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

inline void AppendBig(std::vector<uint8_t>& bytes, uint64_t value, size_t width)
{
    for (size_t i = width; i-- > 0;)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes a value of any arithmetic type little-endian in its own width.
template <class T> void PutLittleValue(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    PutLittle(bytes, offset, WireBits(value), sizeof(T));
}
} // namespace Vek::decoders::test
