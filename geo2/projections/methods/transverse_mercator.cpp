#include "geo2/projections/methods/transverse_mercator.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/arctangent.h"
#include "geo2/projections/math/projection_math.h"
#include "geo2/projections/math/sine_cosine.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
constexpr double utm_angle_tolerance = 8.993206178094346e-10;
constexpr double utm_length_tolerance = 2e-4;
// PROJ's edge of the domain: beyond this eta, about 82 degrees off the central meridian on the equator, the
// series no longer converges and PROJ refuses the point.
constexpr double eta_limit = 2.623395162778;
constexpr const char* infinite_message =
    "the point is 90 degrees from the projection's central meridian on the equator: the transverse Mercator "
    "is infinite there";
constexpr const char* beyond_series_message =
    "the point is too far from the projection's central meridian: the transverse Mercator's series hold to "
    "about 82 degrees from it on the equator";

double half_turn_toward(double x)
{
    return x >= 0 ? pi : -pi;
}

// sin 2xi, cos 2xi, sinh 2eta and cosh 2eta of a point of the series.
struct double_angles
{
    double sin2xi, cos2xi, sinh2eta, cosh2eta;
};

// h1 sin 2x + ... + h6 sin 12x as sin 2x times a polynomial in cos 2x, as sin 2kx is sin 2x times the
// Chebyshev polynomial U(k-1) of cos 2x: the polynomial's terms, unlike the steps of Clenshaw's
// recurrence, do not wait on each other.
std::array<double, 6> sine_polynomial(const std::array<double, 6>& h, double sign)
{
    return {sign * (h[0] - h[2] + h[4]),
            sign * (2 * h[1] - 4 * h[3] + 6 * h[5]),
            sign * (4 * h[2] - 12 * h[4]),
            sign * (8 * h[3] - 32 * h[5]),
            sign * 16 * h[4],
            sign * 32 * h[5]};
}

// The polynomial at cos 2x, times sin 2x.
double sine_series(const std::array<double, 6>& p, double sin2x, double cos2x)
{
    const double c2 = cos2x * cos2x;
    const double low = p[0] + p[1] * cos2x, middle = p[2] + p[3] * cos2x, high = p[4] + p[5] * cos2x;
    return sin2x * ((low + c2 * middle) + (c2 * c2) * high);
}

// The same at the complex angle z = (xi, eta), where cos 2z = cos 2xi cosh 2eta - i sin 2xi sinh 2eta and
// sin 2z = sin 2xi cosh 2eta + i cos 2xi sinh 2eta.
[[gnu::always_inline]] inline std::pair<double, double> krueger_terms(const std::array<double, 6>& p,
                                                                      const double_angles& d)
{
    const double cr = d.cos2xi * d.cosh2eta, ci = -d.sin2xi * d.sinh2eta;
    const double c2r = (cr - ci) * (cr + ci), c2i = 2 * cr * ci;
    const double c4r = (c2r - c2i) * (c2r + c2i), c4i = 2 * c2r * c2i;
    const double low_r = p[0] + p[1] * cr, low_i = p[1] * ci;
    const double middle_r = p[2] + p[3] * cr, middle_i = p[3] * ci;
    const double high_r = p[4] + p[5] * cr, high_i = p[5] * ci;
    const double yr = (low_r + (c2r * middle_r - c2i * middle_i)) + (c4r * high_r - c4i * high_i);
    const double yi = (low_i + (c2r * middle_i + c2i * middle_r)) + (c4r * high_i + c4i * high_r);
    const double sr = d.sin2xi * d.cosh2eta, si = d.cos2xi * d.sinh2eta;
    return {yr * sr - yi * si, yr * si + yi * sr};
}

// Below this the series of sin, cos, sinh and cosh to the seventh power are exact to the last bit: a
// series correction of an angle then turns the angle's known functions instead of calling them again.
constexpr double small_angle = 0.02;

// sin d / d and (1 - cos d) / d^2 for a small d: shared by the circular and, with -d^2, the hyperbolic
// functions.
std::pair<double, double> small_angle_factors(double d2)
{
    return {1 + d2 * (-1.0 / 6 + d2 * (1.0 / 120 - d2 * (1.0 / 5040))),
            0.5 + d2 * (-1.0 / 24 + d2 * (1.0 / 720 - d2 * (1.0 / 40320)))};
}

