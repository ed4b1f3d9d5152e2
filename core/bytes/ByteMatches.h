// Finding one byte value in eight bytes at once, for scanners of delimited text.
#pragma once

#include <cstdint>

namespace Vek::bytes
{
// The top bit of each byte of word that is c; exact, as no carry crosses a byte.
template <char c> constexpr uint64_t ByteMatches(uint64_t word)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t w = word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
    return ~(((w & kLow7) + kLow7) | w | kLow7);
}
} // namespace Vek::bytes
