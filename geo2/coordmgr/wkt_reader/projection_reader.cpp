/*
 * Builds the map projection that a projected system's WKT node describes. Parameters, method and
 * linear unit are gathered from the node first, then passed to the factory together with a hint
 * whether the system calls itself web Mercator. What the factory returns gets its name and units
 * here, while a refusal becomes an error on the reader and a null result.
 */
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/projection_factory.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_text_functions.h"
#include "geo2/wkt/wkt_units.h"

#include <algorithm>
#include <array>

namespace Vek::geo2::wkt
{
namespace
{
// Whether a projected system says it is the web form of Mercator: by its name, or by a PROJ string
// that projects on a sphere while the system's own ellipsoid is not one.
bool names_web_mercator(const wkt_object& projcs, const datum_ellipsoid& ellipsoid)
{
    const std::string name = ToLower(projcs.name());
    const std::array<const std::string*, 3> words = {&proj_pseudo, &proj_web, &proj_auxiliary};
    if (std::any_of(words.begin(), words.end(),
                    [&](const std::string* word) { return name.find(*word) != std::string::npos; }))
        return true;
    const wkt_object* extension = projcs.child(kw_extension);
    // The text is taken from the second value, so two must exist. A spherical ellipsoid needs no
    // hint: the factory accepts the sphere itself as the sign of the web form.
    if (extension == nullptr || extension->value_count() < 2 || ellipsoid.eccentricity == 0.0)
        return false;
    return proj_string_is_sphere(extension->value(1));
}
} // namespace

std::unique_ptr<map_projection> wkt_reader::read_projection(const datum_ellipsoid& ellipsoid,
                                                            const unit_of_measure& angle_unit,
                                                            const wkt_object& projcs)
{
    wkt_parameter_list parameters;
    if (!read_parameters(projcs, parameters))
        return nullptr;
    const wkt_object* method = projcs.child(kw_projection);
    if (method == nullptr || method->value_count() == 0)
        return nullptr;
    // Metres hold when the system has no unit node. Offsets without a valid unit of their own are
    // scaled by this one: 500000 at a factor of 0.3048 becomes 152400.
    unit_of_measure length_unit = unit_of_measure_meter();
    if (const wkt_object* unit = projcs.child(kw_unit))
    {
        // A blank unit replaces the metre before reading, so a partly described unit keeps nothing
        // of the metre's name or authority.
        length_unit = unit_of_measure(std::string(), std::string(), authority(), unit_kind::unknown, 1.0);
        read_wkt_unit(*unit, length_unit);
    }
    std::unique_ptr<map_projection> map =
        create_projection(ellipsoid, method->name(), parameters, angle_unit, length_unit,
                          unit_of_measure_unity(), names_web_mercator(projcs, ellipsoid));
    if (map == nullptr)
        return nullptr;
    // Must follow create_projection, which sets the name to the method's and would overwrite this
    // one.
    if (const wkt_object* named = projcs.child(kw_projection_name))
    {
        map->name = named->name();
        read_item_authority(*named, *map);
    }
    return map;
}

std::unique_ptr<map_projection>
wkt_reader::create_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                              const wkt_parameter_list& parameters, const unit_of_measure& angle_unit,
                              const unit_of_measure& length_unit, const unit_of_measure& scale_unit,
                              bool web_named)
{
    // Filled on every null result, so the error below always carries a reason.
    std::string refusal;
    std::unique_ptr<map_projection> map = create_map_projection(ellipsoid, method, parameters, angle_unit,
                                                                length_unit, scale_unit, web_named, &refusal);
    if (map == nullptr)
    {
        append_error("Projection could not be created. " + refusal + ". ");
        return nullptr;
    }
    // The factory uses the units only to scale parameters and does not hand them to the
    // projection, so they are recorded here.
    map->name = method;
    map->set_angle_unit(angle_unit);
    map->set_length_unit(length_unit);
    map->set_scale_unit(scale_unit);
    return map;
}

// Tests family words only, in any letter case. True does not promise a projection: a Laborde
// oblique Mercator passes here, yet the factory refuses it.
bool wkt_reader::is_supported_projection_name(const std::string& name)
{
    static const std::array<const std::string*, 7> families = {
        &proj_mercator, &proj_lambert, &proj_stereographic,        &proj_new_zealand,
        &proj_cassini,  &proj_tangent, &proj_british_national_grid};
    const std::string lower = ToLower(name);
    return std::any_of(families.begin(), families.end(),
                       [&](const std::string* word) { return lower.find(*word) != std::string::npos; });
}
} // namespace Vek::geo2::wkt
