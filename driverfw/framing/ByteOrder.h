// Multi-byte fields of sensor messages in either byte order, and the one reader every decoder uses to
// take them out of a message whose length it has checked.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace Vek::framing
{
inline uint16_t ByteSwapped(uint16_t value)
{
    return __builtin_bswap16(value);
}
inline uint32_t ByteSwapped(uint32_t value)
{
    return __builtin_bswap32(value);
}
inline uint64_t ByteSwapped(uint64_t value)
{
    return __builtin_bswap64(value);
}

// The word of T at p in the given byte order, in one load and at most one swap; no alignment needed.
template <class T> T LoadWord(const uint8_t* p, bool bigEndian)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return bigEndian == (std::endian::native == std::endian::big) ? value : ByteSwapped(value);
}

// The unsigned value of width bytes (1 to 8) at p; no alignment needed.
constexpr uint64_t LoadUnsigned(const uint8_t* p, size_t width, bool bigEndian)
{
    // Every field of every datagram is read through here: whole words in one load.
    if (!std::is_constant_evaluated())
    {
        switch (width)
        {
        case 2:
            return LoadWord<uint16_t>(p, bigEndian);
        case 4:
            return LoadWord<uint32_t>(p, bigEndian);
        case 8:
            return LoadWord<uint64_t>(p, bigEndian);
        default:
            break;
        }
    }
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
    {
        const size_t shift = 8 * (bigEndian ? width - 1 - i : i);
        value |= static_cast<uint64_t>(p[i]) << shift;
    }
    return value;
}

// Two's complement of the low width bytes of value.
constexpr int64_t SignExtend(uint64_t value, size_t width)
{
    const unsigned bits = static_cast<unsigned>(8 * width);
    if (bits >= 64)
        return static_cast<int64_t>(value);
    const uint64_t sign = uint64_t{1} << (bits - 1);
    return static_cast<int64_t>((value ^ sign) - sign);
}

// Out of line, so that the reads which call it stay small enough to be inlined into every decoder.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowFieldOutsideMessage()
{
    throw std::out_of_range("FieldReader: field outside the message");
}

// Fields at offsets inside one message. A decoder checks the message length once with Has before it
// reads; a read outside the message throws std::out_of_range rather than reading past it.
class FieldReader
{
public:
    FieldReader(std::span<const uint8_t> bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    size_t Size() const { return m_bytes.size(); }
    bool Has(size_t length) const { return length <= m_bytes.size(); }

    uint8_t U8(size_t offset) const { return static_cast<uint8_t>(Unsigned(offset, 1)); }
    int8_t I8(size_t offset) const { return static_cast<int8_t>(Signed(offset, 1)); }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Unsigned(offset, 2)); }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(Signed(offset, 2)); }
    int32_t I24(size_t offset) const { return static_cast<int32_t>(Signed(offset, 3)); }
    uint32_t U32(size_t offset) const { return static_cast<uint32_t>(Unsigned(offset, 4)); }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(Signed(offset, 4)); }
    float F32(size_t offset) const { return std::bit_cast<float>(U32(offset)); }
    double F64(size_t offset) const { return std::bit_cast<double>(Unsigned(offset, 8)); }

private:
    uint64_t Unsigned(size_t offset, size_t width) const
    {
        if (offset > m_bytes.size() || width > m_bytes.size() - offset) [[unlikely]]
            ThrowFieldOutsideMessage();
        return LoadUnsigned(m_bytes.data() + offset, width, m_bigEndian);
    }
    int64_t Signed(size_t offset, size_t width) const { return SignExtend(Unsigned(offset, width), width); }

    std::span<const uint8_t> m_bytes;
    bool m_bigEndian;
};
} // namespace Vek::framing
