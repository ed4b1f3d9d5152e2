/*
 * Carries latitudes and longitudes between the ellipsoid, its auxiliary latitudes and the sphere,
 * and measures arcs and bearings for the projections. Forward latitude conversions are closed
 * formulas; the way back takes a closed formula, a truncated series, or steps repeated until they
 * fall below angle_tolerance. Such a loop ends after iteration_limit rounds at the latest and then
 * returns its last value. Near the equator and the poles several functions branch to a fixed
 * result, because their tangents, logarithms or cosines lose accuracy or diverge there. Only
 * gauss_sphere holds state: its constructor derives constants on which both of its conversions
 * depend.
 */
#include "geo2/projections/math/projection_math.h"

#include "geo2/operations/errors/geo_errors.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
constexpr double pi = std::numbers::pi;
// Within this distance of the equator several conversions return their argument, so that zero
// stays exactly zero instead of picking up the rounding of log(tan(pi/4)).
constexpr double small_angle = 1e-8;
// Below it the authalic functions take their limits on the sphere, where their logarithms divide by e.
constexpr double spherical_eccentricity = 1e-12;
// A longitude that overshoots half a turn by rounding alone stays on its side, as PROJ's adjlon keeps it:
// the grid point at exactly the date line then goes back to the side it came from.
constexpr double longitude_overshoot = 1e-12;

// Moves x by one period at most, so the result is in range only if x started within a period of
// it: with limit 180 and period 360, 190 becomes -170 but 900 becomes 540. Both limits themselves
// stay as they are, and NaN passes through.
double wrap_once(double x, double limit, double period)
{
    if (x > limit)
        return x - period;
    if (x < -limit)
        return x + period;
    return x;
}

// ((1 + e sin phi) / (1 - e sin phi))^(e/2).
double eccentricity_term(double phi, double e)
{
    const double es = e * std::sin(phi);
    return std::pow((1.0 + es) / (1.0 - es), e / 2.0);
}

// Fixed-point iteration: each result of step is the next argument, and the newer value is kept
// even on the round that ends the loop. NaN never meets the tolerance, so it runs all rounds and
// comes back as NaN.
template <class STEP> double iterate_latitude(double start, STEP step)
{
    double phi = start;
    for (int32_t i = 0; i < iteration_limit; ++i)
    {
        const double next = step(phi);
        const bool done = std::fabs(next - phi) < angle_tolerance;
        phi = next;
        if (done)
            break;
    }
    return phi;
}

struct series
{
    // c0 multiplies the angle itself and the others the sine of 2, 4, 6, 8 and 10 times the angle.
    // sine_series leaves c0 out, which lets the footpoint series, whose linear term is added
    // separately, set it to 0.
    double c0, c2, c4, c6, c8, c10;
};

// Meridian arc coefficients in powers of e^2, for a unit semi-major axis. The signs are part of
// the coefficients, so the terms are simply summed.
series meridian_series(const ellipsoid& shape, int32_t order)
{
    const double e2 = shape.eccentricity_squared, e4 = e2 * e2, e6 = e4 * e2;
    if (order <= 6)
        return {1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256,
                -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024),
                15 * e4 / 256 + 45 * e6 / 1024,
                -35 * e6 / 3072,
                0,
                0};
    const double e8 = e6 * e2, e10 = e8 * e2;
    return {1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256 - 175 * e8 / 16384 - 441 * e10 / 65536,
            -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024 + 105 * e8 / 4096 + 2205 * e10 / 131072),
            15 * e4 / 256 + 45 * e6 / 1024 + 525 * e8 / 16384 + 1575 * e10 / 65536,
            -(35 * e6 / 3072 + 175 * e8 / 12288 + 3675 * e10 / 262144),
            315 * e8 / 131072 + 2205 * e10 / 524288,
            -693 * e10 / 1310720};
}