// sin and cos of a + d from those of a.
inline std::pair<double, double> turned(double sin_a, double cos_a, double a, double d)
{
    if (!(std::fabs(d) < small_angle))
        return {std::sin(a + d), std::cos(a + d)};
    const auto [sinc, versine] = small_angle_factors(d * d);
    const double sin_d = d * sinc, cos_d = 1 - d * d * versine;
    return {sin_a * cos_d + cos_a * sin_d, cos_a * cos_d - sin_a * sin_d};
}

// sinh (a + d) from sinh a and cosh a.
inline double sinh_turned(double sinh_a, double cosh_a, double a, double d)
{
    if (!(std::fabs(d) < small_angle))
        return std::sinh(a + d);
    const auto [sinc, versine] = small_angle_factors(-d * d);
    return sinh_a * (1 + d * d * versine) + cosh_a * d * sinc;
}

// Redfearn's series share omega folded to within 90 degrees of the central meridian.
struct redfearn_terms
{
    double omega, g, psi, t2, s;
    bool far;
};

redfearn_terms redfearn(const ellipsoid& shape, double central_meridian, const geo_point& g)
{
    double omega = reduce_half_turn(g[0] - central_meridian);
    const bool far = std::fabs(omega) > pi / 2;
    if (far)
        omega = half_turn_toward(omega) - omega;
    const double s = std::sin(g[1]), c = std::cos(g[1]), t = std::tan(g[1]);
    return {omega, omega * omega * c * c, 1.0 + shape.second_eccentricity_squared * c * c, t * t, s, far};
}
} // namespace

transverse_mercator_base::transverse_mercator_base(const datum_ellipsoid& shape_value,
                                                   const point2& origin_value,
                                                   const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    derive_series();
}

void transverse_mercator_base::derive_series()
{
    const double f = shape.flattening, e = shape.eccentricity;
    const double n = f / (2 - f), n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    series_radius = shape.semi_major_axis / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
    // Karney (2011), equations 35 and 36.
    forward_series = {n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
                      13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
                      61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
                      49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
                      34729 * n5 / 80640 - 3418889 * n6 / 1995840,
                      212378941 * n6 / 319334400};
    reverse_series = {n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
                      n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
                      17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
                      4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
                      4583 * n5 / 161280 - 108847 * n6 / 3991680,
                      20648693 * n6 / 638668800};
    // The geodetic latitude from the conformal one in n, carried to n^6 (Karney 2011): its error stays
    // below a unit in the last place, so the reverse needs no iteration.
    latitude_series = {
        n * (2 + n * (-2.0 / 3 + n * (-2 + n * (116.0 / 45 + n * (26.0 / 45 - n * 2854.0 / 675))))),
        n2 * (7.0 / 3 + n * (-8.0 / 5 + n * (-227.0 / 45 + n * (2704.0 / 315 + n * 2323.0 / 945)))),
        n3 * (56.0 / 15 + n * (-136.0 / 35 + n * (-1262.0 / 105 + n * 73814.0 / 2835))),
        n4 * (4279.0 / 630 + n * (-332.0 / 35 - n * 399572.0 / 14175)),
        n4 * n * (4174.0 / 315 - n * 144838.0 / 6237),
        n4 * n2 * 601676.0 / 22275};
    // And back: the conformal latitude from the geodetic one, to n^6 (Karney 2011).
    conformal_series = {
        n * (-2 + n * (2.0 / 3 + n * (4.0 / 3 + n * (-82.0 / 45 + n * (32.0 / 45 + n * 4642.0 / 4725))))),
        n2 * (5.0 / 3 + n * (-16.0 / 15 + n * (-13.0 / 9 + n * (904.0 / 315 - n * 1522.0 / 945)))),
        n3 * (-26.0 / 15 + n * (34.0 / 21 + n * (8.0 / 5 - n * 12686.0 / 2835))),
        n4 * (1237.0 / 630 + n * (-12.0 / 5 - n * 24832.0 / 14175)),
        n4 * n * (-734.0 / 315 + n * 109598.0 / 31185),
        n4 * n2 * 444337.0 / 155925};
    forward_series = sine_polynomial(forward_series, 1.0);
    reverse_series = sine_polynomial(reverse_series, -1.0);
    latitude_series = sine_polynomial(latitude_series, 1.0);
    conformal_series = sine_polynomial(conformal_series, 1.0);
    inverse_series_radius = 1 / series_radius;
    const double phi0 = origin[1];
    if (std::fabs(phi0) <= 2e-5 || std::fabs(phi0) >= near_pole_latitude)
    {
        origin_arc = series_radius * phi0;
        return;
    }
    const double q0 = std::asinh(std::tan(phi0)) - e * std::atanh(e * std::sin(phi0));
    const double beta0 = std::atan(std::sinh(q0));
    origin_arc =
        series_radius * (beta0 + sine_series(forward_series, std::sin(2 * beta0), std::cos(2 * beta0)));
}

