/*
 * Builds a position operation from a pair of files or a height operation from a single file, as
 * the components value decides. The derived classes are constructors that fill the fields of
 * shift_grid and add no state, which is why a plain shift_grid copy keeps all their settings. Each
 * constructor runs after its base, so a later preset replaces an earlier one.
 */
#include "geo2/grids/definitions/shift_grid.h"

#include "geo2/grids/operations/grid_height_operation.h"
#include "geo2/grids/operations/grid_position_operation.h"
#include "geo2/items/models/grid_model_codes.h"
#include "geo2/items/models/grid_settings.h"

#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
std::string lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char above 127 could become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains_ignoring_case(const std::string& text, const std::string& part)
{
    return lower(text).find(lower(part)) != std::string::npos;
}

std::string with_extension(const std::string& name, const std::string& extension)
{
    // The extension may stand anywhere and in either case: "conus" becomes "conus.los", while
    // "GRID.GSB" stays as it is for ".gsb". An empty name stays empty rather than becoming a bare
    // extension.
    return name.empty() || contains_ignoring_case(name, extension) ? name : name + extension;
}
} // namespace

shift_grid::shift_grid() : shift("grid shift", shift_kind::grid) {}

std::unique_ptr<operation> shift_grid::create_operation() const
{
    // Interpolation 1 gets 0 as its fallback; other values get -1.
    const int32_t fallback = interpolation == 1 ? 0 : -1;
    const scale_point factors{x_factor, y_factor, z_factor};
    const std::string format = grid_file_format_name(file_format);
    // The match is on the whole value, not on single bits: 0x0F selects position and 0xF0 height,
    // but 0xFF or 0x01 yields null. operation_type() tests the same values and must stay in step.
    if (components == shift_components::position)
        return std::make_unique<grid_position_operation>(type_code, interpolation, fallback, format, factors,
                                                         no_data, first_file, second_file);
    if (components == shift_components::height)
        return std::make_unique<grid_height_operation>(type_code, interpolation, fallback, format, factors,
                                                       no_data, single_file);
    return nullptr;
}

int32_t shift_grid::operation_type() const
{
    if (components == shift_components::position)
        return operation_kind::grid_position;
    if (components == shift_components::height)
        return operation_kind::grid_height;
    return 0;
}

bool shift_grid::is_same_grid(const shift_grid& other) const
{
    return is_same(other) && first_file == other.first_file && second_file == other.second_file &&
           single_file == other.single_file;
}

bool shift_grid::is_rdnaptrans() const
{
    return contains_ignoring_case(first_file, "RDNAPTRANS") &&
           contains_ignoring_case(second_file, "RDNAPTRANS");
}

void shift_grid::set_file(const std::string& text)
{
    if (&text != &first_file)
        first_file = text;
}

shift_geographic::shift_geographic()
{
    components = shift_components::position;
    type_code = coordinate_type::geographic_degrees;
    file_format = 0;
    interpolation = 0;
}

shift_ntv2::shift_ntv2(const std::string& file)
{
    // Replaces the format 0 set by shift_geographic; its components, degrees type and
    // interpolation 0 remain.
    file_format = 6;
    first_file = with_extension(file, ".gsb");
}

shift_nadcon::shift_nadcon(const std::string& base_name)
{
    file_format = 8;
    first_file = with_extension(base_name, ".los");
    second_file = with_extension(base_name, ".las");
    // Scales seconds to degrees, with opposite signs for the two axes: a value of 36 becomes 0.01
    // by the x factor and -0.01 by the y factor.
    x_factor = 1.0 / 3600.0;
    y_factor = -1.0 / 3600.0;
}

shift_projected::shift_projected()
{
    components = shift_components::position;
    type_code = coordinate_type::projected_metres;
    file_format = 10;
    interpolation = 0;
}

shift_ostn02::shift_ostn02()
{
    first_file = "OSTN02E.BIN";
    second_file = "OSTN02N.BIN";
    x_factor = y_factor = z_factor = -1.0;
    // The mask is read once, at construction; a later change of the settings does not reach
    // definitions that already exist.
    no_data = current_grid_settings().grid_mask_value;
}

shift_ostn15::shift_ostn15()
{
    first_file = "OSTN15E.BIN";
    second_file = "OSTN15N.BIN";
    x_factor = y_factor = z_factor = -1.0;
    no_data = current_grid_settings().grid_mask_value;
}

shift_rdnaptrans::shift_rdnaptrans()
{
    file_format = 7;
    // Replaces the 0 of shift_projected, and so makes create_operation() pass 0 instead of -1 as
    // the fallback.
    interpolation = 1;
    first_file = "RDNAPTRANSX2C.grd";
    second_file = "RDNAPTRANSY2C.grd";
}
} // namespace Vek::geo2