// The same arc expanded in the third flattening n = f / (2 - f), about 0.00168 for f = 1/298.257.
// The coefficients are again relative to the semi-major axis, so no further factor in n is due.
series meridian_series_n(const ellipsoid& shape, int32_t order)
{
    const double f = shape.flattening;
    const double n = f / (2 - f), n2 = n * n, n3 = n2 * n;
    if (order <= 6)
        return {1 - n + 5 * n2 / 4 - 5 * n3 / 4,
                -3 * n / 2 + 3 * n2 / 2 - 21 * n3 / 16,
                15 * n2 / 16 - 15 * n3 / 16,
                -35 * n3 / 48,
                0,
                0};
    const double n4 = n3 * n, n5 = n4 * n;
    return {1 - n + 5 * n2 / 4 - 5 * n3 / 4 + 81 * n4 / 64 - 81 * n5 / 64,
            -3 * n / 2 + 3 * n2 / 2 - 21 * n3 / 16 + 21 * n4 / 16 - 165 * n5 / 128,
            15 * n2 / 16 - 15 * n3 / 16 + 45 * n4 / 64 - 45 * n5 / 64,
            -35 * n3 / 48 + 35 * n4 / 48 - 385 * n5 / 768,
            315 * n4 / 512 - 315 * n5 / 512,
            -693 * n5 / 1280};
}

double sine_series(const series& s, double x)
{
    return s.c2 * std::sin(2 * x) + s.c4 * std::sin(4 * x) + s.c6 * std::sin(6 * x) + s.c8 * std::sin(8 * x) +
           s.c10 * std::sin(10 * x);
}
} // namespace

double wrap_longitude(double x)
{
    return wrap_once(x, pi + longitude_overshoot, 2 * pi);
}

double wrap_longitude_loose(double x)
{
    return wrap_once(x, 3.141592663589793, 2 * pi);
}

double cylinder_longitude(double central, double difference, const point3& input)
{
    // The negated comparison also catches a NaN difference, which a plain "greater than" would let
    // through.
    if (!(std::fabs(difference) <= pi + longitude_overshoot))
        throw undefined_result(std::isfinite(difference) ? "the point is off the map: its easting lies more "
                                                           "than half a turn round the cylinder from the "
                                                           "central meridian"
                                                         : result_not_defined_message,
                               input);
    // The difference is within half a turn, but its sum with the central meridian need not be: 3.0
    // + 1.0 = 4.0 comes back as about -2.283.
    return wrap_longitude_loose(central + difference);
}

double wrap_degrees(double x)
{
    return wrap_once(x, 180.0, 360.0);
}

double reduce_half_turn(double x)
{
    // Shifting by pi first lets floor count whole turns from -pi: for x = 4, floor(7.142 / 6.283)
    // = 1, giving about -2.283. A value of exactly pi goes to -pi.
    if (x < -pi || x >= pi)
        return (x + pi) - std::floor((x + pi) / (2 * pi)) * 2 * pi - pi;
    return x;
}

double reduce_full_turn(double x)
{
    if (x < 0 || x >= 2 * pi)
        return x - std::floor(x / (2 * pi)) * 2 * pi;
    return x;
}

void fold_over_pole(double& delta_lambda, double& phi)
{
    delta_lambda = (delta_lambda >= 0 ? pi : -pi) - delta_lambda;
    phi = (phi >= 0 ? pi : -pi) - phi;
}

namespace
{
// Works in either unit, with half_turn as 180 or pi. Crossing a pole puts the point on the
// opposite meridian, so the longitude must be turned before it is wrapped: latitude 95, longitude
// 10 becomes 85, 190 and then 85, -170. The latitude is reflected once only.
void normalize(double& latitude, double& longitude, double latitude_limit, double half_turn,
               double longitude_limit)
{
    if (latitude > latitude_limit)
    {
        latitude = half_turn - latitude;
        longitude += half_turn;
    }
    else if (latitude < -latitude_limit)
    {
        latitude = -half_turn - latitude;
        longitude += half_turn;
    }
    longitude = wrap_once(longitude, longitude_limit, 2 * half_turn);
}
} // namespace

void normalize_degrees(double& latitude, double& longitude)
{
    normalize(latitude, longitude, 90.0, 180.0, 180.0);
}

void normalize_radians(double& latitude, double& longitude)
{
    // Both limits lie 1e-8 beyond the quarter and the half turn, so a latitude past the pole by
    // rounding is not reflected onto the opposite meridian.
    normalize(latitude, longitude, 1.5707963367948965, pi, 3.141592663589793);
}