void transverse_mercator_base::update()
{
    derive_series();
}

bool transverse_mercator_base::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin;
}

point3 transverse_mercator_base::forward_raw(const point3& input) const
{
    // Past a pole no point lies: there the series would carry on over it and answer for another one.
    if (!std::isfinite(input[0]) || !(std::fabs(input[1]) <= pi / 2 + angle_tolerance))
        throw undefined_result(result_not_defined_message, input);
    // A quarter turn from the central meridian the series still hold, off the equator: there eta runs to
    // infinity and the limit below refuses the point.
    double dl = wrap_longitude(input[0] - origin[0]);
    const bool far = std::fabs(dl) > pi / 2;
    if (far)
        dl = half_turn_toward(dl) - dl;
    // The conformal latitude chi = phi + delta by its series in sin 2phi, whose sine and cosine then follow
    // from phi's: one sincos of the latitude instead of a tangent, an atanh and a sinh.
    const auto [sin_phi, cos_phi] = sine_cosine(input[1]);
    const double delta =
        sine_series(conformal_series, 2 * sin_phi * cos_phi, (cos_phi - sin_phi) * (cos_phi + sin_phi));
    const auto [sin_chi, cos_chi] = turned(sin_phi, cos_phi, input[1], delta);
    const auto [sin_dl, cos_dl] = sine_cosine(dl);
    // tan xi0 = tan chi / cos dl, sinh eta0 = cos chi sin dl / r and cosh eta0 = 1 / r with
    // r^2 = sin^2 chi + cos^2 chi cos^2 dl; the double angles follow without more functions.
    const double across = cos_chi * cos_dl, r2 = sin_chi * sin_chi + across * across;
    const double xi0 = across > 0 ? arctangent(sin_chi, across) : std::atan2(sin_chi, across);
    // asinh(q / r) with q = cos chi sin dl, whose sqrt(1 + q^2 / r^2) is 1 / r: log1p(|q| / r + q^2 / (r +
    // r^2)).
    const double q = cos_chi * sin_dl, r = std::sqrt(r2);
    const double eta0 = std::copysign(std::log1p((std::fabs(q) * (1 + r) + q * q) / (r * (1 + r))), q);
    const double to_double = 1 / r2;
    const double_angles d{2 * sin_chi * across * to_double,
                          (across - sin_chi) * (across + sin_chi) * to_double, 2 * q * to_double,
                          (1 + q * q) * to_double};
    const auto [dxi, deta] = krueger_terms(forward_series, d);
    double xi = xi0 + dxi;
    const double eta = eta0 + deta;
    if (std::fabs(eta) > eta_limit)
        throw undefined_result(std::fabs(q) == 1 ? infinite_message : beyond_series_message, input);
    // Within a few hundred metres of a pole too: left on the near side, a point there would take the grid
    // point of its mirror image across the central meridian.
    if (far)
        xi = (north || xi >= 0 ? pi : -pi) - xi;
    return shift_false_origin(
        scale_axes({series_radius * eta, series_radius * xi - origin_arc, input[2]}, false), false);
}

