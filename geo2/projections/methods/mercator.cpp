/*
 * Converts between longitude and latitude in radians and Mercator grid coordinates, on the
 * ellipsoid in mercator and with spherical formulas in pseudo_mercator. The constructors record
 * the variant and which parameters were given, then call update(), which for mercator settles the
 * axis scale used in both directions. Going forward, a point passes the pole check, then the
 * longitude wrap and isometric latitude, then the axis factors and the false origin; the reverse
 * undoes these from the last to the first. Latitudes with no answer end in undefined_result.
 */
#include "geo2/projections/methods/mercator.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
// The gap between 1 and the next larger double, so the test in update() takes a scale factor as 1
// only if it is 1 or a rounding step away.
constexpr double parameter_zero = 2.220446049250313e-16;

constexpr const char* pole_message = "the Mercator is infinite at the poles and has no point beyond them";
constexpr const char* off_map_message =
    "the point is off the map: the Mercator's poles lie at infinite northings";

// The poles lie at infinite northings, where floating point would still give a number at one of them.
void refuse_pole(double phi, const point3& input)
{
    // Written as a negated "less than" so that NaN, for which each comparison is false, is refused
    // too. It then gets the general message, because isfinite() fails for it.
    if (!(std::fabs(phi) < pi / 2 - angle_tolerance))
        throw undefined_result(std::isfinite(phi) ? pole_message : result_not_defined_message, input);
}

// A northing whose latitude rounds to a pole is off the map; one that is no number has no other reason.
void refuse_off_map(double latitude, const point3& input)
{
    // No tolerance here: a finite northing approaches the pole without reaching it, and only a
    // very large one rounds to pi / 2.
    if (!(std::fabs(latitude) < pi / 2))
        throw undefined_result(std::isfinite(latitude) ? off_map_message : result_not_defined_message, input);
}
} // namespace

mercator::mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                   const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    variant = 1;
    mark_origin_parameters();
    update();
}

mercator::mercator(const datum_ellipsoid& shape_value, double longitude_of_origin, double standard_parallel,
                   const point2& false_origin_value)
    : map_projection(shape_value, {longitude_of_origin, 0.0}, false_origin_value, 1.0)
{
    variant = 2;
    further(id_t::standard_parallel_1) = standard_parallel;
    // The scale factor is not marked, as the caller gave none; the 1.0 handed to the base is what
    // lets update() take the scale from the parallel.
    for (id_t id :
         {id_t::longitude_of_origin, id_t::false_easting, id_t::false_northing, id_t::standard_parallel_1})
        mark_set(id, false);
    update();
}

mercator::mercator(const datum_ellipsoid& shape_value, const point2& origin_value, double standard_parallel,
                   const point2& false_origin_value)
    : map_projection(shape_value, origin_value, false_origin_value, 1.0)
{
    variant = 3;
    further(id_t::standard_parallel_1) = standard_parallel;
    for (id_t id : {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting,
                    id_t::false_northing, id_t::standard_parallel_1})
        mark_set(id, false);
    update();
}

// Builds the projection with a parallel of zero and sets k afterwards, so that the second update()
// finds no parallel but a scale other than 1 and works the parallel out from it. With k = 1 the
// parallel stays on the equator.
mercator mercator::variant_c_from_scale(const datum_ellipsoid& shape_value, const point2& origin_value,
                                        const point2& false_origin_value, double k)
{
    mercator result(shape_value, origin_value, 0.0, false_origin_value);
    result.scale_factor = k;
    result.update();
    return result;
}

void mercator::update()
{
    const double e = shape.eccentricity, k0 = scale_factor, phi0 = origin[1];
    const bool unit_scale = std::fabs(1.0 - k0) <= parameter_zero;
    // A reference, so a parallel derived from the scale below is stored as the parameter itself.
    // The next update() then sees both a parallel and a scale other than 1, enters no branch and
    // keeps s = k0.
    double& phi1 = further(id_t::standard_parallel_1);
    double s = k0;
    if (variant != 2 && variant != 3)
    {
        // An explicit scale factor wins over the origin latitude. With a scale of 1 and a latitude
        // of 60 degrees, zero eccentricity would give s = cos 60 = 0.5.
        if (phi0 != 0.0 && unit_scale)
            s = parallel_m(phi0, e);
    }
    else if (phi1 != 0.0 && unit_scale)
        s = parallel_m(phi1, e);
    else if (phi1 == 0.0 && !unit_scale)
        phi1 = signed_latitude_from_scale(k0, e, phi0 >= 0 ? 1.0 : -1.0);
    set_axis_scale(s);
    // Must come after set_axis_scale(), since the northing of the origin parallel is held with the
    // axis factor already in it.
    if (variant == 3)
        origin_northing = axis_factors[1] * shape.semi_major_axis * isometric_latitude(phi0, e);
}

// Names the values update() reads. The longitude of origin is missing because it is read afresh
// for each point.
bool mercator::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::scale_factor ||
           id == id_t::standard_parallel_1 || id == id_t::variant;
}

std::string mercator::fixed_method_name() const
{
    return variant == 2 ? "Mercator 2SP" : variant == 3 ? "Mercator (Variant C)" : "Mercator 1SP";
}

point3 mercator::forward_raw(const point3& input) const
{
    refuse_pole(input[1], input);
    const double a = shape.semi_major_axis;
    // The difference is wrapped, not the longitude, so points across the 180 degree line stay near
    // the origin: from 170 to -170 degrees is 20 degrees, not -340.
    point3 p = shift_false_origin(scale_axes({a * wrap_longitude(input[0] - origin[0]),
                                              a * isometric_latitude(input[1], shape.eccentricity), input[2]},
                                             false),
                                  false);
    // Taken off last, in scaled grid units, so a point on the origin parallel gets exactly the
    // false northing, up to rounding.
    if (variant == 3)
        p[1] -= origin_northing;
    return p;
}

