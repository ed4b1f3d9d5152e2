/*
 * Represents the datum transformation by its variant alone, which selects both the operation to
 * build and the name to show.
 */
#include "geo2/operations/transformations/norway_offshore_transformation.h"

namespace Vek::geo2
{
// The base gets zero shifts and a scale of 1, because the real parameters sit in the transforms
// the operation owns.
norway_offshore_transformation::norway_offshore_transformation(int32_t variant_value)
    : transformation(transformation_kind_code::norway_offshore, 0, 0.0, 0.0, 0.0, 1.0)
{
    set_variant(variant_value, false);
}

std::unique_ptr<operation> norway_offshore_transformation::create_operation() const
{
    // Relies on the numbering of the variants: 0 and 1 give the 1991 operation, 2 and 3 the 2001
    // one.
    if (variant() > norway_variant::north_sea_polynomial)
        return std::make_unique<norway_offshore_operation_2001>(variant());
    return std::make_unique<norway_offshore_operation>(variant());
}

std::unique_ptr<transformation> norway_offshore_transformation::clone() const
{
    return std::make_unique<norway_offshore_transformation>(*this);
}

std::string norway_offshore_transformation::own_method_name() const
{
    switch (variant())
    {
    case norway_variant::interpolation:
        return "Norway Offshore Interpolation";
    case norway_variant::north_sea_polynomial:
        return "Norway North Sea Polynomial";
    case norway_variant::recommendation:
        return "Norway Offshore Recommendation";
    case norway_variant::approximation:
        return "Norway Offshore Approximation";
    default:
        return "unknown transformation";
    }
}
} // namespace Vek::geo2