int32_t utm_zone_of_longitude(double x, bool strict)
{
    // Written to refuse NaN too, which no zone number can stand for.
    if (!(x >= -180.0 && x <= 360.0))
        return 0;
    if (strict)
    {
        const double r = std::round(x);
        // Central meridians are 3 plus a multiple of 6, so 9 passes and 10 does not. The first
        // test refuses values that are not close to a whole degree.
        if (std::fabs(r - x) > 0.001 || std::fabs(std::fmod(r - 3.0, 6.0)) > 0.001)
            return 0;
    }
    // The remainder folds longitudes from 180 up onto the zones that start at -180: 9 gives 31 + 1
    // = 32, 180 gives zone 1, and 360 gives zone 31, as 0 does.
    return static_cast<int32_t>((x + 180.0) / 6.0) % 60 + 1;
}

int32_t utm_zone(double longitude, double latitude, bool strict)
{
    // Both latitude limits belong to the range, and NaN fails the test. Inside the range the
    // longitude alone decides the zone.
    if (!(latitude >= -80.0 && latitude <= 84.0))
        return 0;
    return utm_zone_of_longitude(longitude, strict);
}

double utm_central_meridian(int32_t zone)
{
    // 0 is free to mean "no zone", since the central meridians are odd multiples of 3: zone 31
    // gives 3 and zone 30 gives -3.
    if (zone < 1 || zone > 60)
        return 0.0;
    return (zone - 1) * 6.0 - 177.0;
}

double utm_central_meridian_of_longitude(double x)
{
    if (x < -180.0 || x > 360.0)
        return 0.0;
    const double meridian = utm_central_meridian(static_cast<int32_t>((x + 180.0) / 6.0) % 60 + 1);
    // Keeps the meridian in the same turn as the input: 190 is in zone 2, whose -171 becomes 189.
    // An input of 360 is left out and gives 3, the same as 0.
    return x >= 180.0 && x < 360.0 ? meridian + 360.0 : meridian;
}

double conformal_t(double phi, double e)
{
    // The north pole gives exactly 0, the value latitude_from_t_step takes back to pi/2. Latitudes
    // below the south pole are clamped to it, where t is very large but finite.
    if (phi >= pi / 2)
        return 0.0;
    phi = std::max(phi, -pi / 2);
    return std::tan(pi / 4 - phi / 2) * eccentricity_term(phi, e);
}

// A single step of the inverse of conformal_t; the caller repeats it, passing in the last
// latitude. A latitude already at a pole is returned unchanged, so the repetition settles there.
double latitude_from_t_step(double phi, double e, double t)
{
    if (t <= 0.0)
        return pi / 2;
    if (std::fabs(phi) >= pi / 2)
        return phi;
    return pi / 2 - 2 * std::atan(t / eccentricity_term(phi, e));
}

double parallel_m(double phi, double e)
{
    // Gives an exact 0 at the poles, where the cosine of the rounded pi/2 would leave a tiny
    // remainder.
    if (std::fabs(phi) >= pi / 2)
        return 0.0;
    const double es = e * std::sin(phi);
    return std::cos(phi) / std::sqrt(1.0 - es * es);
}

// Inverts parallel_m by solving k^2 (1 - e^2 sin^2 phi) = cos^2 phi for the cosine; with e = 0 and
// k = 0.5 that is 60 degrees. The result is never negative, since k is the same in both
// hemispheres, and signed_latitude_from_scale supplies the side. A k of 1 or more means the
// equator.
double latitude_from_scale(double k, double e)
{
    if (k >= 1.0)
        return 0.0;
    const double k2 = k * k, e2 = e * e;
    return std::acos(std::sqrt((k2 - k2 * e2) / (1.0 - k2 * e2)));
}

double signed_latitude_from_scale(double k, double e, double sign)
{
    const double phi = latitude_from_scale(k, e);
    return sign < 0 ? -phi : phi;
}

// There is no branch for the poles: at -pi/2 the logarithm is minus infinity, so a caller must
// handle them first, as gauss_sphere does with near_pole_latitude.
double isometric_latitude(double phi, double e)
{
    if (std::fabs(phi) <= small_angle)
        return phi;
    const double es = e * std::sin(phi);
    return std::log(std::tan(pi / 4 + phi / 2)) + e / 2 * std::log((1.0 - es) / (1.0 + es));
}

double latitude_from_isometric(double psi, double e)
{
    if (std::fabs(psi) <= small_angle)
        return psi;
    const double x = std::exp(psi);
    // Starts from the latitude a sphere would have. The eccentricity term depends on the latitude
    // being sought, so each round evaluates it at the previous estimate.
    return iterate_latitude(2 * std::atan(x) - pi / 2, [&](double phi)
                            { return 2 * std::atan(eccentricity_term(phi, e) * x) - pi / 2; });
}