point3 mercator::reverse_raw(const point3& input) const
{
    // Works on a copy because the error checks below report the input as the caller gave it.
    point3 grid = input;
    if (variant == 3)
        grid[1] += origin_northing;
    const point3 p = scale_axes(shift_false_origin(grid, true), true);
    const double a = shape.semi_major_axis;
    const double latitude = latitude_from_isometric(p[1] / a, shape.eccentricity);
    refuse_off_map(latitude, input);
    return {cylinder_longitude(origin[0], p[0] / a, input), latitude, p[2]};
}

point3 mercator::apply(const point3& input) const
{
    return forward_raw(input);
}

std::unique_ptr<transform> mercator::inverse() const
{
    return std::make_unique<reverse_mercator>(*this);
}

// The factor is 1 / m times the axis factor: at 60 degrees on a sphere 1 / cos 60 = 2, and an axis
// factor of 0.5 brings it to 1, true scale on that parallel. Near the poles, where it grows
// without limit, a pair of zeros stands for no value.
std::pair<double, double> mercator::scale_factors(const geo_point& g) const
{
    if (std::fabs(g[1]) >= near_pole_latitude)
        return {0.0, 0.0};
    const double s = std::sin(g[1]);
    const double q = std::sqrt(1.0 - shape.eccentricity_squared * s * s) / std::cos(g[1]);
    return {axis_factors[0] * q, axis_factors[1] * q};
}

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                                 const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    // Variant 1 has no parallel of its own, so the latitude of origin is stored in its place.
    mark_constructed(1, origin_value[1], k);
}

pseudo_mercator::pseudo_mercator(const datum_sphere& shape_value, const point2& origin_value,
                                 const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_constructed(1, origin_value[1], k);
}

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                                 double standard_parallel, const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_constructed(2, standard_parallel, k);
}

pseudo_mercator::pseudo_mercator(const datum_sphere& shape_value, const point2& origin_value,
                                 double standard_parallel, const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_constructed(2, standard_parallel, k);
}

void pseudo_mercator::mark_constructed(int32_t variant_value, double standard_parallel, double k)
{
    variant = variant_value;
    further(id_t::standard_parallel_1) = standard_parallel;
    for (id_t id :
         {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting, id_t::false_northing})
        mark_set(id, false);
    // Marked only when it differs from 1, so a scale of 1 does not count as given by the caller.
    if (k != 1.0)
        mark_set(id_t::scale_factor, false);
    update();
}

point3 pseudo_mercator::apply(const point3& input) const
{
    // Tests the difference because that is what enters the spherical formula: with an origin at 10
    // degrees, latitude -80 gives -90 and is refused.
    refuse_pole(input[1] - origin[1], input);
    const double r = radius();
    return shift_false_origin(scale_axes({r * wrap_longitude(input[0] - origin[0]),
                                          r * spherical_isometric_latitude(input[1] - origin[1]), input[2]},
                                         false),
                              false);
}

point3 pseudo_mercator::reverse_raw(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double r = radius();
    // The origin latitude is added before the check, so the check sees the real latitude and not
    // the difference.
    const double latitude = origin[1] + latitude_from_spherical_isometric(p[1] / r);
    refuse_off_map(latitude, input);
    return {cylinder_longitude(origin[0], p[0] / r, input), latitude, p[2]};
}

std::unique_ptr<transform> pseudo_mercator::inverse() const
{
    return std::make_unique<reverse_pseudo_mercator>(*this);
}

// The grid comes from a sphere but the ground is an ellipsoid, so east and north divide by
// different radii. With a radius of 6378137 m and unit axis factors, the WGS 84 equator gives 1
// eastward and about 1.0067 northward.
std::pair<double, double> pseudo_mercator::scale_factors(const geo_point& g) const
{
    if (std::fabs(g[1]) >= near_pole_latitude)
        return {0.0, 0.0};
    const double c = std::cos(g[1]);
    return {axis_factors[0] * radius() / (shape.prime_vertical_radius(g[1]) * c),
            axis_factors[1] * radius() / (shape.meridian_radius(g[1]) * c)};
}

// Moves between two limits with the squared sine: azimuth 0 leaves radius / (rho cos), and 90
// degrees leaves radius / (nu cos).
double pseudo_mercator::scale_in_azimuth(const geo_point& g, double azimuth) const
{
    if (std::fabs(g[1]) >= near_pole_latitude)
        return 0.0;
    const double nu = shape.prime_vertical_radius(g[1]), rho = shape.meridian_radius(g[1]);
    const double s = std::sin(azimuth);
    return radius() * (nu - (nu - rho) * s * s) / (std::cos(g[1]) * nu * rho);
}

// The largest angular error, 2 asin(|h - k| / (h + k)) for north and east scales h and k. Both
// share radius / cos, which cancels and leaves only nu and rho; at the WGS 84 equator the result
// is about 0.0067 radians, or 0.385 degrees.
double pseudo_mercator::angular_distortion(const geo_point& g) const
{
    if (std::fabs(g[1]) >= near_pole_latitude)
        return 0.0;
    const double nu = shape.prime_vertical_radius(g[1]), rho = shape.meridian_radius(g[1]);
    return 2 * std::asin(std::fabs(nu - rho) / (nu + rho));
}
} // namespace Vek::geo2
