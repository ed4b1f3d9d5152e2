// How much storage a decoder keeps across a reset: what an ordinary message needs stays for the next,
// the rest is given back, so that one hostile datagram or message pins no memory for the process's life.
#pragma once

#include <cstddef>
#include <vector>

namespace Vek::framing
{
// More than any datagram of the stream sensors.
inline constexpr size_t kKeptCapacity = 64 * 1024;

// Empties values, and gives back its storage when that holds more than kKeptCapacity bytes.
template <class T> void ClearKeepingBound(std::vector<T>& values)
{
    values.clear();
    if (values.capacity() * sizeof(T) > kKeptCapacity)
        values.shrink_to_fit();
}
} // namespace Vek::framing
