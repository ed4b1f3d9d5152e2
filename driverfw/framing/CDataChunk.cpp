#include "driverfw/framing/CDataChunk.h"

namespace Vek::IO
{
CDataChunk::CDataChunk(const unsigned char* bytes, size_t count, const CVEKTime& time, double byteDuration)
    : m_bytes(bytes != nullptr ? bytes : nullptr, bytes != nullptr ? bytes + count : nullptr),
      m_byteDuration(byteDuration), m_time(time), m_hasByteDuration(byteDuration != 0.0)
{
}

std::shared_ptr<CDataChunk> CDataChunk::split(unsigned int offset)
{
    const size_t n = m_bytes.size();
    if (offset >= n)
        return std::make_shared<CDataChunk>(nullptr, 0, m_time);
    auto rest = std::make_shared<CDataChunk>(m_bytes.data() + offset, n - offset, m_time);
    m_bytes.resize(offset);
    const double moved = static_cast<double>(n - offset) * m_byteDuration;
    // An unset time stays unset rather than becoming a day before day 0.
    if (moved != 0.0 && m_time.IsValid())
        m_time -= moved;
    return rest;
}

void CDataChunk::append(const std::vector<std::shared_ptr<CDataChunk>>& chunks)
{
    for (const std::shared_ptr<CDataChunk>& chunk : chunks)
    {
        if (!chunk)
            continue;
        m_bytes.insert(m_bytes.end(), chunk->m_bytes.begin(), chunk->m_bytes.end());
        m_time = chunk->m_time;
    }
}
} // namespace Vek::IO
