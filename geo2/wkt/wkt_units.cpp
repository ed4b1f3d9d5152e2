/*
 * Reads units and authorities from WKT nodes. A unit is looked up by its authority code first and
 * by its name second, and either hit yields the system's own definition; only when both miss are
 * the node's own name and factor used. The output argument is written only once the node has
 * passed its checks, so a false result leaves the caller's unit unchanged.
 */
#include "geo2/wkt/wkt_units.h"

#include "core/text/StringFunctions.h"
#include "core/text/TextCharacters.h"
#include "geo2/wkt/wkt_keywords.h"

#include <array>
#include <optional>

namespace Vek::geo2::wkt
{
namespace
{
// Holds a function rather than a finished unit, so the table can be constexpr and a unit is built
// only when its code is found.
struct coded_unit
{
    int32_t code;
    unit_of_measure (*make)();
};

// 9122 is the degree as WKT texts of other systems write it; the system's degree is 9102.
constexpr std::array<coded_unit, 19> units_by_code{{
    {1028, unit_of_measure_part_per_billion},
    {1031, unit_of_measure_milliarcsecond},
    {1033, unit_of_measure_unknown},
    {9001, unit_of_measure_meter},
    {9002, unit_of_measure_foot},
    {9003, unit_of_measure_us_survey_foot},
    {9014, unit_of_measure_fathom},
    {9030, unit_of_measure_nautical_mile},
    {9096, unit_of_measure_yard},
    {9098, unit_of_measure_link},
    {9101, unit_of_measure_radian},
    {9102, unit_of_measure_degree},
    {9122, unit_of_measure_degree},
    {9103, unit_of_measure_arcminute},
    {9104, unit_of_measure_arcsecond},
    {9105, unit_of_measure_grad},
    {9109, unit_of_measure_microradian},
    {9201, unit_of_measure_unity},
    {9202, unit_of_measure_part_per_million},
}};

bool same(const std::string& a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

std::optional<unit_of_measure> unit_by_code(int32_t code)
{
    // A linear search, because the table is not sorted: 9122 stands before 9103.
    for (const auto& entry : units_by_code)
        if (entry.code == code)
            return entry.make();
    return std::nullopt;
}

std::optional<unit_of_measure> unit_by_name(const std::string& name)
{
    if (same(name, "Meters") || same(name, "metres"))
        return unit_of_measure_meter();
    // Must come before the search for "feet" below, which this name also contains and which would
    // make it the ordinary foot.
    if (same(name, "US Survey Feet"))
        return unit_of_measure_us_survey_foot();
    // The only test that accepts part of a name: "International Feet" becomes the foot, while
    // "degrees" must match as a whole, apart from case.
    if (ToLower(name).find("feet") != std::string::npos)
        return unit_of_measure_foot();
    if (same(name, "degrees"))
        return unit_of_measure_degree();
    if (same(name, "seconds"))
        return unit_of_measure_arcsecond();
    if (same(name, "radians"))
        return unit_of_measure_radian();
    return std::nullopt;
}
} // namespace

bool read_wkt_authority(const const_wkt_object_interface& node, authority& value)
{
    if (!node.is_keyword(kw_authority) || node.value_count() != 2)
        return false;
    value.name = node.value(0);
    value.code = node.int_value(1);
    return true;
}

bool read_wkt_unit(const const_wkt_object_interface& element, unit_of_measure& unit)
{
    const const_wkt_object_interface* node = &element;
    // A container without values stands for its first child, so a parsed text can be passed in
    // without unwrapping; later children are not looked at.
    if (node->is_container() && node->value_count() == 0 && node->first_child())
        node = node->first_child();
    if (!node->is_keyword(kw_unit))
        return false;
    std::optional<authority> given;
    if (const auto* authority_node = node->child(kw_authority))
    {
        authority read;
        // A malformed authority leaves given empty, and the unit is then treated as if it had
        // none.
        if (read_wkt_authority(*authority_node, read))
            given = read;
    }
    // Only the code counts: whoever wrote the authority's name, a known code means that unit.
    std::optional<unit_of_measure> known = given ? unit_by_code(given->code) : std::nullopt;
    // Reached with no authority or with a code outside the table, so a "metres" unit with an
    // unlisted code still becomes the meter.
    if (!known)
        known = unit_by_name(node->name());
    if (known)
    {
        unit = *known;
        return true;
    }
    // An unknown unit needs at least a name and a factor, as in UNIT["Rod",5.0292].
    if (node->value_count() < 2)
        return false;
    // Fields are set one by one, not by replacing the unit, so what the caller preset in the
    // others survives.
    unit.name = node->value(0);
    unit.set_factor(node->double_value(1));
    if (given)
        unit.authority = *given;
    return true;
}
} // namespace Vek::geo2::wkt
