// The EGA and AutoCAD Color Index palettes: their colours, the range errors and fallbacks, and the nearest
// index of a colour.
#include "engine/pro/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace PaletteTests
{
using Vek::color;
namespace pro = Vek::cad::pro;

TEST(PaletteTest, IndicesPastThePaletteThrowOrFallBack)
{
    const color fallback{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_THROW(
        {
            try
            {
                pro::ega_color(16);
            }
            catch (const std::out_of_range& e)
            {
                EXPECT_STREQ(e.what(), "ega_color: palette index must be 0..15");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(pro::ega_rgb(static_cast<unsigned>(-1)), std::out_of_range);
    EXPECT_THROW(pro::vga_rgb(256), std::out_of_range);
    EXPECT_EQ(pro::ega_color(16, fallback), fallback);
    EXPECT_EQ(pro::vga_color(256, fallback), fallback);
    EXPECT_EQ(pro::ega_rgb(99, 0x123456), 0x123456u);
    EXPECT_EQ(pro::vga_rgb(300, 0x123456), 0x123456u);
}

TEST(PaletteTest, ColoursAndNearestIndices)
{
    const struct
    {
        unsigned index;
        uint32_t rgb;
    } vga[] = {{0, 0x000000},   {1, 0xFF0000},   {7, 0xFFFFFF},   {8, 0x414141},   {9, 0x808080},
               {10, 0xFF0000},  {11, 0xFFAAAA},  {12, 0xBD0000},  {13, 0xBD7E7E},  {19, 0x4F3535},
               {20, 0xFF3F00},  {90, 0x00FF00},  {170, 0x0000FF}, {249, 0x4F353B}, {250, 0x333333},
               {251, 0x505050}, {252, 0x696969}, {253, 0x828282}, {254, 0xBEBEBE}, {255, 0xFFFFFF}};
    for (const auto& row : vga)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(pro::vga_rgb(row.index), row.rgb);
    }
    EXPECT_EQ(pro::ega_rgb(1), 0x0000AAu);
    EXPECT_EQ(pro::ega_rgb(15), 0xFFFFFFu);
    EXPECT_EQ(pro::ega_color(1), (color{0.0f, 0.0f, 170.0f / 255.0f, 1.0f}));
    EXPECT_EQ(pro::vga_index({1.0f, 0.0f, 0.0f, 1.0f}), 1u) << "the first exact match wins";
    EXPECT_EQ(pro::vga_index({0.74f, 0.01f, 0.0f, 0.2f}), 12u);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(pro::ega_index(pro::ega_color(i)), i);
    EXPECT_EQ(pro::ega_index({0.6f, 0.05f, 0.0f, 1.0f}), 4u);
}
// Every hue entry holds its value as its largest channel; a full colour has a channel at 0, a pale one its
// smallest channel at two thirds of the value.
TEST(PaletteTest, TheHueEntriesFollowTheirValues)
{
    const unsigned values[] = {255, 189, 129, 104, 79};
    for (unsigned i = 10; i < 250; ++i)
    {
        SCOPED_TRACE(i);
        const uint32_t rgb = pro::vga_rgb(i);
        const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        const unsigned v = values[i % 10 / 2];
        EXPECT_EQ(std::max({r, g, b}), v);
        const double smallest = std::min({r, g, b});
        EXPECT_NEAR(smallest, i % 2 ? v * 2.0 / 3.0 : 0.0, 1.0);
    }
}
} // namespace PaletteTests
