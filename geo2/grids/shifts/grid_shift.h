// The shift that applies one grid file: it fills a shared interpolating grid from its loader, the whole
// file once or, for large files, a window of nodes around the position, and subtracts the interpolated
// offset.
#pragma once

#include "geo2/grids/grid_limits.h"
#include "geo2/grids/interpolation/offset_grid.h"
#include "geo2/operations/shifts/bounded_shift.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vek::geo2
{
inline constexpr double grid_unset_tolerance = 2.220446049250313e-16;

// The inverse of a grid shift: the point whose shifted image is the input, found by fixed-point
// iteration on the shift itself, which must be prepared at the point as for the forward direction.
class grid_shift_inverse : public transform
{
public:
    explicit grid_shift_inverse(std::unique_ptr<transform> forward_shift) : forward(std::move(forward_shift))
    {
    }
    grid_shift_inverse(const grid_shift_inverse& other) : transform(other), forward(other.forward->clone()) {}

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<grid_shift_inverse>(*this); }
    std::unique_ptr<transform> inverse() const override { return forward->clone(); }
    coordinate_type_t source_type() const override { return forward->target_type(); }
    coordinate_type_t target_type() const override { return forward->source_type(); }
    uint32_t tag() const override { return make_tag("gdci"); }

private:
    std::unique_ptr<transform> forward;
};

template <class T> class grid_shift : public bounded_shift
{
public:
    using interpolating_grid = typename offset_grid<T>::interpolating_grid;

    point3 apply(const point3& input) const override { return offsets.apply(input); }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<grid_shift_inverse>(clone());
    }
    uint32_t tag() const override { return make_tag("gdcr"); }

    // The bounds, and the grid's geometry unless a window is loaded on demand.
    void set_bounds(double x1, double x2, double x_increment, double y1, double y2,
                    double y_increment) override
    {
        bounded_shift::set_bounds(x1, x2, x_increment, y1, y2, y_increment);
        interpolating_grid& values = offsets.values();
        if (is_dynamic())
        {
            values.set_origin(0.0, 0.0);
            values.set_step(0.0, 0.0);
            values.cells.clear();
            values.resize(0, 0);
            return;
        }
        values.set_origin(lower_x, lower_y);
        values.set_step(x_increment, y_increment);
        values.resize(columns, rows);
    }

    bool prepare_node(uint32_t column, uint32_t row)
    {
        if (!has_loader() || column >= loader_columns() || row >= loader_rows())
            return false;
        if (!is_dynamic())
            load_all();
        else if (!loader_loaded() || !loader_window_covers(column, row))
            load_around_node(column, row);
        return true;
    }

    // Copies the bounded part, the geometry and the no-data value; the grid itself is shared.
    void assign_grid(const grid_shift& other)
    {
        bounded_shift::assign(other);
        x_step = other.x_step;
        columns = other.columns;
        y_step = other.y_step;
        rows = other.rows;
        no_data = other.no_data;
        offsets = other.offsets;
    }

    // Nodes beyond the supplied values take no_data.
    void set_values(const T* data, std::size_t count)
    {
        interpolating_grid& values = offsets.values();
        const std::size_t n = std::size_t{columns} * rows;
        if (values.cells.size() != n || values.columns != columns)
            values.resize(columns, rows);
        for (std::size_t k = 0; k < n; ++k)
            values.cells[k] = k < count ? data[k] : no_data;
    }
    void set_values(const std::vector<T>& list) { set_values(list.data(), list.size()); }

    virtual bool accepts_first(const std::vector<T>& list) const = 0;
    virtual void load_all() = 0;
    virtual void load_around_node(uint32_t column, uint32_t row) = 0;
    virtual void load_around(const grid_xy& point) = 0;
    virtual bool is_dynamic() const = 0;
    virtual bool has_loader() const = 0;
    virtual void set_dynamic_cell_edge(uint32_t edge) = 0;

    interpolating_grid& values() const { return offsets.values(); }
    const offset_grid<T>& grid_offsets() const { return offsets; }

    double x_step = 0.0;
    uint32_t columns = 0;
    double y_step = 0.0;
    uint32_t rows = 0;
    T no_data{};

