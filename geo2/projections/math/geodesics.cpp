/*
 * Finds the distance and azimuth between two points, and the end point of a line from its start,
 * length and azimuth. The ellipsoid versions turn latitudes into reduced ones, solve the triangle
 * on a sphere with the great-circle functions and correct length and longitude with two series;
 * they iterate because the corrections depend on the arc being sought. Without flattening they
 * hand over to the sphere versions, which scale the great-circle ones by the radius. The rhumb
 * functions work on the sphere and switch to great circles near a pole. No state is kept between
 * calls.
 */
#include "geo2/projections/math/geodesics.h"

#include "geo2/projections/math/projection_math.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr double pi = std::numbers::pi;
constexpr int32_t series_terms = 20;

// Runs J_j = integral of sin^(2j) from sigma1 to sigma2 by its recurrence and hands each j >= 1 to the
// term function, which returns the term added; stops on a small term or after the last one.
template <class TERM> double integral_series(double sigma1, double sigma2, double tolerance, TERM term)
{
    // The sines and cosines of both ends are taken once; each further power of sine then costs one
    // multiplication.
    const double s1 = std::sin(sigma1), c1 = std::cos(sigma1), s2 = std::sin(sigma2), c2 = std::cos(sigma2);
    double j_value = sigma2 - sigma1;
    double power1 = s1, power2 = s2; // sin^(2j+1)
    double sum = 0.0;
    for (int32_t j = 0; j < series_terms; ++j)
    {
        // Integration by parts lowers the exponent by two. From 0 to pi/2 the boundary parts
        // vanish, so J_0 = pi/2 gives J_1 = pi/4 and then J_2 = 3pi/16.
        j_value = ((2 * j + 1) * j_value - c2 * power2 + c1 * power1) / (2 * j + 2);
        power1 *= s1 * s1;
        power2 *= s2 * s2;
        // The term functions carry running products from call to call, so they must be called once
        // for each j, in rising order.
        const double added = term(j + 1, j_value);
        sum += added;
        // Tested after adding, so the small last term still counts.
        if (std::fabs(added) <= tolerance)
            break;
    }
    return sum;
}

// Turns a geographic latitude into the reduced one; with b/a = 0.99665, 45 degrees becomes about
// 44.90. Close to a pole the tangent grows without bound and the two latitudes meet, so phi is
// returned as it is.
double reduced_latitude(double phi, double b_over_a)
{
    return std::fabs(phi) < near_pole_latitude ? std::atan(b_over_a * std::tan(phi)) : phi;
}

// Gives the arc from the line's equator crossing to its start point. On a line along the equator
// that crossing is undefined and the quotient is useless, so the fallback is taken. Its value
// hardly matters: the series terms carry powers of cos_alpha0 squared, and what remains depends on
// sigma2 - sigma1.
double series_start(double sin_beta1, double cos_alpha0, double fallback)
{
    if (cos_alpha0 <= 1e-8)
        return fallback;
    // Rounding can push the quotient just past 1 where the line runs due east or west, and asin
    // would then give not a number.
    return std::asin(std::clamp(sin_beta1 / cos_alpha0, -1.0, 1.0));
}

// Expects an azimuth in [0, 2pi); -3pi/4 would count as north. Due east and west count as north
// too, which does no harm: off the equator sigma1 is then a quarter turn from the crossing, and
// the series are symmetric about that point.
bool points_south(double azimuth)
{
    return azimuth > pi / 2 && azimuth < 3 * pi / 2;
}
} // namespace

double geodesic_distance_series(double second_e2, double cos_alpha0, double sigma1, double sigma2,
                                double tolerance)
{
    const double k2 = second_e2 * cos_alpha0 * cos_alpha0;
    double coefficient = 1.0, power = 1.0;
    return (sigma2 - sigma1) + integral_series(sigma1, sigma2, tolerance,
                                               [&](int32_t j, double jj)
                                               {
                                                   // Builds the binomial coefficients of sqrt(1 + x)
                                                   // step by step: 1/2, -1/8, 1/16. The whole sum is
                                                   // the integral of sqrt(1 + k2 sin^2).
                                                   coefficient *= (0.5 - (j - 1)) / j;
                                                   power *= k2;
                                                   return coefficient * power * jj;
                                               });
}

double geodesic_longitude_series(double second_e2, double a_over_b, double cos_alpha0, double sigma1,
                                 double sigma2, double tolerance)
{
    const double c2 = cos_alpha0 * cos_alpha0;
    double coefficient = 1.0, e_power = 1.0, c_power = 1.0;
    // Since a/b is sqrt(1 + second_e2), o is a partial binomial sum less its limit and shrinks
    // towards 0. With second_e2 = 0.21 and a/b = 1.1 it runs -0.1, 0.005, -0.0005125. Both
    // arguments must therefore come from the same ellipsoid.
    double o = 1.0 - a_over_b;
    return o * (sigma2 - sigma1) + integral_series(sigma1, sigma2, tolerance,
                                                   [&](int32_t j, double jj)
                                                   {
                                                       coefficient *= (0.5 - (j - 1)) / j;
                                                       e_power *= second_e2;
                                                       c_power *= c2;
                                                       o += coefficient * e_power;
                                                       return o * c_power * jj;
                                                   });
}

