// The header frame shared by the single-grid formats: read the fixed header, decode, check the file.
#pragma once

#include "geo2/grids/grid_data_loader.h"
#include "geo2/grids/loader_errors.h"

#include <filesystem>

namespace Vek::geo2
{
template <class T, class R> class single_grid_loader : public grid_data_loader<T, R>
{
protected:
    // Reads a header of header_size bytes and hands it to decode, which returns whether the format
    // checks passed; the geometry is then checked against the file size.
    template <class F> bool load_fixed_header(std::size_t header_size, F&& decode)
    {
        if (this->header_loaded)
            return true;
        try
        {
            this->data_offset = static_cast<int32_t>(header_size);
            if (!this->file_exists)
                throw file_open_error(this->file_name);
            std::vector<uint8_t> head;
            if (!read_file_head(this->file_name, head, header_size))
                return false;
            this->header_loaded = true;
            const auto file_size = std::filesystem::file_size(this->file_name);
            this->header_loaded =
                decode(head, file_size) && this->geometry_fits(file_size, this->value_size());
            this->subgrids = 1;
        }
        catch (const std::exception&)
        {
            this->header_loaded = false;
            this->report_missing_file(this->file_name);
        }
        return this->header_loaded;
    }

    // Limits from a first node, a node count and a step, each angle times the factor.
    void set_limits(double x_minimum, int64_t columns, double x_step, double y_minimum, int64_t rows,
                    double y_step, double factor)
    {
        this->set_axis(this->x_range, x_minimum * factor, static_cast<uint32_t>(columns), x_step * factor);
        this->set_axis(this->y_range, y_minimum * factor, static_cast<uint32_t>(rows), y_step * factor);
    }
};

using float_grid_loader = single_grid_loader<float, data_record_2d<float>>;
using integer_grid_loader = single_grid_loader<int32_t, data_record_2d<int32_t>>;

// True for node counts a grid can have: at least one node and no more than a 32-bit index holds.
inline bool valid_counts(int64_t columns, int64_t rows)
{
    return columns > 0 && rows > 0 && columns <= INT32_MAX && rows <= INT32_MAX;
}
} // namespace Vek::geo2
