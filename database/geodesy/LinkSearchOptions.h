// The options of the link searches of computation definitions: which links they follow, in which
// directions, and which object types they take.
#pragma once

#include <cstdint>

struct sLinkSearchOptions
{
    // Bit 0 link records, bit 1 observation links, bit 2 search further from each found object.
    uint32_t sources = 0;
    // Bit 0: the start object may be on a link's first node side; bit 1 on its second node side.
    uint32_t directions = 0;
    // Bit 1: every object type.
    uint32_t typeFlags = 0;
    uint32_t spare = 0;

    sLinkSearchOptions WithSources(uint32_t value) const { return With(&sLinkSearchOptions::sources, value); }
    sLinkSearchOptions WithDirections(uint32_t value) const
    {
        return With(&sLinkSearchOptions::directions, value);
    }
    sLinkSearchOptions WithTypeFlags(uint32_t value) const
    {
        return With(&sLinkSearchOptions::typeFlags, value);
    }
    sLinkSearchOptions WithSpare(uint32_t value) const { return With(&sLinkSearchOptions::spare, value); }

    void SetSources(uint32_t value) { sources = value; }
    void SetDirections(uint32_t value) { directions = value; }
    void SetTypeFlags(uint32_t value) { typeFlags = value; }
    void SetSpare(uint32_t value) { spare = value; }
    void SetFurther(int on) { sources = on ? sources | 0x4u : sources & ~0x4u; }
    void SetAnyType(int on) { typeFlags = on ? typeFlags | 0x2u : typeFlags & ~0x2u; }

    bool HasSources(uint32_t mask) const { return (sources & mask) == mask; }
    bool AllowsDirections(uint32_t mask) const { return (directions & mask) == mask; }
    bool UsesLinkRecords() const { return sources & 0x1u; }
    bool UsesObservationLinks() const { return sources & 0x2u; }
    bool SearchesFurther() const { return sources & 0x4u; }
    bool TakesAnyType() const { return typeFlags & 0x2u; }

private:
    sLinkSearchOptions With(uint32_t sLinkSearchOptions::*word, uint32_t value) const
    {
        sLinkSearchOptions copy = *this;
        copy.*word = value;
        return copy;
    }
};
static_assert(sizeof(sLinkSearchOptions) == 16);
