/*
 * Holds a local construction datum together with the engineering grid that ties it to a projected
 * system, and builds the operation that applies that grid. Grids passed in as transforms go
 * through a clone-and-check step, so the datum holds either an engineering grid of its own or
 * none. The define methods first settle the length unit and make sure a grid exists, then convert
 * the reference points to metres and let the grid work out its parameters.
 */
#include "geo2/projections/methods/engineering_datum.h"

#include "geo2/operations/datums/engineering_datum_operation.h"

#include <utility>

namespace Vek::geo2
{
namespace
{
std::unique_ptr<engineering_grid> grid_clone(const transform* grid_transform)
{
    if (!grid_transform)
        return nullptr;
    std::unique_ptr<transform> copy = grid_transform->clone();
    // The check is made while the copy is still owned, so a transform of another kind is freed on
    // return; ownership is released only once the cast is known to succeed.
    if (!dynamic_cast<engineering_grid*>(copy.get()))
        return nullptr;
    return std::unique_ptr<engineering_grid>(static_cast<engineering_grid*>(copy.release()));
}
} // namespace

engineering_datum::engineering_datum(const std::string& name_text)
    : geodetic_item(name_text), datum_item(name_text)
{
    set_default_unit();
}

engineering_datum::engineering_datum(const std::string& name_text, const transform* grid_transform)
    : engineering_datum(name_text)
{
    grid = grid_clone(grid_transform);
}

engineering_datum::engineering_datum(const engineering_grid& grid_value)
    : engineering_datum(grid_value.name, &grid_value)
{
}

engineering_datum::engineering_datum(const engineering_datum& other)
    : operation_builder(other), geodetic_item(other), datum_item(other), after_vertical(other.after_vertical),
      grid(grid_clone(other.grid.get()))
{
}

engineering_datum& engineering_datum::operator=(const engineering_datum& other)
{
    if (this == &other)
        return *this;
    operation_builder::operator=(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    after_vertical = other.after_vertical;
    grid = grid_clone(other.grid.get());
    return *this;
}

// References, flag and grid are exchanged rather than dropped, so the source is left holding what
// this datum had.
engineering_datum& engineering_datum::operator=(engineering_datum&& other) noexcept
{
    operation_builder::swap(other);
    geodetic_item::operator=(std::move(other));
    datum_item::operator=(other);
    references.swap(other.references);
    std::swap(after_vertical, other.after_vertical);
    grid.swap(other.grid);
    return *this;
}

std::unique_ptr<operation> engineering_datum::create_operation() const
{
    return std::make_unique<engineering_datum_operation>(grid.get());
}

void engineering_datum::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void engineering_datum::set_default_area()
{
    apply_world_area();
}

void engineering_datum::set_engineering_grid(engineering_grid* grid_value, bool clone)
{
    if (grid_value && grid_value == grid.get())
        return;
    if (clone)
        grid = grid_clone(grid_value);
    else
        grid.reset(grid_value);
}

engineering_grid& engineering_datum::grid_in_unit(const unit_of_measure& length_unit)
{
    if (!grid)
        grid = std::make_unique<engineering_grid>();
    // The unit has to be set before in_metres runs, because that reads its factor: with a factor
    // of 0.3048, a coordinate of 100 becomes 30.48.
    unit = length_unit;
    validate_unit();
    return *grid;
}

point3 engineering_datum::in_metres(const point3& p) const
{
    return {p[0] * unit.factor, p[1] * unit.factor, p[2] * unit.factor};
}

void engineering_datum::define_one_point(const point3& local, const point3& global,
                                         const point3& local_scales, const point3& global_scales,
                                         double local_azimuth, double global_azimuth,
                                         const unit_of_measure& length_unit)
{
    engineering_grid& target = grid_in_unit(length_unit);
    // Only the points are lengths to convert; scales and azimuths pass through unchanged.
    target.define_one_point(in_metres(local), in_metres(global), local_scales, global_scales, local_azimuth,
                            global_azimuth);
}

void engineering_datum::define_two_points(const point3& local_1, const point3& local_2,
                                          const point3& global_1, const point3& global_2,
                                          const unit_of_measure& length_unit)
{
    engineering_grid& target = grid_in_unit(length_unit);
    target.define_two_points(in_metres(local_1), in_metres(local_2), in_metres(global_1),
                             in_metres(global_2));
}
} // namespace Vek::geo2
