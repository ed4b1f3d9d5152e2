/*
 * Keeps the values common to grid and TIN corrections, compares them, and answers method queries
 * from the stored method item first, then from the virtual shift_method functions.
 */
#include "geo2/grids/definitions/shift.h"

namespace Vek::geo2
{
shift::shift(std::string name_text, int32_t kind)
    : authorized_status_item(std::move(name_text)), shift_kind(kind)
{
}

bool shift::is_same(const shift& other) const
{
    return shift_kind == other.shift_kind && components == other.components && type_code == other.type_code &&
           file_format == other.file_format && interpolation == other.interpolation &&
           x_factor == other.x_factor && y_factor == other.y_factor && z_factor == other.z_factor &&
           no_data == other.no_data;
}

std::string shift::method_name() const
{
    return method.name.empty() ? shift_method_name() : method.name;
}

geo2::authority shift::method_authority() const
{
    // Both parts must be set: a code of 0 with a name is accepted, but code 9615 with an empty
    // name falls through to EPSG and shift_method_code().
    if (method.authority.code >= 0 && !method.authority.name.empty())
        return method.authority;
    return {"EPSG", shift_method_code()};
}
} // namespace Vek::geo2
