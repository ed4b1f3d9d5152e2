/*
 * Projects longitude and latitude onto a plane laid along an inclined initial line, and back
 * again. The constructors store the azimuth and the rectified grid angle and choose the variant,
 * after which update() derives the constants that both directions read. apply() finds u along the
 * line and v across it, turns them to the grid axes, then applies the axis scale and the false
 * origin; reverse_apply() undoes these steps in the opposite order. The constants must be derived
 * again after a change to a parameter that affects() lists.
 */
#include "geo2/projections/methods/hotine_oblique_mercator.h"

#include "geo2/projections/math/projection_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
} // namespace

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& shape_value, const point2& centre,
                                                 const point2& false_origin_value, double k,
                                                 double azimuth_value, double rectified_grid_angle_value)
    : map_projection(shape_value, centre, false_origin_value, k)
{
    variant = 1;
    further(id_t::azimuth) = azimuth_value;
    further(id_t::rectified_grid_angle) = rectified_grid_angle_value;
    mark_oblique_parameters();
    // Has to come last: the constants depend on the variant and both angles, which the base
    // constructor does not receive.
    hotine_oblique_mercator::update();
}

hotine_oblique_mercator::hotine_oblique_mercator(const datum_ellipsoid& shape_value, const point2& centre,
                                                 double easting_at_centre, double northing_at_centre,
                                                 double k, double azimuth_value,
                                                 double rectified_grid_angle_value)
    : map_projection(shape_value, centre, {easting_at_centre, northing_at_centre}, k)
{
    // Due east means within 1e-9 rad of pi / 2. An azimuth typed as 1.5707963 is 2.7e-8 short of
    // it and so gives variant 2.
    variant = std::fabs(azimuth_value - pi / 2) <= 1e-9 ? 3 : 2;
    further(id_t::azimuth) = azimuth_value;
    further(id_t::rectified_grid_angle) = rectified_grid_angle_value;
    mark_oblique_parameters();
    hotine_oblique_mercator::update();
}

void hotine_oblique_mercator::mark_oblique_parameters()
{
    for (id_t id : {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting,
                    id_t::false_northing, id_t::scale_factor, id_t::azimuth, id_t::rectified_grid_angle})
        mark_set(id, false);
}

int32_t hotine_oblique_mercator::method_code() const
{
    // Any variant other than 2 or 3 counts as the first form, as it does in fixed_method_name(),
    // and update() leaves its centre_offset at 0.
    return variant == 2 ? 9815 : variant == 3 ? 9814 : 9812;
}

std::string hotine_oblique_mercator::fixed_method_name() const
{
    return variant == 2   ? "Oblique Mercator"
           : variant == 3 ? "Swiss Oblique Cylindrical"
                          : "Hotine Oblique Mercator";
}

bool hotine_oblique_mercator::affects(parameter_id id) const
{
    // The scale factor and the false origin are absent because update() reads neither; they enter
    // with each transformed point.
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::longitude_of_origin ||
           id == id_t::azimuth || id == id_t::rectified_grid_angle || id == id_t::variant;
}

void hotine_oblique_mercator::update()
{
    const double a = shape.semi_major_axis, e2 = shape.eccentricity_squared, e = std::sqrt(e2);
    // Keeps the cosine away from 0, since d is divided by it.
    const double phic = std::clamp(origin[1], -near_pole_latitude, near_pole_latitude);
    const double s = std::sin(phic), c = std::cos(phic);
    b_constant = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
    radius_factor = a * std::sqrt(1 - e2) / (1 - e2 * s * s);
    const double d = b_constant * std::sqrt(1 - e2) / (c * std::sqrt(1 - e2 * s * s));
    // On the equator d is 1 in exact arithmetic; rounding just below that would put a negative
    // number under the roots.
    const double d2 = std::max(d * d, 1.0);
    const double sign = phic > 0 ? 1.0 : phic < 0 ? -1.0 : 0.0;
    // The two signs give reciprocal roots. With d = 1.25 the root is 0.75, so f is 2 in the north
    // and 0.5 in the south, and g below is 0.75 or -0.75.
    const double f = d + sign * std::sqrt(d2 - 1);
    h_constant = f * std::pow(conformal_t(phic, e), b_constant);
    const double alpha = further(id_t::azimuth), gamma_c = further(id_t::rectified_grid_angle);
    const double gamma0 = std::asin(std::sin(alpha) / d);
    const double g = (f - 1 / f) / 2;
    // Due east G tan(gamma0) is the sign of the centre's latitude exactly; its rounding inside +-1 would
    // move the origin by the arcsine's infinite slope there, a decimetre on the ground.
    const double sine = variant == 3 ? sign : std::clamp(g * std::tan(gamma0), -1.0, 1.0);
    natural_longitude = origin[0] - std::asin(sine) / b_constant;
    sin_gamma0 = std::sin(gamma0);
    cos_gamma0 = std::cos(gamma0);
    sin_gamma_c = std::sin(gamma_c);
    cos_gamma_c = std::cos(gamma_c);
    centre_offset = 0.0;
    if (variant == 2)
        centre_offset = std::fabs(radius_factor * std::atan2(std::sqrt(d2 - 1), std::cos(alpha)));
    else if (variant == 3)
        centre_offset = std::fabs(radius_factor * alpha);
    // Both branches give a magnitude, so the hemisphere's sign goes on afterwards.
    if (phic < 0)
        centre_offset = -centre_offset;
}

