// The block iterator of vgf streams: walks the tagged blocks of one byte range of a stream, loading each
// block header once, and descends into hierarchical blocks.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace Vek::vgf
{
struct block_header
{
    uint32_t tag = 0;
    uint16_t flags = 0;
    uint32_t size = 0;
};

// Bit 0 of the flags: the payload is itself a sequence of blocks.
constexpr uint16_t hierarchical_flag = 1;

// Four characters, most significant byte first; a byte that is not a letter or digit shows as a blank.
std::string tag_name(uint32_t tag);

class file_iterator
{
public:
    struct headerless_t
    {
    };
    static constexpr headerless_t headerless{};

    // Reads and checks the 8-byte header at start. A size of 0 reaches to the end of the stream. A range
    // that reaches past the stream's end raises unexpected_eof_error.
    file_iterator(std::istream& stream, int64_t start, int64_t size);
    // A range of blocks without a header in front, of version 1.
    file_iterator(std::istream& stream, int64_t start, int64_t size, headerless_t);

    file_iterator(const file_iterator&) = default;
    // Raises std::runtime_error for an iterator on another stream.
    file_iterator& operator=(const file_iterator& other);

    block_header header();
    uint32_t tag() { return header().tag; }
    uint32_t size() { return header().size; }
    void next();
    // An iterator over the current block's payload; raises descend_error unless it is hierarchical.
    file_iterator descend();
    file_iterator contents();
    file_iterator end() const;

    // Positions the stream offset bytes into the payload after checking that length bytes from there lie
    // within the range; returns length.
    int64_t skip(int64_t offset, int64_t length);
    // The first length bytes of the payload; structure_error when the payload is shorter.
    std::vector<uint8_t> read_bytes(uint32_t length);
    std::vector<uint8_t> read_payload() { return read_bytes(size()); }

    int version() const { return format_version; }
    int64_t position() const { return pos; }

    friend bool operator==(const file_iterator& a, const file_iterator& b) { return a.pos == b.pos; }

private:
    file_iterator(std::istream& stream, int64_t start, int64_t end, int version);
    void load_header();
    void set_range(int64_t start, int64_t size);

    std::istream* stream;
    int64_t pos = 0;
    int64_t range_end = 0;
    block_header cached;
    bool loaded = false;
    int format_version = 1;
};
} // namespace Vek::vgf
