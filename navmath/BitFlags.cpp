/*
 * Tests, sets and counts bits; the 32-bit setters share SetFlag and the counters share one nibble
 * table.
 */
#include "navmath/BitFlags.h"

namespace
{
constexpr int kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
}

// A zero mask matches only a zero word.
bool IsFlagSet(uint32_t flags, uint32_t mask)
{
    if (flags == 0 || mask == 0)
        return flags == mask;
    return (flags & mask) == mask;
}

void SetFlag(uint32_t* word, uint32_t mask, bool set)
{
    if (set)
        *word |= mask;
    else
        *word &= ~mask;
}

void SetFlagBits(uint32_t* word, uint32_t mask, bool set)
{
    SetFlag(word, mask, set);
}

void SetFlagByte(uint8_t* word, uint8_t mask, bool set)
{
    if (set)
        *word = static_cast<uint8_t>(*word | mask);
    else
        *word = static_cast<uint8_t>(*word & ~mask);
}

// A partly set mask is filled first: word 1 with mask 3 becomes 3, and the next call clears it.
bool ToggleFlag(uint32_t* word, uint32_t mask)
{
    SetFlag(word, mask, (*word & mask) != mask);
    return IsFlagSet(*word, mask);
}

int CountBits8(uint8_t value)
{
    // For 0xB7 the nibbles 7 and 11 give 3 + 3 = 6.
    return kNibbleBits[value & 0x0F] + kNibbleBits[value >> 4];
}

int CountBits16(uint16_t value)
{
    return CountBits8(static_cast<uint8_t>(value & 0xFF)) + CountBits8(static_cast<uint8_t>(value >> 8));
}
