/*
 * Gives method items their shared start state, their common equality and access to their fields as
 * text. A method_field value selects a field of the inherited bases, and three switches over it
 * read the field, write it and tell whether it holds something, so a new enumerator has to be
 * considered in each. Writing stores straight into the units; bringing them to a valid state is
 * left to the validate calls of method_units_item.
 */
#include "geo2/items/methods/geodetic_method_item.h"

#include "core/text/NumberConversions.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// A factor alone is not enough: the units left by the constructor have factor 1 but no name and
// count as empty.
bool unit_has_value(const unit_of_measure& unit)
{
    return unit.factor > unit_tolerance && !unit.name.empty();
}

// Code 0 counts as a code; a negative one marks its absence.
bool authority_has_value(const authority& value)
{
    return value.code >= 0 && !value.name.empty();
}

void set_unit_factor(unit_of_measure& unit, const std::string& text)
{
    const double factor = StringToDouble(text, 1.0);
    // A number within unit_tolerance of 0, of either sign, is dropped and the old factor stays.
    if (std::fabs(factor) > unit_tolerance)
        unit.factor = factor;
}
} // namespace

geodetic_method_item::geodetic_method_item(std::string name_text)
    : authorized_status_item(std::move(name_text))
{
    // Assignment keeps a known kind, so the unknown one is written after it.
    for (unit_of_measure* unit : {&length_unit, &angle_unit, &scale_unit})
    {
        *unit = unit_of_measure();
        unit->kind = unit_kind::unknown;
    }
}

// The inherited operator== is named in full because it covers the method part only; the item's own
// status, name and authority are compared before it.
bool geodetic_method_item::same_method_fields(const geodetic_method_item& other) const
{
    return status == other.status && name == other.name && authority.code == other.authority.code &&
           authority.name == other.authority.name && method_item::operator==(other) &&
           length_unit.is_equivalent(other.length_unit) && angle_unit.is_equivalent(other.angle_unit) &&
           scale_unit.is_equivalent(other.scale_unit) && area.name == other.area.name && same_extent(other);
}

std::string geodetic_method_item::method_field_text(method_field field) const
{
    switch (field)
    {
    case method_field::name:
        return name;
    case method_field::status:
        return IntToString(status);
    case method_field::authority_name:
        return authority.name;
    case method_field::authority_code:
        return IntToString(authority.code);
    case method_field::method_authority_name:
        return method.authority.name;
    case method_field::method_authority_code:
        return IntToString(method.authority.code);
    case method_field::length_unit_name:
        return length_unit.name;
    case method_field::length_unit_factor:
        // Digits past the fifteenth decimal are lost: a degree factor of 0.017453292519943295
        // becomes 0.017453292519943.
        return FixedToString(length_unit.factor, 15);
    case method_field::angle_unit_name:
        return angle_unit.name;
    case method_field::angle_unit_factor:
        return FixedToString(angle_unit.factor, 15);
    case method_field::scale_unit_name:
        return scale_unit.name;
    case method_field::scale_unit_factor:
        return FixedToString(scale_unit.factor, 15);
    }
    // Reached only by a value cast from a number outside the enumeration.
    return {};
}

void geodetic_method_item::set_method_field_text(method_field field, const std::string& text)
{
    switch (field)
    {
    case method_field::name:
        name = text;
        break;
    case method_field::status:
        set_status(StringToInt(text, 0));
        break;
    case method_field::authority_name:
        authority.name = text;
        break;
    case method_field::authority_code:
        // Text without a number gives code 0, which together with a name counts as a present
        // authority.
        authority.code = StringToInt(text, 0);
        break;
    case method_field::method_authority_name:
        method.authority.name = text;
        break;
    case method_field::method_authority_code:
        method.authority.code = StringToInt(text, 0);
        break;
    case method_field::length_unit_name:
        length_unit.name = text;
        break;
    case method_field::length_unit_factor:
        set_unit_factor(length_unit, text);
        break;
    case method_field::angle_unit_name:
        angle_unit.name = text;
        break;
    case method_field::angle_unit_factor:
        set_unit_factor(angle_unit, text);
        break;
    case method_field::scale_unit_name:
        scale_unit.name = text;
        break;
    case method_field::scale_unit_factor:
        set_unit_factor(scale_unit, text);
        break;
    }
}

// Both ids of a pair give one answer: a name without its code, or a factor without its name,
// leaves both empty.
std::optional<bool> geodetic_method_item::method_field_has_value(method_field field) const
{
    switch (field)
    {
    case method_field::authority_name:
    case method_field::authority_code:
        return authority_has_value(authority);
    case method_field::method_authority_name:
    case method_field::method_authority_code:
        return authority_has_value(method.authority);
    case method_field::length_unit_name:
    case method_field::length_unit_factor:
        return unit_has_value(length_unit);
    case method_field::angle_unit_name:
    case method_field::angle_unit_factor:
        return unit_has_value(angle_unit);
    case method_field::scale_unit_name:
    case method_field::scale_unit_factor:
        return unit_has_value(scale_unit);
    default:
        return std::nullopt;
    }
}
} // namespace Vek::geo2
