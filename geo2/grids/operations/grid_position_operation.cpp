/*
 * Turns a two-component grid into one position shift per sub-grid. Constructors and copies go
 * through build_shifts: a grid_2d_loader is created from the format and the two file names,
 * initialized with units, factors and mask, then copied for each sub-grid, and add_shift files
 * each result under its parent. If the format has no loader the list stays empty, and the base
 * class then finds no covering shift for a point.
 */
#include "geo2/grids/operations/grid_position_operation.h"

#include <cmath>

namespace Vek::geo2
{
grid_position_operation::grid_position_operation(coordinate_type_t code, int32_t method, int32_t fallback,
                                                 std::string format, const scale_point& factor_values,
                                                 double no_data_value, std::string first, std::string second)
    : grid_shift_operation(operation_kind::grid_position, code, method, fallback, std::move(format),
                           factor_values, no_data_value),
      first_file(std::move(first)), second_file(std::move(second))
{
    build_shifts();
}

grid_position_operation::grid_position_operation(const grid_position_operation& other)
    : grid_shift_operation(other), first_file(other.first_file), second_file(other.second_file)
{
    build_shifts();
}

void grid_position_operation::build_shifts()
{
    shifts.clear();
    if (!find_grid_loader(format_name))
        return;
    grid_2d_loader facade;
    facade.create(format_name, first_file, second_file);
    if (!facade.has_loader())
        return;
    // A missing file is noted but does not stop the build; initialize and the loop still run.
    for (const auto& missing : facade.missing_files())
        note_missing_grid_file(missing);
    facade.initialize(type_code, factors, no_data);
    for (int32_t i = 0; i < facade.subgrid_count(); ++i)
    {
        // select_subgrid must come before the shift is made, because the shift's constructor takes
        // name, limits and units from the loader as it stands.
        grid_2d_loader selected(facade);
        selected.select_subgrid(i);
        grid_position_shift made(selected);
        if (!facade.has_z_range())
        {
            // The x mask serves both components and overwrites no_data, so it also holds for the
            // sub-grids that follow.
            if (facade.has_mask())
                no_data = facade.x_mask_value();
            if (std::abs(no_data) > grid_unset_tolerance)
            {
                // Stored in the shift as well as in its check, because add_shift keeps a clone and
                // the copy constructor makes its check anew from no_data. A mask of -99 gives
                // {-99, -99}.
                made.no_data = {no_data, no_data};
                made.values().set_check(grid_mask_check(1.0, no_data));
            }
        }
        made.values().method = shift_method();
        made.values().fallback_method = shift_fallback();
        add_shift(made, selected.parent_name());
    }
}

void grid_position_operation::set_dynamic_cell_edge(uint32_t edge)
{
    pass_cell_edge<grid_position_shift>(shifts, edge);
}

bool grid_position_operation::matches_source_ellipsoid(const ellipsoid& other, double tolerance) const
{
    // Null without shifts, and the answer is then false.
    const grid_position_shift* first = position_shift(0);
    return first && first->data_loaders().has_loader() &&
           first->data_loaders().matches_source_ellipsoid(other, tolerance);
}

bool grid_position_operation::matches_target_ellipsoid(const ellipsoid& other, double tolerance) const
{
    const grid_position_shift* first = position_shift(0);
    return first && first->data_loaders().has_loader() &&
           first->data_loaders().matches_target_ellipsoid(other, tolerance);
}

grid_position_shift* grid_position_operation::position_shift(std::size_t index) const
{
    return dynamic_cast<grid_position_shift*>(shift(index));
}

grid_position_shift* grid_position_operation::position_shift_at(const point3& point) const
{
    return dynamic_cast<grid_position_shift*>(shift_at(point));
}
} // namespace Vek::geo2
