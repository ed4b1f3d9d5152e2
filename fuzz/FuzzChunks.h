// Cuts a fuzz input into datagrams: each starts with a length byte, the bytes after it follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace Vek::fuzz
{
template <class Visit> void ForEachDatagram(const uint8_t* data, size_t size, Visit visit)
{
    size_t at = 0;
    while (at < size)
    {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        visit(std::span<const uint8_t>(data + at, take));
        at += take;
    }
}

// Cuts a fuzz input into datagrams of any size a socket may hand over, up to the largest UDP payload: a
// length byte below 255 and that many bytes as ForEachDatagram (0: an empty datagram); 255, a 16-bit
// little-endian length L (at most 65,507) and a count n, then n bytes repeated to fill L bytes (n = 0:
// L zero bytes), so that a seed of a few bytes holds a datagram of the largest size.
template <class Visit> void ForEachDatagramUpToLargest(const uint8_t* data, size_t size, Visit visit)
{
    constexpr size_t kLargest = 65507;
    static uint8_t filled[kLargest];
    size_t at = 0;
    while (at < size)
    {
        const size_t length = data[at++];
        if (length < 255 || size - at < 3)
        {
            const size_t take = length < size - at ? length : size - at;
            visit(std::span<const uint8_t>(data + at, take));
            at += take;
            continue;
        }
        size_t wide = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        wide = wide < kLargest ? wide : kLargest;
        size_t count = data[at + 2];
        at += 3;
        count = count < size - at ? count : size - at;
        // Filled by doubling the copied run: a loop over every byte, each of its compares instrumented for
        // coverage, took a tenth of the driver target's time.
        const size_t first = count < wide ? count : wide;
        if (count == 0)
            std::memset(filled, 0, wide);
        else
            std::memcpy(filled, data + at, first);
        for (size_t have = first; count != 0 && have < wide; have *= 2)
            std::memcpy(filled + have, filled, have < wide - have ? have : wide - have);
        at += count;
        visit(std::span<const uint8_t>(filled, wide));
    }
}

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace Vek::fuzz
