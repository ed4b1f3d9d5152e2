// The bounds-checked readers of a project database file: the file stream walked through the block
// directory, and the header block's bytes walked entry by entry.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2::db
{
// The block type of the header definitions.
inline constexpr int32_t header_block_type = 33;

class stream_reader
{
public:
    // The size is taken once at the start; reads stay within it.
    explicit stream_reader(std::ifstream& stream);

    int32_t read_int32();
    std::pair<int32_t, int32_t> read_pair();
    // Reads count bytes into the buffer; the caller checked that they are left.
    void read_bytes(void* buffer, uint64_t count);
    void skip(uint64_t count);
    uint64_t position() const { return current; }
    uint64_t left() const { return size - current; }

private:
    std::ifstream& stream;
    uint64_t current = 0;
    uint64_t size = 0;
};

class buffer_reader
{
public:
    explicit buffer_reader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    uint8_t read_uint8();
    int32_t read_int32();
    void skip(uint64_t count);
    size_t position() const { return current; }
    size_t left() const { return bytes.size() - current; }

private:
    std::span<const uint8_t> bytes;
    size_t current = 0;
};

// The position and size of the header block's data; size 0 when the directory holds none or ends early.
std::pair<uint64_t, int32_t> find_header_block(stream_reader& reader);

// Opens the file in binary mode; false when it cannot be opened.
bool open_binary(const std::string& path, std::ifstream& stream);

// The header block's bytes. Throws geo_error when there is no header block or one of size 0, and
// array_read_error when its size is negative or more than the file holds.
std::vector<uint8_t> read_header_block(std::ifstream& stream);

// Calls visit (record id, record data) for each entry of the header block with a record id, in file
// order. The walk ends at the block's end or at an entry whose data would run past it.
using entry_visitor = std::function<void(int32_t, std::span<const uint8_t>)>;
void walk_header_entries(std::span<const uint8_t> block, const entry_visitor& visit);
} // namespace Vek::geo2::db
