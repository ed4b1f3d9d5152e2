// A mix-in holding the area of use of a definition item, in radians; each concrete item applies its own
// default ("World").
#pragma once

#include "geo2/items/areas/area_of_use.h"

namespace Vek::geo2
{
class area_item
{
public:
    virtual ~area_item() = default;

    // Keeps a box with east >= west and north >= south; any other, and one with a limit that is not a
    // number, gives way to the default area.
    virtual void validate_area();
    virtual void set_default_area() = 0;

    // Each limit within 100 m on the mean sphere (1.5696105811844187e-05 rad); names are not compared.
    bool same_extent(const area_item& other) const;

    area_of_use_radians area = whole_world_radians();

protected:
    area_item() = default;
    area_item(const area_item&) = default;
    area_item(area_item&&) noexcept = default;
    area_item& operator=(const area_item&) = default;
    area_item& operator=(area_item&&) noexcept = default;

    // "World", EPSG 1262, the whole world: the default area of the concrete items.
    void apply_world_area();
};
} // namespace Vek::geo2
