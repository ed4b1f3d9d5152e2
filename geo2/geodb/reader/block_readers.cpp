/*
 * Reads the header block of a database file and hands out its entries. A stream_reader walks the
 * block directory to the header block, which is copied into memory, and a buffer_reader then steps
 * through the copy. Both readers compare each request with the bytes left before moving, so their
 * position cannot pass the end and left() cannot wrap below zero.
 */
#include "geo2/geodb/reader/block_readers.h"

#include "core/bytes/binary_read_errors.h"
#include "database/blockfile/ByteReader.h"
#include "geo2/items/bases/geo_error.h"

#include <array>
#include <exception>

namespace Vek::geo2::db
{
stream_reader::stream_reader(std::ifstream& stream) : stream(stream)
{
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    // tellg gives -1 on failure; size 0 then makes the first read throw.
    size = end < 0 ? 0 : static_cast<uint64_t>(end);
    stream.seekg(0, std::ios::beg);
}

void stream_reader::read_bytes(void* buffer, uint64_t count)
{
    if (count > left())
        throw end_of_stream_read_error();
    stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    if (!stream)
        throw end_of_stream_read_error();
    current += count;
}

int32_t stream_reader::read_int32()
{
    std::array<uint8_t, 4> bytes{};
    read_bytes(bytes.data(), bytes.size());
    return database::ByteReader(bytes).i32(0);
}

std::pair<int32_t, int32_t> stream_reader::read_pair()
{
    std::array<uint8_t, 8> bytes{};
    read_bytes(bytes.data(), bytes.size());
    const database::ByteReader fields(bytes);
    return {fields.i32(0), fields.i32(4)};
}

void stream_reader::skip(uint64_t count)
{
    if (count > left())
        throw end_of_stream_read_error();
    // The seek goes to an absolute position, so this counter must match the stream's own.
    current += count;
    stream.seekg(static_cast<std::streamoff>(current), std::ios::beg);
    if (!stream)
        throw end_of_stream_read_error();
}

uint8_t buffer_reader::read_uint8()
{
    if (left() < 1)
        throw end_of_buffer_read_error();
    return bytes[current++];
}

int32_t buffer_reader::read_int32()
{
    if (left() < 4)
        throw end_of_buffer_read_error();
    const int32_t value = database::ByteReader(bytes).i32(current);
    current += 4;
    return value;
}

void buffer_reader::skip(uint64_t count)
{
    // Tested in 64 bits before the cast below, which could otherwise cut a large count down to a
    // small one.
    if (count > left())
        throw end_of_buffer_read_error();
    current += static_cast<size_t>(count);
}

std::pair<uint64_t, int32_t> find_header_block(stream_reader& reader)
{
    // A directory that ends early gives the same {0, 0} as one without a header block.
    try
    {
        // A negative count walks on until the directory runs out of the file; counted in 64 bits, so that
        // the smallest 32-bit count steps down without overflow.
        for (int64_t n = reader.read_int32(); n != 0; --n)
        {
            // The pair is consumed here, so position() is already the first byte of the block's
            // data.
            const auto [type, size] = reader.read_pair();
            if (type == header_block_type)
                return {reader.position(), size};
            // A negative size becomes a large unsigned one, -1 for example 4294967295, so the walk
            // never steps backwards.
            reader.skip(static_cast<uint32_t>(size));
        }
    }
    catch (const std::exception&)
    {
    }
    return {0, 0};
}

bool open_binary(const std::string& path, std::ifstream& stream)
{
    stream.open(path, std::ios::in | std::ios::binary);
    return stream.is_open();
}

std::vector<uint8_t> read_header_block(std::ifstream& stream)
{
    stream_reader reader(stream);
    const auto [position, size] = find_header_block(reader);
    if (size == 0)
        throw geo_error("vdb parser - no P2/94 record available");
    if (size < 0 || static_cast<uint64_t>(size) > reader.left())
        throw array_read_error();
    // The search left the stream at the first data byte, so no seek is needed.
    std::vector<uint8_t> block(static_cast<size_t>(size));
    reader.read_bytes(block.data(), block.size());
    return block;
}

void walk_header_entries(std::span<const uint8_t> block, const entry_visitor& visit)
{
    buffer_reader reader(block);
    try
    {
        while (reader.left() > 0)
        {
            // An entry is a 4-byte length, one byte, a 4-byte id, the data and 4 closing bytes:
            // length 10 takes 23 bytes in all.
            const int32_t length = reader.read_int32();
            reader.read_uint8();
            const int32_t id = reader.read_int32();
            // A negative length or data past the block's end is a damaged entry: nothing after it can be
            // found, so the walk ends before it.
            if (length < 0 || static_cast<size_t>(length) > reader.left())
                return;
            // The visitor gets a view into block, valid only while the block's bytes live.
            if (id != 0)
                visit(id, block.subspan(reader.position(), static_cast<size_t>(length)));
            // If the closing bytes are cut off, this throws after the entry was visited, and the
            // walk ends quietly.
            reader.skip(static_cast<uint64_t>(length) + 4);
        }
    }
    catch (const end_of_buffer_read_error&)
    {
    }
}
} // namespace Vek::geo2::db
