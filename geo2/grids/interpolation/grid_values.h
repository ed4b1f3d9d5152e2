// The node values the correction grids hold: a height offset, or a horizontal offset pair, with the
// component-wise arithmetic the interpolation weighs them with.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vek
{
template <class T> struct vertex
{
    T x{};
    T y{};

    friend vertex operator+(const vertex& a, const vertex& b) { return {a.x + b.x, a.y + b.y}; }
    friend vertex operator-(const vertex& a, const vertex& b) { return {a.x - b.x, a.y - b.y}; }
    friend vertex operator*(const vertex& a, T f) { return {a.x * f, a.y * f}; }
    friend bool operator==(const vertex&, const vertex&) = default;
};
} // namespace Vek

namespace Vek::geo2
{
template <class T> struct offset_height
{
    T height{};

    friend offset_height operator+(const offset_height& a, const offset_height& b)
    {
        return {a.height + b.height};
    }
    friend offset_height operator-(const offset_height& a, const offset_height& b)
    {
        return {a.height - b.height};
    }
    friend offset_height operator*(const offset_height& a, T f) { return {a.height * f}; }
    friend bool operator==(const offset_height&, const offset_height&) = default;
};

// All exponent bits set and a fraction not zero: an infinity is not NaN.
inline bool is_nan(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits & 0x000FFFFFFFFFFFFFULL) != 0;
}

inline bool is_nan(const offset_height<double>& value)
{
    return is_nan(value.height);
}

inline bool is_nan(const vertex<double>& value)
{
    return is_nan(value.x) || is_nan(value.y);
}
} // namespace Vek::geo2
