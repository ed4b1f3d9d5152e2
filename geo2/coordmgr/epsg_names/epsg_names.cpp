/*
 * Gives the parts of a coordinate set-up their names after it was read from WKT.
 * read_crs_with_epsg_names fills a coordinate_manager and passes it to apply_epsg_names, which
 * goes from the datums over the map projection and the projected component to the transformations,
 * the vertical and engineering datums and at last the system. Names come from the EpsgDatabase
 * where a code leads to one; otherwise they are cleaned by canonical_name or put together from
 * other parts. The order matters, because later names are built from those the manager holds by
 * then.
 */
#include "geo2/coordmgr/epsg_names/epsg_names.h"

#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/wkt/epsg_crs_codes.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

#include <algorithm>
#include <array>

namespace Vek::geo2
{
namespace
{
constexpr std::array<std::string_view, 6> export_prefixes{"WG_", "WP_", "WV_", "WC_", "WD_", "W3_"};

// Guards the look-ups of system names, since the same number under another authority may mean a
// different system.
bool is_epsg(const geo2::authority& value)
{
    return authority_is_valid(value) && value.name == kEpsgAuthority;
}

void canonicalise_tree(wkt::wkt_object& node)
{
    // Parameter and method names are identifiers that readers match by their exact spelling, so
    // they keep their underscores. Their children are visited all the same. Nodes with an empty
    // first value are left alone, so none gains a quoted name.
    if (!node.value(0).empty() && !node.is_keyword(wkt::kw_parameter) && !node.is_keyword(wkt::kw_param_mt))
        node.set_quoted_value(0, canonical_name(node.value(0)));
    for (size_t i = 0; i < node.child_count(); ++i)
        canonicalise_tree(*node.child_at(i));
}

// The stored method name, else the projection's own.
std::string projection_method_name(const map_projection& map)
{
    const std::string stored = map.stored_method_name();
    return stored.empty() ? map.method_name() : stored;
}

void remove_all(std::string& text, const std::string& part)
{
    // An empty part would be found at every position and erase nothing, so the loop would not end.
    if (part.empty())
        return;
    // The search goes on from the cut, so a part that forms across it stays: "aabb" without "ab"
    // gives "ab".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// The dataset's identity of a datum's geographic system: the system's name, its datum's name and code and
// its ellipsoid.
geodetic_datum epsg_named_datum(EpsgDatabase& db, const geodetic_datum& datum, const std::string& crs_name,
                                epsg_code crs_code)
{
    geodetic_datum named(datum);
    named.name = crs_name;
    const epsg_code datum_code = db.GetDatumCode(crs_code);
    // Without a datum code only the name changes. In the same way the ellipsoid is replaced only
    // when the dataset delivers one, so the copied shape remains otherwise.
    if (datum_code == 0)
        return named;
    named.identity.name = db.QueryText("datum_code", datum_code, "datum_name", "epsg_datum");
    named.identity.authority = geo2::authority(kEpsgAuthority, static_cast<int32_t>(datum_code));
    const epsg_code ellipsoid_code = db.QueryInt("datum_code", datum_code, "ellipsoid_code", "epsg_datum");
    datum_ellipsoid shape;
    if (ellipsoid_code != 0 && db.GetEllipsoid(ellipsoid_code, {}, shape))
        named.ellipsoid = shape;
    return named;
}

// The datum's own authority, else the dataset's geographic system identified from the datum's WKT; the
// datum itself keeps its authority.
geo2::authority working_authority(EpsgDatabase& db, coordinate_manager& manager, const geodetic_datum& datum)
{
    if (authority_is_valid(datum.authority))
        return datum.authority;
    wkt::wkt_writer writer(0);
    wkt::wkt_object tree;
    EpsgCrsCodes codes;
    // The writer gets the manager and the datum's name, so the datum must still be registered
    // under that name; apply_epsg_datum_names therefore asks before it replaces. If one of the
    // three steps fails, the invalid authority goes back and the caller takes the canonical name.
    if (!writer.write_datum_crs({&manager, datum.name, coordinate_type::geographic, &tree}) ||
        !db.IdentifyCrs(&tree, codes) || codes.geographicCrsCode <= 0)
        return datum.authority;
    return geo2::authority(kEpsgAuthority, static_cast<int32_t>(codes.geographicCrsCode));
}
} // namespace

// Takes off one prefix at most, and does so before the underscores turn into blanks, since each
// prefix contains one: "WG_WP_Old_Grid" becomes "WP Old Grid".
std::string canonical_name(const std::string& name)
{
    std::string result = name;
    for (std::string_view prefix : export_prefixes)
        if (result.starts_with(prefix))
        {
            result.erase(0, prefix.size());
            break;
        }
    std::replace(result.begin(), result.end(), '_', ' ');
    return result;
}

// The result is the parsed tree written anew, so its layout comes from to_string and not from the
// given text.
std::string canonical_wkt(const std::string& text)
{
    wkt::wkt_object tree(text);
    canonicalise_tree(tree);
    return tree.to_string(false);
}

void apply_epsg_datum_names(EpsgDatabase& db, coordinate_manager& manager)
{
    // Copies: a replacement may move the registry.
    const std::vector<geodetic_datum> datums = manager.geodetic_datums();
    for (const geodetic_datum& datum : datums)
    {
        const std::string old_name = datum.name;
        const geo2::authority own = working_authority(db, manager, datum);
        if (is_epsg(own))
        {
            // The look-up uses the working authority, which may have been identified from the WKT.
            // If the dataset has no name for the code, the datum stays as it is.
            const std::string crs_name = db.GetCrsName(own.code);
            if (!crs_name.empty())
                manager.replace_geodetic_datum(old_name, epsg_named_datum(db, datum, crs_name, own.code));
            continue;
        }
        // Starts from a copy, so the authority and ellipsoid carry over and only the two names
        // change.
        geodetic_datum renamed(datum);
        renamed.name = canonical_name(old_name);
        renamed.identity.name = canonical_name(datum.identity.name);
        manager.replace_geodetic_datum(old_name, renamed);
    }
}

// A null method_authority leaves the method's authority as it is. Without a map projection nothing
// happens.
void set_projection_name(coordinate_manager& manager, const std::string& name,
                         const geo2::authority* method_authority)
{
    map_projection* map = manager.projection.map();
    if (map == nullptr)
        return;
    map->name = name;
    if (method_authority != nullptr)
        map->set_method_authority(*method_authority);
}

bool name_projection_from_crs_code(EpsgDatabase& db, coordinate_manager& manager, int32_t projected_code)
{
    const epsg_code conversion = db.GetProjectionConversionCode(projected_code);
    if (conversion == 0)
        return false;
    // The iterator is compared with end() from a second call, so ConversionMethodCodes has to
    // return the same container each time.
    const auto method = db.ConversionMethodCodes().find(conversion);
    const std::string name =
        db.QueryText("coord_op_code", conversion, "coord_op_name", "epsg_coordoperation");
    // Name and method authority are written together or not at all, so false leaves the map
    // unchanged for the fallback in apply_epsg_projection_name.
    if (method == db.ConversionMethodCodes().end() || name.empty())
        return false;
    const geo2::authority authority(kEpsgAuthority, static_cast<int32_t>(method->second));
    set_projection_name(manager, name, &authority);
    return true;
}

bool name_projection_from_method_code(EpsgDatabase& db, coordinate_manager& manager, int32_t method_code)
{
    const map_projection* map = manager.projection.map();
    if (map == nullptr)
        return false;
    const std::string epsg_name = db.GetMethodName(method_code);
    // Compares the method's name, not the map's. When they agree nothing is written, and false
    // sends apply_epsg_projection_name on to clean the name the map already has.
    if (projection_method_name(*map) == epsg_name)
        return false;
    set_projection_name(manager, epsg_name);
    return true;
}

void canonicalise_projection_name(coordinate_manager& manager)
{
    const map_projection* map = manager.projection.map();
    if (map == nullptr)
        return;
    const std::string canonical = canonical_name(map->name);
    if (canonical != map->name)
        set_projection_name(manager, canonical);
}

void apply_epsg_projection_name(EpsgDatabase& db, coordinate_manager& manager)
{
    const map_projection* map = manager.projection.map();
    if (map == nullptr)
        return;
    const geo2::authority projected = manager.component_authority(component::projection, false);
    const geo2::authority method = map->method_authority();
    // The method's own authority takes precedence; the code of the projected system serves only
    // when the method has none. A successful look-up returns at once, because canonical_name would
    // replace underscores in a dataset name too.
    if (authority_is_valid(projected) && !authority_is_valid(method))
    {
        if (name_projection_from_crs_code(db, manager, projected.code))
            return;
    }
    else if (authority_is_valid(method))
    {
        if (name_projection_from_method_code(db, manager, method.code))
            return;
    }
    canonicalise_projection_name(manager);
}

// canonical_datum_name is the datum's name from before the renaming, because that is the one an
// old component name may contain.
void apply_epsg_projection_component_name(EpsgDatabase& db, coordinate_manager& manager,
                                          const std::string& canonical_datum_name)
{
    const map_projection* map = manager.projection.map();
    if (map == nullptr)
        return;
    const geo2::authority own = manager.component_authority(component::projection, false);
    if (is_epsg(own))
    {
        const std::string crs_name = db.GetCrsName(own.code);
        if (!crs_name.empty())
        {
            manager.set_component_name(component::projection, crs_name);
            return;
        }
    }
    // This cleaned name remains only for a map without a name. A named map gets datum and method
    // instead, as in "WGS 84 / Transverse Mercator".
    std::string name = canonical_name(manager.component_name(component::projection, true));
    if (!map->name.empty())
        name = manager.component_name(component::geodetic_datum, true) + " / " + projection_method_name(*map);
    else
        remove_all(name, canonical_datum_name);
    manager.set_component_name(component::projection, name);
}

void apply_epsg_system_name(EpsgDatabase& db, coordinate_manager& manager)
{
    const geo2::authority own = manager.component_authority(component::system, true);
    if (is_epsg(own))
    {
        const std::string crs_name = db.GetCrsName(own.code);
        if (!crs_name.empty())
        {
            manager.set_component_name(component::system, crs_name);
            return;
        }
    }
    // Joins the names the parts already have: horizontal "A", vertical "B" and engineering "C"
    // give "A + B + C", and a part that is not there adds nothing.
    std::string name = manager.projection.map() != nullptr
                           ? manager.component_name(component::projection, true)
                           : manager.component_name(component::geodetic_datum, true);
    if (manager.system_vertical_datum() != nullptr)
        name += " + " + manager.component_name(component::vertical_datum, true);
    if (manager.engineering.held_grid() != nullptr)
        name += " + " + manager.component_name(component::engineering_datum, true);
    manager.set_component_name(component::system, name);
}

void apply_epsg_names(EpsgDatabase& db, coordinate_manager& manager, const geo2::authority& system_authority)
{
    // A valid authority already in the manager stays. This has to come before
    // apply_epsg_system_name, which looks the system up by it.
    if (authority_is_valid(system_authority) &&
        !authority_is_valid(manager.component_authority(component::system, true)))
        manager.set_component_authority(component::system, system_authority.name, system_authority.code);
    // Has to be taken before apply_epsg_datum_names, which may change the name it is made from.
    const std::string canonical_datum_name =
        canonical_name(manager.component_name(component::geodetic_datum, true));
    apply_epsg_datum_names(db, manager);
    apply_epsg_projection_name(db, manager);
    apply_epsg_projection_component_name(db, manager, canonical_datum_name);
    for (size_t i = 0; i < manager.transformation_definitions().size(); ++i)
    {
        transformation_definition* definition = manager.transformation_definition_at(i);
        // Overwrites the old name in every case, with the names the definition's own two datums
        // hold at this point.
        definition->name = definition->source_datum.name + " to " + definition->target_datum.name;
    }
    if (manager.system_vertical_datum() != nullptr)
        manager.set_component_name(component::vertical_datum,
                                   canonical_name(manager.component_name(component::vertical_datum, true)));
    if (manager.engineering.held_grid() != nullptr)
        manager.set_component_name(component::engineering_datum, canonical_name(manager.component_name(
                                                                     component::engineering_datum, true)));
    apply_epsg_system_name(db, manager);
}

std::unique_ptr<coordinate_manager> read_crs_with_epsg_names(EpsgDatabase& db, const std::string& text,
                                                             const geo2::authority& system_authority)
{
    auto manager = std::make_unique<coordinate_manager>();
    wkt::wkt_reader reader;
    // The result of the read is not passed on, so a manager that comes back says nothing about
    // whether the text was read to its end.
    reader.read_crs_text(text, *manager, false);
    apply_epsg_names(db, *manager, system_authority);
    return manager;
}
} // namespace Vek::geo2
