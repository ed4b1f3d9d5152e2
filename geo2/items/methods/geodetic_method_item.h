// The base of every item that stands for a computation method (a datum transformation, a map projection, a
// local grid): a named, coded item with a status, the method it follows, the three units of its parameters
// and its area of use.
#pragma once

#include "geo2/items/bases/area_item.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/items/methods/method_item.h"
#include "geo2/items/methods/method_units_item.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vek::geo2
{
// The fields every method item addresses through a parameter id of its own list.
enum class method_field : int32_t
{
    name,
    status,
    authority_name,
    authority_code,
    method_authority_name,
    method_authority_code,
    length_unit_name,
    length_unit_factor,
    angle_unit_name,
    angle_unit_factor,
    scale_unit_name,
    scale_unit_factor
};

// The shared field of an id of an item's own list, whose first six ids are those of the shared fields and
// which numbers the six unit ids consecutively from length_unit_name.
template <class ID> std::optional<method_field> shared_method_field(ID id)
{
    const auto index = static_cast<int32_t>(id);
    if (id <= ID::method_authority_code)
        return static_cast<method_field>(index);
    if (id >= ID::length_unit_name && id <= ID::scale_unit_factor)
        return static_cast<method_field>(index - static_cast<int32_t>(ID::length_unit_name) +
                                         static_cast<int32_t>(method_field::length_unit_name));
    return std::nullopt;
}

class geodetic_method_item : public authorized_status_item,
                             public method_item,
                             public method_units_item,
                             public area_item
{
public:
    // The three units start unnamed, with factor 1 and no kind: the concrete method sets its own.
    explicit geodetic_method_item(std::string name_text = {});
    geodetic_method_item(const geodetic_method_item&) = default;
    geodetic_method_item(geodetic_method_item&&) noexcept = default;
    // A unit's kind is overwritten only by a known kind.
    geodetic_method_item& operator=(const geodetic_method_item&) = default;
    geodetic_method_item& operator=(geodetic_method_item&&) noexcept = default;

    // The common item values, the method, the units by equivalence and the area: where the equality of
    // every method item starts.
    bool same_method_fields(const geodetic_method_item& other) const;

    // Integers in decimal, unit factors with 15 decimals.
    std::string method_field_text(method_field field) const;
    // A unit factor that does not parse or is 0 leaves the factor as it is.
    void set_method_field_text(method_field field, const std::string& text);
    // Authorities with a name and a code, units with a name and a usable factor; no answer for the name
    // and the status, whose answer is the owner's.
    std::optional<bool> method_field_has_value(method_field field) const;
};
} // namespace Vek::geo2
