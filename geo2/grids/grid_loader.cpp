/*
 * Holds the format-independent part of reading a grid: units and factors, axis geometry, file
 * access and a movable square window of nodes for grids too large to load whole. A file is named
 * with set_file(), units are set, and prepare() has the header read and then derives the node
 * counts, on which the later reads rely. load_window() brings stored rows into buffer in ascending
 * order and records their place, to which window_covers() and to_window_indices() refer. A change
 * of file closes the stream and drops the loaded state.
 */
#include "geo2/grids/grid_loader.h"

#include "geo2/items/models/grid_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace Vek::geo2
{
namespace
{
constexpr double unset_tolerance = 2.220446049250313e-16;
// Equals pi / 180; second_factor below is this value divided by 3600.
constexpr double degree_factor = 0.017453292519943295;
constexpr double second_factor = 4.84813681109536e-06;
// Grids of more nodes than this are refused: their node indices would not fit the accessors.
constexpr uint64_t max_nodes = uint64_t{1} << 31;

grid_limits axis_reset()
{
    return {0.0, 0.0, 0.0, current_grid_settings().default_outside_factor};
}
} // namespace

grid_loader::grid_loader()
    : x_range(axis_reset()), y_range(axis_reset()), x_loaded(axis_reset()), y_loaded(axis_reset())
{
    const auto& settings = current_grid_settings();
    load_margin = settings.grid_min_loaded_buffer;
    // Megabytes to bytes, with negative settings taken as 0: 50 becomes 52,428,800. This has to
    // precede set_dynamic_cell_edge(), which limits the window by max_bytes.
    max_bytes = static_cast<uint64_t>(std::max(settings.geoid_max_size_mb, 0)) << 20;
    set_dynamic_cell_edge(static_cast<uint32_t>(std::max(settings.grid_dynamic_cell_edge, 0)));
}

// The list leaves out stream, buffer and window position, so a copy has to read its data itself. A
// new member that copies should carry has to be added both here and in operator=.
grid_loader::grid_loader(const grid_loader& other)
    : loader(other), source_ellipsoid(other.source_ellipsoid), target_ellipsoid(other.target_ellipsoid),
      header_loaded(other.header_loaded), subgrid(other.subgrid), parent(other.parent),
      unit_flags(other.unit_flags), scale(other.scale), mask_value(other.mask_value),
      mask_active(other.mask_active), value_factor(other.value_factor), z_range(other.z_range),
      x_range(other.x_range), y_range(other.y_range), column_count(other.column_count),
      row_count(other.row_count), max_bytes(other.max_bytes), subgrids(other.subgrids),
      data_offset(other.data_offset), row_prefix(other.row_prefix), dynamic(other.dynamic),
      x_loaded(other.x_loaded), y_loaded(other.y_loaded), load_margin(other.load_margin)
{
    set_dynamic_cell_edge(static_cast<uint32_t>(std::max(current_grid_settings().grid_dynamic_cell_edge, 0)));
}

grid_loader& grid_loader::operator=(const grid_loader& other)
{
    if (this == &other)
        return *this;
    loader::operator=(other);
    source_ellipsoid = other.source_ellipsoid;
    target_ellipsoid = other.target_ellipsoid;
    header_loaded = other.header_loaded;
    subgrid = other.subgrid;
    parent = other.parent;
    unit_flags = other.unit_flags;
    scale = other.scale;
    mask_value = other.mask_value;
    mask_active = other.mask_active;
    value_factor = other.value_factor;
    z_range = other.z_range;
    x_range = other.x_range;
    y_range = other.y_range;
    column_count = other.column_count;
    row_count = other.row_count;
    max_bytes = other.max_bytes;
    subgrids = other.subgrids;
    data_offset = other.data_offset;
    row_prefix = other.row_prefix;
    dynamic = other.dynamic;
    x_loaded = other.x_loaded;
    y_loaded = other.y_loaded;
    load_margin = other.load_margin;
    // Data and window belong to the previous grid. A window of zero size makes window_covers()
    // false for any node until the next load.
    loaded = false;
    buffer.clear();
    window_column = window_row = window_columns = window_rows = 0;
    set_dynamic_cell_edge(static_cast<uint32_t>(std::max(current_grid_settings().grid_dynamic_cell_edge, 0)));
    return *this;
}

grid_loader::~grid_loader() = default;

void grid_loader::reset()
{
    close_file();
    x_range = y_range = x_loaded = y_loaded = axis_reset();
    column_count = row_count = 0;
    dynamic = false;
    data_offset = row_prefix = 0;
    set_dynamic_cell_edge(static_cast<uint32_t>(std::max(current_grid_settings().grid_dynamic_cell_edge, 0)));
    buffer.clear();
    loader::reset();
}

void grid_loader::set_file(const std::string& name)
{
    const std::string path = resolve_path(name);
    // An unchanged path keeps the open stream and the loaded state. For a new one the stream has
    // to be closed, because open_file() accepts any stream that is already open.
    if (path != file_name)
    {
        close_file();
        file_name = path;
    }
}

void grid_loader::set_units(uint16_t flags, const scale_point& scale_values, double mask)
{
    unit_flags = flags;
    // A scale of all zeros keeps the earlier one. The squares are compared, so lengths up to about
    // 1.5e-8 count as zero as well.
    if (scale_values.x * scale_values.x + scale_values.y * scale_values.y + scale_values.z * scale_values.z >
        unset_tolerance)
        scale = scale_values;
    mask_value = mask;
    update_factors();
}

void grid_loader::set_units(uint16_t flags, double scale_value, double mask)
{
    unit_flags = flags;
    if (std::abs(scale_value) > unset_tolerance)
        scale.x = scale.y = scale_value;
    mask_value = mask;
    update_factors();
}

// Has to run after each change of flags, scale or mask, since decoding relies on the derived
// values. With flags 0x201 and scale 1, a stored x of 180 becomes pi; z is only scaled.
void grid_loader::update_factors()
{
    mask_active = std::abs(mask_value) > unset_tolerance;
    value_factor.x = scale.x * value_unit_factor(1);
    value_factor.y = scale.y * value_unit_factor(1);
    value_factor.z = scale.z;
}

// Needs both the 0x200 bit and a nonzero low digit; position_unit_factor() asks for 0x200 alone,
// so flags of 0x200 convert positions but not values.
double grid_loader::value_unit_factor(int kind) const
{
    if ((unit_flags & 0x200) == 0 || (unit_flags & 0x000F) == 0)
        return 1.0;
    return kind == 1 ? degree_factor : kind == 2 ? second_factor : 1.0;
}

double grid_loader::position_unit_factor(int kind) const
{
    if ((unit_flags & 0x200) == 0)
        return 1.0;
    return kind == 1 ? degree_factor : kind == 2 ? second_factor : 1.0;
}

// edge is the number of nodes on each side of the centre: within max_bytes, 16 gives a side of 33
// and 33 * 33 * 8 = 8712 bytes. The call resizes buffer, so it can cut off bytes read earlier.
void grid_loader::set_dynamic_cell_edge(uint32_t edge)
{
    uint64_t side = 2 * uint64_t{edge} + 1;
    uint64_t bytes = side * side * 8;
    if (bytes > max_bytes)
    {
        edge = static_cast<uint32_t>(std::sqrt(static_cast<double>(max_bytes) * 0.125));
        bytes = max_bytes;
    }
    window_edge = edge;
    window_bytes = bytes;
    if (buffer.size() != window_bytes)
        buffer.resize(window_bytes);
}

bool grid_loader::prepare()
{
    if (!load_header())
        return false;
    compute_dimensions();
    return true;
}

void grid_loader::compute_dimensions()
{
    const auto count = [](const grid_limits& axis)
    {
        // One is added for the end node and 0.5 for rounding: 0 to 10 in steps of 2.5 gives 5.5,
        // cut to 5. A zero step yields infinity or NaN, which fails the test below and gives 0
        // nodes.
        const double nodes = (axis.maximum - axis.minimum) / axis.step + 1.5;
        return nodes >= 1.0 && nodes < static_cast<double>(max_nodes) ? static_cast<uint32_t>(nodes) : 0u;
    };
    column_count = count(x_range);
    row_count = count(y_range);
    dynamic = uint64_t{value_size()} * row_count * column_count > max_bytes;
}

void grid_loader::set_axis(grid_limits& axis, double minimum, uint32_t nodes, double step) const
{
    // The maximum is the last node itself: 5 nodes from 10 in steps of 0.5 end at 12.
    axis = {minimum, (static_cast<double>(nodes) - 1.0) * step + minimum, step, axis.outside_factor};
}

bool grid_loader::geometry_fits(uint64_t file_size, uint32_t record_size) const
{
    for (const auto* axis : {&x_range, &y_range})
        if (!std::isfinite(axis->minimum) || !std::isfinite(axis->maximum) || !std::isfinite(axis->step) ||
            !(axis->step > 0.0) || axis->maximum < axis->minimum)
            return false;
    const double columns = (x_range.maximum - x_range.minimum) / x_range.step + 1.5;
    const double rows = (y_range.maximum - y_range.minimum) / y_range.step + 1.5;
    if (!(columns >= 1.0 && rows >= 1.0 && columns * rows < static_cast<double>(max_nodes)))
        return false;
    // A prefix occupies whole records: 5 columns, a prefix of 1 and 8-byte records make 48 bytes a
    // row, so 3 rows after an offset of 100 need 244 bytes.
    const uint64_t stored_row =
        (static_cast<uint64_t>(columns) + static_cast<uint64_t>(row_prefix)) * record_size;
    return data_offset >= 0 &&
           static_cast<uint64_t>(data_offset) + stored_row * static_cast<uint64_t>(rows) <= file_size;
}

bool grid_loader::open_file()
{
    if (stream.is_open())
        return true;
    std::error_code error;
    if (!file_exists || file_name.empty() || !std::filesystem::exists(file_name, error) || error)
        return false;
    stream.open(file_name, std::ios::binary);
    return stream.is_open();
}

bool grid_loader::ensure_open(const std::string& name)
{
    const std::string path = resolve_path(name);
    if (stream.is_open() && path == file_name)
        return true;
    // The reset must not forget that the name was not found inside the data folders, or the name as
    // given would be opened from the working directory.
    const bool found = file_exists;
    reset();
    file_exists = found;
    file_name = path;
    return open_file();
}

void grid_loader::close_file()
{
    if (stream.is_open())
        stream.close();
    stream.clear();
    loaded = false;
}

int64_t grid_loader::column_of(double x) const
{
    const double t = (x - x_range.minimum) / x_range.step;
    // Casting a value beyond the integer range is undefined, so far positions are held at
    // max_nodes. NaN ends at the negative limit, since t > 0 is false for it.
    if (!std::isfinite(t) || std::abs(t) > static_cast<double>(max_nodes))
        return t > 0 ? static_cast<int64_t>(max_nodes) : -static_cast<int64_t>(max_nodes);
    return static_cast<int64_t>(t > 0 ? t + 0.5 : t - 0.5);
}

int64_t grid_loader::row_of(double y) const
{
    const double t = (y - y_range.minimum) / y_range.step;
    if (!std::isfinite(t) || std::abs(t) > static_cast<double>(max_nodes))
        return t > 0 ? static_cast<int64_t>(max_nodes) : -static_cast<int64_t>(max_nodes);
    return static_cast<int64_t>(t > 0 ? t + 0.5 : t - 0.5);
}

std::array<int64_t, 4> grid_loader::whole_grid_ranges() const
{
    const int64_t columns = column_count;
    const int64_t rows = row_count;
    std::array<int64_t, 4> ranges{0, columns, 0, rows};
    if (!columns_ascending())
    {
        ranges[0] = columns - 1;
        ranges[1] = -1;
    }
    if (!rows_ascending())
    {
        ranges[2] = rows - 1;
        ranges[3] = -1;
    }
    return ranges;
}

bool grid_loader::load_window(int64_t column, int64_t row, uint32_t record_size, uint32_t& side)
{
    if (!open_file() || column_count == 0 || row_count == 0)
    {
        report_missing_file(file_name);
        return false;
    }
    int64_t window = 2 * int64_t{window_edge} + 1;
    // The window stays square and fits the shorter axis: an edge of 16 asks for 33, but a grid of
    // 20 by 100 nodes gives 20.
    window = std::min<int64_t>({window, column_count, row_count});
    side = static_cast<uint32_t>(window);
    const int64_t half = window / 2;
    // Near a border the window slides inward instead of shrinking: with 5 of 20 nodes, centre 19
    // starts at 15 and centre 0 at 0.
    const auto place = [&](int64_t centre, int64_t count)
    { return std::clamp<int64_t>(centre - half, 0, count - window); };
    const int64_t first_column = place(column, column_count);
    const int64_t first_row = place(row, row_count);
    window_column = static_cast<uint32_t>(first_column);
    window_row = static_cast<uint32_t>(first_row);
    window_columns = window_rows = side;
    x_loaded = {x_range.minimum + static_cast<double>(first_column) * x_range.step,
                x_range.minimum + static_cast<double>(first_column + window - 1) * x_range.step, x_range.step,
                x_range.outside_factor};
    y_loaded = {y_range.minimum + static_cast<double>(first_row) * y_range.step,
                y_range.minimum + static_cast<double>(first_row + window - 1) * y_range.step, y_range.step,
                y_range.outside_factor};

    const uint64_t row_bytes = static_cast<uint64_t>(window) * record_size;
    buffer.resize(static_cast<std::size_t>(row_bytes * static_cast<uint64_t>(window)));
    // A descending axis is mirrored: nodes 2 to 6 of 10 are stored at 3 to 7, so the read starts
    // at 10 - 2 - 5 = 3.
    const int64_t stored_column = columns_ascending() ? first_column : column_count - first_column - window;
    std::vector<uint8_t> stored(static_cast<std::size_t>(row_bytes));
    for (int64_t i = 0; i < window; ++i)
    {
        const int64_t stored_row = rows_ascending() ? first_row + i : row_count - 1 - (first_row + i);
        const uint64_t start =
            static_cast<uint64_t>(data_offset) +
            static_cast<uint64_t>(stored_row) * (column_count + uint64_t(row_prefix)) * record_size +
            (static_cast<uint64_t>(row_prefix) + static_cast<uint64_t>(stored_column)) * record_size;
        // An earlier short read leaves failure flags, with which seekg() would do nothing.
        stream.clear();
        stream.seekg(static_cast<std::streamoff>(start));
        stream.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(row_bytes));
        if (static_cast<uint64_t>(stream.gcount()) != row_bytes)
        {
            // A truncated file: deliver nothing rather than nodes of another row.
            buffer.clear();
            report_missing_file(file_name);
            return false;
        }
        uint8_t* target = buffer.data() + static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(i);
        // Descending records are reversed as units; the bytes inside each keep their order for the
        // decoder.
        if (columns_ascending())
            std::copy(stored.begin(), stored.end(), target);
        else
            for (int64_t c = 0; c < window; ++c)
                std::copy_n(stored.data() + (window - 1 - c) * record_size, record_size,
                            target + c * record_size);
    }
    return true;
}

bool grid_loader::window_covers(uint32_t column, uint32_t row) const
{
    if (column < window_column || row < window_row || column >= window_column + window_columns ||
        row >= window_row + window_rows)
        return false;
    const auto g = static_cast<uint32_t>(load_margin);
    if (column + g > column_count && row + g > row_count)
        return true;
    // Keeps load_margin nodes free around the position: with a margin of 4 and a window of columns
    // 10 to 42, columns 14 to 39 are accepted.
    return column - g >= window_column && row - g >= window_row &&
           column + g <= window_column + window_columns && row + g <= window_row + window_rows;
}

void grid_loader::to_window_indices(uint32_t& column, uint32_t& row) const
{
    // Nodes before the window become 0 instead of wrapping: with a window from 10, column 14 gives
    // 4 and column 7 gives 0.
    column -= std::min(window_column, column);
    row -= std::min(window_row, row);
}
} // namespace Vek::geo2
