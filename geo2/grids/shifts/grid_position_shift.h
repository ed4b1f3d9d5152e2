// The grid shift that subtracts an interpolated horizontal offset pair from x and y, read from one
// two-component file or a pair of one-component files.
#pragma once

#include "geo2/grids/grid_2d_loader.h"
#include "geo2/grids/interpolation/grid_values.h"
#include "geo2/grids/shifts/grid_shift.h"

namespace Vek::geo2
{
// The base decides on wrapping, edge snapping and when to load; this class answers its questions
// from one loader object and does the loading.
class grid_position_shift : public grid_shift<vertex<double>>
{
public:
    using value_type = vertex<double>;

    explicit grid_position_shift(const grid_2d_loader& source_loaders);
    grid_position_shift(const grid_position_shift& other);

    std::unique_ptr<transform> clone() const override { return std::make_unique<grid_position_shift>(*this); }
    uint32_t tag() const override { return make_tag("gpst"); }

    // Without a loader this returns false before the limits are read. On success the point is
    // overwritten with its wrapped or edge-snapped x and y, so apply must get that point, not the
    // original.
    bool prepare_at(point3& point) override { return loaders.has_loader() && prepare_from(loaders, point); }
    bool accepts_first(const std::vector<value_type>& list) const override;
    void load_all() override;
    void load_around_node(uint32_t column, uint32_t row) override;
    void load_around(const grid_xy& point) override;
    bool is_dynamic() const override { return loaders.is_dynamic(); }
    bool has_loader() const override { return loaders.has_loader(); }
    void set_dynamic_cell_edge(uint32_t edge) override;
    void to_window_indices(uint32_t& column, uint32_t& row) const;
    void set_components(const std::vector<double>& xs, const std::vector<double>& ys);

    const grid_2d_loader& data_loaders() const { return loaders; }

protected:
    // The base compares these limits with the loaded window to tell which window sides are also
    // sides of the grid and need no margin.
    const grid_limits& loader_x_limits() const override { return loaders.x_limits(); }
    const grid_limits& loader_y_limits() const override { return loaders.y_limits(); }
    bool loader_loaded() const override { return loaders.is_loaded(); }
    uint32_t loader_columns() const override { return loaders.columns(); }
    uint32_t loader_rows() const override { return loaders.rows(); }
    // Asked by prepare_node only for a dynamic loader that already has data loaded.
    bool loader_window_covers(uint32_t column, uint32_t row) const override
    {
        return loaders.window_covers(column, row);
    }

private:
    void configure();

    // Held by value, so the reference from data_loaders lasts no longer than this shift.
    grid_2d_loader loaders;
};
} // namespace Vek::geo2
