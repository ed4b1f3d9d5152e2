#include "driverfw/framing/HeldByteSums.h"

#include "driverfw/framing/KeptCapacity.h"

namespace Vek::framing
{
uint16_t HeldByteSums::Sum16(const DecoderBuffer& buffer, size_t offset, size_t count)
{
    const std::span<const uint8_t> held = buffer.Span();
    const uint64_t end = buffer.AppendedTotal();
    const uint64_t front = end - held.size();
    // Sums that stop short of the front describe bytes gone from the buffer; sums of positions it has not
    // reached describe another buffer's bytes. Either way they start again at the front.
    if (m_sums.empty() || m_first > front || m_first + m_sums.size() - 1 < front ||
        m_first + m_sums.size() - 1 > end)
    {
        m_sums.assign(1, 0);
        m_first = front;
    }
    // The sums of bytes gone from the front are given back once they outweigh the rest, so that each is
    // moved a bounded number of times.
    const size_t gone = static_cast<size_t>(front - m_first);
    if (gone > 0 && gone >= m_sums.size() - gone)
    {
        m_sums.erase(m_sums.begin(), m_sums.begin() + static_cast<ptrdiff_t>(gone));
        m_first = front;
    }
    const size_t begin = static_cast<size_t>(front - m_first) + offset;
    const size_t stop = begin + count;
    const size_t heldFrom = static_cast<size_t>(front - m_first);
    while (m_sums.size() <= stop)
    {
        const uint8_t next = held[m_sums.size() - 1 - heldFrom];
        m_sums.push_back(static_cast<uint16_t>(m_sums.back() + next));
        ++m_bytesAdded;
    }
    return static_cast<uint16_t>(m_sums[stop] - m_sums[begin]);
}

void HeldByteSums::Clear()
{
    ClearKeepingBound(m_sums);
    m_first = 0;
}
} // namespace Vek::framing
