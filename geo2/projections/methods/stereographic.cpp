/*
 * Computes the oblique and the polar stereographic projections of the ellipsoid. The oblique one
 * first maps the ellipsoid conformally to a Gauss sphere and then projects that sphere; the polar
 * one goes straight from latitude to a radius around the pole. In both, update() turns the
 * parameters into constants that the forward, reverse and scale methods read, so it must run after
 * a change to a parameter it uses. Forward results are scaled and then shifted by the false
 * origin, and the reverse undoes these steps in the opposite order.
 */
#include "geo2/projections/methods/stereographic.h"

#include "geo2/operations/errors/geo_errors.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
// About a millimetre of latitude.
constexpr double opposite_pole_tolerance = 1e-10;
} // namespace

stereographic::stereographic(const datum_ellipsoid& shape_value, const point2& origin_value,
                             const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters();
    update();
}

// Fits the sphere at the latitude of origin and keeps the sine and cosine of that latitude on the
// sphere, which differs slightly from the one on the ellipsoid.
void stereographic::update()
{
    sphere = gauss_sphere(shape, origin[1], 0.0);
    // Longitudes are handed to the sphere as differences from the origin, so the sphere must add
    // no offset of its own.
    sphere.longitude_offset = 0.0;
    diameter = 2 * sphere.radius;
    const double chi0 = sphere.to_sphere({origin[0], origin[1], 0.0})[1];
    sin_chi0 = std::sin(chi0);
    cos_chi0 = std::cos(chi0);
}

bool stereographic::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::longitude_of_origin;
}

// The difference is wrapped before the sphere multiplies it by its n, because a whole turn times n
// is no longer a whole turn. With the origin at 179.5 E and a point at 179.5 W, the raw -359
// degrees becomes 1 degree first.
point3 stereographic::on_sphere(const geo_point& g) const
{
    return sphere.to_sphere({wrap_longitude(g[0] - origin[0]), g[1], 0.0});
}

point3 stereographic::apply(const point3& input) const
{
    const point3 s = on_sphere({input[0], input[1]});
    const double lambda = s[0], sin_chi = std::sin(s[1]), cos_chi = std::cos(s[1]);
    // The divisor is 1 + cos(c), with c the angle on the sphere between the point and the origin.
    // At the origin b is the sphere's radius; at 90 degrees from it b is the diameter.
    const double b = diameter / (1 + sin_chi0 * sin_chi + cos_chi0 * cos_chi * std::cos(lambda));
    // Scaling comes before the shift, so the false origin itself is not scaled.
    return shift_false_origin(
        scale_axes({b * cos_chi * std::sin(lambda),
                    b * (cos_chi0 * sin_chi - sin_chi0 * cos_chi * std::cos(lambda)), input[2]},
                   false),
        false);
}

point3 stereographic::reverse_raw(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double x = p[0], y = p[1];
    const double rho = std::sqrt(x * x + y * y);
    // Within a tenth of a millimetre the origin is returned directly. At a radius of exactly zero
    // the east, north and up terms below all vanish, and the arctangents would give latitude 0
    // instead of the origin's.
    if (rho < 1e-4)
        return {origin[0], origin[1], p[2]};
    // Inverts rho = diameter * tan(c / 2): a radius equal to the diameter gives c = 90 degrees.
    const double c = 2 * std::atan(rho / diameter), sin_c = std::sin(c), cos_c = std::cos(c);
    // The point on the sphere east, north and up from the origin, over rho. The two-argument arctangents
    // keep the side of the sphere, which the quotient alone turns by half a turn where its denominator is
    // negative, and the latitude by them stays exact next to a pole, where its arcsine would lose
    // centimetres.
    const double east = x * sin_c, north = rho * cos_chi0 * cos_c - y * sin_chi0 * sin_c;
    const double up = rho * cos_c * sin_chi0 + y * sin_c * cos_chi0;
    const double chi = std::atan2(up, std::hypot(east, north));
    const double lambda = std::atan2(east, north);
    const point3 g = sphere.from_sphere({lambda, chi, p[2]});
    return {wrap_longitude_loose(origin[0] + g[0]), g[1], p[2]};
}

