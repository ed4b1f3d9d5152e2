// The common base of the geodetic definition items (ellipsoids, meridians, datums, spheres, projection and
// transformation definitions): name, status, authority, unit and area of use.
#pragma once

#include "geo2/items/bases/area_item.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/items/bases/unit_item.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vek::geo2
{
// Texts of parameter_text for a code no item answers.
inline constexpr const char* unknown_parameter_text = "unknown parameter";

class geodetic_item : public authorized_status_item, public unit_item, public area_item
{
public:
    explicit geodetic_item(std::string name_text = {}) : authorized_status_item(std::move(name_text)) {}
    geodetic_item(const geodetic_item&) = default;
    geodetic_item(geodetic_item&&) noexcept = default;
    geodetic_item& operator=(const geodetic_item&) = default;
    geodetic_item& operator=(geodetic_item&&) noexcept = default;

protected:
    // The parameter texts every item shares: 2 authority name, 3 authority code, 14 unit name, 15 unit
    // factor; nothing for another code.
    std::optional<std::string> common_parameter_text(uint32_t code) const;
};
} // namespace Vek::geo2
