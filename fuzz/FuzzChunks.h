// Cuts a fuzz input into datagrams: each starts with a length byte, the bytes after it follow.
#pragma once

#include <cstddef>
#include <cstdint>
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

inline void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace Vek::fuzz
