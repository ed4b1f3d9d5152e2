/*
 * Walks a byte range of a stream as a sequence of tagged blocks. An iterator stands at the start
 * of a block until its header is needed; loading it checks the block against the range, moves the
 * position to the payload and caches the header until next() jumps past the payload. contents()
 * and descend() open the payload as a narrower range on the same stream. Iterators share that
 * stream, so block reads seek first, and callers must not count on the stream position once
 * another iterator has been used.
 */
#include "cad/vgf/file_iterator.h"

#include "cad/vgf/vgf_errors.h"
#include "database/blockfile/ByteReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace Vek::vgf
{
namespace
{
constexpr uint32_t code(const char (&c)[5])
{
    return static_cast<uint32_t>(c[0]) << 24 | static_cast<uint32_t>(c[1]) << 16 |
           static_cast<uint32_t>(c[2]) << 8 | static_cast<uint32_t>(c[3]);
}

// Blocks with such a tag store neither flags nor size: the payload follows the 4 tag bytes
// directly.
struct fixed_tag
{
    uint32_t tag;
    uint32_t size;
};

// Sorted by tag value. Data has no size of its own: it fills the rest of its range.
constexpr std::array<fixed_tag, 8> fixed_tags{{{code("Colr"), 4},
                                               {code("Data"), 0},
                                               {code("Fill"), 4},
                                               {code("Font"), 6},
                                               {code("Idnr"), 4},
                                               {code("Scmn"), 8},
                                               {code("Size"), 4},
                                               {code("Styl"), 1}}};
// load_header finds the rows by binary search; out of order, a fixed tag could be missed and its
// payload taken for flags and size.
static_assert(std::is_sorted(fixed_tags.begin(), fixed_tags.end(),
                             [](const fixed_tag& a, const fixed_tag& b) { return a.tag < b.tag; }));

constexpr std::array<uint8_t, 7> magic{0x56, 0x47, 0x46, 0x0D, 0x0A, 0x1A, 0x0A};

int64_t stream_length(std::istream& stream)
{
    // An earlier failed read leaves a fail bit that would block the seek. The stream is left at
    // its end, so callers have to seek again.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    if (length < 0)
        throw unexpected_eof_error();
    return length;
}
} // namespace

std::string tag_name(uint32_t tag)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<unsigned char>(tag >> shift);
        name += std::isalnum(c) ? static_cast<char>(c) : ' ';
    }
    return name;
}

// Here end is an absolute offset, not a size, and is not checked; contents() passes one that
// load_header has already held against the range.
file_iterator::file_iterator(std::istream& s, int64_t start, int64_t end, int version)
    : stream(&s), pos(start), range_end(end), format_version(version)
{
}

void file_iterator::set_range(int64_t start, int64_t size)
{
    const int64_t length = stream_length(*stream);
    // Compares with length - start, as start + size could overflow. start may equal length, which
    // with a size of 0 gives an empty range.
    if (start < 0 || size < 0 || start > length || (size > 0 && size > length - start))
        throw unexpected_eof_error();
    range_end = size > 0 ? start + size : length;
}

file_iterator::file_iterator(std::istream& s, int64_t start, int64_t size) : stream(&s)
{
    set_range(start, size);
    std::array<uint8_t, 8> head{};
    stream->clear();
    stream->seekg(start);
    stream->read(reinterpret_cast<char*>(head.data()), head.size());
    if (!*stream || !(head[0] & 0x80) || !std::equal(magic.begin(), magic.end(), head.begin() + 1))
        throw not_vgf_error();
    // The high bit of the first byte is a marker and the low seven bits are the version: 0x81
    // gives 1.
    format_version = head[0] & 0x7F;
    pos = start + 8;
}

file_iterator::file_iterator(std::istream& s, int64_t start, int64_t size, headerless_t)
    : stream(&s), pos(start)
{
    set_range(start, size);
}

file_iterator& file_iterator::operator=(const file_iterator& other)
{
    if (other.stream != stream)
        throw std::runtime_error("cross-file iterator assign");
    pos = other.pos;
    range_end = other.range_end;
    cached = other.cached;
    loaded = other.loaded;
    format_version = other.format_version;
    return *this;
}

void file_iterator::load_header()
{
    if (loaded)
        return;
    stream->clear();
    stream->seekg(pos);
    std::array<uint8_t, 4> tag_bytes{};
    if (range_end - pos < 4 || !stream->read(reinterpret_cast<char*>(tag_bytes.data()), 4))
        throw unexpected_eof_error();
    cached.tag = database::ByteReader(tag_bytes).get<uint32_t>(0);
    pos += 4;

    const auto fixed = std::lower_bound(fixed_tags.begin(), fixed_tags.end(), cached.tag,
                                        [](const fixed_tag& row, uint32_t tag) { return row.tag < tag; });
    if (fixed != fixed_tags.end() && fixed->tag == cached.tag)
    {
        cached.flags = 0;
        cached.size = fixed->size;
        if (cached.tag == code("Data"))
        {
            if (range_end == 0)
                throw structure_error();
            // Clamped because the size field has 32 bits and the range may be longer.
            cached.size = static_cast<uint32_t>(std::min<int64_t>(range_end - pos, UINT32_MAX));
        }
    }
    else
    {
        std::array<uint8_t, 6> rest{};
        if (range_end - pos < 6 || !stream->read(reinterpret_cast<char*>(rest.data()), rest.size()))
            throw unexpected_eof_error();
        const database::ByteReader fields(rest);
        cached.flags = fields.get<uint16_t>(0);
        cached.size = fields.get<uint32_t>(2);
        pos += 6;
    }
    // Keeps a block inside its range, so next() cannot step over end(): a size of 3 with 2 bytes
    // left raises.
    if (!*stream || static_cast<int64_t>(cached.size) > range_end - pos)
        throw unexpected_eof_error();
    loaded = true;
}

block_header file_iterator::header()
{
    load_header();
    return cached;
}

void file_iterator::next()
{
    load_header();
    pos += cached.size;
    loaded = false;
}

file_iterator file_iterator::contents()
{
    load_header();
    return file_iterator(*stream, pos, pos + cached.size, format_version);
}

file_iterator file_iterator::descend()
{
    load_header();
    if (!(cached.flags & hierarchical_flag))
        throw descend_error();
    return contents();
}

file_iterator file_iterator::end() const
{
    file_iterator last(*this);
    // Comparison looks at the position alone, so a copy moved to the range end serves as the end
    // mark.
    last.pos = range_end;
    last.loaded = false;
    return last;
}

int64_t file_iterator::skip(int64_t offset, int64_t length)
{
    load_header();
    if (offset < 0 || length < 0 || offset > range_end - pos || length > range_end - pos - offset)
        throw unexpected_eof_error();
    stream->clear();
    stream->seekg(pos + offset);
    return length;
}

std::vector<uint8_t> file_iterator::read_bytes(uint32_t length)
{
    load_header();
    // Checked before the allocation, which thus stays within the payload size that load_header has
    // held against the range.
    if (length > cached.size)
        throw structure_error();
    skip(0, length);
    std::vector<uint8_t> bytes(length);
    if (length > 0 && !stream->read(reinterpret_cast<char*>(bytes.data()), length))
        throw unexpected_eof_error();
    return bytes;
}
} // namespace Vek::vgf