double conformal_latitude(double phi, double e)
{
    if (std::fabs(phi) <= small_angle)
        return phi;
    return 2 * std::atan(std::tan(pi / 4 + phi / 2) / eccentricity_term(phi, e)) - pi / 2;
}

double latitude_from_conformal(double chi, double e)
{
    if (std::fabs(chi) <= small_angle)
        return chi;
    // The tangent of the conformal latitude stays fixed during the iteration; only the
    // eccentricity term changes, and the conformal latitude itself is a close first estimate.
    const double d = std::tan(pi / 4 + chi / 2);
    return iterate_latitude(chi, [&](double phi)
                            { return 2 * std::atan(eccentricity_term(phi, e) * d) - pi / 2; });
}

double authalic_q_pole(double e)
{
    // The limit of q = 2 sin(phi) at the pole of a sphere; the formula below would divide by a
    // vanishing e.
    if (e < spherical_eccentricity)
        return 2.0;
    return 1.0 - (1.0 - e * e) / (2 * e) * std::log((1.0 - e) / (1.0 + e));
}

double authalic_q_from_sine(double s, double e)
{
    if (e < spherical_eccentricity)
        return 2 * s;
    // The pole's own value, so that q / qP is exactly 1 there and its arcsine exactly a quarter turn.
    if (std::fabs(s) == 1.0)
        return s * authalic_q_pole(e);
    const double e2 = e * e;
    return (1.0 - e2) * (s / (1.0 - e2 * s * s) - 1.0 / (2 * e) * std::log((1.0 - e * s) / (1.0 + e * s)));
}

double authalic_q(double phi, double e)
{
    return authalic_q_from_sine(std::sin(phi), e);
}

double authalic_latitude(double phi, double e)
{
    if (std::fabs(phi) <= small_angle)
        return phi;
    // Dividing by the pole's q scales the sine to the range -1 to 1, so equal areas on the
    // ellipsoid match equal areas on the sphere.
    return std::asin(authalic_q(phi, e) / authalic_q_pole(e));
}

double latitude_from_authalic_series(double beta, double e)
{
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    return beta + (e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040) * std::sin(2 * beta) +
           (23 * e4 / 360 + 251 * e6 / 3780) * std::sin(4 * beta) + 761 * e6 / 45360 * std::sin(6 * beta);
}

double latitude_from_authalic(double beta, double e)
{
    if (std::fabs(beta) <= small_angle || e < spherical_eccentricity)
        return beta;
    // At the pole the step divides by cos(phi): the pole is its own authalic latitude.
    if (pi / 2 - std::fabs(beta) <= small_angle)
        return std::copysign(pi / 2, beta);
    const double e2 = e * e;
    // The q that the latitude must reproduce. It stays fixed while the loop takes Newton steps on
    // authalic_q, each being the remaining difference in q divided by its derivative 2 (1 - e^2)
    // cos(phi) / w^2.
    const double q = authalic_q_pole(e) * std::sin(beta);
    // The series start: near the pole q is flat in phi, and from a rough start the steps only halve the
    // error there.
    double phi = latitude_from_authalic_series(beta, e);
    for (int32_t i = 0; i < iteration_limit; ++i)
    {
        const double s = std::sin(phi), w = 1.0 - e2 * s * s;
        const double delta =
            w * w / (2 * std::cos(phi)) *
            (q / (1.0 - e2) - s / w + 1.0 / (2 * e) * std::log((1.0 - e * s) / (1.0 + e * s)));
        phi += delta;
        if (std::fabs(delta) < angle_tolerance)
            break;
    }
    // q is even about the pole: a step that passes it lands on the mirror latitude.
    if (std::fabs(phi) > pi / 2)
        phi = std::copysign(pi, phi) - phi;
    return phi;
}

double geocentric_latitude(double phi, double e)
{
    if (std::fabs(phi) <= small_angle)
        return phi;
    // Holds for a point on the ellipsoid's surface, without height: with e^2 = 0.00669438, 45
    // degrees becomes about 44.808.
    return std::atan(std::tan(phi) * (1.0 - e * e));
}

double spherical_isometric_latitude(double phi)
{
    return std::log(std::tan(pi / 4 + phi / 2));
}

