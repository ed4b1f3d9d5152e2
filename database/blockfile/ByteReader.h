// Little-endian fields of a byte image that was read whole: each read is checked against its length.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace Vek::database
{
class ByteReader
{
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    ByteReader(const void* bytes, size_t length) : m_bytes(static_cast<const uint8_t*>(bytes), length) {}

    size_t size() const { return m_bytes.size(); }
    bool fits(size_t offset, size_t length) const
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }

    // Throws std::out_of_range for a field that does not lie inside the bytes.
    template <class T> T get(size_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!fits(offset, sizeof(T)))
            throw std::out_of_range("ByteReader: field outside the bytes");
        T value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }
    int32_t i32(size_t offset) const { return get<int32_t>(offset); }
    uint8_t u8(size_t offset) const { return get<uint8_t>(offset); }

private:
    static_assert(std::endian::native == std::endian::little, "record images are little-endian");
    std::span<const uint8_t> m_bytes;
};

// Writes the little-endian image of a value into a byte buffer; the caller sized it.
template <class T> void PutBytes(uint8_t* destination, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(destination, &value, sizeof(T));
}
} // namespace Vek::database
