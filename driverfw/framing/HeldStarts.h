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

    struct Before
    {
        // The offset of the first whole message that passes its check; the bound when none does yet.
        size_t whole;
        // Whether a sync before it (before the bound, when none) waits for the rest of its header or message.
        bool undecided;
    };
    // As FirstWholeBehindFront, for the syncs that start before bound bytes from the front only, as a framed
    // message that waits for a message inside it to be whole or none looks no further than its own end. A
    // sync after the bound is kept for a later front.
    template <class Announced, class Passes>
    Before FirstWholeBefore(const DecoderBuffer& buffer, std::span<const uint8_t> held, size_t bound,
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
    void Waiting(uint64_t start, uint64_t end);
    // The start of the earliest message behind front that has not all arrived by end; UINT64_MAX when none.
    uint64_t FirstWaiting(uint64_t front, uint64_t end);

    // Every sync starting before this position was read.
    uint64_t m_readTo = 0;
    // Heaps: the earliest end, and the earliest start, on top.
    std::vector<Unfinished> m_unfinished;
    std::vector<uint64_t> m_whole;
    // The unfinished again, from m_waitingFrom on in the order they were read, which is that of their starts,
    // some that since came whole among them: those before the first still unfinished are dropped as it is
    // sought.
    std::vector<Unfinished> m_waiting;
    size_t m_waitingFrom = 0;
};

template <class Announced, class Passes>
size_t HeldStarts::FirstWholeBehindFront(const DecoderBuffer& buffer, std::span<const uint8_t> held,
                                         std::span<const uint8_t> sync, size_t headerLength,
                                         Announced announced, Passes passes)
{
    return FirstWholeBefore(buffer, held, held.size(), sync, headerLength, announced, passes).whole;
}

template <class Announced, class Passes>
HeldStarts::Before HeldStarts::FirstWholeBefore(const DecoderBuffer& buffer, std::span<const uint8_t> held,
                                                size_t bound, std::span<const uint8_t> sync,
                                                size_t headerLength, Announced announced, Passes passes)
{
    const uint64_t end = buffer.AppendedTotal();
    const uint64_t front = end - held.size();
    bound = std::min(bound, held.size());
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
    uint64_t waiting = FirstWaiting(front, end);
    if (!m_whole.empty() && m_whole.front() - front < bound)
    {
        const size_t whole = static_cast<size_t>(m_whole.front() - front);
        return {whole, waiting - front < whole};
    }
    // Only a sync that starts before the bound is looked for.
    const std::span<const uint8_t> searched =
        held.first(std::min(held.size(), bound + std::max<size_t>(sync.size(), 1) - 1));
    const uint64_t from = std::max(m_readTo, front + 1);
    for (ptrdiff_t at = FindBytes(searched, sync, static_cast<size_t>(from - front));
         at >= 0 && static_cast<size_t>(at) < bound;
         at = FindBytes(searched, sync, static_cast<size_t>(at) + 1))
    {
        const uint64_t start = front + static_cast<uint64_t>(at);
        const std::span<const uint8_t> rest = held.subspan(static_cast<size_t>(at));
        if (rest.size() < headerLength)
        {
            m_readTo = start;
            return {bound, true};
        }
        const size_t length = announced(rest);
        if (length == 0)
            continue;
        if (length > rest.size())
        {
            Waiting(start, start + length);
            waiting = std::min(waiting, start);
        }
        else if (passes(static_cast<size_t>(at), length))
        {
            m_readTo = start + 1;
            Found(start);
            return {static_cast<size_t>(at), waiting < start};
        }
    }
    // A sync may yet start in the last bytes.
    const size_t tail = std::min(searched.size(), sync.size() - 1);
    m_readTo = std::max(from, front + std::min<uint64_t>(bound, searched.size() - tail));
    return {bound, waiting - front < bound};
}
} // namespace Vek::framing
