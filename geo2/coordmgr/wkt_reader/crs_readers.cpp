/*
 * Reads coordinate-system elements of well-known text into a coordinate_manager. The compound and
 * local survey readers walk their children and hand the kinds they know to the projected,
 * geographic or vertical reader; the projected reader runs the geographic one first, because its
 * projection needs that datum's ellipsoid and angular unit. datum_name ties the parts together:
 * the geographic reader sets it, the projected reader looks the datum up by it, and the vertical
 * reader stores it in its own datum. Parts are stored as they are read, so a later failure leaves
 * earlier ones in the manager.
 */
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

namespace Vek::geo2::wkt
{
namespace
{
// A parsed text stands for its element: the node itself when it has a keyword or values, else its
// first child.
const wkt_object& text_element(const wkt_object& parsed)
{
    if (!parsed.keyword.empty() || parsed.value_count() > 0 || parsed.child_count() == 0)
        return parsed;
    return *parsed.child_at(0);
}
} // namespace

// On false the datum may already hold part of the text, so callers must not use it.
// transformation_out is null on success when the datum element brought no transformation.
bool wkt_reader::read_geographic_cs(const wkt_object& given, geodetic_datum& datum,
                                    unit_of_measure& angular_unit,
                                    std::unique_ptr<transformation>& transformation_out)
{
    transformation_out.reset();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_geogcs))
        return append_error("Not of type geog_cs. ");
    read_geogcs_name(node, datum);
    read_item_authority(node, datum);
    // The unit is settled before the children are walked because the prime meridian takes it,
    // wherever the UNIT element stands in the text. A missing or unreadable unit means degrees.
    const wkt_object* unit = node.child(kw_unit);
    if (unit == nullptr || !read_wkt_unit(*unit, angular_unit))
        angular_unit = unit_of_measure_degree();

    for (const wkt_object& child : node.children())
    {
        if (child.is_keyword(kw_datum))
        {
            // read_datum clears transformation_out first, so with several DATUM children the last
            // one decides the transformation, even if it has none.
            if (!read_datum(child, datum, transformation_out))
                return false;
        }
        else if (child.is_keyword(kw_primem))
        {
            datum_meridian meridian;
            if (!read_prime_meridian(child, meridian, angular_unit))
                return false;
            datum.prime_meridian = meridian;
        }
    }
    datum.unit = angular_unit;
    datum.validate_unit();
    return true;
}

bool wkt_reader::read_geographic_crs(const wkt_object& node, std::string& datum_name,
                                     unit_of_measure& angular_unit, coordinate_manager& manager)
{
    geodetic_datum datum;
    std::unique_ptr<transformation> to_reference;
    if (!read_geographic_cs(node, datum, angular_unit, to_reference))
        return append_error("Could not construct Geographic CRS");
    manager.add_geodetic_datum(datum);
    datum_name = datum.name;
    // Only the manager gets the resolved unit; the caller's angular_unit stays as read, and
    // read_projected_crs passes that one on to read_projection.
    manager.angular_unit = resolve_unit_of_measure(angular_unit, unit_kind::angle);
    if (to_reference != nullptr)
    {
        std::string reference_name;
        // A transformation needs a target datum. A negative index means the manager has no
        // reference yet, so WGS 84 is added for it: one GEOGCS with a TOWGS84 element then
        // registers two datums.
        if (manager.reference_datum_index(true) < 0)
        {
            const geodetic_datum wgs84(datum_ellipsoid_wgs_84(), datum_meridian());
            manager.add_geodetic_datum(wgs84);
            reference_name = wgs84.name;
        }
        else if (const geodetic_datum* reference = manager.reference_datum())
            reference_name = reference->name;
        // to_reference keeps ownership and frees the object on return, so this pointer is good
        // only during the call.
        if (!reference_name.empty())
            manager.add_transformation(datum.name, reference_name, to_reference.get(), true);
    }
    return true;
}

bool wkt_reader::read_projected_crs(const wkt_object& node, std::string& datum_name,
                                    coordinate_manager& manager)
{
    if (!node.is_keyword(kw_projcs))
        return append_error("Not of type proj_cs. ");
    unit_of_measure angular_unit;
    if (const wkt_object* geogcs = node.child(kw_geogcs))
        if (!read_geographic_crs(*geogcs, datum_name, angular_unit, manager))
            return append_error("Geographic CRS failure inside a Projected CRS. ");
    // Looking up by name covers both cases: a datum just read from the inner GEOGCS, and a PROJCS
    // without one, which depends on the caller's datum_name naming a datum already in the manager.
    const geodetic_datum* datum = manager.find_geodetic_datum(datum_name);
    if (datum == nullptr)
        return append_error("Not of type proj_cs. ");
    std::unique_ptr<map_projection> map = read_projection(datum->ellipsoid, angular_unit, node);
    if (map == nullptr)
        return append_error("Projection could not be created. ");
    // The unit is copied before release(), which leaves map null.
    const unit_of_measure length_unit = map->length_unit;
    manager.projection.set_map_projection(map.release(), false);
    manager.length_unit = resolve_unit_of_measure(length_unit, unit_kind::length);
    shift_grid grid;
    bool present = false;
    // present separates a text without a grid from one whose grid could not be read. The second
    // case is recorded as an error but does not fail the projected system.
    if (find_correction_grid(node, grid, present))
        manager.set_correction_grid(&grid);
    else if (present)
        append_error("Correction grid shift was present, but could not be created.");
    manager.name = node.name();
    manager.set_component_name(component::projection, node.name());
    read_item_authority(node, manager.projection);
    return true;
}