std::unique_ptr<transform> stereographic::inverse() const
{
    return std::make_unique<reverse_stereographic>(*this);
}

double stereographic::convergence(const geo_point& g) const
{
    const point3 s = sphere.to_sphere({reduce_half_turn(g[0] - origin[0]), g[1], 0.0});
    const double sin_chi = std::sin(s[1]), cos_chi = std::cos(s[1]);
    // Zero along the central meridian, where the sine of the longitude difference vanishes. With
    // the origin at the north pole cos_chi0 is 0 and the angle becomes the longitude difference on
    // the sphere, as expected of a polar map.
    return std::atan2(std::sin(s[0]) * (sin_chi0 + sin_chi),
                      cos_chi0 * cos_chi + std::cos(s[0]) * (1 + sin_chi0 * sin_chi));
}

std::pair<double, double> stereographic::scale_factors(const geo_point& g) const
{
    const point3 s = sphere.to_sphere({reduce_half_turn(g[0] - origin[0]), g[1], 0.0});
    const double sin_chi = std::sin(s[1]), cos_chi = std::cos(s[1]);
    // The product of two scales: from ellipsoid to sphere, and from sphere to plane, the latter 2
    // / (1 + cos(c)) and so 1 at the origin. Both directions share the value because each step is
    // conformal.
    const double k = diameter * sphere.n * cos_chi * scale_factor /
                     (std::cos(g[1]) * shape.prime_vertical_radius(g[1]) *
                      (1 + sin_chi0 * sin_chi + cos_chi0 * cos_chi * std::cos(s[0])));
    return {k, k};
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& shape_value, const point2& origin_value,
                                         const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    // Chosen before update(), which reads it. Latitude 0 counts as north.
    pole_sign = origin_value[1] >= 0 ? 1.0 : -1.0;
    mark_origin_parameters();
    variant = 1;
    update();
}

polar_stereographic::polar_stereographic(const datum_ellipsoid& shape_value, double longitude_of_origin,
                                         double standard_parallel, const point2& false_origin_value,
                                         int32_t variant_value)
    : map_projection(shape_value, {longitude_of_origin, standard_parallel > 0 ? pi / 2 : -pi / 2},
                     false_origin_value, 1.0)
{
    pole_sign = standard_parallel >= 0 ? 1.0 : -1.0;
    for (id_t id :
         {id_t::longitude_of_origin, id_t::false_easting, id_t::false_northing, id_t::standard_parallel_1})
        mark_set(id, false);
    // The variant and the standard parallel must both be stored before update(), which derives the
    // scale from them.
    variant = variant_value;
    further(id_t::standard_parallel_1) = standard_parallel;
    update();
}

// Brings every variant to the same form, radius = rho_factor * conformal_t, so that apply() and
// reverse_raw() need a special case only for the northing of variant C.
void polar_stereographic::update()
{
    axis_orientation = pole_sign >= 0 ? 1 : 2;
    const double e = shape.eccentricity, a = shape.semi_major_axis;
    const double c = std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
    rho_factor = 2 * a / c;
    rho_f_term = 0.0;
    const double phi_f = further(id_t::standard_parallel_1);
    switch (variant)
    {
    case 2:
        // The scale at the pole that makes the scale 1 along the standard parallel. On a sphere
        // with the parallel at 60 degrees it is 0.5 / (2 * 0.268), about 0.933.
        set_axis_scale(c * parallel_m(phi_f, e) / (2 * conformal_t(pole_sign * phi_f, e)));
        break;
    case 3:
    {
        const double m_f = parallel_m(phi_f, e);
        // The scale of this variant is already inside rho_factor, so axis factors left by another
        // variant must be reset or they would apply a second time.
        set_axis_factors(1.0, 1.0, 1.0);
        // The signed radius of the standard parallel. Added to the northing, it makes the false
        // northing belong to the point where that parallel meets the central meridian, not to the
        // pole.
        rho_f_term = a * m_f * pole_sign;
        rho_factor = a * m_f / conformal_t(pole_sign * phi_f, e);
        break;
    }
    default:
        set_axis_scale(scale_factor);
        break;
    }
}

