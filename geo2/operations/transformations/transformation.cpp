/*
 * Supplies what the transformation kinds share: copying that leaves built operations out, a
 * reversal that a kind completes by inverting its own parameters, and method names and authorities
 * that fall back on the kind's virtual answers.
 */
#include "geo2/operations/transformations/transformation.h"

#include <utility>

namespace Vek::geo2
{
transformation::transformation(int32_t kind_value, int32_t type_value, double first, double second,
                               double third, double scale_value)
    : transformation_item(kind_value, type_value, first, second, third, scale_value)
{
}

transformation::transformation(int32_t kind_value, int32_t type_value, const datum_ellipsoid& source,
                               const datum_ellipsoid& target, double first, double second, double third,
                               double scale_value)
    : transformation_item(kind_value, type_value, source, target, first, second, third, scale_value)
{
}

// The builder base starts empty instead of being copied, so two transformations do not share one
// operation.
transformation::transformation(const transformation& other)
    : operation_builder(), transformation_item(other), source_datum(other.source_datum),
      target_datum(other.target_datum)
{
}

transformation& transformation::operator=(const transformation& other)
{
    if (this == &other)
        return *this;
    // The base assignment ends by calling update(), and at that point the two datums still hold
    // their old values; an override must not rely on them.
    transformation_item::operator=(other);
    source_datum = other.source_datum;
    target_datum = other.target_datum;
    return *this;
}

void transformation::reverse()
{
    exchange_ellipsoids();
    swap_datums(source_datum, target_datum);
}

std::string transformation::method_name() const
{
    return stored_name_or(own_method_name());
}

geo2::authority transformation::method_authority() const
{
    return stored_authority_or(method_code());
}

void swap_datums(authorized_index_item& a, authorized_index_item& b)
{
    std::swap(a.name, b.name);
    std::swap(a.index, b.index);
    std::swap(a.authority, b.authority);
}
} // namespace Vek::geo2
