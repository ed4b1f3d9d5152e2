/*
 * Turns a geoid's parameters into a shift and takes height operations from it. The shift is built
 * on first need: create_shift picks a grid or TIN object, and fill_shift copies the parameters in.
 * Each override of fill_shift calls its base first and then adds its own values. Later parameter
 * changes reach a cached shift through update, which refills it, or rebuild_shift, which replaces
 * it.
 */
#include "geo2/grids/geoids/geoid.h"

#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/grids/definitions/shift_tin.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <cmath>

namespace Vek::geo2
{
uint16_t geoid_coordinate_type(int32_t file_unit)
{
    switch (file_unit)
    {
    case 0:
        return coordinate_type::geographic_radians;
    case 1:
    case 2:
        return coordinate_type::geographic_degrees;
    case 3:
    case 4:
        return coordinate_type::projected_metres;
    default:
        return 0;
    }
}

geoid& geoid::operator=(const geoid& other)
{
    if (this != &other)
    {
        operation_builder::operator=(other);
        grid_model_item::operator=(other);
    }
    return *this;
}

void geoid::ensure_shift() const
{
    // An existing shift is returned to as it is, without a refill.
    if (cached)
        return;
    cached = create_shift();
    if (cached)
        fill_shift(*cached);
}

std::unique_ptr<operation> geoid::create_operation() const
{
    ensure_shift();
    return cached ? cached->create_operation() : nullptr;
}

int32_t geoid::operation_type() const
{
    // Does not build the shift, so the result is 0 until create_operation or rebuild_shift has
    // made one.
    return cached ? cached->operation_type() : 0;
}

void geoid::rebuild_shift()
{
    cached.reset();
    ensure_shift();
}

void geoid::update()
{
    // Without a shift there is nothing to refresh; ensure_shift fills a new one from the
    // parameters of that moment.
    if (cached)
        fill_shift(*cached);
}

void geoid::fill_shift(shift& target) const
{
    target.type_code = geoid_coordinate_type(file_unit());
}

std::unique_ptr<shift> geoid_grid::create_shift() const
{
    return std::make_unique<shift_grid>();
}

void geoid_grid::fill_shift(shift& target) const
{
    geoid::fill_shift(target);
    // The cast holds because create_shift of this class makes a shift_grid; a derived form that
    // overrides create_shift must still return one.
    auto& grid = static_cast<shift_grid&>(target);
    grid.components = shift_components::height;
    grid.file_format = file_format();
    grid.single_file = model_file();
    // A mask that was never given means the file has no holes; any given mask means the configured one.
    grid.no_data = std::fabs(data_mask()) <= grid_model_zero ? 0.0 : current_grid_settings().grid_mask_value;
}

void geoid_grid_bilinear::fill_shift(shift& target) const
{
    geoid_grid::fill_shift(target);
    target.interpolation = 0;
}

void geoid_grid_spline::fill_shift(shift& target) const
{
    geoid_grid::fill_shift(target);
    target.interpolation = 1;
}

std::unique_ptr<shift> geoid_tin::create_shift() const
{
    return std::make_unique<shift_tin>();
}

void geoid_tin::fill_shift(shift& target) const
{
    geoid::fill_shift(target);
    // Relies on create_shift above returning a shift_tin.
    auto& tin = static_cast<shift_tin&>(target);
    tin.components = shift_components::height;
    tin.file_format = file_format();
    tin.file_name = model_file();
}
} // namespace Vek::geo2