point3 transverse_mercator_base::reverse_raw(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double eta1 = p[0] * inverse_series_radius, xi1 = (p[1] + origin_arc) * inverse_series_radius;
    // No point of the ellipsoid lies more than half a turn of the meridian from the equator. A northing
    // past a whole turn is no position over the pole but a wrong number, and far enough out the rounding
    // of its angle alone spans turns, so that any answer would be noise. Not a number fails both tests.
    if (!(std::fabs(eta1) <= eta_limit && std::fabs(xi1) <= 2 * pi))
        throw undefined_result(result_not_defined_message, input);
    const auto [sin_xi1, cos_xi1] = sine_cosine(xi1);
    // From expm1, sinh stays exact near the central meridian.
    const double u = std::expm1(eta1), e1 = 1 + u, inverse_e1 = 1 / e1;
    const double sinh_eta1 = (u + u * inverse_e1) / 2, cosh_eta1 = (e1 + inverse_e1) / 2;
    const double_angles d{2 * sin_xi1 * cos_xi1, (cos_xi1 - sin_xi1) * (cos_xi1 + sin_xi1),
                          2 * sinh_eta1 * cosh_eta1, cosh_eta1 * cosh_eta1 + sinh_eta1 * sinh_eta1};
    const auto [dxi, deta] = krueger_terms(reverse_series, d);
    const auto [sin_xi0, cos_xi0] = turned(sin_xi1, cos_xi1, xi1, dxi);
    const double sinh_eta0 = sinh_turned(sinh_eta1, cosh_eta1, eta1, deta);
    // sin beta = sin xi0 / cosh eta0, so cos beta = m / cosh eta0 with m^2 = sinh^2 eta0 + cos^2 xi0: the
    // double angles over cosh^2 eta0, which needs no root, and tan beta = sin xi0 / m.
    const double sinh2 = sinh_eta0 * sinh_eta0, m2 = sinh2 + cos_xi0 * cos_xi0, m = std::sqrt(m2);
    const double to_double = 1 / (1 + sinh2);
    const double beta = arctangent(sin_xi0, m);
    const double latitude = beta + sine_series(latitude_series, 2 * sin_xi0 * m * to_double,
                                               (m2 - sin_xi0 * sin_xi0) * to_double);
    // tan dl = sinh eta0 / cos xi0 covers both sides of the 90 degree meridians and stays defined at the
    // poles, where tanh eta0 / cos beta is 0 / 0.
    const double dl = cos_xi0 > 0 ? arctangent(sinh_eta0, cos_xi0) : std::atan2(sinh_eta0, cos_xi0);
    const double longitude = origin[0] + dl;
    return {std::fabs(longitude) <= pi ? longitude : wrap_longitude_loose(longitude), latitude, p[2]};
}

point3 transverse_mercator_base::confirmed_reverse_raw(const point3& input) const
{
    // Grid points a full turn of the conformal sphere's meridians apart are one place, of which the
    // forward gives the one on its own side of the poles: the northings are compared within a turn.
    const double turn = std::fabs(scale_axes({0.0, 2 * pi * series_radius, 0.0}, false)[1]);
    return confirmed_answer(reverse_raw(input), input,
                            [this, turn, &input](const point3& answer)
                            {
                                point3 again = forward_raw(answer);
                                again[1] -= turn * std::round((again[1] - input[1]) / turn);
                                return again;
                            });
}

double transverse_mercator_base::round_trip_tolerance(const point3& grid) const
{
    const double across = std::fabs(grid[0] - false_origin[0]) / shape.semi_major_axis;
    return 1e-3 + std::pow(10.0, 6 * across - 12.3);
}

double transverse_mercator_base::convergence(const geo_point& g) const
{
    const redfearn_terms r = redfearn(shape, origin[0], g);
    const double t2 = r.t2, psi = r.psi, gg = r.g;
    const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    double gamma =
        r.omega * r.s *
        (1 +
         gg * (psi * (2 * psi - 1) / 3 +
               gg * (((11 - 24 * t2) * psi4 - (11 - 36 * t2) * psi3 + (2 - 14 * t2) * psi2 + t2 * psi) / 15 +
                     gg * (17 - 26 * t2 + 2 * t2 * t2) / 315)));
    gamma = std::fabs(gamma);
    if (gamma > pi)
        gamma = 2 * pi - gamma;
    if (r.far)
        gamma = pi - gamma;
    const double omega_sign = reduce_half_turn(g[0] - origin[0]);
    return (omega_sign < 0) != (g[1] < 0) ? -gamma : gamma;
}

std::pair<double, double> transverse_mercator_base::scale_factors(const geo_point& g) const
{
    const redfearn_terms r = redfearn(shape, origin[0], g);
    const double t2 = r.t2, psi = r.psi, gg = r.g;
    const double k =
        scale_factor *
        (1 + gg * (psi / 2 +
                   gg * (((4 - 24 * t2) * psi * psi * psi + (1 + 24 * t2) * psi * psi - 4 * t2 * psi) / 24 +
                         gg * (61 - 148 * t2 + 16 * t2 * t2) / 720)));
    return {k, k};
}