bool wkt_reader::read_compound_crs(const wkt_object& node, std::string& datum_name,
                                   coordinate_manager& manager)
{
    if (!node.is_keyword(kw_compd_cs))
        return append_error("Not of type compound");
    // A failed child clears the result but the walk goes on, so the errors of later children are
    // gathered too. Order matters: a VERT_CS takes datum_name as it stands, so it is tied to the
    // datum of a horizontal system in the same text only when that system comes before it.
    bool result = true;
    unit_of_measure angular_unit;
    for (const wkt_object& child : node.children())
    {
        if (child.is_keyword(kw_projcs))
        {
            if (!read_projected_crs(child, datum_name, manager))
                result = append_error("Projected CRS failure inside a Compound CRS. ");
        }
        else if (child.is_keyword(kw_geogcs))
        {
            if (!read_geographic_crs(child, datum_name, angular_unit, manager))
                result = append_error("Geographic CRS failure inside a Compound CRS. ");
        }
        else if (child.is_keyword(kw_vert_cs))
        {
            if (!read_vertical_crs(child, datum_name, manager))
                result = append_error("Vertical CRS failure inside a Compound CRS. ");
        }
    }
    manager.name = node.name();
    manager.set_component_name(component::system, node.name());
    read_item_authority(node, manager);
    return result;
}

bool wkt_reader::read_local_survey_crs(const wkt_object& node, std::string& datum_name,
                                       coordinate_manager& manager)
{
    if (!node.is_keyword(kw_fitted_cs))
        return false;
    bool result = true;
    const wkt_object* engineering = nullptr;
    const wkt_object* datum = nullptr;
    for (const wkt_object& child : node.children())
    {
        // Each reader stands left of && so that it runs even after an earlier child has failed.
        if (child.is_keyword(kw_projcs))
            result = read_projected_crs(child, datum_name, manager) && result;
        else if (child.is_keyword(kw_compd_cs))
            result = read_compound_crs(child, datum_name, manager) && result;
        else if (child.is_keyword(kw_geogcs))
        {
            unit_of_measure angular_unit;
            result = read_geographic_crs(child, datum_name, angular_unit, manager) && result;
        }
        else if (child.is_keyword(kw_vert_cs))
            result = read_vertical_crs(child, datum_name, manager) && result;
        else if (child.is_keyword(kw_param_mt) && child.name() == proj_engineering)
            engineering = &child;
        else if (child.is_keyword(kw_datum))
            datum = &child;
    }
    // Without an engineering element the base system alone is the result, and manager.engineering
    // is left untouched.
    if (engineering == nullptr || !result)
        return result;
    engineering_grid grid;
    if (!read_engineering_grid(*engineering, grid))
        return false;
    engineering_datum definition(node.name(), &grid);
    if (datum != nullptr)
    {
        definition.identity.name = datum->name();
        read_datum_authority(*datum, definition);
    }
    manager.engineering = definition;
    return true;
}

bool wkt_reader::read_vertical_crs(const wkt_object& node, std::string& datum_name,
                                   coordinate_manager& manager)
{
    vertical_datum datum;
    if (!read_vertical_cs(node, datum))
        return false;
    datum.geodetic_datum_name = datum_name;
    manager.replace_vertical_datum(datum);
    return true;
}

bool wkt_reader::read_vertical_crs_text(const std::string& text, std::string& datum_name,
                                        coordinate_manager& manager)
{
    // parsed must outlive the call, since text_element returns a reference to it or into its
    // children.
    const wkt_object parsed(text);
    return read_vertical_crs(text_element(parsed), datum_name, manager);
}

bool wkt_reader::read_geographic_crs_text(const std::string& text, std::string& datum_name,
                                          coordinate_manager& manager)
{
    const wkt_object parsed(text);
    unit_of_measure angular_unit;
    return read_geographic_crs(text_element(parsed), datum_name, angular_unit, manager);
}

bool wkt_reader::read_projected_crs_text(const std::string& text, std::string& datum_name,
                                         coordinate_manager& manager)
{
    const wkt_object parsed(text);
    return read_projected_crs(text_element(parsed), datum_name, manager);
}

bool wkt_reader::read_compound_crs_text(const std::string& text, std::string& datum_name,
                                        coordinate_manager& manager)
{
    const wkt_object parsed(text);
    return read_compound_crs(text_element(parsed), datum_name, manager);
}
} // namespace Vek::geo2::wkt
