/*
 * Encodes lengths, counts and strings on top of an archive's integer and raw-byte calls, and runs
 * a value's own serialisation over a byte vector. Small numbers take a short field; a field with
 * all bits set announces a wider one, so the writer and reader of a pair must agree on the
 * thresholds. Strings are a compact length followed by raw bytes moved in pieces. The whole-value
 * functions return true whenever they return; data that ends early surfaces as an exception.
 */
#include "core/archive/ArchiveFunctions.h"

#include "core/archive/ByteVectorArchive.h"

#include <algorithm>

namespace Vek
{

namespace
{

// Raw byte counts of the archive are signed 32-bit; longer runs go in pieces. Reading in pieces also
// means that a length taken from damaged bytes fails at the end of the data instead of allocating
// whatever the length claims.
constexpr uint32_t piece_size = 1u << 16;

void write_raw(IArchive& archive, const char* data, uint32_t n)
{
    for (uint32_t done = 0; done < n;)
    {
        // A run of 70000 bytes goes as 65536 and then 4464.
        const uint32_t count = std::min(n - done, piece_size);
        archive.write_bytes(data + done, static_cast<int32_t>(count));
        done += count;
    }
}

void read_raw(IArchive& archive, std::string& bytes, uint32_t n)
{
    bytes.clear();
    for (uint32_t done = 0; done < n;)
    {
        const uint32_t count = std::min(n - done, piece_size);
        // The string must have the room before the archive copies into its storage.
        bytes.resize(done + count);
        archive.read_bytes(bytes.data() + done, static_cast<int32_t>(count));
        done += count;
    }
}

} // namespace

void write_compact_length(IArchive& archive, uint32_t n)
{
    if (n < 0xFF)
    {
        archive.write_uint8(static_cast<uint8_t>(n));
        return;
    }
    archive.write_uint8(0xFF);
    // 300 becomes FF 2C 01. 0xFFFE already takes the long form, although only 0xFFFF is the mark.
    if (n < 0xFFFE)
    {
        archive.write_uint16(static_cast<uint16_t>(n));
        return;
    }
    archive.write_uint16(0xFFFF);
    archive.write_uint32(n);
}

uint32_t read_compact_length(IArchive& archive)
{
    uint8_t b = 0;
    archive.read_uint8(b);
    if (b < 0xFF)
        return b;
    uint16_t c = 0;
    archive.read_uint16(c);
    if (c < 0xFFFF)
        return c;
    uint32_t n = 0;
    archive.read_uint32(n);
    return n;
}

void write_compact_count(IArchive& archive, uint32_t n)
{
    // 0xFFFF itself needs the long form, or the reader would take it for the mark.
    if (n < 0xFFFF)
    {
        archive.write_uint16(static_cast<uint16_t>(n));
        return;
    }
    archive.write_uint16(0xFFFF);
    archive.write_uint32(n);
}

uint32_t read_compact_count(IArchive& archive)
{
    uint16_t c = 0;
    archive.read_uint16(c);
    if (c != 0xFFFF)
        return c;
    uint32_t n = 0;
    archive.read_uint32(n);
    return n;
}

void write_compact_string(IArchive& archive, const std::string& text)
{
    const auto n = static_cast<uint32_t>(text.size());
    write_compact_length(archive, n);
    write_raw(archive, text.data(), n);
}

void read_compact_string(IArchive& archive, std::string& text)
{
    const uint32_t n = read_compact_length(archive);
    read_raw(archive, text, n);
    // Without a zero byte find gives npos, the largest size_t, so the minimum keeps the whole
    // text.
    text.resize(std::min(text.size(), text.find('\0')));
}

void write_fixed_string(IArchive& archive, const std::string& text, uint32_t width)
{
    if (width == 0)
        return;
    // Stores the width, not the text length, so the field size never depends on the text: "AB" in
    // width 4 becomes 04 41 42 00 00.
    write_compact_length(archive, width);
    const auto kept = static_cast<uint32_t>(std::min<size_t>(text.size(), width));
    write_raw(archive, text.data(), kept);
    const std::string padding(width - kept, '\0');
    write_raw(archive, padding.data(), width - kept);
}

bool serialize_to_bytes(byte_vector& bytes, const ISerializable& value, uint32_t reserve)
{
    bytes.clear();
    bytes.reserve(reserve);
    ByteVectorArchive archive(bytes);
    value.serialize_to(archive, 0);
    return true;
}

bool deserialize_from_bytes(ISerializable& value, const byte_vector& bytes)
{
    if (bytes.empty())
        return true;
    // The archive only reads; it takes the vector by reference because it can also write.
    ByteVectorArchive archive(const_cast<byte_vector&>(bytes));
    // Exceptions from the value's reader pass through to the caller.
    value.serialize_from(archive);
    return true;
}

} // namespace Vek
