#include "engine/file/byte_writer.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <cstring>

namespace Vek::engine
{
void byte_writer::put_text(std::string_view text)
{
    put<uint16_t>(static_cast<uint16_t>(text.size()));
    put_raw(text.data(), text.size());
}

void byte_writer::put_raw(const void* bytes, std::size_t length)
{
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + length);
    if (length)
        std::memcpy(m_bytes.data() + at, bytes, length);
}

void byte_cursor::need(std::size_t length) const
{
    require(m_reader.fits(m_at, length), TM_ERR_FORMAT);
}

bool byte_cursor::get_flag()
{
    const uint8_t value = get<uint8_t>();
    require(value <= 1, TM_ERR_FORMAT);
    return value == 1;
}

std::string byte_cursor::get_text(std::size_t limit)
{
    const uint16_t length = get<uint16_t>();
    require(length <= limit, TM_ERR_FORMAT);
    const std::vector<uint8_t> raw = get_raw(length);
    std::string text(raw.begin(), raw.end());
    // Texts travel as zero-terminated buffers through the calls, so none may hold a zero byte.
    require(text.find('\0') == std::string::npos, TM_ERR_FORMAT);
    return text;
}

std::vector<uint8_t> byte_cursor::get_raw(std::size_t length)
{
    need(length);
    std::vector<uint8_t> raw(length);
    for (std::size_t i = 0; i < length; ++i)
        raw[i] = m_reader.u8(m_at + i);
    m_at += length;
    return raw;
}

uint32_t byte_cursor::get_count(std::size_t element_size)
{
    const uint32_t count = get<uint32_t>();
    require(element_size == 0 || count <= left() / element_size, TM_ERR_FORMAT);
    return count;
}
} // namespace Vek::engine
