#include "geo2/operations/datums/vertical_model.h"

#include "geo2/operations/datums/fixed_shift_operation.h"

#include <cmath>

namespace Vek::geo2
{
bool vertical_model::same_geodetic_datum(const vertical_model& other) const
{
    if (geodetic_datum_index != -1 && geodetic_datum_index == other.geodetic_datum_index)
        return true;
    return !geodetic_datum_name.empty() && geodetic_datum_name == other.geodetic_datum_name;
}

bool fixed_vertical_offset::is_valid() const
{
    return !std::isnan(offset);
}

bool fixed_vertical_offset::equals(const vertical_model& other) const
{
    const auto* fixed = dynamic_cast<const fixed_vertical_offset*>(&other);
    return fixed && same_geodetic_datum(other) && std::fabs(offset - fixed->offset) <= 1e-4;
}

std::unique_ptr<operation> fixed_vertical_offset::create_operation() const
{
    return std::make_unique<fixed_shift_operation>(point3{0.0, 0.0, offset}, geodetic_datum_name,
                                                   geodetic_datum_index);
}
} // namespace Vek::geo2