geodesic_line great_circle_inverse(const geo_point& p1, const geo_point& p2)
{
    // The difference is reduced so that the line takes the short way across the antimeridian: from
    // 179 to -179 degrees is 2 degrees east.
    const double dl = reduce_half_turn(p2[0] - p1[0]);
    const double dp = reduce_half_turn(p2[1] - p1[1]);
    // On one meridian the azimuth is exactly north or south. Coincident points come here too and
    // give distance 0 and azimuth 0.
    if (std::fabs(dl) < angle_tolerance)
        return {std::fabs(dp), dp >= 0 ? 0.0 : pi};
    const double azimuth = reduce_full_turn(
        std::atan2(std::sin(dl), std::tan(p2[1]) * std::cos(p1[1]) - std::sin(p1[1]) * std::cos(dl)));
    // The half-angle form keeps its precision for short distances, where an arc cosine would lose
    // digits. The clamp guards asin near antipodal points.
    const double sp = std::sin(dp / 2), sl = std::sin(dl / 2);
    const double h = std::clamp(std::sqrt(sp * sp + std::cos(p1[1]) * std::cos(p2[1]) * sl * sl), -1.0, 1.0);
    return {2 * std::asin(h), azimuth};
}

geo_point great_circle_direct(const geo_point& start, double angle, double azimuth)
{
    // An end within the near-pole limit of a pole is the pole with the start longitude; a line that runs
    // on over the pole goes on to the other side.
    const auto at_pole = [](double latitude)
    { return latitude >= near_pole_latitude && latitude <= pi - near_pole_latitude; };
    if (std::fabs(azimuth) < angle_tolerance && at_pole(start[1] + angle))
        return {start[0], pi / 2};
    // Southwards the latitude reached is start[1] - angle, so its negative is tested: from -80
    // degrees, an angle of 10 gives 90.
    if (std::fabs(azimuth - pi) < angle_tolerance && at_pole(angle - start[1]))
        return {start[0], -pi / 2};
    const double s1 = std::sin(start[1]), c1 = std::cos(start[1]);
    const double s2 = std::cos(azimuth) * std::sin(angle) * c1 + std::cos(angle) * s1;
    // Takes s2 before clamping; only the arc sine below needs the limited value.
    const double longitude =
        start[0] + std::atan2(std::sin(azimuth) * std::sin(angle) * c1, std::cos(angle) - s1 * s2);
    return {reduce_half_turn(longitude), std::asin(std::clamp(s2, -1.0, 1.0))};
}

geodesic_line sphere_inverse(const sphere& shape, const geo_point& p1, const geo_point& p2)
{
    geodesic_line line = great_circle_inverse(p1, p2);
    line.distance *= shape.radius;
    line.azimuth = reduce_full_turn(line.azimuth);
    return line;
}

geo_point sphere_direct(const sphere& shape, const geo_point& start, double distance, double azimuth)
{
    return great_circle_direct(start, distance / shape.radius, azimuth);
}

geodesic_line geodesic_inverse(const ellipsoid& shape, const geo_point& p1, const geo_point& p2)
{
    const double a = shape.semi_major_axis, b = shape.semi_minor_axis;
    if (a > 0 && shape.flattening == 0.0)
        return sphere_inverse(sphere(a), p1, p2);
    const double ep2 = shape.second_eccentricity_squared;
    const double beta1 = reduced_latitude(p1[1], b / a), beta2 = reduced_latitude(p2[1], b / a);
    // omega is the longitude of the second point on the auxiliary sphere, while the first keeps
    // its own. It starts at the true longitude and is moved until omega less the correction gives
    // that longitude back.
    double omega = p2[0];
    double sigma1 = p1[0];
    double sigma2 = sigma1, cos_alpha0 = 1.0;
    geodesic_line circle;
    bool converged = false;
    for (int32_t i = 0; i < iteration_limit && !converged; ++i)
    {
        circle = great_circle_inverse({p1[0], beta1}, {omega, beta2});
        const double sin_alpha0 = std::sin(circle.azimuth) * std::cos(beta1);
        cos_alpha0 = std::sqrt(1.0 - sin_alpha0 * sin_alpha0);
        sigma1 = series_start(std::sin(beta1), cos_alpha0, sigma1);
        const double azimuth = reduce_full_turn(circle.azimuth);
        // series_start returns the branch on which sigma grows northwards, so a southward line has
        // to run towards smaller sigma.
        sigma2 = points_south(azimuth) ? sigma1 - circle.distance : sigma1 + circle.distance;
        // The correction's size comes from the series and its sign from sin_alpha0, positive for
        // eastward lines. Coincident points give 0 and converge in the first pass.
        const double delta =
            (omega - p2[0]) - std::fabs(geodesic_longitude_series(ep2, a / b, cos_alpha0, sigma1, sigma2,
                                                                  geodesic_series_tolerance)) *
                                  sin_alpha0 * (b / a);
        if (std::fabs(delta) < geodesic_series_tolerance)
            converged = true;
        else
            omega -= delta;
    }
    // Southward lines integrate backwards, hence the absolute value. The azimuth needs no
    // correction, as the auxiliary sphere preserves it.
    const double distance =
        std::fabs(geodesic_distance_series(ep2, cos_alpha0, sigma1, sigma2, geodesic_series_tolerance)) * b;
    return {distance, reduce_full_turn(circle.azimuth), converged};
}

