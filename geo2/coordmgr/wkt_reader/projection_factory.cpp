#include "geo2/coordmgr/wkt_reader/projection_factory.h"

#include "core/text/StringFunctions.h"
#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/methods/stereographic.h"
#include "geo2/projections/methods/tangent_plane.h"
#include "geo2/projections/methods/transverse_mercator.h"
#include "geo2/wkt/wkt_keywords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>
#include <utility>

namespace Vek::geo2::wkt
{
namespace
{
constexpr double right_angle = std::numbers::pi / 2.0;
// A latitude of origin written as 90 degrees in any angle unit, rounding included.
constexpr double pole_tolerance = 1e-9;

// The method names that WKT producers write (GDAL's WKT 1 names, EPSG's names and the older forms of other
// producers) in the form canonical_name gives. The words of a name choose the projection, but a name must be
// one of these first: a misspelt or unknown method is refused, never converted as a neighbour whose words it
// shares.
const std::set<std::string>& known_method_names()
{
    static const std::set<std::string> names = {
        "transverse mercator",
        "gauss kruger",
        "gauss boaga",
        "british national grid",
        "transverse mercator south orientated",
        "transverse mercator zoned grid system",
        "mercator",
        "mercator 1sp",
        "mercator 2sp",
        "mercator variant a",
        "mercator variant b",
        "mercator variant c",
        "popular visualisation pseudo mercator",
        "pseudo mercator",
        "mercator auxiliary sphere",
        "google",
        "hotine oblique mercator",
        "hotine oblique mercator azimuth center",
        "hotine oblique mercator azimuth natural origin",
        "hotine oblique mercator variant a",
        "hotine oblique mercator variant b",
        "oblique mercator",
        "swiss oblique cylindrical",
        "swiss oblique mercator",
        "lambert conformal conic",
        "lambert conformal conic 1sp",
        "lambert conformal conic 2sp",
        "lambert conic conformal 1sp",
        "lambert conic conformal 2sp",
        "lambert conformal conic 2sp belgium",
        "lambert conic conformal 2sp belgium",
        "lambert conformal conic 2sp michigan",
        "lambert conic conformal 2sp michigan",
        "lambert conic conformal west orientated",
        "lambert conic conformal 1sp west orientated",
        "lambert azimuthal equal area",
        "laea",
        "albers conic equal area",
        "albers equal area",
        "albers",
        "polar stereographic",
        "polar stereographic variant a",
        "polar stereographic variant b",
        "polar stereographic variant c",
        "stereographic north pole",
        "stereographic south pole",
        "oblique stereographic",
        "double stereographic",
        "stereographic",
        "new zealand map grid",
        "equirectangular",
        "equidistant cylindrical",
        "equidistant cylindrical spherical",
        "plate carree",
        "cassini soldner",
        "cassini",
        "polyconic",
        "american polyconic",
        "tangent plane",
    };
    return names;
}

// Lower case, every run of other characters than letters and digits one blank: "Lambert_Conic_Conformal_
// (West_Orientated)" and "Lambert Conic Conformal (West Orientated)" are one name.
std::string canonical_name(const std::string& method)
{
    std::string name;
    for (const char c : ToLower(method))
    {
        const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (word)
            name += c;
        else if (!name.empty() && name.back() != ' ')
            name += ' ';
    }
    if (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// EPSG's parameter names, which PROJ writes for the methods that have no GDAL WKT 1 names, with the GDAL
// names the factory reads. EPSG's "Latitude of false origin" stays itself for Mercator, whose variant C
// reads it as such.
wkt_parameter_list with_gdal_names(const wkt_parameter_list& written, bool mercator)
{
    static const std::pair<const char*, const std::string*> names[] = {
        {"latitude_of_natural_origin", &param_latitude_of_origin},
        {"longitude_of_natural_origin", &param_central_meridian},
        {"scale_factor_at_natural_origin", &param_scale_factor},
        {"latitude_of_false_origin", &param_latitude_of_origin},
        {"longitude_of_false_origin", &param_central_meridian},
        {"longitude_of_origin", &param_central_meridian},
        {"latitude_of_1st_standard_parallel", &param_standard_parallel_1},
        {"latitude_of_2nd_standard_parallel", &param_standard_parallel_2},
        {"easting_at_false_origin", &param_false_easting},
        {"northing_at_false_origin", &param_false_northing},
        {"latitude_of_projection_centre", &param_latitude_of_center},
        {"longitude_of_projection_centre", &param_longitude_of_center},
        {"azimuth_of_initial_line", &param_azimuth},
        {"angle_from_rectified_to_skew_grid", &param_rectified_grid_angle},
        {"scale_factor_on_initial_line", &param_scale_factor},
        {"easting_at_projection_centre", &param_false_easting},
        {"northing_at_projection_centre", &param_false_northing},
        {"ellipsoid_scaling_factor", &param_scale_factor},
    };
    wkt_parameter_list list;
    list.unreadable = written.unreadable;
    for (wkt_parameter record : written)
    {
        for (const auto& [epsg, gdal] : names)
            if (record.name == epsg && !(mercator && record.name == param_latitude_of_false_origin))
                record.name = *gdal;
        list.push_back(record);
    }
    return list;
}

class projection_factory
{
public:
    projection_factory(const datum_ellipsoid& shape_value, const std::string& method,
                       const wkt_parameter_list& list_value, const unit_of_measure& angle,
                       const unit_of_measure& length, const unit_of_measure& scale, bool web_named_value)
        : shape(shape_value), written_method(method), canonical(canonical_name(method)),
          name(ToLower(method)),
          list(with_gdal_names(list_value, name.find(proj_mercator) != std::string::npos)), angle_unit(angle),
          length_unit(length), scale_unit(scale), web_named(web_named_value)
    {
        std::replace(name.begin(), name.end(), '_', ' ');
        variant = variant_letter();
    }

    // The projection, refused (null, with the reason) when the name is not a method's, or when the text
    // gives a parameter the method does not read or lacks one it needs.
    std::unique_ptr<map_projection> create() const;
    // Why the definition cannot be honoured, naming the parameter or method; empty when it can.
    const std::string& refusal() const { return refused; }

private:
    bool has(const std::string& word) const { return name.find(word) != std::string::npos; }
    bool has_any(std::initializer_list<const std::string*> words) const
    {
        return std::any_of(words.begin(), words.end(), [&](const std::string* w) { return has(*w); });
    }
    bool listed(const std::string& parameter) const { return list.contains(parameter); }
    // A parameter without which the method has no place on the ellipsoid: 0 is no stand-in for it.
    void need(const std::string& parameter) const
    {
        if (!listed(parameter))
            refuse("Parameter " + parameter + " is missing: " + written_method + " needs it");
    }
    // Needs one of the two, and tells which to read.
    const std::string& need_either(const std::string& first, const std::string& second) const
    {
        if (!listed(first))
            need(second);
        return listed(first) ? first : second;
    }
    std::unique_ptr<map_projection> chosen() const;

    // The first "c", "b" or "a" after the word "variant".
    char variant_letter() const
    {
        const size_t at = name.find(proj_variant);
        if (at == std::string::npos)
            return 0;
        const size_t letter = name.find_first_of("cba", at + proj_variant.size());
        return letter == std::string::npos ? 0 : name[letter];
    }

    double in_unit(const std::string& parameter, const unit_of_measure& fallback, double absent) const
    {
        read.insert(parameter);
        const auto found = list.find(parameter);
        if (found == list.end())
            return absent;
        const double x = found->number();
        const double value = unit_is_valid(found->unit) ? x * found->unit.factor
                             : unit_is_valid(fallback)  ? x * fallback.factor
                                                        : x;
        if (!std::isfinite(value) || number_text_overflows(found->value))
            refuse("Parameter " + parameter + " " + found->value + " is not a finite number");
        return value;
    }
    double angle(const std::string& parameter) const
    {
        const double value = in_unit(parameter, angle_unit, 0.0);
        if (is_latitude(parameter) && std::abs(value) > right_angle + pole_tolerance)
            refuse("Parameter " + parameter + " " + list.find(parameter)->value + " lies beyond a pole");
        return value;
    }
    double length(const std::string& parameter) const { return in_unit(parameter, length_unit, 0.0); }
    double k() const
    {
        const double value = in_unit(param_scale_factor, scale_unit, 1.0);
        if (!(value > 0.0))
            refuse("Parameter " + param_scale_factor + " " + list.find(param_scale_factor)->value +
                   " is not a positive scale");
        return value;
    }
    static bool is_latitude(const std::string& parameter)
    {
        return parameter == param_latitude_of_origin || parameter == param_latitude_of_center ||
               parameter == param_latitude_of_false_origin || parameter == param_standard_parallel_1 ||
               parameter == param_standard_parallel_2 || parameter == param_latitude_of_standard_parallel;
    }
    // The first reason is kept: it names what the user has to mend first.
    void refuse(const std::string& reason) const
    {
        if (refused.empty())
            refused = reason;
    }
    point2 origin() const
    {
        need(param_central_meridian);
        return {angle(param_central_meridian), angle(param_latitude_of_origin)};
    }
    // An origin whose latitude shapes the projection (a cone's parallel, a plane's point of contact).
    point2 placed_origin() const
    {
        need(param_latitude_of_origin);
        return origin();
    }
    point2 centre() const
    {
        need(param_longitude_of_center);
        need(param_latitude_of_center);
        return {angle(param_longitude_of_center), angle(param_latitude_of_center)};
    }
    // Lambert azimuthal and Albers texts of some producers place the origin by its centre.
    point2 centre_or_origin() const { return listed(param_longitude_of_center) ? centre() : placed_origin(); }
    point2 false_origin() const { return {length(param_false_easting), length(param_false_northing)}; }

    template <class T> std::unique_ptr<map_projection> origin_form() const
    {
        return std::make_unique<T>(shape, origin(), false_origin(), k());
    }
    template <class T> std::unique_ptr<map_projection> placed_origin_form() const
    {
        return std::make_unique<T>(shape, placed_origin(), false_origin(), k());
    }
    template <class T> std::unique_ptr<map_projection> two_parallel_form() const
    {
        need(param_standard_parallel_1);
        need(param_standard_parallel_2);
        return std::make_unique<T>(shape, origin(), false_origin(), k(), angle(param_standard_parallel_1),
                                   angle(param_standard_parallel_2));
    }

    std::unique_ptr<map_projection> hotine(char form) const;
    std::unique_ptr<map_projection> mercator_a() const;
    std::unique_ptr<map_projection> mercator_b() const;
    std::unique_ptr<map_projection> mercator_c() const;
    std::unique_ptr<map_projection> mercator_family() const;
    std::unique_ptr<map_projection> lambert_1sp() const;
    std::unique_ptr<map_projection> lambert_2sp() const;
    std::unique_ptr<map_projection> lambert_family() const;
    std::unique_ptr<map_projection> polar_stereographic_form() const;
    std::unique_ptr<map_projection> equidistant() const;
    std::unique_ptr<map_projection> equidistant_spherical() const;

    const datum_ellipsoid& shape;
    std::string written_method;
    std::string canonical;
    std::string name;
    wkt_parameter_list list;
    const unit_of_measure& angle_unit;
    const unit_of_measure& length_unit;
    const unit_of_measure& scale_unit;
    bool web_named;
    char variant = 0;
    mutable std::string refused;
    // The parameters the chosen projection asked for: any other one in the text is not the method's.
    mutable std::set<std::string> read;
};

// Form 'a' variant A, 'b' variant B, 's' the Swiss form: variant B with the initial line due east.
std::unique_ptr<map_projection> projection_factory::hotine(char form) const
{
    if (form == 's')
        return std::make_unique<hotine_oblique_mercator>(shape, centre(), length(param_false_easting),
                                                         length(param_false_northing), k(), right_angle,
                                                         right_angle);
    need(param_azimuth);
    const double azimuth = angle(param_azimuth);
    if (form == 'a')
    {
        const double grid_angle =
            listed(param_rectified_grid_angle) ? angle(param_rectified_grid_angle) : azimuth;
        return std::make_unique<hotine_oblique_mercator>(shape, centre(), false_origin(), k(), azimuth,
                                                         grid_angle);
    }
    return std::make_unique<hotine_oblique_mercator>(shape, centre(), length(param_false_easting),
                                                     length(param_false_northing), k(), azimuth,
                                                     angle(param_rectified_grid_angle));
}

std::unique_ptr<map_projection> projection_factory::mercator_a() const
{
    return origin_form<mercator>();
}

std::unique_ptr<map_projection> projection_factory::mercator_b() const
{
    need(param_central_meridian);
    need(param_standard_parallel_1);
    return std::make_unique<mercator>(shape, angle(param_central_meridian), angle(param_standard_parallel_1),
                                      false_origin());
}

std::unique_ptr<map_projection> projection_factory::mercator_c() const
{
    const std::string& latitude = need_either(param_latitude_of_false_origin, param_latitude_of_origin);
    need(param_central_meridian);
    need(param_standard_parallel_1);
    return std::make_unique<mercator>(shape, point2{angle(param_central_meridian), angle(latitude)},
                                      angle(param_standard_parallel_1), false_origin());
}

std::unique_ptr<map_projection> projection_factory::mercator_family() const
{
    if (has(proj_hotine))
    {
        if (variant == 'c')
            return hotine('s');
        return hotine(has(proj_center) || variant == 'b' ? 'b' : 'a');
    }
    if (has(proj_oblique))
        return hotine('b');
    if (has_any({&proj_pseudo, &proj_web, &proj_auxiliary, &proj_spherical}))
        return origin_form<pseudo_mercator>();
    if (has(proj_transverse))
    {
        if (has(proj_south) && has(proj_orientated))
            return origin_form<transverse_mercator_south>();
        return origin_form<transverse_mercator>();
    }
    if (has(proj_1sp) || variant == 'a')
    {
        // Web Mercator texts name the method Mercator_1SP with no latitude of origin and no offsets, but so
        // do ordinary world Mercator texts: only the system's own words or a sphere tell them apart.
        const bool plain = angle(param_central_meridian) == 0.0 && length(param_false_easting) == 0.0 &&
                           length(param_false_northing) == 0.0;
        if (!listed(param_latitude_of_origin) && plain && (web_named || shape.eccentricity == 0.0))
            return origin_form<pseudo_mercator>();
        return mercator_a();
    }
    if (has(proj_2sp) || variant == 'b')
        return listed(param_latitude_of_false_origin) ? mercator_c() : mercator_b();
    if (variant == 'c' || listed(param_latitude_of_false_origin))
        return mercator_c();
    return listed(param_standard_parallel_1) ? mercator_b() : mercator_a();
}

std::unique_ptr<map_projection> projection_factory::lambert_1sp() const
{
    if (has(proj_west))
        return placed_origin_form<lambert_conic_conformal_1sp_west>();
    return placed_origin_form<lambert_conic_conformal_1sp>();
}

std::unique_ptr<map_projection> projection_factory::lambert_2sp() const
{
    if (has(proj_belgium))
        return two_parallel_form<lambert_conic_conformal_2sp_belgium>();
    if (has(proj_michigan))
        return two_parallel_form<lambert_conic_conformal_2sp_michigan>();
    return two_parallel_form<lambert_conic_conformal_2sp>();
}

std::unique_ptr<map_projection> projection_factory::lambert_family() const
{
    static const std::string one = "one";
    static const std::string two = "two";
    if (has(proj_1sp) || has(one))
        return lambert_1sp();
    if (has(proj_2sp) || has(two))
        return lambert_2sp();
    if (has(proj_azimuthal))
        return std::make_unique<lambert_azimuthal_equal_area>(shape, centre_or_origin(), false_origin(), k());
    if (has(proj_conformal) && has(proj_conic))
        return listed(param_standard_parallel_1) && listed(param_standard_parallel_2) ? lambert_2sp()
                                                                                      : lambert_1sp();
    return nullptr;
}

std::unique_ptr<map_projection> projection_factory::polar_stereographic_form() const
{
    // Texts that give a latitude of origin short of a pole mean it as the latitude of true scale.
    const bool parallel = listed(param_standard_parallel_1) || listed(param_latitude_of_standard_parallel) ||
                          (listed(param_latitude_of_origin) &&
                           std::abs(angle(param_latitude_of_origin)) < right_angle - pole_tolerance);
    if (variant != 'c' && variant != 'b' && !parallel)
        return placed_origin_form<polar_stereographic>();
    const std::string& latitude = listed(param_standard_parallel_1) ? param_standard_parallel_1
                                  : listed(param_latitude_of_standard_parallel)
                                      ? param_latitude_of_standard_parallel
                                      : param_latitude_of_origin;
    // Variant C has no WKT 1 names of its own: texts write it with the method's own parameter names (its
    // easting and northing at the false origin read as the false easting and northing), and its false
    // origin lies at the pole's parallel of true scale, not at the pole.
    need(latitude);
    const std::string& meridian = need_either(param_central_meridian, param_longitude_of_origin);
    // GDAL writes the scale of 1 that a latitude of true scale implies; another one contradicts it.
    if (listed(param_scale_factor) && k() != 1.0)
        refuse("Parameter " + param_scale_factor + " " + list.find(param_scale_factor)->value +
               " is not 1: with a latitude of true scale " + written_method + " takes no scale factor");
    return std::make_unique<polar_stereographic>(shape, angle(meridian), angle(latitude), false_origin(),
                                                 variant == 'c' ? 3 : 2);
}

std::unique_ptr<map_projection> projection_factory::equidistant() const
{
    need(param_central_meridian);
    if (listed(param_standard_parallel_1))
        return std::make_unique<equidistant_cylindrical>(shape, angle(param_central_meridian),
                                                         angle(param_standard_parallel_1), false_origin());
    return std::make_unique<equidistant_cylindrical>(shape, origin(), false_origin(), 1.0);
}

std::unique_ptr<map_projection> projection_factory::equidistant_spherical() const
{
    const datum_ellipsoid on =
        listed(param_radius_of_auxiliary_sphere)
            ? datum_ellipsoid(proj_spherical, length(param_radius_of_auxiliary_sphere), 0.0)
            : shape;
    if (listed(param_standard_parallel_1))
        return std::make_unique<equidistant_cylindrical_spherical>(
            on, origin(), angle(param_standard_parallel_1), false_origin(), k());
    return std::make_unique<equidistant_cylindrical_spherical>(on, origin(), false_origin(), k());
}

std::unique_ptr<map_projection> projection_factory::create() const
{
    static const std::string zoned = "transverse mercator zoned grid system";
    if (known_method_names().count(canonical) == 0)
        return nullptr;
    // A grid of sixty zones whose eastings do not say their zone: a point cannot be placed in one
    // projection, and PROJ refuses the method too.
    if (canonical == zoned)
    {
        refuse("Method " + written_method +
               " is a set of zones, not one projection: give the system of the point's own zone");
        return nullptr;
    }
    std::unique_ptr<map_projection> map = chosen();
    if (map == nullptr)
        return nullptr;
    // The ellipsoid's own axes come with the projection's parameters in a transformation's steps.
    static const std::set<std::string> ellipsoid = {param_semi_major, param_semi_minor};
    for (const wkt_parameter& record : list)
        if (read.count(record.name) == 0 && ellipsoid.count(record.name) == 0)
            refuse("Parameter " + record.name + " is not one that " + written_method + " takes");
    return map;
}

std::unique_ptr<map_projection> projection_factory::chosen() const
{
    static const std::string laea = "laea";
    static const std::string equirectangular = "equirectangular";
    static const std::string google = "google";
    static const std::string openstreetmap = "openstreetmap";
    static const std::string popular = "popular";
    static const std::string visualization = "visualization";
    static const std::string laborde = "laborde";

    // Laborde's oblique Mercator names "oblique" and "mercator" as Hotine's does, but is another
    // projection: converting by Hotine's would move points by tens of kilometres.
    if (has(laborde))
        return nullptr;
    if (has(proj_mercator))
        return mercator_family();
    if (has(proj_british_national_grid))
        return origin_form<transverse_mercator>();
    if (has(proj_lambert))
        return lambert_family();
    if (name == laea)
        return std::make_unique<lambert_azimuthal_equal_area>(shape, centre_or_origin(), false_origin(), k());
    if (has(proj_albers))
    {
        need(param_standard_parallel_1);
        need(param_standard_parallel_2);
        return std::make_unique<albers_equal_area>(shape, centre_or_origin(), false_origin(), k(),
                                                   angle(param_standard_parallel_1),
                                                   angle(param_standard_parallel_2));
    }
    if (has(proj_stereographic))
    {
        if (has(proj_polar) || (has(proj_pole) && (has(proj_north) || has(proj_south))))
            return polar_stereographic_form();
        return placed_origin_form<stereographic>();
    }
    if (has(proj_new_zealand))
        return origin_form<new_zealand_map_grid>();
    if (has(proj_swiss) && has(proj_oblique))
        return hotine('s');
    if ((has(proj_equidistant) && has(proj_cylindrical)) || has(equirectangular))
        return has(proj_spherical) ? equidistant_spherical() : equidistant();
    if (has(proj_cassini))
        return origin_form<cassini_soldner>();
    if (has(proj_polyconic))
        return origin_form<american_polyconic>();
    if (has(proj_carree))
        return std::make_unique<plate_carree>(shape);
    if (has(proj_tangent))
        return std::make_unique<tangent_plane>(shape, origin(), false_origin(), k(),
                                               length(param_vertical_offset),
                                               angle(param_rectified_grid_angle));
    if (has(proj_gauss) && (has(proj_kruger) || has(proj_boaga)))
        return origin_form<transverse_mercator>();
    if (has_any({&google, &openstreetmap, &popular, &visualization}))
        return origin_form<pseudo_mercator>();
    return nullptr;
}
} // namespace

std::unique_ptr<map_projection>
create_map_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                      const wkt_parameter_list& parameters, const unit_of_measure& angle_unit,
                      const unit_of_measure& length_unit, const unit_of_measure& scale_unit, bool web_named,
                      std::string* refusal)
{
    const projection_factory factory(ellipsoid, method, parameters, angle_unit, length_unit, scale_unit,
                                     web_named);
    std::unique_ptr<map_projection> map = factory.create();
    if (map == nullptr && factory.refusal().empty())
    {
        if (refusal)
            *refusal = "Method " + method + " is not supported";
        return nullptr;
    }
    if (!factory.refusal().empty())
    {
        if (refusal)
            *refusal = factory.refusal();
        return nullptr;
    }
    return map;
}
} // namespace Vek::geo2::wkt
