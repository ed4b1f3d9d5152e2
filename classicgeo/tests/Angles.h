// The angle constants of the geodesy tests, defined once: test files compiled in one unity batch must not
// define them each.
#pragma once

#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDeg = std::numbers::pi / 180.0;
