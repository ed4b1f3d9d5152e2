/*
 * Turns datums, ellipsoids, meridians, units, authorities and areas into WKT nodes, and supplies
 * the number formatting and child-adding helpers that the larger writers build on. A write
 * function fills a node and returns whether it may be used; its text twin hands both to text_of,
 * which gives an empty string on refusal. Optional children such as units and authorities are
 * attached by add helpers, which drop an element whose writer refuses it. Two pieces of writer
 * state steer the result: writing_mode decides where units are spelled out, and options holds the
 * extra decimals and the layout.
 */
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"

#include <algorithm>
#include <cmath>
#include <locale>

namespace Vek::geo2::wkt
{
namespace
{
const std::string unknown_unit_name = "***UNKNOWN NAME***";
const std::string unnamed_area = "Area";
} // namespace

wkt_writer::wkt_writer(int32_t mode) : writing_mode(mode) {}

void wkt_writer::set_extra_decimals(int32_t n)
{
    // A negative count is ignored and the earlier setting stays in force.
    if (n >= 0)
        options.extra_decimals = n;
}

std::string wkt_writer::format_number(double x, int32_t n) const
{
    return n >= 0 ? fixed(x, n) : balanced(x);
}

std::string wkt_writer::upper_case(const std::string& text)
{
    // The temporary locale ends with this statement, but the global locale it copies keeps the
    // facet alive for the call below.
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    std::string upper = text;
    facet.toupper(upper.data(), upper.data() + upper.size());
    return upper;
}

std::string wkt_writer::balanced(double x) const
{
    // Clamping keeps a negative count from reaching the precision policy.
    return format_number_text(x, balanced_precision(std::max(options.extra_decimals, 0)));
}

std::string wkt_writer::fixed(double x, int32_t decimals) const
{
    return format_number_text(x, fixed_precision(decimals));
}

// Ties the number of decimals to the size of the unit. The argument more raises the count for
// quantities that need finer text, so extra_decimals of 2 with more of 3 asks for 5.
std::string wkt_writer::unit_based(double x, const unit_of_measure& unit, int32_t more) const
{
    // A unit without a usable factor has no resolution to match: such values get the balanced style.
    if (!std::isfinite(unit.factor) || unit.factor <= 0.0)
        return balanced(x);
    return format_number_text(x, unit_based_precision(options.extra_decimals + more, unit.kind, unit.factor));
}

// The node arrives by reference and is read in this body, so callers may fill it inside the first
// argument: that call has finished by now, whichever argument is evaluated first.
std::string wkt_writer::text_of(bool written, const wkt_object& node) const
{
    return written ? node.to_string(options.pretty) : std::string();
}

bool wkt_writer::write_datum(const geodetic_datum& datum, const transformation* matrix, wkt_object& out)
{
    out.clear();
    out.keyword = kw_datum;
    out.add_quoted_value(datum.identity.name);
    wkt_object element;
    write_spheroid(datum.ellipsoid, element);
    out.add_child(element);
    // With in_datum set, a plain Helmert matrix becomes a TOWGS84 element. A null matrix is
    // refused, and the datum is then written without a transformation.
    if (write_transformation_params(matrix, true, element))
        out.add_child(element);
    add_authority(datum.identity.authority, out);
    return true;
}

std::string wkt_writer::datum_wkt(const geodetic_datum& datum, const transformation* matrix)
{
    wkt_object node;
    return text_of(write_datum(datum, matrix, node), node);
}

bool wkt_writer::write_spheroid(const datum_ellipsoid& ellipsoid, wkt_object& out)
{
    out.clear();
    out.keyword = kw_spheroid;
    out.add_quoted_value(ellipsoid.name);
    // A sphere has zero flattening, and its inverse is written as 0 instead of dividing by zero. A
    // flattening of 0.0025 gives 400.
    const double inverse = ellipsoid.flattening == 0.0 ? 0.0 : 1.0 / ellipsoid.flattening;
    if (writing_mode == 1)
    {
        // In this mode the axis is expressed in the ellipsoid's own unit, which follows as a
        // child. An axis of 6378137 with a factor of 0.3048 becomes about 20925646.325459. A
        // factor that is zero or negative counts as 1, so the axis stays as stored.
        const double factor = ellipsoid.unit.factor > 0.0 ? ellipsoid.unit.factor : 1.0;
        out.add_unquoted_value(fixed(ellipsoid.semi_major_axis / factor, 6));
        out.add_unquoted_value(fixed(inverse, 10));
        add_unit(ellipsoid.unit, out);
    }
    else
    {
        // Without a unit child the stored axis goes out undivided, so a reader has to know its
        // unit from context.
        out.add_unquoted_value(fixed(ellipsoid.semi_major_axis, 4));
        out.add_unquoted_value(fixed(inverse, 10));
    }
    add_authority(ellipsoid.authority, out);
    return true;
}

std::string wkt_writer::spheroid_wkt(const datum_ellipsoid& ellipsoid)
{
    wkt_object node;
    return text_of(write_spheroid(ellipsoid, node), node);
}

bool wkt_writer::write_prime_meridian(const datum_meridian& meridian, wkt_object& out)
{
    out.clear();
    out.keyword = kw_primem;
    out.add_quoted_value(meridian.name);
    // Dividing by the degree's factor turns the stored longitude into degrees, whatever unit the
    // rest of the system uses.
    out.add_unquoted_value(balanced(meridian.longitude / unit_of_measure_degree().factor));
    add_authority(meridian.authority, out);
    return true;
}

std::string wkt_writer::prime_meridian_wkt(const datum_meridian& meridian)
{
    wkt_object node;
    return text_of(write_prime_meridian(meridian, node), node);
}

bool wkt_writer::write_unit(const unit_of_measure& unit, wkt_object& out)
{
    out.clear();
    // A nameless unit with factor 1 carries no information, so it is refused and add_unit leaves
    // it out. A nameless unit with another factor is still written, under the placeholder name,
    // because its factor matters.
    if (unit.name.empty() && unit.factor == 1.0)
        return false;
    out.keyword = kw_unit;
    // The spelling is changed for this exact name; other unit names pass through as stored.
    if (unit.name == "metre")
        out.add_quoted_value("meter");
    else
        out.add_quoted_value(unit.name.empty() ? unknown_unit_name : unit.name);
    out.add_unquoted_value(fixed(unit.factor, 16));
    add_authority(unit.authority, out);
    return true;
}

std::string wkt_writer::unit_wkt(const unit_of_measure& unit)
{
    wkt_object node;
    return text_of(write_unit(unit, node), node);
}

bool wkt_writer::write_authority(const authority& value, wkt_object& out)
{
    out.clear();
    // Both parts are needed to identify an entry, so a missing name or a code of zero or less
    // yields no element.
    if (value.code <= 0 || value.name.empty())
        return false;
    out.keyword = kw_authority;
    out.add_quoted_value(value.name);
    out.add_quoted_value(std::to_string(value.code));
    return true;
}

std::string wkt_writer::authority_wkt(const authority& value)
{
    wkt_object node;
    return text_of(write_authority(value, node), node);
}

bool wkt_writer::write_area(const area_of_use_degrees& area, wkt_object& out)
{
    out.clear();
    // Equal limits pass, so an area may shrink to a line or a point. A box from west 170 to east
    // -170 is refused, because the limits are compared as plain numbers.
    if (area.east.value() < area.west.value() || area.north.value() < area.south.value())
        return false;
    out.keyword = kw_area;
    out.add_quoted_value(area.name.empty() ? unnamed_area : area.name);
    wkt_object box;
    box.keyword = kw_bbox;
    // The four numbers carry no names, so their order of west, east, south, north is what gives
    // them meaning.
    for (const double limit : {area.west.value(), area.east.value(), area.south.value(), area.north.value()})
        box.add_unquoted_value(balanced(limit));
    out.add_child(box);
    add_authority(area.authority, out);
    return true;
}

std::string wkt_writer::area_wkt(const area_of_use_degrees& area)
{
    wkt_object node;
    return text_of(write_area(area, node), node);
}

void wkt_writer::add_text_parameter(const std::string& name, const std::string& text, wkt_object& node) const
{
    wkt_object parameter;
    parameter.keyword = kw_parameter;
    parameter.add_quoted_value(name);
    parameter.add_quoted_value(text);
    node.add_child(parameter);
}

void wkt_writer::add_number_parameter(const std::string& name, double x, wkt_object& node) const
{
    node.add_child(make_parameter(name, x, balanced_precision(std::max(options.extra_decimals, 0))));
}

void wkt_writer::add_unit_parameter(const std::string& name, double x, const unit_of_measure& unit,
                                    wkt_object& node)
{
    add_parameter_in_unit(name, unit_based(x, unit), unit, true, node);
}

// Differs from add_unit_parameter in asking for three more decimals, since yearly changes are far
// smaller than the values they change.
void wkt_writer::add_rate_parameter(const std::string& name, double x, const unit_of_measure& unit,
                                    wkt_object& node)
{
    add_parameter_in_unit(name, unit_based(x, unit, 3), unit, true, node);
}

// Mode 1 names the unit beside the number. In other modes the number is the same but stands alone.
void wkt_writer::add_unit_parameter_in_mode(const std::string& name, double x, const unit_of_measure& unit,
                                            wkt_object& node)
{
    add_parameter_in_unit(name, unit_based(x, unit), unit, writing_mode == 1, node);
}

// Takes the number as finished text, so the callers choose the precision and this function just
// assembles the node. The unit comes after the value and is omitted if write_unit refuses it.
void wkt_writer::add_parameter_in_unit(const std::string& name, const std::string& number,
                                       const unit_of_measure& unit, bool with_unit, wkt_object& node)
{
    wkt_object parameter;
    parameter.keyword = kw_parameter;
    parameter.add_quoted_value(name);
    parameter.add_unquoted_value(number);
    if (with_unit)
        add_unit(unit, parameter);
    node.add_child(parameter);
}

// Here the unit itself is the value, so the parameter holds a name and a unit child but no number.
void wkt_writer::add_unit_only_parameter(const std::string& name, const unit_of_measure& unit,
                                         wkt_object& node)
{
    wkt_object parameter;
    parameter.keyword = kw_parameter;
    parameter.add_quoted_value(name);
    add_unit(unit, parameter);
    node.add_child(parameter);
}

void wkt_writer::add_accuracy_parameter(double x, const unit_of_measure& unit, wkt_object& node)
{
    // A negative accuracy means that none is known. Zero is a real value and is written.
    if (x < 0.0)
        return;
    wkt_object parameter = make_parameter(param_transformation_accuracy, x,
                                          balanced_precision(std::max(options.extra_decimals, 0)));
    add_unit(unit, parameter);
    node.add_child(parameter);
}

void wkt_writer::add_authority(const authority& value, wkt_object& node)
{
    wkt_object element;
    if (write_authority(value, element))
        node.add_child(element);
}

void wkt_writer::add_unit(const unit_of_measure& unit, wkt_object& node)
{
    wkt_object element;
    if (write_unit(unit, element))
        node.add_child(element);
}

void wkt_writer::add_axis(const std::string& name, const std::string& direction, wkt_object& node)
{
    wkt_object axis;
    axis.keyword = kw_axis;
    axis.add_quoted_value(name);
    axis.add_unquoted_value(direction);
    node.add_child(axis);
}

wkt_object wkt_writer::make_parameter(const std::string& name, double x, const precision& policy)
{
    wkt_object parameter;
    parameter.keyword = kw_parameter;
    parameter.add_quoted_value(name);
    parameter.add_unquoted_value(format_number_text(x, policy));
    return parameter;
}

std::string wkt_writer::number_text_from_text(const std::string& text) const
{
    return balanced(StringToDouble(text, 0.0));
}

unit_of_measure wkt_writer::unit_or_default(const unit_of_measure& unit, const unit_of_measure& fallback)
{
    // A unit counts as given when it has a name and a factor above the tolerance; otherwise the
    // whole fallback is returned, never a mix of the two.
    return !unit.name.empty() && unit.factor > unit_tolerance ? unit : fallback;
}

unit_of_measure wkt_writer::resolve_unit(const unit_of_measure& unit, int32_t kind)
{
    return resolve_unit_of_measure(unit, kind);
}
} // namespace Vek::geo2::wkt
