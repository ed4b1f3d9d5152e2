/*
 * Stores typed values as their raw memory images in a byte vector owned by the caller. Writes
 * append at the end of the vector, while reads go through take, which alone checks the bounds and
 * advances the position. The two do not affect each other: over a filled vector the first read
 * starts at byte 0 and a write lands behind the contents. No type marks are stored, so reads must
 * repeat the order and widths of the writes.
 */
#include "core/archive/ByteVectorArchive.h"

#include "core/archive/IArchiveException.h"

#include <bit>
#include <cstring>
#include <limits>

namespace Vek
{

// Stored byte strings are little-endian images; the values are copied as the machine holds them.
static_assert(std::endian::native == std::endian::little);

namespace
{
const char* const outside_block = "Tried to serialize outside block";
}

// The type T alone fixes the stored width, so changing a caller's argument type changes the
// format.
template <typename T> IArchive& ByteVectorArchive::write_value(T value)
{
    append_to_byte_vector(m_bytes, &value, sizeof value);
    return *this;
}

template <typename T> IArchive& ByteVectorArchive::read_value(T& value)
{
    // Copied rather than read through a cast pointer, because the position need not be aligned for
    // T.
    std::memcpy(&value, take(sizeof value), sizeof value);
    return *this;
}

const uint8_t* ByteVectorArchive::take(uint64_t count)
{
    // Compared as a remainder so that neither a huge count nor a large position can wrap; the
    // position is 32-bit and may never pass its own range either. The caller's vector may have shrunk
    // below the position since the last read.
    if (m_position > m_bytes.size())
        raise_error(7, outside_block);
    // With 10 bytes and the position at 8, 2 remain: a 4-byte read raises the error and the
    // position stays at 8.
    const uint64_t remaining = m_bytes.size() - m_position;
    if (count > remaining || count > std::numeric_limits<uint32_t>::max() - m_position)
        raise_error(7, outside_block);
    // Points into the caller's vector and holds only until that vector changes, so the readers
    // copy from it at once.
    const uint8_t* first = m_bytes.data() + m_position;
    m_position += static_cast<uint32_t>(count);
    return first;
}

IArchive& ByteVectorArchive::write_string(const std::string& value)
{
    // A plain 32-bit length, not the compact one: "AB" becomes 02 00 00 00 41 42.
    write_uint32(static_cast<uint32_t>(value.size()));
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    return *this;
}

IArchive& ByteVectorArchive::write_bool(bool value)
{
    // Fixed at one byte, whatever size the compiler gives bool.
    return write_value<uint8_t>(value ? 1 : 0);
}
IArchive& ByteVectorArchive::write_double(double value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_float(float value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_int64(int64_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_uint64(uint64_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_int32(int32_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_uint32(uint32_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_int16(int16_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_uint16(uint16_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_int8(int8_t value)
{
    return write_value(value);
}
IArchive& ByteVectorArchive::write_uint8(uint8_t value)
{
    return write_value(value);
}

void ByteVectorArchive::write_bytes(const void* data, int32_t count)
{
    // No length is stored; the reader has to know the count.
    append_to_byte_vector(m_bytes, data, count);
}

IArchive& ByteVectorArchive::read_string(std::string& value)
{
    // Cleared first, so a zero length or a failed read leaves no old text behind.
    value.clear();
    uint32_t length = 0;
    read_uint32(length);
    if (length == 0)
        return *this;
    // take() checks the remaining bytes before the string allocates anything.
    const auto* first = reinterpret_cast<const char*>(take(length));
    // Assigned by length, so zero bytes inside the text survive.
    value.assign(first, length);
    return *this;
}

IArchive& ByteVectorArchive::read_bool(bool& value)
{
    // Any non-zero byte counts as true, not just the 1 that write_bool stores.
    value = *take(1) != 0;
    return *this;
}

IArchive& ByteVectorArchive::read_double(double& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_float(float& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_int64(int64_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_uint64(uint64_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_int32(int32_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_uint32(uint32_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_int16(int16_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_uint16(uint16_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_int8(int8_t& value)
{
    return read_value(value);
}
IArchive& ByteVectorArchive::read_uint8(uint8_t& value)
{
    return read_value(value);
}

void ByteVectorArchive::read_bytes(void* buffer, int32_t count)
{
    // The write side ignores the same counts, which keeps both in step. A negative count would
    // also turn into a huge unsigned one below.
    if (count <= 0)
        return;
    std::memcpy(buffer, take(static_cast<uint64_t>(count)), static_cast<size_t>(count));
}

void ByteVectorArchive::raise_error(int32_t code, const std::string& text)
{
    // Has to leave by exception: take goes straight on to the pointer arithmetic after its checks.
    throw IArchiveException(code, text);
}

} // namespace Vek
