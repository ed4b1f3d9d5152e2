// A drawing colour of four channels in 0..1, and its conversions from the two packed colour words of
// model files.
#pragma once

#include <cstdint>

namespace Vek
{
struct color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const color&, const color&) = default;
};

namespace cad
{
// 0xAARRGGBB.
inline color colour_from_argb(uint32_t w)
{
    return {static_cast<float>((w >> 16) & 0xFF) / 255.0f, static_cast<float>((w >> 8) & 0xFF) / 255.0f,
            static_cast<float>(w & 0xFF) / 255.0f, static_cast<float>(w >> 24) / 255.0f};
}

// The bytes R, G, B, A read as one little-endian word.
inline color colour_from_rgba(uint32_t w)
{
    return {static_cast<float>(w & 0xFF) / 255.0f, static_cast<float>((w >> 8) & 0xFF) / 255.0f,
            static_cast<float>((w >> 16) & 0xFF) / 255.0f, static_cast<float>(w >> 24) / 255.0f};
}
} // namespace cad
} // namespace Vek
