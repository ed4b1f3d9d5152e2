/*
 * Reads the overview header of a shift grid file and then one sub-grid at a time. load_header
 * finds the byte order, scale, sub-grid count and ellipsoids, and takes the first sub-grid.
 * select_subgrid relies on that byte order and count when it walks the chain of sub-grid headers
 * to a later one. Both go through read_at, which also refreshes the file size used in the bounds
 * checks, and through take_subgrid, which replaces the current geometry only when the new one
 * fits.
 */
#include "geo2/grids/formats/ntv2_loader.h"

#include "geo2/items/ellipsoids/ellipsoid.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// Eleven records of 16 bytes, the same length for the overview and for each sub-grid header.
constexpr std::size_t header_size = 176;
constexpr uint64_t node_size = 16;
constexpr int32_t overview_records = 11;

std::string trimmed(std::string text)
{
    // For blank text, last is npos and the whole string is erased; the second search then finds
    // nothing and the result is empty.
    const auto last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first);
}
} // namespace

bool ntv2_loader::read_at(uint64_t offset, std::size_t n, std::vector<uint8_t>& bytes)
{
    // An earlier read that hit the end leaves fail bits set, and seeking would fail until they are
    // cleared.
    stream.clear();
    stream.seekg(0, std::ios::end);
    file_size = static_cast<uint64_t>(stream.tellg());
    const uint64_t available = offset < file_size ? file_size - offset : 0;
    // A short file gives a shorter buffer rather than stale bytes at its end; the return value
    // tells the caller not to decode it.
    bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(n, available)));
    stream.seekg(static_cast<std::streamoff>(std::min(offset, file_size)));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return available >= n && static_cast<std::size_t>(stream.gcount()) == n;
}

bool ntv2_loader::load_header()
{
    if (header_loaded)
        return true;
    try
    {
        if (!ensure_open(file_name))
            return false;
        std::vector<uint8_t> bytes;
        if (!read_at(0, header_size, bytes))
            return false;
        // A big-endian file shows its record count of the overview swapped.
        byte_order = byte_fields(bytes, false).get<int32_t>(8) != overview_records &&
                             byte_fields(bytes, true).get<int32_t>(8) == overview_records
                         ? -1
                         : 0;
        const byte_fields overview(bytes, byte_order == -1);
        header_loaded = true;
        subgrids = overview.get<int32_t>(40);
        // The negative x scale turns west-positive longitudes into east-positive ones. It must be
        // set before update_factors and take_subgrid, which work from it. With "SECONDS" it
        // becomes -1/3600, so 432000 gives -120 before the unit factor.
        scale = {-1.0, 1.0, 1.0};
        if (overview.text(56, 8).starts_with("SECONDS"))
        {
            scale.x /= 3600.0;
            scale.y /= 3600.0;
        }
        update_factors();
        source_ellipsoid = datum_ellipsoid(
            overview.text(88, 8), ellipsoid_from_axes(overview.get<double>(120), overview.get<double>(136)));
        target_ellipsoid = datum_ellipsoid(
            overview.text(104, 8), ellipsoid_from_axes(overview.get<double>(152), overview.get<double>(168)));
        x_range = {0.0, 0.0, 0.0, x_range.outside_factor};
        y_range = {0.0, 0.0, 0.0, y_range.outside_factor};
        // The first sub-grid header follows the overview directly. A count of zero or less fails
        // the load without a report.
        header_loaded = subgrids > 0 && take_subgrid(header_size, false);
    }
    catch (const std::exception&)
    {
        header_loaded = false;
        report_missing_file(file_name);
    }
    return header_loaded;
}

bool ntv2_loader::take_subgrid(uint64_t offset, bool with_parent)
{
    std::vector<uint8_t> bytes;
    if (!read_at(offset, header_size, bytes))
        return false;
    const byte_fields head(bytes, byte_order == -1);
    const double f = position_unit_factor(1);
    const double fx = scale.x * f;
    const double fy = scale.y * f;
    const grid_limits saved_x = x_range;
    const grid_limits saved_y = y_range;
    const int32_t saved_offset = data_offset;
    // The sign flip swaps the ends: the field at 120 holds the western limit and becomes the
    // minimum. With limits 432000 and 396000 in seconds, the range is -120 to -110 before the unit
    // factor.
    x_range = {head.get<double>(120) * fx, head.get<double>(104) * fx, std::abs(head.get<double>(152) * fx),
               with_parent ? 0.0 : x_range.outside_factor};
    y_range = {head.get<double>(72) * fy, head.get<double>(88) * fy, std::abs(head.get<double>(136) * fy),
               with_parent ? 0.0 : y_range.outside_factor};
    data_offset = static_cast<int32_t>(std::min<uint64_t>(offset + header_size, INT32_MAX));
    // The node count must be the one the limits describe, and its records must lie in the file.
    const int32_t count = head.get<int32_t>(168);
    // Adding 1.5 and truncating rounds the interval count and adds the closing node: 10 degrees at
    // a step of 0.5 gives 21.5, so 21 columns, even if the quotient comes out slightly below 20.
    const double columns = (x_range.maximum - x_range.minimum) / x_range.step + 1.5;
    const double rows = (y_range.maximum - y_range.minimum) / y_range.step + 1.5;
    if (count <= 0 || offset + header_size > INT32_MAX || !geometry_fits(file_size, node_size) ||
        static_cast<int64_t>(columns) * static_cast<int64_t>(rows) != count)
    {
        // A refused sub-grid leaves the former one in use; its name and parent are not yet touched
        // here.
        x_range = saved_x;
        y_range = saved_y;
        data_offset = saved_offset;
        return false;
    }
    subgrid = trimmed(head.text(8, 8));
    if (with_parent)
    {
        parent = trimmed(head.text(24, 8));
        if (parent == "NONE")
            parent.clear();
    }
    return true;
}

void ntv2_loader::select_subgrid(int32_t index)
{
    if (index < 0 || index >= subgrids)
        return;
    try
    {
        std::vector<uint8_t> bytes;
        if (!ensure_open(file_name) || !read_at(0, header_size, bytes))
            return;
        // Each header gives the length of its own node block, so reaching a sub-grid means reading
        // all headers before it. With 100 nodes in the first, the second header starts at 176 +
        // 176 + 1600 = 1952. Any early return keeps the current selection.
        uint64_t offset = header_size;
        for (int32_t j = 0; j < index; ++j)
        {
            if (!read_at(offset, header_size, bytes))
                return;
            const int32_t count = byte_fields(bytes, byte_order == -1).get<int32_t>(168);
            // Each step moves forward inside the file, so the walk ends with the file.
            const uint64_t next =
                offset + header_size + node_size * static_cast<uint64_t>(std::max(count, 0));
            if (count < 0 || next >= file_size)
                return;
            offset = next;
        }
        take_subgrid(offset, true);
    }
    catch (const std::exception&)
    {
        report_missing_file(file_name);
    }
}

void ntv2_loader::update_factors()
{
    // The negation works on what the base call leaves in value_factor, so it has to come after it.
    grid_loader::update_factors();
    value_factor.x = -value_factor.x;
    value_factor.y = -value_factor.y;
}
} // namespace Vek::geo2
