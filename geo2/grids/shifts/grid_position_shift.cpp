/*
 * Supplies the grid shift base with two-component nodes taken from a grid_2d_loader held by value.
 * configure runs in both constructors and sets bounds, units and the range check; the load methods
 * bring in the values. load_all reads points for the whole grid, while the two window loads read
 * separate x and y lists that set_components pairs up. When a read fails, extent and values are
 * not touched here.
 */
#include "geo2/grids/shifts/grid_position_shift.h"

#include "geo2/items/models/grid_settings.h"

#include <algorithm>

namespace Vek::geo2
{
namespace
{
// One component beyond the tolerance is enough for the pair to count as set.
bool is_unset(const vertex<double>& value)
{
    return std::abs(value.x) <= grid_unset_tolerance && std::abs(value.y) <= grid_unset_tolerance;
}
} // namespace

grid_position_shift::grid_position_shift(const grid_2d_loader& source_loaders) : loaders(source_loaders)
{
    name = source_loaders.subgrid_name();
    configure();
}

grid_position_shift::grid_position_shift(const grid_position_shift& other)
    : grid_shift(other), loaders(other.loaders)
{
    // The x component alone makes the check, which suffices because build_shifts gives both
    // components the same mask.
    if (!is_unset(no_data))
        values().set_check(grid_mask_check(1.0, no_data.x));
    configure();
}

void grid_position_shift::configure()
{
    if (!loaders.has_loader())
        return;
    loaders.prepare();
    const grid_limits& xl = loaders.x_limits();
    const grid_limits& yl = loaders.y_limits();
    set_bounds(xl.minimum, xl.maximum, xl.step, yl.minimum, yl.maximum, yl.step);
    shift_source_type = shift_target_type = delivered_units(loaders.unit_flags());
    // Only the x limits decide whether a range exists. The corners are put in order per component,
    // so y limits of 3 and -2 give a range from -2 to 3.
    install_range_check(loaders.x_z_minimum() < loaders.x_z_maximum(),
                        {std::min(loaders.x_z_minimum(), loaders.x_z_maximum()),
                         std::min(loaders.y_z_minimum(), loaders.y_z_maximum())},
                        {std::max(loaders.x_z_minimum(), loaders.x_z_maximum()),
                         std::max(loaders.y_z_minimum(), loaders.y_z_maximum())},
                        is_unset(no_data), current_grid_settings().grid_max_value_m);
}

bool grid_position_shift::accepts_first(const std::vector<value_type>& list) const
{
    return !list.empty() && values().check().accepts(list.front());
}

void grid_position_shift::load_all()
{
    if (!loaders.has_loader() || loaders.is_loaded())
        return;
    std::vector<grid_point> points;
    if (loaders.read_data(points))
    {
        // The whole grid's limits belong here; the two window loads use those of the loaded part.
        set_extent(loaders.x_limits(), loaders.y_limits());
        std::vector<value_type> nodes(points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
            nodes[k] = {points[k][0], points[k][1]};
        set_values(nodes);
    }
}

void grid_position_shift::load_around_node(uint32_t column, uint32_t row)
{
    std::vector<double> xs, ys;
    if (loaders.read_data(column, row, xs, ys))
    {
        set_extent(loaders.x_limits_loaded(), loaders.y_limits_loaded());
        set_components(xs, ys);
    }
}

void grid_position_shift::load_around(const grid_xy& point)
{
    std::vector<double> xs, ys;
    if (loaders.read_data_around(point, xs, ys))
    {
        set_extent(loaders.x_limits_loaded(), loaders.y_limits_loaded());
        set_components(xs, ys);
    }
}

void grid_position_shift::set_dynamic_cell_edge(uint32_t edge)
{
    loaders.set_dynamic_cell_edge(edge);
}

void grid_position_shift::to_window_indices(uint32_t& column, uint32_t& row) const
{
    loaders.to_window_indices(column, row);
}

void grid_position_shift::set_components(const std::vector<double>& xs, const std::vector<double>& ys)
{
    std::vector<value_type> nodes(xs.size());
    // The x list sets the node count: with three xs and two ys the third node gets y = 0.0, and
    // surplus ys are ignored.
    for (std::size_t k = 0; k < xs.size(); ++k)
        nodes[k] = {xs[k], k < ys.size() ? ys[k] : 0.0};
    set_values(nodes);
}
} // namespace Vek::geo2
