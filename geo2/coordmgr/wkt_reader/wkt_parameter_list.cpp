/*
 * Turns the PARAMETER children of a WKT node into records that callers look up by name and convert
 * to the unit they need. read_parameter_list reads each child under a normalised name, drops those
 * without usable content and puts the rest through the scale-factor check, keeping the first
 * failure's name in the list. Values stay text until number or value_in converts them. The other
 * functions are stateless helpers for number text, data masks, child lookup and areas.
 */
#include "geo2/coordmgr/wkt_reader/wkt_parameter_list.h"

#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vek::geo2::wkt
{
bool unit_is_valid(const unit_of_measure& unit)
{
    return unit.factor > unit_tolerance && !unit.name.empty();
}

std::string normalised_name(const std::string& text)
{
    std::string name = ToLower(text);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

double wkt_parameter::number() const
{
    return StringToDouble(value, 0.0);
}

double wkt_parameter::value_in(const unit_of_measure& target) const
{
    // Dividing the two factors converts the value: 100 with factor 0.3048 into a target of factor
    // 1 gives 30.48. A default record's unit has no name, so its number passes through unchanged.
    // The target's factor must not be zero.
    return unit_is_valid(unit) ? number() * unit.factor / target.factor : number();
}

wkt_parameter_list::const_iterator wkt_parameter_list::find(const std::string& name) const
{
    // Only case is folded here, while read_parameter_list also replaces blanks, so ask for
    // "scale_factor", not "scale factor".
    const std::string wanted = ToLower(name);
    return std::find_if(records.begin(), records.end(),
                        [&](const wkt_parameter& r) { return r.name == wanted; });
}

bool wkt_parameter_list::get(const std::string& name, wkt_parameter& out) const
{
    const auto found = find(name);
    if (found == end())
        return false;
    out = *found;
    return true;
}

wkt_parameter wkt_parameter_list::get_or_empty(const std::string& name) const
{
    const auto found = find(name);
    return found == end() ? wkt_parameter() : *found;
}

wkt_parameter read_parameter(const wkt_object& node, bool normalise)
{
    wkt_parameter record;
    if (node.value_count() > 0)
        record.name = normalise ? normalised_name(node.value(0)) : node.value(0);
    if (node.value_count() > 1)
        record.value = node.value(1);
    if (const wkt_object* unit = node.child(kw_unit))
        read_wkt_unit(*unit, record.unit);
    return record;
}

bool normalise_scale_factor(wkt_parameter& record)
{
    if (record.name != param_scale_factor || !unit_is_valid(record.unit) ||
        !record.unit.is_equivalent(unit_of_measure_unity()))
        return true;
    // The whole text must be a number: a scale that half reads would silently distort every point.
    double x = 0.0;
    const char* first = record.value.data();
    const char* last = first + record.value.size();
    const auto [end, error] = std::from_chars(first, last, x);
    // Parsing stops at the first unusable character, so "0.9996x" fails on end != last. "inf" and
    // "nan" do parse, which is why the finite test is needed. Empty text fails too.
    if (error != std::errc() || end != last || !std::isfinite(x))
        return false;
    if (std::abs(x) <= std::numeric_limits<double>::epsilon())
        record.value = number_text(1.0, -1, 0);
    return true;
}

wkt_parameter_list read_parameter_list(const wkt_object& node)
{
    wkt_parameter_list list;
    for (const wkt_object& child : node.children())
    {
        if (!child.is_keyword(kw_parameter))
            continue;
        wkt_parameter record = read_parameter(child, true);
        if (record.name.empty() || (record.value.empty() && !unit_is_valid(record.unit)))
            continue;
        // The check stands first in the condition because it also rewrites a zero scale, which
        // must still happen after an earlier record has failed. A failing record stays in the
        // list.
        if (!normalise_scale_factor(record) && list.unreadable.empty())
            list.unreadable = record.name;
        list.push_back(record);
    }
    return list;
}

bool number_text_overflows(const std::string& text)
{
    // strtod sets errno but does not clear it. ERANGE can also mean underflow, so the infinite
    // result tells 1e400 from 1e-400.
    errno = 0;
    const double x = std::strtod(text.c_str(), nullptr);
    return errno == ERANGE && std::isinf(x);
}

double effective_data_mask(double written)
{
    // The bound keeps the cast within int64_t; NaN fails it and returns as written. The cast drops
    // the fraction, so 0.4 counts as 0.
    if (std::abs(written) < 1e9)
    {
        const auto whole = static_cast<int64_t>(written);
        if (whole == 0 || whole == 9999 || whole == 999999)
            return current_grid_settings().grid_mask_value;
    }
    return written;
}

int32_t find_child_index(const wkt_object& node, const std::string& keyword, size_t start)
{
    for (size_t i = start; i < node.child_count(); ++i)
        if (node.child_at(i)->is_keyword(keyword))
            return static_cast<int32_t>(i);
    return -1;
}

const wkt_object& container_element(const wkt_object& node)
{
    // One level is unwrapped, and the result refers into the given tree, which must outlive it.
    if (node.keyword.empty() && node.value_count() == 0 && node.child_count() > 0)
        return *node.child_at(0);
    return node;
}

bool read_area(const wkt_object& node, area_of_use_degrees& area)
{
    const wkt_object& element = container_element(node);
    const wkt_object* box = element.child(kw_bbox);
    if (!element.is_keyword(kw_area) || box == nullptr)
        return false;
    using Vek::unit::degrees;
    area_of_use_degrees read(element.name(), degrees(box->double_value(0)), degrees(box->double_value(1)),
                             degrees(box->double_value(2)), degrees(box->double_value(3)));
    if (const wkt_object* found = element.find(kw_authority))
        read_wkt_authority(*found, read.authority);
    area = read;
    return true;
}
} // namespace Vek::geo2::wkt
