#include "driverfw/framing/DecoderBuffer.h"

#include "driverfw/framing/KeptCapacity.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Vek::framing
{
bool DecoderBuffer::StartsWith(std::span<const uint8_t> bytes) const
{
    const std::span<const uint8_t> held = Span();
    return bytes.size() <= held.size() && std::equal(bytes.begin(), bytes.end(), held.begin());
}

void DecoderBuffer::Append(const BYTE* bytes, size_t count)
{
    if (bytes == nullptr || count == 0)
        return;
    // The consumed front is given back once it outweighs the live bytes, so each byte moves a bounded
    // number of times.
    if (m_start > 0 && m_start >= m_bytes.size() - m_start)
    {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    m_appended += count;
}

void DecoderBuffer::StampArrival(const SYSTEMTIME& time)
{
    // An arrival that brought no byte is replaced.
    if (!m_arrivals.empty() && m_arrivals.back().from == m_appended)
        m_arrivals.pop_back();
    // Of the arrivals that began at or before the first byte held, only the latest still holds bytes. Those
    // before it are given back once they outnumber the rest: a front that leaves one behind with each
    // datagram of a long message would otherwise move all those held for every datagram.
    const uint64_t front = m_appended - static_cast<uint64_t>(GetSize());
    const auto after =
        std::upper_bound(m_arrivals.begin(), m_arrivals.end(), front,
                         [](uint64_t at, const Arrival& arrival) { return at < arrival.from; });
    const size_t gone = after == m_arrivals.begin() ? 0 : static_cast<size_t>(after - m_arrivals.begin()) - 1;
    if (gone > 0 && 2 * gone >= m_arrivals.size())
    {
        m_arrivalsMoved += m_arrivals.size() - gone;
        m_arrivals.erase(m_arrivals.begin(), m_arrivals.begin() + static_cast<ptrdiff_t>(gone));
    }
    m_arrivals.push_back({m_appended, time});
    RefreshFrontTime();
}

SYSTEMTIME* DecoderBuffer::FrontTime(const SYSTEMTIME& unstamped)
{
    if (m_arrivals.empty())
        m_frontTime = unstamped;
    return &m_frontTime;
}

void DecoderBuffer::RefreshFrontTime()
{
    if (const SYSTEMTIME* arrival = FrontArrival())
        m_frontTime = *arrival;
}

bool DecoderBuffer::ArrivalStartsAt(size_t offset) const
{
    if (offset == 0 || offset >= static_cast<size_t>(GetSize()))
        return false;
    const uint64_t at = m_appended - static_cast<uint64_t>(GetSize()) + offset;
    // Rising counts, as FrontArrival relies on: F180 asks this of each candidate byte of a trickled message.
    const auto arrival = std::lower_bound(m_arrivals.begin(), m_arrivals.end(), at,
                                          [](const Arrival& a, uint64_t value) { return a.from < value; });
    return arrival != m_arrivals.end() && arrival->from == at;
}

const SYSTEMTIME* DecoderBuffer::FrontArrival() const
{
    // The arrivals start at rising counts: a message still arriving in one-byte datagrams holds an arrival
    // for each byte, and a walk back over them on every datagram made its framing quadratic.
    const uint64_t front = m_appended - static_cast<uint64_t>(GetSize());
    const auto after = std::upper_bound(m_arrivals.begin(), m_arrivals.end(), front,
                                        [this](uint64_t at, const Arrival& arrival)
                                        {
                                            ++m_arrivalsCompared;
                                            return at < arrival.from;
                                        });
    return after == m_arrivals.begin() ? nullptr : &std::prev(after)->time;
}

void DecoderBuffer::RemoveLeading(size_t count)
{
    m_start += std::min(count, m_bytes.size() - m_start);
    if (m_start == m_bytes.size())
    {
        m_bytes.clear();
        m_start = 0;
    }
    RefreshFrontTime();
}

void DecoderBuffer::RemoveAll()
{
    // The storage of an ordinary message serves the next, without an allocation each; a large one's is
    // given back.
    ClearKeepingBound(m_bytes);
    m_start = 0;
    // Only the latest arrival can still time a byte; a stream of tiny datagrams must not leave one each.
    if (m_arrivals.size() > 1)
        m_arrivals.erase(m_arrivals.begin(), m_arrivals.end() - 1);
    if (m_arrivals.capacity() * sizeof(Arrival) > kKeptCapacity)
        m_arrivals.shrink_to_fit();
    RefreshFrontTime();
}

void DecoderBuffer::KeepLast(size_t count)
{
    const size_t size = m_bytes.size() - m_start;
    if (size > count)
        RemoveLeading(size - count);
}

void DecoderBuffer::SkipGarbage(size_t count)
{
    const size_t skipped = std::min(count, m_bytes.size() - m_start);
    m_rejections.garbageBytes += skipped;
    RemoveLeading(skipped);
}

void DecoderBuffer::SkipRefused(uint64_t RejectionCounts::*reason, size_t count)
{
    const size_t skipped = std::min(count, m_bytes.size() - m_start);
    CountRefused(reason, skipped);
    RemoveLeading(skipped);
}

void DecoderBuffer::CountRefused(uint64_t RejectionCounts::*reason, size_t count)
{
    ++(m_rejections.*reason);
    m_rejections.refusedBytes += count;
}

void DecoderBuffer::KeepLastSkippingGarbage(size_t count)
{
    const size_t size = m_bytes.size() - m_start;
    if (size > count)
        SkipGarbage(size - count);
}

ptrdiff_t FindBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> pattern, size_t from)
{
    if (from > bytes.size())
        return -1;
    if (pattern.empty())
        return static_cast<ptrdiff_t>(from);
    if (pattern.size() > bytes.size() - from)
        return -1;
    const uint8_t* const begin = bytes.data();
    const uint8_t* const last = begin + (bytes.size() - pattern.size());
    const uint8_t* p = begin + from;
    while (p <= last)
    {
        p = static_cast<const uint8_t*>(std::memchr(p, pattern[0], static_cast<size_t>(last - p) + 1));
        if (p == nullptr)
            return -1;
        if (std::memcmp(p + 1, pattern.data() + 1, pattern.size() - 1) == 0)
            return p - begin;
        ++p;
    }
    return -1;
}
} // namespace Vek::framing
