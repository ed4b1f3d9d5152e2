/*
 * Builds a TIN height operation from one model file, with the components fixed to height and the
 * coordinates to projected metres at construction. The derived classes preset format and
 * interpolation in the shared fields, so cloning to a plain shift_tin loses nothing.
 */
#include "geo2/grids/definitions/shift_tin.h"

#include "geo2/grids/tin/tin_operations.h"
#include "geo2/items/models/grid_model_codes.h"

namespace Vek::geo2
{
namespace
{
constexpr int32_t pro_format = 19;
constexpr int32_t vgf_format = 20;
constexpr int32_t tin_interpolation = 2;
} // namespace

// Format and interpolation stay at -1 here until a derived constructor or the caller sets them.
shift_tin::shift_tin() : shift("TIN shift", shift_kind::tin)
{
    components = shift_components::height;
    type_code = coordinate_type::projected_metres;
}

std::unique_ptr<operation> shift_tin::create_operation() const
{
    // components is a public field, so it can have changed since construction; operation_type()
    // answers 0 in the same case.
    if (components != shift_components::height)
        return nullptr;
    return std::make_unique<tin_height_operation>(type_code, grid_file_format_name(file_format),
                                                  scale_point{x_factor, y_factor, z_factor}, no_data,
                                                  file_name);
}

int32_t shift_tin::operation_type() const
{
    return components == shift_components::height ? operation_kind::tin_height : 0;
}

bool shift_tin::is_same_tin(const shift_tin& other) const
{
    // Exact text comparison: the same file written with another path or letter case counts as
    // different.
    return is_same(other) && file_name == other.file_name;
}

void shift_tin::set_file(const std::string& text)
{
    if (&text != &file_name)
        file_name = text;
}

shift_pro::shift_pro()
{
    file_format = pro_format;
    interpolation = tin_interpolation;
}

shift_vgf::shift_vgf()
{
    file_format = vgf_format;
    interpolation = tin_interpolation;
}
} // namespace Vek::geo2
