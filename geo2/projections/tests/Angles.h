// The angles of the projection tests, defined once: test files compiled in one unity batch must not
// define them each.
#pragma once

#include <cmath>
#include <numbers>

inline constexpr double deg = std::numbers::pi / 180.0;
inline constexpr double quarter_turn = std::numbers::pi / 2.0;

// Degrees, minutes and seconds in radians; the sign of the degrees is the angle's.
inline double dms(double d, double m, double s)
{
    return (std::fabs(d) + m / 60 + s / 3600) * (d < 0 ? -1 : 1) * deg;
}