geo_point geodesic_direct(const ellipsoid& shape, const geo_point& start, double distance, double azimuth)
{
    const double a = shape.semi_major_axis, b = shape.semi_minor_axis;
    if (a > 0 && shape.flattening == 0.0)
        return sphere_direct(sphere(a), start, distance, azimuth);
    const double ep2 = shape.second_eccentricity_squared;
    const double beta1 = reduced_latitude(start[1], b / a);
    const double sin_alpha0 = std::cos(beta1) * std::sin(azimuth);
    const double cos_alpha0 = std::sqrt(1.0 - sin_alpha0 * sin_alpha0);
    const double sigma1 = series_start(std::sin(beta1), cos_alpha0, start[0]);
    const double arc = points_south(azimuth) ? -distance / b : distance / b;
    double sigma2 = sigma1 + arc;
    // Solves for the sigma2 whose distance integral equals arc. The integrand stays near 1 for a
    // small flattening, so subtracting the whole misfit shrinks the error by roughly half of k2 or
    // less each pass.
    for (int32_t i = 0; i < iteration_limit; ++i)
    {
        const double step =
            geodesic_distance_series(ep2, cos_alpha0, sigma1, sigma2, geodesic_series_tolerance) - arc;
        sigma2 -= step;
        if (std::fabs(step) < geodesic_series_tolerance)
            break;
    }
    // The arc goes in without its sign, because the azimuth already holds the direction.
    const geo_point sphere_end = great_circle_direct({start[0], beta1}, std::fabs(sigma2 - sigma1), azimuth);
    const double beta2 = sphere_end[1];
    double phi2 = beta2;
    // Undoes reduced_latitude under the same near-pole limit.
    if (std::fabs(beta2) < near_pole_latitude)
    {
        phi2 = std::fabs(std::atan(a / b * std::tan(beta2)));
        if (beta2 < 0)
            phi2 = -phi2;
    }
    // The same correction as in geodesic_inverse, taken off here to get from the sphere's
    // longitude to the ellipsoid's.
    const double longitude =
        sphere_end[0] - std::fabs(geodesic_longitude_series(ep2, a / b, cos_alpha0, sigma1, sigma2,
                                                            geodesic_series_tolerance)) *
                            sin_alpha0 * (b / a);
    return {reduce_half_turn(longitude), phi2};
}

geo_point rhumb_direct(const sphere& shape, const geo_point& start, double distance, double azimuth)
{
    const double delta = distance / shape.radius;
    const double phi1 = start[1];
    const double phi2 = phi1 + delta * std::cos(azimuth);
    // The isometric latitude is infinite at a pole, so a line that starts, ends or overshoots
    // there follows the great circle.
    if (std::fabs(phi1) >= near_pole_latitude || std::fabs(phi2) >= near_pole_latitude)
        return great_circle_direct(start, delta, azimuth);
    // Along a parallel the general form would multiply a vanishing difference by a huge tangent.
    // The arc is divided by the parallel's radius instead: 1 degree due east at latitude 60 moves
    // the longitude by 2 degrees.
    const double longitude = std::fabs(phi2 - phi1) < angle_tolerance
                                 ? start[0] + delta * std::sin(azimuth) / std::cos(phi2)
                                 : start[0] + isometric_difference(phi1, phi2) * std::tan(azimuth);
    return {reduce_half_turn(longitude), phi2};
}

geodesic_line rhumb_inverse(const sphere& shape, const geo_point& p1, const geo_point& p2)
{
    if (std::fabs(p1[1]) >= near_pole_latitude || std::fabs(p2[1]) >= near_pole_latitude)
        return sphere_inverse(shape, p1, p2);
    const double dl = reduce_half_turn(p2[0] - p1[0]);
    const double dp = reduce_half_turn(p2[1] - p1[1]);
    geodesic_line line;
    if (std::fabs(dl) < angle_tolerance)
        line = {std::fabs(dp), dp >= 0 ? 0.0 : pi};
    else if (std::fabs(dp) < angle_tolerance)
        line = {std::fabs(std::cos(p1[1]) * dl), dl >= 0 ? pi / 2 : 3 * pi / 2};
    else
    {
        double azimuth = std::atan2(dl, isometric_difference(p1[1], p2[1]));
        // Without this a tiny negative azimuth would be reduced to almost a full turn instead of
        // 0.
        if (std::fabs(azimuth) < angle_tolerance)
            azimuth = 0.0;
        // dp and the cosine share their sign, so southward distances come out positive too.
        line = {dp / std::cos(azimuth), azimuth};
    }
    line.distance *= shape.radius;
    line.azimuth = reduce_full_turn(line.azimuth);
    return line;
}
} // namespace Vek::geo2
