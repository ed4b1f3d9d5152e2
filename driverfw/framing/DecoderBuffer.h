// The bytes a decoder has received and not yet consumed, oldest first: appends at the back, removals at
// the front in constant time, so that framing many messages out of one datagram stays linear. The framers
// count here what they refuse, so that every decoder built on them counts alike. It also knows which
// datagram each byte came with, so that a message is timed by the datagram that held its first byte.
#pragma once

#include "driverfw/framing/RejectionCounts.h"

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Vek::framing
{
class DecoderBuffer
{
public:
    int GetSize() const { return static_cast<int>(m_bytes.size() - m_start); }
    bool IsEmpty() const { return GetSize() == 0; }
    // Null when empty.
    const BYTE* GetData() const { return IsEmpty() ? nullptr : m_bytes.data() + m_start; }
    // Unchecked, as the callers index inside the size they tested.
    BYTE operator[](int index) const { return m_bytes[m_start + static_cast<size_t>(index)]; }
    std::span<const uint8_t> Span() const { return {m_bytes.data() + m_start, m_bytes.size() - m_start}; }
    bool StartsWith(std::span<const uint8_t> bytes) const;

    void Append(const BYTE* bytes, size_t count);
    // count lies within the size.
    void RemoveLeading(size_t count);
    void RemoveAll();
    // Drops the oldest bytes so that at most count remain.
    void KeepLast(size_t count);
    // RemoveLeading and KeepLast of bytes that begin no message, counted as garbage.
    void SkipGarbage(size_t count);
    void KeepLastSkippingGarbage(size_t count);
    // RemoveLeading of the first count bytes of a message refused for reason (one of the counts of
    // RejectionCounts), counted as one refusal with its bytes.
    void SkipRefused(uint64_t RejectionCounts::*reason, size_t count);
    // Counts a refusal of count bytes that already left the buffer.
    void CountRefused(uint64_t RejectionCounts::*reason, size_t count);

    // Kept across RemoveAll: a decoder's reset does not undo what it refused.
    RejectionCounts& Rejections() { return m_rejections; }
    const RejectionCounts& Rejections() const { return m_rejections; }

    // The bytes appended from now on arrived at time.
    void StampArrival(const SYSTEMTIME& time);
    // When the first byte held arrived; null while no arrival was stamped.
    const SYSTEMTIME* FrontArrival() const;
    // When the first byte held arrived, kept current as bytes leave the front, so that a message framed
    // behind bytes passed over takes the time of its own first byte; unstamped while no arrival was
    // stamped. Valid while the buffer lives.
    SYSTEMTIME* FrontTime(const SYSTEMTIME& unstamped);
    // True when the byte at offset from the front came with a later arrival than the byte before it.
    bool ArrivalStartsAt(size_t offset) const;

    // Bytes appended since construction: a search that failed stays failed while this is unchanged,
    // because removals cannot create an occurrence.
    uint64_t AppendedTotal() const { return m_appended; }
    // The arrivals compared with the front since construction, each time the front's arrival was sought.
    uint64_t ArrivalsCompared() const { return m_arrivalsCompared; }
    // The arrivals moved towards the front since construction, as those before them were given back.
    uint64_t ArrivalsMoved() const { return m_arrivalsMoved; }

private:
    struct Arrival
    {
        // The count of bytes appended before this arrival's first.
        uint64_t from;
        SYSTEMTIME time;
    };

    std::vector<uint8_t> m_bytes;
    size_t m_start = 0;
    uint64_t m_appended = 0;
    RejectionCounts m_rejections;
    void RefreshFrontTime();

    // Oldest first: those of the bytes still held, and the latest; before them, until they outnumber the
    // rest, some whose bytes left.
    std::vector<Arrival> m_arrivals;
    SYSTEMTIME m_frontTime{};
    mutable uint64_t m_arrivalsCompared = 0;
    uint64_t m_arrivalsMoved = 0;
};

// The first start position at or after from where pattern occurs in bytes; -1 when none. An empty
// pattern occurs at from.
ptrdiff_t FindBytes(std::span<const uint8_t> bytes, std::span<const uint8_t> pattern, size_t from = 0);
} // namespace Vek::framing
