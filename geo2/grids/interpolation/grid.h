// A regular grid of node values with its geometry, and the interpolation of its values at a position:
// bilinear over the usable corners of a cell, or a cubic convolution over 4 x 4 nodes.
#pragma once

#include "geo2/grids/interpolation/grid_data_checks.h"
#include "geo2/items/bases/geo_error.h"
#include "geo2/operations/errors/geo_errors.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Vek::geo2
{
using grid_xy = std::array<double, 2>;

inline constexpr const char* invalid_grid_index_message = "geo2::grid has invalid index";

// The failure policy of the interpolation: a value that cannot be formed is thrown, never returned.
struct throw_exception
{
    [[noreturn]] static void fail(const grid_xy& point)
    {
        throw undefined_result(result_not_defined_message, {point[0], point[1], 0.0});
    }
};

template <class T, class storage = std::vector<T>> class grid
{
public:
    grid() = default;
    grid(const grid&) = default;
    grid& operator=(const grid&) = default;
    virtual ~grid() = default;

    // Both indices are checked on their own: a column past the row's end is no node of the next row.
    const T& at(uint32_t column, uint32_t row) const
    {
        if (column >= columns || row >= row_count())
            throw geo_error(invalid_grid_index_message);
        return cells[std::size_t{column} + std::size_t{row} * columns];
    }

    void set(uint32_t column, uint32_t row, const T& value)
    {
        if (column >= columns || row >= row_count())
            throw geo_error(invalid_grid_index_message);
        cells[std::size_t{column} + std::size_t{row} * columns] = value;
    }

    void resize(uint32_t column_count, uint32_t rows)
    {
        cells.resize(std::size_t{column_count} * rows, T{});
        columns = column_count;
        update_limits();
    }

    void set_origin(double x, double y)
    {
        origin = {x, y};
        update_limits();
    }

    void set_step(double x, double y)
    {
        step = {x, y};
        update_limits();
    }

    uint32_t row_count() const { return columns == 0 ? 0u : static_cast<uint32_t>(cells.size() / columns); }

    storage cells = storage(1, T{});
    uint32_t columns = 1;
    grid_xy origin{0.0, 0.0};
    grid_xy step{1.0, 1.0};
    grid_xy lower_limit{0.0, 0.0};
    grid_xy upper_limit{0.0, 0.0};

private:
    void update_limits()
    {
        lower_limit = origin;
        upper_limit = {origin[0] + step[0] * columns, origin[1] + step[1] * row_count()};
    }
};

namespace interpolation_method
{
inline constexpr int32_t none = -1;
inline constexpr int32_t bilinear = 0;
inline constexpr int32_t spline = 1;
} // namespace interpolation_method

template <class T, class policy = throw_exception, class storage = std::vector<T>>
class grid_interpolate : public grid<T, storage>
{
public:
    grid_interpolate() = default;
    grid_interpolate(const grid_interpolate& other)
        : grid<T, storage>(other), method(other.method), fallback_method(other.fallback_method),
          stored_check(other.stored_check->clone()), kind(other.kind)
    {
    }
    grid_interpolate& operator=(const grid_interpolate& other)
    {
        if (this != &other)
        {
            grid<T, storage>::operator=(other);
            method = other.method;
            fallback_method = other.fallback_method;
            set_check(*other.stored_check);
        }
        return *this;
    }

    T interpolate(const grid_xy& point) const
    {
        if (method == interpolation_method::spline)
            return spline(point);
        if (method == interpolation_method::bilinear)
            return bilinear(point);
        policy::fail(point);
    }

    // Stores a clone; the previous check is released.
    void set_check(const grid_data_check& value)
    {
        stored_check = value.clone();
        const grid_data_check& check = *stored_check;
        if (typeid(check) == typeid(grid_mask_check))
            kind = check_kind::mask;
        else if (typeid(check) == typeid(grid_min_max_check))
            kind = check_kind::range;
        else
            kind = typeid(check) == typeid(grid_data_check) ? check_kind::every_value : check_kind::other;
    }
    const grid_data_check& check() const { return *stored_check; }

    int32_t method = interpolation_method::bilinear;
    int32_t fallback_method = interpolation_method::none;

private:
    // The stored check's class, found when it is stored, so that the corners of an interpolation are
    // tested without a virtual call each.
    enum class check_kind
    {
        every_value,
        mask,
        range,
        other
    };

    template <class check> static bool accepted_by(const check& test, const T& value)
    {
        if constexpr (requires { value.height; })
            return test.accepts(value.height);
        else
            return test.accepts(value);
    }

    [[gnu::always_inline]] bool valid(const T& value) const
    {
        switch (kind)
        {
        case check_kind::every_value:
            return true;
        case check_kind::mask:
            return accepted_by(static_cast<const grid_mask_check&>(*stored_check), value);
        case check_kind::range:
            return accepted_by(static_cast<const grid_min_max_check&>(*stored_check), value);
        default:
            return accepted_by(*stored_check, value);
        }
    }

    // The node the position falls on exactly, when it is one.
    bool exact_node(double fx, double fy, T& value) const
    {
        if (!(fx >= 0.0 && fy >= 0.0 && fx < this->columns && fy < this->row_count()) ||
            fx != std::floor(fx) || fy != std::floor(fy))
            return false;
        value = this->at(static_cast<uint32_t>(fx), static_cast<uint32_t>(fy));
        return true;
    }

    T bilinear(const grid_xy& point) const
    {
        const double x = point[0];
        const double y = point[1];
        if (!(x >= this->lower_limit[0] && y >= this->lower_limit[1] && x <= this->upper_limit[0] &&
              y <= this->upper_limit[1]))
            policy::fail(point);
        const double fx = (x - this->origin[0]) / this->step[0];
        const double fy = (y - this->origin[1]) / this->step[1];
        // Truncation is the floor of the non-negative indices, and the corner's address waits on nothing
        // else; rows are counted by products with the cell count rather than by dividing it.
        const std::size_t cell_count = this->cells.size();
        if (!(fx >= 0.0 && fy >= 0.0 && fx < this->columns && fy < 4294967296.0))
            policy::fail(point);
        const auto c = static_cast<uint32_t>(fx);
        const auto r = static_cast<uint32_t>(fy);
        const std::size_t row_start = std::size_t{r} * this->columns;
        // On the upper limit the cell lies past the last node and holds no corner.
        if (row_start + this->columns > cell_count)
            policy::fail(point);
        const double cf = c;
        const double rf = r;
        // The corners are inside the grid by the tests above: read without checking each index again.
        const std::size_t corner = std::size_t{c} + row_start;
        const T q00 = this->cells[corner];
        if (fx == cf && fy == rf)
        {
            if (!valid(q00))
                policy::fail(point);
            return q00;
        }
        const double tx = fx - cf;
        const double ty = fy - rf;
        const bool right = c + 1 < this->columns;
        const bool up = row_start + 2 * std::size_t{this->columns} <= cell_count;
        // All four read before any is tested, so that the two rows come from memory together; a corner
        // past the edge reads its neighbour inside and is left out of the mask.
        const std::size_t across = right ? 1 : 0, above = up ? this->columns : 0;
        const T q10 = this->cells[corner + across];
        const T q01 = this->cells[corner + above];
        const T q11 = this->cells[corner + above + across];
        unsigned mask = valid(q00) ? 1u : 0u;
        if (right && valid(q10))
            mask |= 2u;
        if (up && valid(q01))
            mask |= 4u;
        if (right && up && valid(q11))
            mask |= 8u;

        const auto diagonal = [&]
        {
            if (std::abs(tx - ty) > 0.5)
                policy::fail(point);
            return q00 + (q11 - q00) * std::sqrt((tx * tx + ty * ty) * 0.5);
        };
        const auto anti_diagonal = [&]
        {
            const double s = 1.0 - ty;
            if (std::abs(tx - s) > 0.5)
                policy::fail(point);
            return q01 + (q10 - q01) * std::sqrt((tx * tx + s * s) * 0.5);
        };
        switch (mask)
        {
        case 1:
            return q00;
        case 2:
            return q10;
        case 4:
            return q01;
        case 8:
            return q11;
        case 3:
            if (ty > 0.5)
                policy::fail(point);
            return q00 + (q10 - q00) * tx;
        case 5:
            if (tx > 0.5)
                policy::fail(point);
            return q00 + (q01 - q00) * ty;
        case 10:
            if (tx < 0.5)
                policy::fail(point);
            return q10 + (q11 - q10) * ty;
        case 12:
            if (ty < 0.5)
                policy::fail(point);
            return q01 + (q11 - q01) * tx;
        case 9:
            return diagonal();
        case 6:
            return anti_diagonal();
        case 7:
            if (tx + ty < 1.0)
                return q00 + (q10 - q00) * tx + (q01 - q00) * ty;
            return anti_diagonal();
        case 11:
            if (tx > ty)
                return q10 + (q11 - q10) * ty + (q00 - q10) * (1.0 - tx);
            return diagonal();
        case 13:
            if (ty > tx)
                return q01 + (q11 - q01) * tx + (q00 - q01) * (1.0 - ty);
            return diagonal();
        case 14:
            if (tx + ty > 1.0)
                return q11 + (q01 - q11) * (1.0 - tx) + (q10 - q11) * (1.0 - ty);
            return anti_diagonal();
        case 15:
        {
            const T a = q00 + (q10 - q00) * tx;
            const T b = q01 + (q11 - q01) * tx;
            return a + (b - a) * ty;
        }
        default:
            policy::fail(point);
        }
    }

    static std::array<double, 4> weights(double t)
    {
        const double t2 = t * t;
        const double t3 = t2 * t;
        return {t2 - 0.5 * t - 0.5 * t3, 1.0 - 2.5 * t2 + 1.5 * t3, 2.0 * t2 + 0.5 * t - 1.5 * t3,
                0.5 * t3 - 0.5 * t2};
    }

    T spline(const grid_xy& point) const
    {
        const double fx = (point[0] - this->origin[0]) / this->step[0];
        const double fy = (point[1] - this->origin[1]) / this->step[1];
        T node{};
        if (exact_node(fx, fy, node))
        {
            if (!valid(node))
                policy::fail(point);
            return node;
        }
        // Signed bounds: a grid of fewer than three nodes in an axis has no interior for the kernel.
        if (fx >= 1.0 && fy >= 1.0 && fx < static_cast<double>(this->columns) - 2.0 &&
            fy < static_cast<double>(this->row_count()) - 2.0)
        {
            const double cf = std::floor(fx);
            const double rf = std::floor(fy);
            const auto wx = weights(fx - cf);
            const auto wy = weights(fy - rf);
            const auto c = static_cast<uint32_t>(cf);
            const auto r = static_cast<uint32_t>(rf);
            T sum{};
            bool complete = true;
            for (uint32_t i = 0; i < 4 && complete; ++i)
                for (uint32_t j = 0; j < 4; ++j)
                {
                    const T& value = this->at(c + j - 1, r + i - 1);
                    if (!valid(value))
                    {
                        complete = false;
                        break;
                    }
                    sum = sum + value * (wy[i] * wx[j]);
                }
            if (complete)
                return sum;
        }
        if (fallback_method == interpolation_method::bilinear)
            return bilinear(point);
        policy::fail(point);
    }

    std::unique_ptr<grid_data_check> stored_check = std::make_unique<grid_data_check>();
    check_kind kind = check_kind::every_value;
};
} // namespace Vek::geo2
