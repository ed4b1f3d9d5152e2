// The numeric constants every navigation-mathematics function works with.
#pragma once
#include "platform/unit/AngleFactors.h"

inline constexpr double NAV_RAD_PER_DEG = Vek::platform::kRadiansPerDegree;
inline constexpr double NAV_DEG_PER_RAD = Vek::platform::kDegreesPerRadian;
inline constexpr double NAV_PI = 3.141592653589793;
inline constexpr double NAV_TWO_PI = 6.283185307179586;
inline constexpr double NAV_HALF_PI = 1.5707963267948966;
inline constexpr double NAV_QUARTER_PI = 0.7853981633974483;
inline constexpr double NAV_METRES_PER_NM = 1852.0;
inline constexpr double NAV_NM_PER_DEGREE = 60.0;
inline constexpr double NAV_SECONDS_PER_HOUR = 3600.0;
inline constexpr double NAV_SECONDS_PER_DAY = 86400.0;
inline constexpr double NAV_EPSILON = 2.220446049250313e-16;
// Square root and fourth root of the machine epsilon: exact powers of two (2^-26, 2^-13).
inline constexpr double NAV_SQRT_EPSILON = 1.4901161193847656e-08;
inline constexpr double NAV_FOURTH_ROOT_EPSILON = 1.220703125e-04;

static_assert(NAV_SQRT_EPSILON * NAV_SQRT_EPSILON == NAV_EPSILON);
static_assert(NAV_FOURTH_ROOT_EPSILON * NAV_FOURTH_ROOT_EPSILON == NAV_SQRT_EPSILON);
