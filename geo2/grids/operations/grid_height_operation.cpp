/*
 * Builds one height shift per sub-grid of a grid file and moves points by them. Construction and
 * copying both run build_shifts, which opens one loader, clones it for each sub-grid and lets
 * add_shift nest the results by parent name. Points then go either straight to the only shift or
 * through the base class search. The pointer to that only shift refers into the shift list, so
 * both must be cleared and rebuilt together.
 */
#include "geo2/grids/operations/grid_height_operation.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
bool ellipsoid_near(const ellipsoid& a, const ellipsoid& b, double tolerance)
{
    // The comparison is strict, so a tolerance of 0 matches nothing, not even equal axes.
    return std::abs(a.semi_major_axis - b.semi_major_axis) < tolerance &&
           std::abs(a.semi_minor_axis - b.semi_minor_axis) < tolerance;
}
} // namespace

grid_height_operation::grid_height_operation(coordinate_type_t code, int32_t method, int32_t fallback,
                                             std::string format, const scale_point& factor_values,
                                             double no_data_value, std::string file)
    : grid_shift_operation(operation_kind::grid_height, code, method, fallback, std::move(format),
                           factor_values, no_data_value),
      file_name(std::move(file))
{
    build_shifts();
}

grid_height_operation::grid_height_operation(const grid_height_operation& other)
    : grid_shift_operation(other), file_name(other.file_name)
{
    build_shifts();
}

void grid_height_operation::clear()
{
    single = nullptr;
    grid_shift_operation::clear();
}

bool grid_height_operation::apply_covering_shift(point3& point) const
{
    // An only shift with sub-shifts still needs the search, since a nested one may cover the
    // point.
    if (!single || !single->sub_shifts().empty())
        return grid_shift_operation::apply_covering_shift(point);
    return apply_shift(*single, point);
}

void grid_height_operation::build_shifts()
{
    clear();
    auto loader = create_loader();
    if (!loader)
        return;
    open_loader(*loader, file_name, factors.z, no_data);
    for (int32_t i = 0; i < loader->subgrid_count(); ++i)
    {
        // Each shift is made from a clone set to sub-grid i, because its constructor takes name
        // and limits from the loader as it stands.
        auto selected = loader->clone();
        selected->select_subgrid(i);
        grid_height_shift made(*selected);
        if (!(loader->z_limits().maximum > loader->z_limits().minimum))
        {
            // The mask matters only when the loader reports no height range. A mask it does report
            // replaces no_data, also for the sub-grids that follow; otherwise the operation's
            // no_data is used.
            double mask = loader->mask();
            if (std::abs(mask) <= grid_unset_tolerance)
                mask = no_data;
            else
                no_data = mask;
            if (std::abs(mask) > grid_unset_tolerance)
                made.values().set_check(grid_mask_check(1.0, mask));
        }
        made.values().method = shift_method();
        made.values().fallback_method = shift_fallback();
        add_shift(made, selected->parent_name());
    }
    // Counts top-level shifts only: one parent with three nested sub-grids still sets single.
    if (shifts.size() == 1)
        single = height_shift(0);
}

void grid_height_operation::set_dynamic_cell_edge(uint32_t edge)
{
    pass_cell_edge<grid_height_shift>(shifts, edge);
}

bool grid_height_operation::matches_source_ellipsoid(const ellipsoid& other, double tolerance) const
{
    // Null without shifts, and the answer is then false.
    const grid_height_shift* first = height_shift(0);
    return first && first->data_loader() && ellipsoid_near(first->data_loader()->source(), other, tolerance);
}

bool grid_height_operation::matches_target_ellipsoid(const ellipsoid& other, double tolerance) const
{
    const grid_height_shift* first = height_shift(0);
    return first && first->data_loader() && ellipsoid_near(first->data_loader()->target(), other, tolerance);
}

grid_height_shift* grid_height_operation::height_shift(std::size_t index) const
{
    return dynamic_cast<grid_height_shift*>(shift(index));
}

grid_height_shift* grid_height_operation::height_shift_at(const point3& point) const
{
    return dynamic_cast<grid_height_shift*>(shift_at(point));
}
} // namespace Vek::geo2