point3 hotine_oblique_mercator::apply(const point3& input) const
{
    // The difference must be wrapped before it is multiplied by b_constant: that is not a whole
    // number in general, so a full turn too much would change the sine.
    const double dl = wrap_longitude(input[0] - natural_longitude), phi = input[1];
    double u = 0.0, v = 0.0;
    if (std::fabs(phi) >= pi / 2)
    {
        // The limit at a pole, where t vanishes and Q grows without bound.
        const double pole_u = phi > 0 ? sin_gamma0 : -sin_gamma0;
        // As q grows without bound s / t tends to 1, and as q falls to 0 it tends to -1, which
        // leaves uu at plus or minus sin_gamma0 whatever the longitude.
        v = radius_factor * std::log((1 - pole_u) / (1 + pole_u)) / 2;
        u = radius_factor * (phi > 0 ? pi / 2 : -pi / 2) - centre_offset;
    }
    else
    {
        const double e = std::sqrt(shape.eccentricity_squared);
        const double q = h_constant / std::pow(conformal_t(phi, e), b_constant);
        // These are the hyperbolic sine and cosine of ln q, so t is at least 1 and can be divided
        // by. For q = 2 they are 0.75 and 1.25.
        const double s = (q - 1 / q) / 2, t = (q + 1 / q) / 2, vv = std::sin(b_constant * dl);
        const double uu = (s * sin_gamma0 - vv * cos_gamma0) / t;
        v = radius_factor * std::log((1 - uu) / (1 + uu)) / 2;
        // The two-argument arctangent keeps the quadrant, so u runs on beyond a quarter turn from
        // the natural origin.
        u = radius_factor * std::atan2(s * cos_gamma0 + vv * sin_gamma0, std::cos(b_constant * dl)) -
            centre_offset;
    }
    // Turns (u, v) by the rectified grid angle: at 0 degrees v is the easting and u the northing,
    // at 90 degrees u is the easting and -v the northing.
    const point3 p{v * cos_gamma_c + u * sin_gamma_c, u * cos_gamma_c - v * sin_gamma_c, input[2]};
    return shift_false_origin(scale_axes(p, false), false);
}

point3 hotine_oblique_mercator::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double v = p[0] * cos_gamma_c - p[1] * sin_gamma_c;
    const double u = p[1] * cos_gamma_c + p[0] * sin_gamma_c + centre_offset;
    // The minus answers the sign of v in apply(), where v falls as uu rises.
    const double q = std::exp(-v / radius_factor);
    const double s = (q - 1 / q) / 2, t = (q + 1 / q) / 2, vv = std::sin(u / radius_factor);
    const double uu = (vv * cos_gamma0 + s * sin_gamma0) / t;
    // A pole, reached by rounding a hair beyond it.
    if (std::fabs(uu) >= 1)
        return {natural_longitude, uu > 0 ? pi / 2 : -pi / 2, p[2]};
    // The inner root recovers q of apply(): uu = 0.6 gives sqrt(1.6 / 0.4) = 2. The test above has
    // already excluded uu = 1, which would divide by 0.
    const double tt = std::pow(h_constant / std::sqrt((1 + uu) / (1 - uu)), 1 / b_constant);
    const double chi = pi / 2 - 2 * std::atan(tt);
    const double phi = latitude_from_conformal(chi, std::sqrt(shape.eccentricity_squared));
    const double dl = -std::atan2(s * cos_gamma0 - vv * sin_gamma0, std::cos(u / radius_factor)) / b_constant;
    return {wrap_longitude_loose(natural_longitude + dl), phi, p[2]};
}

std::pair<double, double> hotine_oblique_mercator::scale_factors(const geo_point& g) const
{
    // A conformal map has one scale in all directions at a point, so the two values differ by
    // numerical error alone.
    const auto [k, h] = map_projection::scale_factors(g);
    const double mean = (k + h) / 2;
    return {mean, mean};
}

std::unique_ptr<transform> hotine_oblique_mercator::inverse() const
{
    return std::make_unique<reverse_hotine_oblique_mercator>(*this);
}
} // namespace Vek::geo2
