// The syncs a framing found behind a front that waits for more bytes, kept by their position in the stream,
// which bytes leaving the front do not move: each sync behind the front is read once and the message it
// announces tested once, when whole, so that a message trickled a byte a datagram, or a front moving a byte
// at a time past sync bytes formed by other bytes, does not search and test the bytes behind it again each
// time.
#pragma once

#include "driverfw/framing/DecoderBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Vek::framing
{
class HeldStarts
{
public:
    // Where the first whole message that passes its check starts in held (the buffer's bytes) after its first
    // byte; held's size when none does yet. announced(rest) is the length the header at the start of rest
    // announces (rest holds headerLength bytes at least), 0 when it announces none; passes(offset, length)
    // tests the whole message held from offset.
    template <class Announced, class Passes>
    size_t FirstWholeBehindFront(const DecoderBuffer& buffer, std::span<const uint8_t> held,
                                 std::span<const uint8_t> sync, size_t headerLength, Announced announced,
                                 Passes passes);
    // Forgets all, and gives back large stores.
    void Clear();

private:
    struct Unfinished
    {
        uint64_t end;
        uint64_t start;
    };
    static bool EarliestEnd(const Unfinished& a, const Unfinished& b) { return a.end > b.end; }
    void Found(uint64_t start);

    // Every sync starting before this position was read.
    uint64_t m_readTo = 0;
    // Heaps: the earliest end, and the earliest start, on top.
    std::vector<Unfinished> m_unfinished;
    std::vector<uint64_t> m_whole;
};

template <class Announced, class Passes>
size_t HeldStarts::FirstWholeBehindFront(const DecoderBuffer& buffer, std::span<const uint8_t> held,
                                         std::span<const uint8_t> sync, size_t headerLength,
                                         Announced announced, Passes passes)
{
    const uint64_t end = buffer.AppendedTotal();
    const uint64_t front = end - held.size();
    while (!m_unfinished.empty() && m_unfinished.front().end <= end)
    {
        const Unfinished u = m_unfinished.front();
        std::pop_heap(m_unfinished.begin(), m_unfinished.end(), EarliestEnd);
        m_unfinished.pop_back();
        if (u.start > front &&
            passes(static_cast<size_t>(u.start - front), static_cast<size_t>(u.end - u.start)))
            Found(u.start);
    }
    while (!m_whole.empty() && m_whole.front() <= front)
    {
        std::pop_heap(m_whole.begin(), m_whole.end(), std::greater<>());
        m_whole.pop_back();
    }
    if (!m_whole.empty())
        return static_cast<size_t>(m_whole.front() - front);
    const uint64_t from = std::max(m_readTo, front + 1);
    for (ptrdiff_t at = FindBytes(held, sync, static_cast<size_t>(from - front)); at >= 0;
         at = FindBytes(held, sync, static_cast<size_t>(at) + 1))
    {
        const uint64_t start = front + static_cast<uint64_t>(at);
        const std::span<const uint8_t> rest = held.subspan(static_cast<size_t>(at));
        if (rest.size() < headerLength)
        {
            m_readTo = start;
            return held.size();
        }
        const size_t length = announced(rest);
        if (length == 0)
            continue;
        if (length > rest.size())
        {
            m_unfinished.push_back({start + length, start});
            std::push_heap(m_unfinished.begin(), m_unfinished.end(), EarliestEnd);
        }
        else if (passes(static_cast<size_t>(at), length))
        {
            m_readTo = start + 1;
            Found(start);
            return static_cast<size_t>(at);
        }
    }
    // A sync may yet start in the last bytes.
    const uint64_t tail = std::min<uint64_t>(end, sync.size() - 1);
    m_readTo = std::max(from, end - tail);
    return held.size();
}
} // namespace Vek::framing