double latitude_from_spherical_isometric(double x)
{
    return 2 * std::atan(std::exp(x)) - pi / 2;
}

double isometric_difference(double phi1, double phi2)
{
    // The second latitude's value less the first's, on the sphere, so it is positive when phi2
    // lies further north. One logarithm of the quotient replaces the difference of two.
    return std::log(std::tan(pi / 4 + phi2 / 2) / std::tan(pi / 4 + phi1 / 2));
}

double mean_sphere_arc(double angle)
{
    return angle * mean_sphere_radius;
}

double mean_sphere_parallel_arc(double phi, double angle)
{
    return std::cos(phi) * angle * mean_sphere_radius;
}

double mean_sphere_angle(double arc)
{
    return arc / mean_sphere_radius;
}

double mean_sphere_longitude_span(double phi, double arc)
{
    // The parallel shrinks to a point at the pole, where dividing by its cosine would give an
    // enormous or meaningless span.
    if (std::fabs(phi) >= near_pole_latitude)
        return 0.0;
    return arc / mean_sphere_radius / std::cos(phi);
}

// Signed distance from the equator, negative to the south, because each term of the series is odd
// in phi.
double meridian_arc(const ellipsoid& shape, double phi, int32_t order)
{
    const series s = meridian_series(shape, order);
    return shape.semi_major_axis * (s.c0 * phi + sine_series(s, phi));
}

double meridian_arc_n(const ellipsoid& shape, double phi, int32_t order)
{
    const series s = meridian_series_n(shape, order);
    return shape.semi_major_axis * (s.c0 * phi + sine_series(s, phi));
}

double footpoint_latitude(const ellipsoid& shape, double arc, int32_t order)
{
    // The arc scaled so that a quarter meridian becomes a quarter turn. Its c0 must come from the
    // same order as the arc, or the scale would differ from meridian_arc's; the sine terms then
    // correct this angle to the latitude.
    const double mu = arc / (shape.semi_major_axis * meridian_series(shape, order).c0);
    const double e2 = shape.eccentricity_squared, e4 = e2 * e2, e6 = e4 * e2;
    series f{};
    if (order <= 6)
        f = {0, 3 * e2 / 8 + 3 * e4 / 16 + 213 * e6 / 2048, 21 * e4 / 256 + 21 * e6 / 256, 151 * e6 / 6144, 0,
             0};
    else
    {
        const double e8 = e6 * e2, e10 = e8 * e2;
        f = {0,
             3 * e2 / 8 + 3 * e4 / 16 + 213 * e6 / 2048 + 255 * e8 / 4096 + 20861 * e10 / 524288,
             21 * e4 / 256 + 21 * e6 / 256 + 533 * e8 / 8192 + 197 * e10 / 4096,
             151 * e6 / 6144 + 151 * e8 / 4096 + 5019 * e10 / 131072,
             1097 * e8 / 131072 + 1097 * e10 / 65536,
             8011 * e10 / 2621440};
    }
    return mu + sine_series(f, mu);
}

double footpoint_latitude_n(const ellipsoid& shape, double arc, int32_t order)
{
    // The scale comes from the n series here, so this pairs with meridian_arc_n as
    // footpoint_latitude does with meridian_arc.
    const double mu = arc / (shape.semi_major_axis * meridian_series_n(shape, order).c0);
    const double fl = shape.flattening;
    const double n = fl / (2 - fl), n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    const series g = order <= 6 ? series{0, 3 * n / 2 - 27 * n3 / 32, 21 * n2 / 16, 151 * n3 / 96, 0, 0}
                                : series{0,
                                         3 * n / 2 - 27 * n3 / 32 + 269 * n5 / 512,
                                         21 * n2 / 16 - 55 * n4 / 32,
                                         151 * n3 / 96 - 417 * n5 / 128,
                                         1097 * n4 / 512,
                                         8011 * n5 / 2560};
    return mu + sine_series(g, mu);
}

double latitude_from_meridian_arc(const ellipsoid& shape, double arc, int32_t order)
{
    const double a = shape.semi_major_axis;
    double phi = arc / a;
    for (int32_t i = 0; i < iteration_limit; ++i)
    {
        // Dividing by a instead of the true derivative is enough: the derivative of arc / a
        // differs from 1 by about e^2 at most, so each round cuts the error by a factor of 100 or
        // more on an Earth-like ellipsoid. Inverting meridian_arc itself at the same order makes
        // the round trip agree.
        const double delta = (meridian_arc(shape, phi, order) - arc) / a;
        phi -= delta;
        if (std::fabs(delta) < angle_tolerance)
            break;
    }
    return phi;
}

