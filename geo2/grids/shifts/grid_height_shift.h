// The grid shift that subtracts an interpolated height offset (a geoid separation or a height
// correction) from the height.
#pragma once

#include "geo2/grids/grid_loader.h"
#include "geo2/grids/interpolation/grid_values.h"
#include "geo2/grids/shifts/grid_shift.h"

#include <memory>

namespace Vek::geo2
{
// Holds the height offsets of one sub-grid. Being final lets apply_shift, when instantiated with
// this class, call prepare_at without virtual dispatch.
class grid_height_shift final : public grid_shift<offset_height<double>>
{
public:
    using value_type = offset_height<double>;

    // Clones the given loader, so the caller keeps its own; the sub-grid must already be selected.
    explicit grid_height_shift(const grid_loader& source_loader);
    grid_height_shift(const grid_height_shift& other);

    std::unique_ptr<transform> clone() const override { return std::make_unique<grid_height_shift>(*this); }
    uint32_t tag() const override { return make_tag("ghst"); }

    // False without a loader, which apply_shift treats as no value at this point.
    bool prepare_at(point3& point) override { return loader && prepare_from(*loader, point); }
    bool accepts_first(const std::vector<value_type>& list) const override;
    void load_all() override;
    void load_around_node(uint32_t column, uint32_t row) override;
    void load_around(const grid_xy& point) override;
    bool is_dynamic() const override { return loader && loader->is_dynamic(); }
    bool has_loader() const override { return loader != nullptr; }
    void set_dynamic_cell_edge(uint32_t edge) override;
    void to_window_indices(uint32_t& column, uint32_t& row) const;
    void set_components(const std::vector<double>& heights);

    // The shift keeps ownership; the pointer is null when there is no loader.
    grid_loader* data_loader() const { return loader.get(); }

protected:
    // This and the other loader_ accessors dereference the loader without a null test, so
    // has_loader() must hold before they are called.
    const grid_limits& loader_x_limits() const override { return loader->x_limits(); }
    const grid_limits& loader_y_limits() const override { return loader->y_limits(); }
    bool loader_loaded() const override { return loader->is_loaded(); }
    uint32_t loader_columns() const override { return loader->columns(); }
    uint32_t loader_rows() const override { return loader->rows(); }
    bool loader_window_covers(uint32_t column, uint32_t row) const override
    {
        return loader->window_covers(column, row);
    }

private:
    void configure();

    // One loader per shift, since the selected sub-grid and the loaded window belong to this shift
    // alone.
    std::unique_ptr<grid_loader> loader;
};
} // namespace Vek::geo2
