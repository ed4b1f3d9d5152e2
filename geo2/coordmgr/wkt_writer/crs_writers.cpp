/*
 * Turns a coordinate_manager's set-up into a tree of WKT elements. write_crs prepares the manager
 * and writes the system datum, then the other datums, transformations and metadata;
 * write_datum_system has write_system_element choose a geographic, projected or compound element
 * and may wrap it in a fitted one. The write functions fill a wkt_object and report success, and
 * their text counterparts pass both to text_of. They share the writer's metadata and writing_mode,
 * and names made up on the way are stored in the manager, so writing can change it.
 */
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"

#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/transverse_mercator.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"

#include <array>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <typeinfo>

namespace Vek::geo2::wkt
{
namespace
{
// The spacing of doubles just above 1.0, so a scale passes as 1 only when it is 1.0 or a double
// right next to it.
constexpr double zero_tolerance = 2.220446049250313e-16;
// Bits of a request's kinds, tested with &: 6 asks for both geographic and projected.
constexpr coordinate_type_t geographic_kind = 2;
constexpr coordinate_type_t projected_kind = 4;

// Compares the dynamic type itself, so a class derived from T does not match, as it would with
// dynamic_cast. The rules for one method therefore do not leak into its subclasses.
template <class T> bool is_exactly(const map_projection& map)
{
    return typeid(map) == typeid(T);
}

bool is_mercator_variant(const map_projection& map, int32_t variant)
{
    return is_exactly<mercator>(map) && map.variant == variant;
}

// The map projection's parameter ids, with the name and kind of unit each is written under.
enum class parameter_kind
{
    none,
    angle,
    length,
    scale
};

// How one parameter is written. negated flips the sign of the written value, and skipped marks a
// known parameter that this projection leaves out.
struct parameter_rule
{
    // Null for an id without a rule; write_projection_parameter then writes nothing.
    const std::string* name = nullptr;
    parameter_kind kind = parameter_kind::none;
    bool negated = false;
    bool skipped = false;
};

// Chooses by the parameter id first and then by the exact projection class, since the same stored
// parameter goes under different names or signs in different methods. value matters for the scale
// factor alone.
parameter_rule rule_of(const map_projection& map, int32_t id, double value)
{
    using id_t = projection_parameter_id_t;
    const bool hotine = is_exactly<hotine_oblique_mercator>(map);
    const bool south_tm = is_exactly<transverse_mercator_south>(map);
    const bool lcc_west = is_exactly<lambert_conic_conformal_1sp_west>(map);
    switch (static_cast<id_t>(id))
    {
    case id_t::latitude_of_origin:
        if (hotine)
            return {&param_latitude_of_center, parameter_kind::angle};
        return {is_mercator_variant(map, 3) ? &param_latitude_of_false_origin : &param_latitude_of_origin,
                parameter_kind::angle};
    case id_t::longitude_of_origin:
        return {hotine ? &param_longitude_of_center : &param_central_meridian, parameter_kind::angle};
    case id_t::false_easting:
        // The west-oriented conic flips only the easting, the south-oriented transverse Mercator
        // both easting and northing. For the latter, a stored 5000 is written as -5000 in each.
        return {&param_false_easting, parameter_kind::length, lcc_west || south_tm};
    case id_t::false_northing:
        return {&param_false_northing, parameter_kind::length, south_tm};
    case id_t::scale_factor:
    {
        const bool unit_scale = std::fabs(value - 1.0) <= zero_tolerance;
        // Mercator writes its scale in variant 1 only, whatever the value. The azimuthal
        // equal-area and two-parallel conic methods drop it just when it is 1: a scale of 1.0 is
        // left out, 0.9996 is written.
        const bool skipped = (is_exactly<mercator>(map) && map.variant != 1) ||
                             (unit_scale && (is_exactly<lambert_azimuthal_equal_area>(map) ||
                                             is_exactly<lambert_conic_conformal_2sp>(map)));
        return {&param_scale_factor, parameter_kind::scale, false, skipped};
    }
    case id_t::standard_parallel_1:
        // The single-parallel forms are described by latitude of origin and scale, so a first
        // standard parallel held by the map is not written for them.
        return {&param_standard_parallel_1, parameter_kind::angle, false,
                is_mercator_variant(map, 1) || is_exactly<lambert_conic_conformal_1sp>(map) || lcc_west};
    case id_t::standard_parallel_2:
        return {&param_standard_parallel_2, parameter_kind::angle};
    case id_t::azimuth:
        return {&param_azimuth, parameter_kind::angle};
    case id_t::rectified_grid_angle:
        return {&param_rectified_grid_angle, parameter_kind::angle};
    case id_t::spare_angle:
        return {&param_zone_width, parameter_kind::angle};
    case id_t::radius_of_auxiliary_sphere:
        return {&param_radius_of_auxiliary_sphere, parameter_kind::length};
    case id_t::origin_height:
        return {&param_vertical_offset, parameter_kind::length};
    case id_t::spare_length:
        return {&param_accuracy, parameter_kind::length};
    default:
        return {};
    }
}

// The local time as the metadata stamps it: "2024-Mar-05T134501".
std::string local_timestamp()
{
    // Fixed English names, because strftime's month names would follow the process locale and
    // change the stamp.
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give 2024 and "Mar". The result has
    // 18 characters for a four-digit year, well within the buffer.
    std::snprintf(text, sizeof text, "%04d-%s-%02dT%02d%02d%02d", local.tm_year + 1900,
                  months.at(local.tm_mon), local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// A copy of the datum whose angular unit is the set-up's, so its "UNIT" follows the set-up.
geodetic_datum in_setup_unit(const coordinate_manager& manager, const geodetic_datum& datum)
{
    geodetic_datum copy = datum;
    copy.unit = resolve_unit_of_measure(manager.angular_unit, unit_kind::angle);
    return copy;
}
} // namespace

// Writes either one element with the matrix to the reference datum embedded, or the full list of
// datums and transformations. On false, out may still hold some elements, so the result has to be
// checked before the tree is used.
bool wkt_writer::write_crs(coordinate_manager& manager, wkt_object& out, bool towgs84)
{
    out.clear();
    // What writing a set-up does to the metadata (its name taken from the set-up, the epoch of a
    // time-dependent transformation) must not reach the next set-up written.
    const item_metadata given = metadata;
    // prepare() is judged by its effect: the state is asked again below, and a manager still
    // unprepared ends the call.
    if (!manager.is_prepared())
        manager.prepare();
    const geodetic_datum* system = manager.system_datum();
    if (!manager.is_prepared() || system == nullptr)
        return false;
    const geodetic_datum system_copy = *system;

    bool result = true;
    // Null when towgs84 is off and also when the manager yields no matrix; both cases fall through
    // to the full list.
    const std::unique_ptr<transformation_matrix> matrix =
        towgs84 ? manager.matrix_to_reference_datum() : nullptr;
    // The element is written straight into out here, whereas the full list collects its elements
    // as children of out.
    if (matrix)
        result = write_datum_system(manager, system_copy, matrix.get(), out, false);
    else
    {
        const int32_t s = manager.system_datum_index();
        const auto n = static_cast<int32_t>(manager.geodetic_datums().size());
        // The system datum comes first because a reader of the text meets it first; the rest keep
        // the manager's order. With s = 2 and n = 4 the order is 2, 0, 1, 3; with s = -1 it is 0,
        // 1, 2, 3.
        std::vector<int32_t> order;
        if (s >= 0 && s < n)
            order.push_back(s);
        for (int32_t i = 0; i < n; ++i)
            if (i != s)
                order.push_back(i);
        for (const int32_t i : order)
        {
            const geodetic_datum* datum = manager.geodetic_datum_at(i);
            if (datum == nullptr)
                continue;
            const geodetic_datum copy = *datum;
            wkt_object node;
            // i != s is the nested flag, so the fitted wrapper of a local grid can go around the
            // system's element but not around the others. Another datum that cannot be written is
            // left out without failing the whole.
            if (write_datum_system(manager, copy, nullptr, node, i != s))
                out.add_child(node);
            else if (i == s)
            {
                // Without the system's own element the text would not describe the set-up at all.
                result = false;
            }
        }
        for (const transformation_definition& definition : manager.transformation_definitions())
        {
            wkt_object node;
            // A transformation that cannot be written is dropped and the result stays as it was.
            if (write_transform(manager, definition, node))
                out.add_child(node);
        }
        if (const vertical_datum* vertical = manager.vertical_datum_by_code(s))
        {
            wkt_object node;
            if (write_vertical_transform(*vertical, manager, node))
                out.add_child(node);
        }
    }
    // A non-empty name switches metadata on; its text is then replaced by the set-up's name or,
    // failing that, the system datum's. write_metadata still refuses a record whose version is 0.
    if (!metadata.name.empty())
    {
        metadata.name = !manager.name.empty() ? manager.name : system_copy.name;
        wkt_object node;
        if (write_metadata(metadata, node))
            out.add_child(node);
    }
    // The early return above needs no such restore, since metadata is still unchanged there.
    metadata = given;
    return result;
}

std::string wkt_writer::crs_wkt(coordinate_manager& manager, bool towgs84)
{
    wkt_object node;
    return text_of(write_crs(manager, node, towgs84), node);
}

// Appends to out without clearing it. The system is built in a separate node first, so a failure
// adds nothing.
bool wkt_writer::write_first_crs(transform_manager& managers, wkt_object& out)
{
    coordinate_manager* first = managers.coordinate_manager_at(0);
    if (first == nullptr)
        return false;
    wkt_object node;
    if (!write_crs(*first, node, false))
        return false;
    out.add_child(node);
    return true;
}

std::string wkt_writer::first_crs_wkt(transform_manager& managers)
{
    wkt_object node;
    return text_of(write_first_crs(managers, node), node);
}

// Projection and vertical datum decide the element: both give a compound projected system, a
// projection alone a projected one, a vertical datum alone a compound geographic one, neither a
// plain geographic one.
bool wkt_writer::write_system_element(coordinate_manager& manager, const geodetic_datum& datum,
                                      const transformation* matrix, wkt_object& out)
{
    // The name is the link to the manager's other parts. A datum the manager does not know gets a
    // negative index, hence no projection or vertical datum, and is written as plain geographic.
    const int32_t index = manager.geodetic_datum_index(datum.name);
    const geo2::projection* projection = index >= 0 ? manager.projection_of_datum(index) : nullptr;
    const vertical_datum* vertical = index >= 0 ? manager.vertical_datum_by_code(index) : nullptr;
    const geodetic_datum copy = in_setup_unit(manager, datum);
    if (projection != nullptr && projection->map() != nullptr)
    {
        // The manager's component names may be stored while writing: work on copies of what it holds.
        const geo2::projection held = *projection;
        if (vertical != nullptr)
        {
            const vertical_datum vertical_copy = *vertical;
            return write_compound_projected_crs(manager, vertical_copy, held, copy, matrix, out);
        }
        return write_projected_crs(manager, held, copy, matrix, out, true);
    }
    if (vertical != nullptr)
    {
        const vertical_datum vertical_copy = *vertical;
        return write_compound_geographic_crs(manager, vertical_copy, copy, matrix, out);
    }
    return write_geographic_crs(copy, matrix, out, true);
}

// Builds the element apart and then either hands it over as it is or makes it the base of a fitted
// system. The wrapper needs a held grid and a datum that is not nested. On a failed element out is
// left empty.
bool wkt_writer::write_datum_system(coordinate_manager& manager, const geodetic_datum& datum,
                                    const transformation* matrix, wkt_object& out, bool nested)
{
    wkt_object element;
    if (!write_system_element(manager, datum, matrix, element))
    {
        out.clear();
        return false;
    }
    const engineering_datum& engineering = manager.engineering;
    if (engineering.held_grid() == nullptr || nested)
    {
        out = element;
        return true;
    }
    // write_fitted_crs may store a generated grid name in the manager that engineering refers
    // into.
    const engineering_datum engineering_copy = engineering;
    return write_fitted_crs(manager, engineering_copy, element, out);
}

std::string wkt_writer::datum_system_wkt(coordinate_manager& manager, const geodetic_datum& datum,
                                         const transformation* matrix)
{
    wkt_object node;
    return text_of(write_datum_system(manager, datum, matrix, node, false), node);
}

// Writes one named datum in the kinds asked for. The system datum can be written whole, projected
// or geographic; another datum needs the geographic bit and is written as nested. A refusal before
// a writer is called leaves out as it was.
bool wkt_writer::write_datum_crs(const datum_crs_request& request)
{
    if (request.manager == nullptr || request.out == nullptr)
        return false;
    coordinate_manager& manager = *request.manager;
    wkt_object& out = *request.out;
    const geodetic_datum* system = manager.system_datum();
    if (system != nullptr && request.datum_name == system->name)
    {
        const geodetic_datum* found = manager.find_geodetic_datum(request.datum_name);
        if (found == nullptr)
            return false;
        const geodetic_datum copy = in_setup_unit(manager, *found);
        // Asking for exactly the kinds on hand, compared in the low eight bits, gives the whole
        // system with its vertical and fitted parts. Any other mix is cut down below.
        if (request.kinds == (manager.available_kinds(0) & 0xFF))
            return write_datum_system(manager, copy, nullptr, out, false);
        // Projected is tested before geographic, so a request of 6 that differs from the available
        // kinds gives the projected system, which contains the geographic one anyway.
        if (request.kinds & projected_kind)
        {
            const geo2::projection* projection = manager.projection_of_datum(manager.system_datum_index());
            if (projection == nullptr || projection->map() == nullptr)
                return false;
            const geo2::projection held = *projection;
            return write_projected_crs(manager, held, copy, nullptr, out, true);
        }
        if (request.kinds & geographic_kind)
            return write_geographic_crs(copy, nullptr, out, true);
        return false;
    }
    if (!(request.kinds & geographic_kind))
        return false;
    const geodetic_datum* found = manager.find_geodetic_datum(request.datum_name);
    if (found == nullptr)
        return false;
    const geodetic_datum copy = *found;
    return write_datum_system(manager, copy, nullptr, out, true);
}

// Without full, only the name and authority are written, enough to refer to the system. With full,
// datum, prime meridian and unit go between them; a part its writer refuses is left out and the
// result is still true. The matrix is passed on to the datum element.
bool wkt_writer::write_geographic_crs(const geodetic_datum& datum, const transformation* matrix,
                                      wkt_object& out, bool full)
{
    out.clear();
    out.keyword = kw_geogcs;
    out.add_quoted_value(datum.name);
    if (full)
    {
        wkt_object element;
        if (write_datum(datum, matrix, element))
            out.add_child(element);
        if (write_prime_meridian(datum.prime_meridian, element))
            out.add_child(element);
        add_unit(datum.unit, out);
    }
    add_authority(datum.authority, out);
    return true;
}

std::string wkt_writer::geographic_crs_wkt(const geodetic_datum& datum, const transformation* matrix)
{
    wkt_object node;
    return text_of(write_geographic_crs(datum, matrix, node, true), node);
}

// Writes name, base geographic system, projection with parameters, grid shift, unit and authority,
// in that order. Without full it stops after the name and, unlike the geographic writer, adds no
// authority. The one failure is a projection without a map.
bool wkt_writer::write_projected_crs(coordinate_manager& manager, const geo2::projection& projection,
                                     const geodetic_datum& datum, const transformation* matrix,
                                     wkt_object& out, bool full)
{
    out.clear();
    const map_projection* map = projection.map();
    if (map == nullptr)
        return false;
    std::string name = manager.component_name(component::projection, true);
    if (name.empty())
    {
        // A projection made in code may have no name of its own: its method names it then.
        name = datum.name + " / " + (map->name.empty() ? map->stored_method_name() : map->name);
        // Stored so that later writing finds the same name. A datum "A" with an unnamed map whose
        // method is "M" gives "A / M".
        manager.set_component_name(component::projection, name);
    }
    out.keyword = kw_projcs;
    out.add_quoted_value(name);
    if (full)
    {
        wkt_object element;
        if (write_geographic_crs(datum, matrix, element, true))
            out.add_child(element);
        // Appends its nodes directly to out, so there is no element to add afterwards.
        write_projection(*map, out, true);
        if (const shift_grid* grid = projection.grid_shift())
            if (write_grid_shift(*grid, element))
                out.add_child(element);
        add_unit(manager.resolved_length_unit(), out);
        add_authority(projection.authority, out);
    }
    return true;
}

std::string wkt_writer::projected_crs_wkt(coordinate_manager& manager, const geo2::projection& projection,
                                          const geodetic_datum& datum, const transformation* matrix,
                                          bool full)
{
    wkt_object node;
    return text_of(write_projected_crs(manager, projection, datum, matrix, node, full), node);
}

// Appends to out and does not clear it, because write_projected_crs calls it in the middle of its
// element. Without full only the parameters are added. The result is true even when the map has
// none.
bool wkt_writer::write_projection(const map_projection& map, wkt_object& out, bool full)
{
    if (full)
    {
        if (writing_mode == 1)
        {
            wkt_object named;
            named.keyword = kw_projection_name;
            named.add_quoted_value(map.name);
            add_authority(map.authority, named);
            out.add_child(named);
        }
        wkt_object method;
        method.keyword = kw_projection;
        method.add_quoted_value(map.stored_method_name());
        add_authority(map.method_authority(), method);
        out.add_child(method);
    }
    std::vector<projection_parameter_value> parameters;
    projection_parameter_values(map, parameters);
    // Results are ignored because a skipped parameter is a normal outcome. The order is that of
    // the parameter ids.
    for (const projection_parameter_value& parameter : parameters)
        write_projection_parameter(map, parameter, out);
    return true;
}

std::string wkt_writer::projection_wkt(const map_projection& map, bool full)
{
    wkt_object node;
    return text_of(write_projection(map, node, full), node);
}

// Finds the rule for the id, picks the unit by kind and converts the stored value into it. False
// means that nothing was added to out.
bool wkt_writer::write_projection_parameter(const map_projection& map,
                                            const projection_parameter_value& parameter, wkt_object& out)
{
    const parameter_rule rule = rule_of(map, parameter.first, parameter.second);
    if (rule.name == nullptr || rule.skipped)
        return false;
    unit_of_measure unit;
    switch (rule.kind)
    {
    // Units as the system's own "UNIT" elements write them, so that a text read back writes the same.
    case parameter_kind::angle:
        // The map's angle unit counts only with a usable factor and a name; otherwise degrees are
        // used.
        unit = map.angle_unit.factor > unit_tolerance && !map.angle_unit.name.empty()
                   ? resolve_unit_of_measure(map.angle_unit, unit_kind::angle)
                   : unit_of_measure_degree();
        break;
    case parameter_kind::length:
        unit = resolve_unit_of_measure(map.length_unit, unit_kind::length);
        break;
    default:
        unit = map.scale_unit;
        break;
    }
    double value = parameter.second;
    // Stored values are in base units and are divided by the factor: 3048 in a unit of factor
    // 0.3048 is written as 10000. A factor of practically zero leaves the value undivided, which
    // avoids an infinite result.
    if (unit.factor != 1.0 && std::fabs(unit.factor) > zero_tolerance)
        value /= unit.factor;
    if (rule.negated)
        value = -value;
    add_unit_parameter_in_mode(*rule.name, value, unit, out);
    return true;
}

std::string wkt_writer::projection_parameter_wkt(const map_projection& map,
                                                 const projection_parameter_value& parameter)
{
    wkt_object node;
    return text_of(write_projection_parameter(map, parameter, node), node);
}

// Walks the ids from 0 up to count, which is the end marker and no parameter itself, and keeps
// those the map has. False means an empty list.
bool wkt_writer::projection_parameter_values(const map_projection& map,
                                             std::vector<projection_parameter_value>& list)
{
    list.clear();
    for (int32_t id = 0; id < static_cast<int32_t>(projection_parameter_id_t::count); ++id)
    {
        const auto parameter = static_cast<projection_parameter_id_t>(id);
        if (map.has_value(parameter))
            list.emplace_back(id, map.value(parameter));
    }
    return !list.empty();
}

// With drop_zero, entries with id 0 are left out: ids 0, 3, 5 become 3, 5. The order is kept, and
// false means that nothing remained.
bool wkt_writer::projection_parameter_names(const std::vector<projection_parameter_name>& parameter_set,
                                            std::vector<projection_parameter_name>& list, bool drop_zero)
{
    list.clear();
    for (const projection_parameter_name& entry : parameter_set)
        if (!drop_zero || entry.first != 0)
            list.push_back(entry);
    return !list.empty();
}

bool wkt_writer::write_vertical_crs(const vertical_datum& vertical, wkt_object& out, bool full)
{
    out.clear();
    out.keyword = kw_vert_cs;
    out.add_quoted_value(vertical.name);
    if (full)
    {
        wkt_object datum;
        datum.keyword = kw_vert_datum;
        datum.add_quoted_value(vertical.identity.name);
        datum.add_unquoted_value(vertical_datum_type_2005);
        add_authority(vertical.identity.authority, datum);
        out.add_child(datum);
        // The axis follows the name of the datum's identity, not that of the vertical system. The
        // match is case-sensitive and may lie anywhere in the name; without it the axis is a
        // height pointing up.
        if (vertical.identity.name.find(param_depth) != std::string::npos)
            add_axis(param_depth, axis_down, out);
        else
            add_axis(param_height, axis_up, out);
        add_unit(vertical.unit, out);
    }
    add_authority(vertical.authority, out);
    return true;
}

std::string wkt_writer::vertical_crs_wkt(const vertical_datum& vertical, bool full)
{
    wkt_object node;
    return text_of(write_vertical_crs(vertical, node, full), node);
}

// Joins the horizontal and vertical systems under one name, horizontal first as WKT compound
// systems expect. The authority at the end is the manager's, for the set-up as a whole; the parts
// carry their own.
bool wkt_writer::write_compound_projected_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                              const geo2::projection& projection, const geodetic_datum& datum,
                                              const transformation* matrix, wkt_object& out)
{
    out.clear();
    std::string name = manager.component_name(component::system, true);
    if (name.empty())
    {
        // Made up from the parts: datum "A", projection "B" and vertical "C" give "A / B + C". An
        // empty vertical name leaves "A / B".
        name = datum.name;
        if (projection.map() != nullptr)
            name += " / " + projection.name;
        if (!vertical.name.empty())
            name += " + " + vertical.name;
        manager.set_component_name(component::system, name);
    }
    out.keyword = kw_compd_cs;
    out.add_quoted_value(name);
    wkt_object element;
    // One node serves both parts in turn, which works because each of these writers clears it
    // before filling it.
    if (write_projected_crs(manager, projection, datum, matrix, element, true))
        out.add_child(element);
    if (write_vertical_crs(vertical, element, true))
        out.add_child(element);
    add_authority(manager.authority, out);
    return true;
}

std::string wkt_writer::compound_projected_crs_wkt(coordinate_manager& manager,
                                                   const vertical_datum& vertical,
                                                   const geo2::projection& projection,
                                                   const geodetic_datum& datum, const transformation* matrix)
{
    wkt_object node;
    return text_of(write_compound_projected_crs(manager, vertical, projection, datum, matrix, node), node);
}

// The counterpart for a system without a projection. Its made-up name has two parts, "A + C", and
// is stored in the manager under the same component as the projected form's.
bool wkt_writer::write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                               const geodetic_datum& datum, const transformation* matrix,
                                               wkt_object& out)
{
    out.clear();
    std::string name = manager.component_name(component::system, true);
    if (name.empty())
    {
        name = datum.name + " + " + vertical.name;
        manager.set_component_name(component::system, name);
    }
    out.keyword = kw_compd_cs;
    out.add_quoted_value(name);
    wkt_object element;
    if (write_geographic_crs(datum, matrix, element, true))
        out.add_child(element);
    if (write_vertical_crs(vertical, element, true))
        out.add_child(element);
    add_authority(manager.authority, out);
    return true;
}

std::string wkt_writer::compound_geographic_crs_wkt(coordinate_manager& manager,
                                                    const vertical_datum& vertical,
                                                    const geodetic_datum& datum, const transformation* matrix)
{
    wkt_object node;
    return text_of(write_compound_geographic_crs(manager, vertical, datum, matrix, node), node);
}

// Wraps an already written base system in a local grid. The name comes from the manager, else from
// the datum, else from the grid's tag; only the last is stored back.
bool wkt_writer::write_fitted_crs(coordinate_manager& manager, const engineering_datum& datum,
                                  const wkt_object& base, wkt_object& out)
{
    out.clear();
    std::string name = manager.component_name(component::engineering_datum, true);
    if (name.empty())
        name = datum.name;
    if (name.empty())
    {
        name = "Local Grid " + local_grid_tag(datum);
        manager.set_component_name(component::engineering_datum, name);
    }
    wkt_object grid;
    // The grid is written before out gets its keyword, so without a usable grid out stays empty.
    if (datum.held_grid() == nullptr || !write_engineering_grid(*datum.held_grid(), grid))
        return false;
    out.keyword = kw_fitted_cs;
    out.add_quoted_value(name);
    if (writing_mode == 1)
    {
        wkt_object element;
        element.keyword = kw_datum;
        element.add_quoted_value(datum.identity.name);
        add_authority(datum.identity.authority, element);
        out.add_child(element);
    }
    // In WKT a fitted system gives the transformation to its base ahead of the base system itself.
    out.add_child(grid);
    out.add_child(base);
    return true;
}

// Writes the name and version, then the optional entries that are set. The code goes out only
// together with a source.
bool wkt_writer::write_metadata(const item_metadata& record, wkt_object& out)
{
    out.clear();
    out.keyword = kw_metadata;
    out.add_quoted_value(record.name);
    // out already has its keyword and name here, so a caller must go by the result and not by
    // whether the node is empty.
    if (record.version == 0.0)
        return false;
    add_number_parameter(key_version, record.version, out);
    if (!record.source.empty())
    {
        add_text_parameter(key_source, record.source, out);
        add_number_parameter(key_code, record.code, out);
    }
    // A record without a timestamp gets the current local time, so writing it twice can give
    // different texts.
    add_text_parameter(key_timestamp, record.timestamp.empty() ? local_timestamp() : record.timestamp, out);
    if (record.epoch != 0.0)
        add_unit_parameter(key_t, record.epoch, unit_of_measure_year(), out);
    // The area needs a name and limits in order: west 5 and east 15 pass, west 170 and east -170
    // do not. Equal limits are accepted.
    if (record.area.east.value() >= record.area.west.value() &&
        record.area.north.value() >= record.area.south.value() && !record.area.name.empty())
    {
        wkt_object area;
        if (write_area(record.area, area))
            out.add_child(area);
    }
    if (!record.comment.empty())
        add_text_parameter(key_comment, record.comment, out);
    return true;
}

std::string wkt_writer::metadata_wkt(const item_metadata& record)
{
    wkt_object node;
    return text_of(write_metadata(record, node), node);
}
} // namespace Vek::geo2::wkt