double parallel_arc(const ellipsoid& shape, double phi, double delta_lambda)
{
    return std::cos(phi) * shape.prime_vertical_radius(phi) * delta_lambda;
}

double grid_bearing(const point3& p, const point3& q)
{
    // The x difference goes first, so the angle runs clockwise from the y axis: a q due west of p
    // gives -pi/2, returned as 3 pi/2. Coincident points give 0.
    return reduce_full_turn(std::atan2(q[0] - p[0], q[1] - p[1]));
}

double vector_bearing(const point3& v)
{
    return reduce_full_turn(std::atan2(v[0], v[1]));
}

double circle_centre_bearing(const point3& v, double r)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The chord v and two radii form an isosceles triangle, so half the chord over r is the cosine
    // of the angle between chord and radius. With r = 5 and v = (0, 6, 0) the angle is acos(0.6) =
    // 0.927, pointing to the centre (4, 3), clockwise of the chord. A chord longer than the
    // diameter gives NaN.
    return reduce_full_turn(reduce_full_turn(std::acos(length / (2 * r))) + vector_bearing(v));
}

std::pair<double, double> sin_cos(double angle)
{
    return {std::sin(angle), std::cos(angle)};
}

double power_mean(double x, double y)
{
    // The mean with exponent 3/2, which lies nearer the larger value than the arithmetic mean
    // does: 1 and 4 give 4.5^(2/3), about 2.73. Negative input gives NaN.
    return std::pow((std::pow(x, 1.5) + std::pow(y, 1.5)) / 2, 2.0 / 3.0);
}

point3 swap_xy(const point3& v)
{
    return {v[1], v[0], v[2]};
}

gauss_sphere::gauss_sphere(const ellipsoid& shape, double phi0, double lambda0) : e(shape.eccentricity)
{
    // The geometric mean of the two principal radii of curvature at the origin. The conversions
    // below work in angles and do not apply it.
    radius = std::sqrt(shape.meridian_radius(phi0) * shape.prime_vertical_radius(phi0));
    const double c2 = std::cos(phi0) * std::cos(phi0);
    n = std::sqrt(1.0 + shape.second_eccentricity_squared * c2 * c2);
    const double chi0 = std::asin(std::sin(phi0) / n);
    // At the equator the logarithm of tan(pi/4) rounds to -1e-16; the equator keeps c at 0.
    const double psi_chi0 = std::fabs(chi0) < near_pole_latitude && std::fabs(chi0) > small_angle
                                ? spherical_isometric_latitude(chi0)
                                : chi0;
    const double psi_phi0 = std::fabs(phi0) >= near_pole_latitude || std::fabs(phi0) <= small_angle
                                ? phi0
                                : isometric_latitude(phi0, e);
    // Chosen so that the origin latitude maps exactly to chi0 under psi_sphere = n psi + c, the
    // relation that to_sphere applies and from_sphere undoes. The branches above keep infinite
    // logarithms at the poles out of it.
    c = psi_chi0 - n * psi_phi0;
    // Added to n times the longitude, this brings lambda0 back to itself. It is only stored here,
    // and neither conversion adds it.
    longitude_offset = lambda0 - n * lambda0;
}

point3 gauss_sphere::to_sphere(const point3& point) const
{
    const double phi = point[1];
    // A pole stays a pole and skips the logarithms; from_sphere does the same, so polar latitudes
    // survive the round trip.
    if (std::fabs(phi) >= near_pole_latitude)
        return {n * point[0], phi, point[2]};
    const double psi = std::fabs(phi) <= small_angle ? phi : isometric_latitude(phi, e);
    return {n * point[0], latitude_from_spherical_isometric(n * psi + c), point[2]};
}

point3 gauss_sphere::from_sphere(const point3& point) const
{
    const double chi = point[1];
    double phi = chi;
    if (std::fabs(chi) < near_pole_latitude)
    {
        // A small isometric latitude is the latitude itself (near the equator), not the sphere's chi.
        phi = latitude_from_isometric((spherical_isometric_latitude(chi) - c) / n, e);
    }
    return {point[0] / n, phi, point[2]};
}
} // namespace Vek::geo2