transverse_mercator::transverse_mercator(const datum_ellipsoid& shape_value, const point2& origin_value,
                                         const point2& false_origin_value, double k)
    : transverse_mercator_base(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters();
    update();
}

point3 transverse_mercator::apply(const point3& input) const
{
    return forward_raw(input);
}

std::unique_ptr<transform> transverse_mercator::inverse() const
{
    return std::make_unique<reverse_transverse_mercator>(*this);
}

bool transverse_mercator::is_utm_with_northing(double northing) const
{
    return std::fabs(0.9996 - scale_factor) <= angle_tolerance &&
           std::fabs(northing - false_origin[1]) <= utm_length_tolerance &&
           std::fabs(500000.0 - false_origin[0]) <= utm_length_tolerance &&
           std::fabs(origin[1] * degrees_per_radian) <= utm_angle_tolerance &&
           utm_zone_of_longitude(origin[0] * degrees_per_radian, true) != 0;
}

bool transverse_mercator::is_utm_north() const
{
    return is_utm_with_northing(0.0);
}

bool transverse_mercator::is_utm_south() const
{
    return is_utm_with_northing(10000000.0);
}

void transverse_mercator::update()
{
    derive_series();
    if (is_utm_north())
    {
        variant = 4;
        north = true;
    }
    else if (is_utm_south())
    {
        variant = 4;
        north = false;
    }
    else
        north = origin[1] >= 0.0;
}

point3 reverse_transverse_mercator::apply(const point3& input) const
{
    return confirmed_reverse_raw(input);
}

transverse_mercator_south::transverse_mercator_south()
{
    set_hemisphere();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& shape_value,
                                                     const point2& origin_value,
                                                     const point2& false_origin_value, double k)
    : transverse_mercator(shape_value, origin_value, false_origin_value, k)
{
    axis_orientation = 2;
    held_orientation = 2;
    false_origin = {-false_origin[0], -false_origin[1]};
    set_hemisphere();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& shape_value,
                                                     const point2& origin_value, double false_easting,
                                                     double false_northing, double k)
    : transverse_mercator(shape_value, origin_value, {false_easting, false_northing}, k)
{
    axis_orientation = 1;
    held_orientation = 1;
    set_hemisphere();
}

transverse_mercator_south::transverse_mercator_south(const transverse_mercator& source)
    : transverse_mercator(source)
{
    if (axis_orientation == 0)
        axis_orientation = 2;
    held_orientation = axis_orientation;
    set_hemisphere();
}

point3 transverse_mercator_south::apply(const point3& input) const
{
    const point3 p = forward_raw(input);
    return south_orientated() ? point3{-p[0], -p[1], p[2]} : p;
}

std::unique_ptr<transform> transverse_mercator_south::inverse() const
{
    return std::make_unique<reverse_transverse_mercator_south>(*this);
}

void transverse_mercator_south::update()
{
    transverse_mercator::update();
    set_hemisphere();
}

void transverse_mercator_south::changed(parameter_id id)
{
    if (id == id_t::axis_orientation)
    {
        if ((held_orientation == 2) != south_orientated())
            false_origin = {-false_origin[0], -false_origin[1]};
        held_orientation = axis_orientation;
    }
    else
        transverse_mercator::update();
    set_hemisphere();
}

bool transverse_mercator_south::affects(parameter_id id) const
{
    return transverse_mercator::affects(id) || id == id_t::axis_orientation;
}

point3 reverse_transverse_mercator_south::apply(const point3& input) const
{
    return confirmed_reverse_raw(south_orientated() ? point3{-input[0], -input[1], input[2]} : input);
}

double utm_default_parameter(projection_parameter_id_t id, bool north)
{
    switch (id)
    {
    case id_t::longitude_of_origin:
        return 3.0;
    case id_t::false_easting:
        return 500000.0;
    case id_t::false_northing:
        return north ? 0.0 : 10000000.0;
    case id_t::scale_factor:
        return 0.9996;
    default:
        return 0.0;
    }
}
} // namespace Vek::geo2
