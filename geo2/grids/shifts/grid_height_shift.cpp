/*
 * Feeds the grid shift base with height nodes from a loader that the shift owns. configure takes
 * bounds, units and the value range from the loader; node values come through the load methods,
 * either for the whole grid or for a window around a node or point. Each load ends in
 * set_components, and a failed read leaves extent and values untouched here.
 */
#include "geo2/grids/shifts/grid_height_shift.h"

#include "geo2/items/models/grid_settings.h"

namespace Vek::geo2
{
grid_height_shift::grid_height_shift(const grid_loader& source_loader) : loader(source_loader.clone())
{
    name = source_loader.subgrid_name();
    configure();
}

grid_height_shift::grid_height_shift(const grid_height_shift& other)
    : grid_shift(other), loader(other.loader ? other.loader->clone() : nullptr)
{
    // A copied mask gets its check anew before configure, which tells install_range_check whether
    // a mask is set.
    if (no_data.height != 0.0)
        values().set_check(grid_mask_check(1.0, no_data.height));
    configure();
}

void grid_height_shift::configure()
{
    if (!loader)
        return;
    // Limits and units are read only after the loader is prepared.
    loader->prepare();
    const grid_limits& xl = loader->x_limits();
    const grid_limits& yl = loader->y_limits();
    set_bounds(xl.minimum, xl.maximum, xl.step, yl.minimum, yl.maximum, yl.step);
    shift_source_type = shift_target_type = delivered_units(loader->units());
    const grid_limits& zl = loader->z_limits();
    install_range_check(zl.minimum < zl.maximum, {zl.minimum, zl.minimum}, {zl.maximum, zl.maximum},
                        std::abs(no_data.height) <= grid_unset_tolerance,
                        current_grid_settings().grid_max_value_m);
}

bool grid_height_shift::accepts_first(const std::vector<value_type>& list) const
{
    // Judges the list by its first node alone; an empty list is refused.
    return !list.empty() && values().check().accepts(list.front().height);
}

void grid_height_shift::load_all()
{
    // A grid already loaded is not read again.
    if (!loader || loader->is_loaded())
        return;
    std::vector<double> heights;
    if (loader->read_data(heights))
    {
        set_extent(loader->x_limits(), loader->y_limits());
        set_components(heights);
    }
}

void grid_height_shift::load_around_node(uint32_t column, uint32_t row)
{
    std::vector<double> heights;
    if (loader->read_data_around(column, row, heights))
    {
        // The limits of the loaded window, not of the full grid, go with these values, so that
        // extent and nodes describe the same area.
        set_extent(loader->x_limits_loaded(), loader->y_limits_loaded());
        set_components(heights);
    }
}

void grid_height_shift::load_around(const grid_xy& point)
{
    std::vector<double> heights;
    if (loader->read_data_around(point, heights))
    {
        set_extent(loader->x_limits_loaded(), loader->y_limits_loaded());
        set_components(heights);
    }
}

void grid_height_shift::set_dynamic_cell_edge(uint32_t edge)
{
    if (loader)
        loader->set_dynamic_cell_edge(edge);
}

void grid_height_shift::to_window_indices(uint32_t& column, uint32_t& row) const
{
    // Without a loader the indices stay as they are.
    if (loader)
        loader->to_window_indices(column, row);
}

void grid_height_shift::set_components(const std::vector<double>& heights)
{
    std::vector<value_type> nodes(heights.size());
    for (std::size_t k = 0; k < heights.size(); ++k)
        nodes[k].height = heights[k];
    set_values(nodes);
}
} // namespace Vek::geo2
