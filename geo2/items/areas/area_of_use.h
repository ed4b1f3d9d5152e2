// The geographic box in which a definition is valid: a named, authority-coded item with four limits in
// radians, in degrees or as plain numbers.
#pragma once

#include "geo2/items/bases/item_bases.h"
#include "geo2/items/units/angle_quantity.h"

#include <numbers>
#include <string>
#include <type_traits>

namespace Vek::geo2
{
template <class T> class area_of_use : public authorized_alias_item
{
public:
    area_of_use() = default;
    // The limits come west, east, south, north and are stored west, south, east, north.
    area_of_use(T west_limit, T east_limit, T south_limit, T north_limit)
        : west(west_limit), south(south_limit), east(east_limit), north(north_limit)
    {
    }
    area_of_use(std::string name_text, T west_limit, T east_limit, T south_limit, T north_limit)
        : authorized_alias_item(std::move(name_text), {}), west(west_limit), south(south_limit),
          east(east_limit), north(north_limit)
    {
    }
    area_of_use(const area_of_use&) = default;
    area_of_use(area_of_use&&) noexcept = default;
    area_of_use& operator=(const area_of_use&) = default;
    area_of_use& operator=(area_of_use&&) noexcept = default;

    // Limits included, longitudes not wrapped.
    bool contains(T longitude, T latitude) const
    {
        return west <= longitude && longitude <= east && south <= latitude && latitude <= north;
    }

    // The area in degrees with the same name and its limits times x, as plain numbers without alias or
    // authority.
    area_of_use<double> scaled(double x) const requires std::is_same_v<T, Vek::unit::degrees>
    {
        return area_of_use<double>(name, west.value() * x, east.value() * x, south.value() * x,
                                   north.value() * x);
    }

    T west{};
    T south{};
    T east{};
    T north{};
};

using area_of_use_radians = area_of_use<Vek::unit::radians>;
using area_of_use_degrees = area_of_use<Vek::unit::degrees>;
using area_of_use_numbers = area_of_use<double>;

// The unnamed whole world.
inline area_of_use_radians whole_world_radians()
{
    using Vek::unit::radians;
    constexpr double pi = std::numbers::pi;
    return area_of_use_radians(radians(-pi), radians(pi), radians(-pi / 2), radians(pi / 2));
}

} // namespace Vek::geo2
