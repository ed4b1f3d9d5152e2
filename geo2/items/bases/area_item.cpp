#include "geo2/items/bases/area_item.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr double extent_tolerance = 1.5696105811844187e-05;

// The other area's limits pass through degrees, as they do when an area is written and read back.
bool same_limit(Vek::unit::radians a, Vek::unit::radians b)
{
    const Vek::unit::radians through_degrees{Vek::unit::degrees(b)};
    return std::fabs(a.value() - through_degrees.value()) < extent_tolerance;
}
} // namespace

void area_item::validate_area()
{
    // NaN fails both comparisons.
    if (area.east >= area.west && area.north >= area.south)
        return;
    set_default_area();
}

bool area_item::same_extent(const area_item& other) const
{
    return same_limit(area.west, other.area.west) && same_limit(area.south, other.area.south) &&
           same_limit(area.east, other.area.east) && same_limit(area.north, other.area.north);
}

void area_item::apply_world_area()
{
    area = whole_world_radians();
    area.name = "World";
    area.alias.clear();
    area.authority = authority("EPSG", 1262);
    validate_area();
}
} // namespace Vek::geo2