bool polar_stereographic::affects(parameter_id id) const
{
    // The longitude of origin is absent because apply() and reverse_raw() read it directly and no
    // derived constant depends on it.
    return id == id_t::ellipsoid || id == id_t::scale_factor || id == id_t::standard_parallel_1 ||
           id == id_t::variant;
}

std::string polar_stereographic::fixed_method_name() const
{
    return variant == 2   ? "Polar Stereographic (Variant B)"
           : variant == 3 ? "Polar Stereographic (Variant C)"
                          : "Polar Stereographic (Variant A)";
}

point3 polar_stereographic::apply(const point3& input) const
{
    // The pole opposite the projection's lies at infinity on the map.
    if (pole_sign * input[1] <= -pi / 2 + opposite_pole_tolerance)
        throw undefined_result(result_not_defined_message, input);
    const double dl = wrap_longitude(input[0] - origin[0]);
    // Multiplying by pole_sign mirrors a southern latitude to the north, so one formula serves
    // both poles; the radius is 0 at the projection's own pole.
    const double rho = rho_factor * conformal_t(pole_sign * input[1], shape.eccentricity);
    // The central meridian runs down the map from the north pole and up it from the south pole,
    // hence the sign on the cosine.
    point3 p = shift_false_origin(
        scale_axes({rho * std::sin(dl), -pole_sign * rho * std::cos(dl), input[2]}, false), false);
    if (variant == 3)
        p[1] += rho_f_term;
    return p;
}

point3 polar_stereographic::reverse_raw(const point3& input) const
{
    // Works on a copy, so that the exception below reports the coordinates as the caller gave
    // them.
    point3 grid = input;
    if (variant == 3)
        grid[1] -= rho_f_term;
    const point3 p = scale_axes(shift_false_origin(grid, true), true);
    const double rho = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    // The conformal latitude, not yet the geodetic one. A radius equal to rho_factor gives 0, the
    // equator.
    const double chi = pole_sign * (pi / 2 - 2 * std::atan(rho / rho_factor));
    // A radius so large that the latitude rounds to the opposite pole is no point of the map.
    if (pole_sign * chi <= -pi / 2 + opposite_pole_tolerance)
        throw undefined_result(result_not_defined_message, input);
    // The pole itself takes the central meridian, as PROJ gives it; atan2 of two zeros would pick a side by
    // the signs of the zeros alone.
    const double lambda =
        rho == 0.0 ? origin[0] : wrap_longitude_loose(origin[0] + std::atan2(p[0], -pole_sign * p[1]));
    return {lambda, latitude_from_conformal(chi, shape.eccentricity), p[2]};
}

std::unique_ptr<transform> polar_stereographic::inverse() const
{
    return std::make_unique<reverse_polar_stereographic>(*this);
}

double polar_stereographic::convergence(const geo_point& g) const
{
    // Meridians are straight lines through the pole, so the angle is the longitude difference
    // itself: 10 degrees east of the origin gives 10 in the north and -10 in the south.
    return reduce_half_turn(pole_sign * (g[0] - origin[0]));
}

// Compares the radius of the parallel on the map with its radius on the ellipsoid; the projection
// is conformal, so one number holds for both directions.
std::pair<double, double> polar_stereographic::scale_factors(const geo_point& g) const
{
    // With the axis factor: variants A and B carry their scale at the pole there.
    const double k = axis_factors[0] * rho_factor * conformal_t(pole_sign * g[1], shape.eccentricity) /
                     (std::cos(g[1]) * shape.prime_vertical_radius(g[1]));
    return {k, k};
}

bool polar_stereographic::is_ups_at(double pole_degrees) const
{
    constexpr double tolerance = 8.993206178094346e-10;
    // Matches the Universal Polar Stereographic grid by its parameters, with pole_degrees 90 or
    // -90 for the pole. The constructor for variants B and C passes a scale factor of 1, so an
    // object fresh from it fails the last test.
    return std::fabs(origin[1] * degrees_per_radian - pole_degrees) <= tolerance &&
           std::fabs(origin[0] * degrees_per_radian) <= tolerance &&
           std::fabs(false_origin[0] - 2000000) <= 1e-4 && std::fabs(false_origin[1] - 2000000) <= 1e-4 &&
           std::fabs(scale_factor - 0.994) <= angle_tolerance;
}
} // namespace Vek::geo2
