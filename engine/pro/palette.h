// The two fixed palettes through which engine colour indices become drawing colours: the 16 EGA colours
// and the 256 colours of the AutoCAD Color Index.
#pragma once

#include "cad/model/color.h"

#include <cstdint>

namespace Vek::cad::pro
{
// Values are 0xRRGGBB; colours have alpha 1. The forms without a fallback throw std::out_of_range for an
// index past the palette; a negative index passed as unsigned is past it.
uint32_t ega_rgb(unsigned index);
uint32_t ega_rgb(unsigned index, uint32_t fallback);
color ega_color(unsigned index);
color ega_color(unsigned index, const color& fallback);
// The nearest palette entry by the squared distance of red, green and blue; the first exact match wins.
unsigned ega_index(const color& c);

uint32_t vga_rgb(unsigned index);
uint32_t vga_rgb(unsigned index, uint32_t fallback);
color vga_color(unsigned index);
color vga_color(unsigned index, const color& fallback);
unsigned vga_index(const color& c);
} // namespace Vek::cad::pro
