/*
 * Both directions of the code mapping read one table, by index one way and by equivalence the
 * other.
 */
#include "geo2/items/units/grid_units.h"

#include <array>

namespace Vek::geo2
{
namespace
{
// The index is the recorded code, so reordering entries changes the meaning of stored definitions.
constexpr std::array<unit_of_measure (*)(), 5> grid_unit_table{
    unit_of_measure_radian, unit_of_measure_degree, unit_of_measure_arcsecond, unit_of_measure_meter,
    unit_of_measure_survey_unit};
} // namespace

unit_of_measure unit_of_measure_from_grid_units(int32_t code)
{
    if (code >= 0 && code < static_cast<int32_t>(grid_unit_table.size()))
        return grid_unit_table[code]();
    return unit_of_measure(1.0, unit_kind::unknown);
}

uint8_t grid_units_from_unit_of_measure(const unit_of_measure& unit)
{
    // The first match wins: factor 1 with unknown kind gives 0, radian, before meter is tried.
    for (size_t code = 0; code < grid_unit_table.size(); ++code)
        if (unit.is_equivalent(grid_unit_table[code]()))
            return static_cast<uint8_t>(code);
    return no_grid_units;
}

unit_of_measure length_unit_or_meter(const unit_of_measure& unit)
{
    return unit.kind % 10 == unit_kind::length ? unit : unit_of_measure_meter();
}
} // namespace Vek::geo2
