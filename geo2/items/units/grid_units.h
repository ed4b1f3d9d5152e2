// The small integer codes with which grid, geoid and shift model definitions record the unit of their
// grid files' values: 0 radian, 1 degree, 2 arcsecond, 3 meter, 4 survey unit, 255 none of these.
#pragma once

#include "geo2/items/units/unit_of_measure.h"

#include <cstdint>

namespace Vek::geo2
{
inline constexpr uint8_t no_grid_units = 255;

// The unit of a code 0 to 4; an unnamed unit of unknown kind and factor 1 for any other.
unit_of_measure unit_of_measure_from_grid_units(int32_t code);
// The code of the first unit of the table the unit is equivalent to, in code order; 255 for none.
uint8_t grid_units_from_unit_of_measure(const unit_of_measure& unit);
// The unit when it is a length (kind 1 or 11), else "meter".
unit_of_measure length_unit_or_meter(const unit_of_measure& unit);
} // namespace Vek::geo2
