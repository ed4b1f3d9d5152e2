/*
 * Copies a header block into a map from record id to byte vectors, then rebuilds the WKT1 text
 * from three kinds of record in it. A link record names the BLOB, header records give its chunk
 * counts, and chunk records hold the data. The joined bytes are an archive of media type, number
 * and text, read in that order. The map has to be filled first, since the lookups work on it alone
 * and never return to the file.
 */
#include "geo2/geodb/reader/header_records.h"

#include "core/archive/ByteVectorArchive.h"
#include "database/blockfile/ByteReader.h"
#include "database/header/ByteStrings.h"
#include "geo2/geodb/reader/block_readers.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>

namespace Vek::geo2::db
{
// The map is cleared only after the block has been read, so a file that fails before that leaves
// the caller's old entries in place.
bool read_header_records(const std::string& path, header_record_map& map)
{
    std::ifstream stream;
    if (!open_binary(path, stream))
        return false;
    try
    {
        const std::vector<uint8_t> block = read_header_block(stream);
        map.clear();
        // The bytes are copied because the block is a local that is gone on return, while the map
        // belongs to the caller.
        walk_header_entries(block, [&map](int32_t id, std::span<const uint8_t> data)
                            { map[id].emplace_back(data.begin(), data.end()); });
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

template <size_t size>
bool record_value(const header_record_map& map, int32_t id, size_t position,
                  std::array<uint8_t, size>& buffer)
{
    const auto found = map.find(id);
    if (found == map.end() || position >= found->second.size())
        return false;
    const std::vector<uint8_t>& data = found->second[position];
    // This bound keeps the copy below inside the buffer. Shorter data is accepted: 8 bytes read as
    // a 12-byte record end in four zeros.
    if (data.empty() || data.size() > size)
        return false;
    // Clears whatever the caller's buffer held, so the padding is zero on reuse too. A false
    // return leaves the buffer untouched.
    buffer.fill(0);
    std::memcpy(buffer.data(), data.data(), data.size());
    return true;
}

// Unusable records are skipped, so an index into the result need not equal the record's position
// in the map.
template <size_t size>
std::vector<std::array<uint8_t, size>> record_values(const header_record_map& map, int32_t id)
{
    std::vector<std::array<uint8_t, size>> values;
    const auto found = map.find(id);
    if (found == map.end())
        return values;
    for (size_t i = 0; i < found->second.size(); ++i)
        if (std::array<uint8_t, size> value{}; record_value(map, id, i, value))
            values.push_back(value);
    return values;
}

// The template bodies are visible in this file only, so each size used elsewhere needs its
// instantiation here or the program does not link.
template bool record_value<wkt1_record_size>(const header_record_map&, int32_t, size_t,
                                             std::array<uint8_t, wkt1_record_size>&);
template bool record_value<blob_header_size>(const header_record_map&, int32_t, size_t,
                                             std::array<uint8_t, blob_header_size>&);
template bool record_value<blob_chunk_size>(const header_record_map&, int32_t, size_t,
                                            std::array<uint8_t, blob_chunk_size>&);
template std::vector<std::array<uint8_t, wkt1_record_size>>
record_values<wkt1_record_size>(const header_record_map&, int32_t);
template std::vector<std::array<uint8_t, blob_header_size>>
record_values<blob_header_size>(const header_record_map&, int32_t);
template std::vector<std::array<uint8_t, blob_chunk_size>>
record_values<blob_chunk_size>(const header_record_map&, int32_t);

namespace
{
// The BLOB's chunks appended in chunk-index order; false when one is missing or claims more data bytes
// than a chunk holds.
bool append_chunks(const std::vector<std::array<uint8_t, blob_chunk_size>>& chunks, int32_t blob,
                   uint32_t count, byte_vector& content)
{
    // Searching for each index lets chunks be stored in any order; of two with the same index the
    // first is taken. A count larger than the stored chunks ends at the first index not found.
    for (uint32_t index = 0; index < count; ++index)
    {
        const auto match = std::find_if(chunks.begin(), chunks.end(),
                                        [&](const auto& chunk)
                                        {
                                            const database::ByteReader fields(chunk);
                                            return fields.i32(0) == blob && fields.get<uint32_t>(4) == index;
                                        });
        if (match == chunks.end())
            return false;
        const int32_t used = database::ByteReader(*match).i32(8);
        // The data starts after three 4-byte fields, so a full chunk ends at 12 + 2048 = 2060,
        // exactly the array's size.
        if (used < 0 || used > blob_chunk_data_size)
            return false;
        content.insert(content.end(), match->begin() + 12, match->begin() + 12 + used);
    }
    return true;
}
} // namespace

std::string read_wkt1_blob(const header_record_map& map)
{
    try
    {
        const auto links = record_values<wkt1_record_size>(map, record_id::wkt1);
        const auto headers = record_values<blob_header_size>(map, record_id::blob_header);
        const auto chunks = record_values<blob_chunk_size>(map, record_id::blob_chunk);
        if (links.empty() || headers.empty() || chunks.empty())
            return {};
        // Only the first link record decides which BLOB is read.
        const int32_t blob = database::ByteReader(links.front()).i32(0);
        byte_vector content;
        for (const auto& header : headers)
        {
            const database::ByteReader fields(header);
            // A failed append may leave part of the data in content, which is why the whole result
            // is dropped.
            if (fields.i32(0) == blob && !append_chunks(chunks, blob, fields.get<uint32_t>(4), content))
                return {};
        }
        ByteVectorArchive archive(content);
        std::string tag;
        uint32_t payload = 0;
        archive.read_string(tag).read_uint32(payload);
        if (tag != database::kWkt1MediaType || payload == 0)
            return {};
        std::string text;
        archive.read_string(text);
        return text;
    }
    catch (const std::exception&)
    {
        // A damaged BLOB has no WKT: its error text must not pass for one.
        return {};
    }
}
} // namespace Vek::geo2::db
