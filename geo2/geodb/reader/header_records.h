// The header records of a project database file grouped by record id, and the project's WKT1 text taken
// out of the BLOB records among them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vek::geo2::db
{
using header_record_map = std::map<int32_t, std::vector<std::vector<uint8_t>>>;

namespace record_id
{
inline constexpr int32_t blob_header = 269;
inline constexpr int32_t blob_chunk = 270;
inline constexpr int32_t wkt1 = 272;
} // namespace record_id

// Fixed sizes of the BLOB records.
inline constexpr size_t wkt1_record_size = 4;
inline constexpr size_t blob_header_size = 12;
inline constexpr size_t blob_chunk_size = 2060;
inline constexpr int32_t blob_chunk_data_size = 2048;

// Copies every header entry's record data by id, in file order; false when the file cannot be opened or
// holds no readable header block. Entries up to a damaged one are kept.
bool read_header_records(const std::string& path, header_record_map& map);

// The record at that position of the id's list, zero-padded to size; false when the id or position is
// absent or the data is empty or longer than size.
template <size_t size>
bool record_value(const header_record_map& map, int32_t id, size_t position,
                  std::array<uint8_t, size>& buffer);

// Every record of the id whose data is 1 to size bytes long, each zero-padded to size, in file order.
template <size_t size>
std::vector<std::array<uint8_t, size>> record_values(const header_record_map& map, int32_t id);

// The WKT text of the WKT1 BLOB; empty when a record is missing or damaged or the content is not WKT1.
std::string read_wkt1_blob(const header_record_map& map);
} // namespace Vek::geo2::db
