/*
 * Looks up colours by index in two fixed palettes and finds the index nearest to a given colour.
 * The 16 EGA colours are asked from the engine at each use and have their bytes reordered, while
 * the 256 others stand in a table here. Both kinds pass through colour_of to become floating-point
 * colours, and both searches share nearest, which sees a palette only as a size and a function
 * from index to colour. The lookups keep no state.
 */
#include "engine/pro/palette.h"

#include "engine/project/TMColourMap.h"

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>

namespace Vek::cad::pro
{
namespace
{
// These sizes are the bounds for the range checks as well as for the searches, so they must agree
// with the number of entries behind them.
constexpr unsigned kEgaSize = 16;
constexpr unsigned kVgaSize = 256;

// Index 0 black, 1-7 the primaries, 8 and 9 greys, 10-249 twenty-four hues in steps of 15 degrees from
// red with five values each in a full and a pale form, 250-255 greys.
// clang-format off
constexpr std::array<uint32_t, kVgaSize> kVga = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080,
    0xFF0000, 0xFFAAAA, 0xBD0000, 0xBD7E7E, 0x810000, 0x815656, 0x680000, 0x684545, 0x4F0000, 0x4F3535,
    0xFF3F00, 0xFFBFAA, 0xBD2E00, 0xBD8D7E, 0x811F00, 0x816056, 0x681900, 0x684E45, 0x4F1300, 0x4F3B35,
    0xFF7F00, 0xFFD4AA, 0xBD5E00, 0xBD9D7E, 0x814000, 0x816B56, 0x683400, 0x685645, 0x4F2700, 0x4F4235,
    0xFFBF00, 0xFFEAAA, 0xBD8D00, 0xBDAD7E, 0x816000, 0x817656, 0x684E00, 0x685F45, 0x4F3B00, 0x4F4935,
    0xFFFF00, 0xFFFFAA, 0xBDBD00, 0xBDBD7E, 0x818100, 0x818156, 0x686800, 0x686845, 0x4F4F00, 0x4F4F35,
    0xBFFF00, 0xEAFFAA, 0x8DBD00, 0xADBD7E, 0x608100, 0x768156, 0x4E6800, 0x5F6845, 0x3B4F00, 0x494F35,
    0x7FFF00, 0xD4FFAA, 0x5EBD00, 0x9DBD7E, 0x408100, 0x6B8156, 0x346800, 0x566845, 0x274F00, 0x424F35,
    0x3FFF00, 0xBFFFAA, 0x2EBD00, 0x8DBD7E, 0x1F8100, 0x608156, 0x196800, 0x4E6845, 0x134F00, 0x3B4F35,
    0x00FF00, 0xAAFFAA, 0x00BD00, 0x7EBD7E, 0x008100, 0x568156, 0x006800, 0x456845, 0x004F00, 0x354F35,
    0x00FF3F, 0xAAFFBF, 0x00BD2E, 0x7EBD8D, 0x00811F, 0x568160, 0x006819, 0x45684E, 0x004F13, 0x354F3B,
    0x00FF7F, 0xAAFFD4, 0x00BD5E, 0x7EBD9D, 0x008140, 0x56816B, 0x006834, 0x456856, 0x004F27, 0x354F42,
    0x00FFBF, 0xAAFFEA, 0x00BD8D, 0x7EBDAD, 0x008160, 0x568176, 0x00684E, 0x45685F, 0x004F3B, 0x354F49,
    0x00FFFF, 0xAAFFFF, 0x00BDBD, 0x7EBDBD, 0x008181, 0x568181, 0x006868, 0x456868, 0x004F4F, 0x354F4F,
    0x00BFFF, 0xAAEAFF, 0x008DBD, 0x7EADBD, 0x006081, 0x567681, 0x004E68, 0x455F68, 0x003B4F, 0x35494F,
    0x007FFF, 0xAAD4FF, 0x005EBD, 0x7E9DBD, 0x004081, 0x566B81, 0x003468, 0x455668, 0x00274F, 0x35424F,
    0x003FFF, 0xAABFFF, 0x002EBD, 0x7E8DBD, 0x001F81, 0x566081, 0x001968, 0x454E68, 0x00134F, 0x353B4F,
    0x0000FF, 0xAAAAFF, 0x0000BD, 0x7E7EBD, 0x000081, 0x565681, 0x000068, 0x454568, 0x00004F, 0x35354F,
    0x3F00FF, 0xBFAAFF, 0x2E00BD, 0x8D7EBD, 0x1F0081, 0x605681, 0x190068, 0x4E4568, 0x13004F, 0x3B354F,
    0x7F00FF, 0xD4AAFF, 0x5E00BD, 0x9D7EBD, 0x400081, 0x6B5681, 0x340068, 0x564568, 0x27004F, 0x42354F,
    0xBF00FF, 0xEAAAFF, 0x8D00BD, 0xAD7EBD, 0x600081, 0x765681, 0x4E0068, 0x5F4568, 0x3B004F, 0x49354F,
    0xFF00FF, 0xFFAAFF, 0xBD00BD, 0xBD7EBD, 0x810081, 0x815681, 0x680068, 0x684568, 0x4F004F, 0x4F354F,
    0xFF00BF, 0xFFAAEA, 0xBD008D, 0xBD7EAD, 0x810060, 0x815676, 0x68004E, 0x68455F, 0x4F003B, 0x4F3549,
    0xFF007F, 0xFFAAD4, 0xBD005E, 0xBD7E9D, 0x810040, 0x81566B, 0x680034, 0x684556, 0x4F0027, 0x4F3542,
    0xFF003F, 0xFFAABF, 0xBD002E, 0xBD7E8D, 0x81001F, 0x815660, 0x680019, 0x68454E, 0x4F0013, 0x4F353B,
    0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF,
};
// clang-format on

color colour_of(uint32_t rgb)
{
    // Each byte is divided by 255, so 0x00 gives 0 and 0xFF gives exactly 1; 0x80 gives about
    // 0.502. The same value gives the same floats each time, which lets nearest recognise an entry
    // by a distance of exactly 0.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// The index is not checked here; callers make sure that it is below kEgaSize.
uint32_t ega_entry(unsigned index)
{
    // The engine's own table keeps red in the low byte.
    const uint32_t ref = GetEgaColourRef(static_cast<int>(index));
    // Swaps the low and the third byte and leaves green in the middle: 0x0000FF, red in the
    // engine's order, becomes 0xFF0000.
    return (ref & 0xFF) << 16 | (ref & 0xFF00) | (ref >> 16 & 0xFF);
}

// The comparison is strict, so of two entries equally far away the lower index stays. A colour
// with a component that is not a number fails both comparisons for each entry and gives index 0.
unsigned nearest(const color& c, unsigned size, const std::function<color(unsigned)>& entry)
{
    float smallest = std::numeric_limits<float>::max();
    unsigned found = 0;
    for (unsigned i = 0; i < size; ++i)
    {
        const color p = entry(i);
        const float d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
        // Nothing can be nearer, so the search ends. For a colour that occurs twice this gives the
        // lower index: pure red stands at 1 and at 10 of the larger palette and is found as 1.
        if (d == 0.0f)
            return i;
        if (d < smallest)
        {
            smallest = d;
            found = i;
        }
    }
    return found;
}
} // namespace

uint32_t ega_rgb(unsigned index)
{
    // The overload of ega_color without a fallback reaches this check through its call of ega_rgb.
    if (index >= kEgaSize)
        throw std::out_of_range("ega_color: palette index must be 0..15");
    return ega_entry(index);
}

uint32_t ega_rgb(unsigned index, uint32_t fallback)
{
    // The fallback is handed back as it is and need not be a palette colour: index 16 gives the
    // fallback, index 15 the last entry.
    return index < kEgaSize ? ega_entry(index) : fallback;
}

color ega_color(unsigned index)
{
    return colour_of(ega_rgb(index));
}

color ega_color(unsigned index, const color& fallback)
{
    // The fallback keeps its own alpha, while a palette colour gets alpha 1.
    return index < kEgaSize ? colour_of(ega_entry(index)) : fallback;
}

unsigned ega_index(const color& c)
{
    // The search asks the engine's table for each index it visits, at most 16 times per call.
    return nearest(c, kEgaSize, [](unsigned i) { return colour_of(ega_entry(i)); });
}

uint32_t vga_rgb(unsigned index)
{
    if (index >= kVgaSize)
        throw std::out_of_range("vga_color: palette index must be 0..255");
    // The table already holds 0xRRGGBB, so no bytes are moved as they are for the EGA colours.
    return kVga[index];
}

uint32_t vga_rgb(unsigned index, uint32_t fallback)
{
    return index < kVgaSize ? kVga[index] : fallback;
}

color vga_color(unsigned index)
{
    return colour_of(vga_rgb(index));
}

color vga_color(unsigned index, const color& fallback)
{
    return index < kVgaSize ? colour_of(kVga[index]) : fallback;
}

unsigned vga_index(const color& c)
{
    // Alpha plays no part in the distance, so a transparent colour gets the same index as an
    // opaque one. White is found as 7, although 255 holds it too.
    return nearest(c, kVgaSize, [](unsigned i) { return colour_of(kVga[i]); });
}
} // namespace Vek::cad::pro