protected:
    grid_shift() = default;
    grid_shift(const grid_shift& other) : bounded_shift(other) { assign_grid(other); }
    grid_shift& operator=(const grid_shift&) = delete;

    virtual const grid_limits& loader_x_limits() const = 0;
    virtual const grid_limits& loader_y_limits() const = 0;
    virtual bool loader_loaded() const = 0;
    virtual uint32_t loader_columns() const = 0;
    virtual uint32_t loader_rows() const = 0;
    virtual bool loader_window_covers(uint32_t column, uint32_t row) const = 0;

    void set_extent(const grid_limits& xl, const grid_limits& yl)
    {
        set_bounds(xl.minimum, xl.maximum, xl.step, yl.minimum, yl.maximum, yl.step);
        interpolating_grid& values = offsets.values();
        values.set_origin(xl.minimum, yl.minimum);
        values.set_step(xl.step, yl.step);
        x_step = xl.step;
        y_step = yl.step;
        columns = node_count(xl);
        rows = node_count(yl);
        values.resize(columns, rows);
    }

    // Makes the shift ready at the point from the source of its nodes, a loader or a pair of them, whose
    // calls bind statically here: prepare_at of each concrete shift, on every point it corrects.
    template <class source_type> bool prepare_from(const source_type& source, point3& point)
    {
        const grid_limits& xl = source.x_limits();
        const grid_limits& yl = source.y_limits();
        double x = point[0];
        double y = point[1];
        if (shift_source_type & 0x0F00)
        {
            constexpr double turn = 6.283185307179586;
            if (x < xl.maximum - turn)
                x += turn;
            else if (x > xl.minimum + turn)
                x -= turn;
        }
        if (xl.outside_factor > 0.0 && yl.outside_factor > 0.0)
        {
            x = snapped(x, xl);
            y = snapped(y, yl);
        }
        if (!(x >= xl.minimum && x <= xl.maximum && y >= yl.minimum && y <= yl.maximum))
            return false;
        if (source.is_dynamic())
        {
            if (!source.is_loaded() || !well_inside_window(x, y))
                load_around({x, y});
        }
        else if (!source.is_loaded())
            load_all();
        point[0] = x;
        point[1] = y;
        return true;
    }

    // The check a grid without a mask gets: the loader's value range, else the plausible range.
    void install_range_check(bool has_range, const grid_min_max_check::pair& minimum,
                             const grid_min_max_check::pair& maximum, bool no_data_unset, double plausible)
    {
        if (has_range)
            values().set_check(grid_min_max_check({1.0, 1.0}, minimum, maximum));
        else if (no_data_unset)
            values().set_check(
                grid_min_max_check({1.0, 1.0}, {-plausible, -plausible}, {plausible, plausible}));
    }

    // The loaders deliver angles in radians whatever unit the type names, so the shift's limits and its
    // wrapping by one turn are in radians.
    static coordinate_type_t delivered_units(uint16_t flags)
    {
        return flags & coordinate_type::degrees
                   ? static_cast<coordinate_type_t>((flags & ~coordinate_type::degrees) |
                                                    coordinate_type::radians)
                   : flags;
    }

    offset_grid<T> offsets;

private:
    // Two nodes inside each side of the window that is not a side of the grid, so that the 4 x 4 nodes
    // of the spline are read from the window wherever the whole grid would give them.
    bool well_inside_window(double x, double y) const
    {
        const grid_limits& xl = loader_x_limits();
        const grid_limits& yl = loader_y_limits();
        const double mx = 2.0 * std::abs(x_step);
        const double my = 2.0 * std::abs(y_step);
        return (x >= lower_x + mx || lower_x <= xl.minimum) && (x <= upper_x - mx || upper_x >= xl.maximum) &&
               (y >= lower_y + my || lower_y <= yl.minimum) && (y <= upper_y - my || upper_y >= yl.maximum) &&
               contains({x, y, 0.0});
    }

    static uint32_t node_count(const grid_limits& axis)
    {
        if (std::abs(axis.step) <= grid_unset_tolerance)
            return 0;
        return static_cast<uint32_t>((axis.maximum - axis.minimum) / axis.step + 1.5);
    }

    static double snapped(double value, const grid_limits& axis)
    {
        const double edge = value < axis.minimum ? axis.minimum : value > axis.maximum ? axis.maximum : value;
        if (edge != value && axis.step * axis.outside_factor >= std::abs(value - edge))
            return edge;
        return value;
    }
};
} // namespace Vek::geo2
