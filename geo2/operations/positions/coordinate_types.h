// The words every geo2 conversion step speaks: a point of three doubles, the coordinate type word (what
// a value is and in which units) and the validity word of a stored value.
#pragma once

#include "geo2/items/units/unit_of_measure.h"

#include <array>
#include <cstdint>

namespace Vek::geo2
{
// Geographic points are longitude, latitude, height; geocentric X, Y, Z; grids easting, northing, height.
using point3 = std::array<double, 3>;

using coordinate_type_t = uint16_t;

namespace coordinate_type
{
inline constexpr coordinate_type_t geocentric = 0x0001;
inline constexpr coordinate_type_t geographic = 0x0002;
inline constexpr coordinate_type_t projected = 0x0004;
inline constexpr coordinate_type_t engineering = 0x0008;
inline constexpr coordinate_type_t ellipsoidal_height = 0x0010;
inline constexpr coordinate_type_t vertical_height = 0x0020;
inline constexpr coordinate_type_t radians = 0x0100;
inline constexpr coordinate_type_t degrees = 0x0200;
inline constexpr coordinate_type_t grad = 0x0400;
inline constexpr coordinate_type_t metres = 0x1000;
inline constexpr coordinate_type_t foot = 0x2000;
inline constexpr coordinate_type_t us_survey_foot = 0x4000;
inline constexpr coordinate_type_t survey_unit = 0x8000;
// Stands for every type in the endpoint comparisons.
inline constexpr coordinate_type_t any = 0xFFFF;

inline constexpr coordinate_type_t geographic_radians = 0x0112;
inline constexpr coordinate_type_t geographic_degrees = 0x0212;
inline constexpr coordinate_type_t geocentric_metres = 0x1011;
inline constexpr coordinate_type_t projected_metres = 0x1014;
inline constexpr coordinate_type_t engineering_metres = 0x1018;
inline constexpr coordinate_type_t projected_vertical_height = 0x1024;
} // namespace coordinate_type

using validity_t = uint16_t;

// 0 is no value, 1 to 255 a defined value, 256 or more a value that must not be used.
namespace validity
{
inline constexpr validity_t none = 0;
inline constexpr validity_t defined = 0x000F;
// A value an error policy gave instead of a result: the input passed through, or NaN.
inline constexpr validity_t rejected = 0x0100;
inline constexpr validity_t vertical_model_failed = 0x0200;
inline constexpr validity_t polynomial_outside = 0x0400;
// A reverse found by iteration that did not converge.
inline constexpr validity_t not_converged = 0x0800;
inline constexpr validity_t grid_failed = 0x0F00;
// The marks that travel with a value from an input to the results computed from it.
inline constexpr validity_t invalid_marks = 0xFF00;
} // namespace validity

// 0.1 mm, and 0.1 mm of arc on the sphere of radius 6,371,007 m in radians and in degrees.
inline constexpr double length_tolerance = 0.0001;
inline constexpr double radian_tolerance = unit_tolerance;
inline constexpr double degree_tolerance = 8.993206178094346e-10;
inline constexpr double degrees_per_radian = 57.29577951308232;
} // namespace Vek::geo2
