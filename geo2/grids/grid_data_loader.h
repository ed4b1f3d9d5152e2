// Decodes the node records of a grid file into model values: masks, factors and byte order.
#pragma once

#include "geo2/grids/byte_fields.h"
#include "geo2/grids/grid_loader.h"
#include "geo2/grids/grid_records.h"
#include "geo2/grids/loader_errors.h"

#include <cmath>
#include <stdexcept>

namespace Vek::geo2
{
// T is the record of a one-component file and R, with its members x and y, that of a two-component
// file. A whole read puts the complete file into buffer, a window read puts only the window there;
// both then decode record by record into the caller's containers. In the read functions, failures
// end as a false result, not as an exception.
template <class T, class R> class grid_data_loader : public grid_loader
{
public:
    using scalar = typename record_scalar<T>::type;

    // Works on the file image that read_whole() leaves in buffer, because offsets are counted from
    // data_offset.
    void copy_points(uint32_t start, uint32_t count, std::vector<grid_point>& points) override
    {
        points.resize(count);
        range_copy(start, count, sizeof(R), static_cast<std::size_t>(data_offset),
                   [&](std::size_t k, std::size_t at) { points[k] = decode_two(at); });
    }
    // The from index is included and the to index is not, and a range may run downward: columns 4
    // to -1 deliver 4, 3, 2, 1, 0.
    void copy_block_points(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                           std::vector<grid_point>& points) override
    {
        points.resize(block_size(column_from, column_to, row_from, row_to));
        block_copy(column_from, column_to, row_from, row_to, sizeof(R),
                   [&](std::size_t k, std::size_t at) { points[k] = decode_two(at); });
    }
    // Does not size the vectors: they need at least count elements beforehand, or at() in store()
    // throws.
    void copy_values(uint32_t start, uint32_t count, std::vector<double>& xs,
                     std::vector<double>& ys) override
    {
        range_copy(start, count, sizeof(R), static_cast<std::size_t>(data_offset),
                   [&](std::size_t k, std::size_t at) { store(decode_two(at), k, xs, ys); });
    }
    void copy_block_values(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                           std::vector<double>& xs, std::vector<double>& ys) override
    {
        block_copy(column_from, column_to, row_from, row_to, sizeof(R),
                   [&](std::size_t k, std::size_t at) { store(decode_two(at), k, xs, ys); });
    }
    void copy_values_1d(uint32_t start, uint32_t count, std::vector<double>& values) override
    {
        range_copy(start, count, sizeof(T), static_cast<std::size_t>(data_offset),
                   [&](std::size_t k, std::size_t at) { values.at(k) = decode_one(at); });
    }
    void copy_block_values_1d(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                              std::vector<double>& values) override
    {
        block_copy(column_from, column_to, row_from, row_to, sizeof(T),
                   [&](std::size_t k, std::size_t at) { values.at(k) = decode_one(at); });
    }

    bool read_data(std::vector<grid_point>& points) override
    {
        const std::size_t n = std::size_t{columns()} * rows();
        const bool read = read_whole(
            [&]
            {
                points.assign(n, {});
                // Results have both axes ascending. If the file is stored that way, one linear
                // pass is enough; otherwise the block copy walks the descending axis backwards.
                if (columns_ascending() && rows_ascending())
                    copy_points(0, static_cast<uint32_t>(n), points);
                else
                {
                    const auto r = whole_grid_ranges();
                    copy_block_points(r[0], r[1], r[2], r[3], points);
                }
            });
        loaded = read && points.size() == n;
        return loaded;
    }
    bool read_data(std::vector<double>& xs, std::vector<double>& ys) override
    {
        return read_whole(
            [&]
            {
                const std::size_t n = std::size_t{columns()} * rows();
                xs.assign(n, 0.0);
                ys.assign(n, 0.0);
                if (columns_ascending() && rows_ascending())
                    copy_values(0, static_cast<uint32_t>(n), xs, ys);
                else
                {
                    const auto r = whole_grid_ranges();
                    copy_block_values(r[0], r[1], r[2], r[3], xs, ys);
                }
            });
    }
    bool read_data(std::vector<double>& values) override
    {
        return read_whole(
            [&]
            {
                const std::size_t n = std::size_t{columns()} * rows();
                values.assign(n, 0.0);
                if (columns_ascending() && rows_ascending())
                    copy_values_1d(0, static_cast<uint32_t>(n), values);
                else
                {
                    const auto r = whole_grid_ranges();
                    copy_block_values_1d(r[0], r[1], r[2], r[3], values);
                }
            });
    }

    bool read_data_around(const grid_point& position, std::vector<double>& xs,
                          std::vector<double>& ys) override
    {
        // The position is turned into its nearest node first; nodes outside the grid are tolerated
        // because load_window() moves the window back inside.
        return read_window_2d(column_of(position[0]), row_of(position[1]), xs, ys);
    }
    bool read_data_around(uint32_t column, uint32_t row, std::vector<double>& xs,
                          std::vector<double>& ys) override
    {
        return read_window_2d(column, row, xs, ys);
    }
    bool read_data_around(const grid_point& position, std::vector<double>& values) override
    {
        return read_window_1d(column_of(position[0]), row_of(position[1]), values);
    }
    bool read_data_around(uint32_t column, uint32_t row, std::vector<double>& values) override
    {
        return read_window_1d(column, row, values);
    }

protected:
    // The last value read as stored, before mask and factor are applied.
    double last_x = 0.0;
    double last_y = 0.0;

private:
    // An absolute allowance for rounding in the stored type: a mask of -88.8888 kept as a 4-byte
    // float reads back off by less than 0.000004.
    static constexpr double mask_tolerance = 1e-4;

    byte_fields fields() const { return byte_fields(buffer, byte_order == -1); }

    // A masked node returns mask_value itself, unscaled, so that callers can compare with it
    // exactly. With mask 9999 and factor 0.5, a stored 9999.00005 gives 9999 and a stored 10 gives
    // 5.
    double decode_one(std::size_t at)
    {
        const double raw = static_cast<double>(fields().template get<scalar>(at));
        last_x = raw;
        if (mask_active && std::abs(mask_value - raw) <= mask_tolerance)
            return mask_value;
        return raw * value_factor.x;
    }

    // One masked component masks the whole node, so a real value is not paired with a masked one.
    grid_point decode_two(std::size_t at)
    {
        const auto record = fields();
        const double x = static_cast<double>(record.template get<scalar>(at + offsetof(R, x)));
        const double y = static_cast<double>(record.template get<scalar>(at + offsetof(R, y)));
        last_x = x;
        last_y = y;
        if (mask_active &&
            (std::abs(mask_value - x) <= mask_tolerance || std::abs(mask_value - y) <= mask_tolerance))
            return {mask_value, mask_value};
        return {x * value_factor.x, y * value_factor.y};
    }

    static void store(const grid_point& value, std::size_t k, std::vector<double>& xs,
                      std::vector<double>& ys)
    {
        xs.at(k) = value[0];
        ys.at(k) = value[1];
    }

    // The absolute differences make downward ranges count too: 4 to -1 is 5 columns.
    static std::size_t block_size(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to)
    {
        return static_cast<std::size_t>(std::abs(column_to - column_from) * std::abs(row_to - row_from));
    }

    // row_prefix counts whole records that precede the nodes of each row. From start 0 with 3
    // columns and a prefix of 1, the nodes come from records 1, 2, 3, then 5, 6, 7, and records 0
    // and 4 are skipped.
    template <class F>
    void range_copy(uint32_t start, uint32_t count, std::size_t record, std::size_t base, F&& put)
    {
        uint64_t i = start;
        // Counting in 64 bits keeps start + count from wrapping at the 32-bit limit.
        for (uint64_t k = start; k < uint64_t{start} + count; ++k)
        {
            if (row_prefix != 0 && (k == start || (column_count != 0 && k % column_count == 0)))
                i += static_cast<uint64_t>(row_prefix);
            put(static_cast<std::size_t>(k - start), static_cast<std::size_t>(base + i * record));
            ++i;
        }
    }

    // Target slots are filled from 0 upward whatever the direction of the ranges, which is what
    // turns a descending file into ascending results.
    template <class F>
    void block_copy(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                    std::size_t record, F&& put)
    {
        const auto base = static_cast<std::size_t>(data_offset);
        const int64_t column_step = column_from <= column_to ? 1 : -1;
        const int64_t row_step = row_from <= row_to ? 1 : -1;
        std::size_t k = 0;
        // The test is for inequality because the end may lie below the start; a less-than test
        // would skip every downward range.
        for (int64_t r = row_from; r != row_to; r += row_step)
            for (int64_t c = column_from; c != column_to; c += column_step)
            {
                // With 3 columns and a prefix of 1, row 1 and column 2 give 1 * 4 + 1 + 2 = record
                // 7.
                const uint64_t index = static_cast<uint64_t>(r) * (column_count + uint64_t(row_prefix)) +
                                       static_cast<uint64_t>(row_prefix) + static_cast<uint64_t>(c);
                put(k++, static_cast<std::size_t>(base + index * record));
            }
    }

    // Leaves the file in buffer for the copy callback, and sets loaded only after the callback has
    // finished.
    template <class F> bool read_whole(F&& copy)
    {
        loaded = false;
        try
        {
            // Thrown only to reach the handler below, which treats a missing file, a failed
            // allocation and an index out of range alike.
            if (!file_exists)
                throw file_open_error(file_name);
            if (read_whole_file(file_name, buffer) == 0)
                return false;
            copy();
            loaded = true;
        }
        catch (const std::exception&)
        {
            report_missing_file(file_name);
        }
        return loaded;
    }

    // load_window() has already removed row prefixes and put rows and columns in ascending order,
    // so node k lies simply at k * record, without data_offset.
    template <class F> bool read_window(int64_t column, int64_t row, std::size_t record, F&& put)
    {
        uint32_t side = 0;
        try
        {
            if (!load_window(column, row, static_cast<uint32_t>(record), side))
                return false;
            const std::size_t n = std::size_t{side} * side;
            for (std::size_t k = 0; k < n; ++k)
                put(k, n, k * record);
        }
        catch (const std::exception&)
        {
            report_missing_file(file_name);
            return false;
        }
        loaded = true;
        buffer.clear();
        return true;
    }

    bool read_window_1d(int64_t column, int64_t row, std::vector<double>& values)
    {
        loaded = false;
        return read_window(column, row, sizeof(T),
                           [&](std::size_t k, std::size_t n, std::size_t at)
                           {
                               values.resize(n);
                               values[k] = decode_one(at);
                           });
    }

    bool read_window_2d(int64_t column, int64_t row, std::vector<double>& xs, std::vector<double>& ys)
    {
        return read_window(column, row, sizeof(R),
                           [&](std::size_t k, std::size_t n, std::size_t at)
                           {
                               xs.resize(n);
                               ys.resize(n);
                               store(decode_two(at), k, xs, ys);
                           });
    }
};
} // namespace Vek::geo2
