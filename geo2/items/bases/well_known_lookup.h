// The making and the look-ups the predefined ellipsoids, meridians and spheres share: by authority code
// and by a name the text contains.
#pragma once

#include "core/text/StringFunctions.h"
#include "geo2/items/units/unit_of_measure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vek::geo2
{
// An item made from its name and defining value, then given its unit (by the replacing rule, validated)
// and its authority.
template <class item, class value_type>
item make_well_known(const char* name, value_type value, const unit_of_measure& unit,
                     const char* authority_name, int32_t code)
{
    item result(name, value);
    result.unit = unit;
    result.validate_unit();
    result.authority = authority(authority_name, code);
    return result;
}

template <class item>
std::optional<item> find_well_known_by_code(const std::vector<item>& items, int32_t code)
{
    for (const item& candidate : items)
        if (candidate.authority.code == code)
            return candidate;
    return std::nullopt;
}

template <class item>
std::optional<item> find_well_known_in_text(const std::vector<item>& items, const std::string& text)
{
    for (const item& candidate : items)
        if (StringContains(text, candidate.name, true))
            return candidate;
    return std::nullopt;
}

// Whether a datum or ellipsoid name stands for WGS 84 (both words, anywhere, ignoring case).
inline bool names_wgs84(const std::string& text)
{
    return StringContainsList(text, {"WGS", "84"}, true, true);
}

// Whether it stands for GRS 1980: its own words or an ITRF name.
inline bool names_grs80(const std::string& text)
{
    return StringContainsList(text, {"GRS", "80"}, true, true) || StringContains(text, "ITRF", true);
}
} // namespace Vek::geo2
