#include "geo2/projections/methods/albers_equal_area.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double flat_cone = 1e-8;
// How far past the pole rounding may carry the sine of a reverse authalic latitude.
constexpr double sine_rounding = 1e-10;

// The series ends where its next term is below 1e-20 of q: e^20 for e up to 0.1, beyond every geodetic
// ellipsoid's 0.082.
constexpr double series_eccentricity = 0.1;

double squared_m(double phi, double e)
{
    const double s = std::sin(phi);
    return std::cos(phi) * std::cos(phi) / (1.0 - e * e * s * s);
}

// s / (1 - e^2 s^2) and atanh(e s) / e, both sums of e^2k s^(2k+1), give
// q = (1 - e^2) s sum (2k + 2) / (2k + 1) (e^2 s^2)^k.
std::array<double, 10> authalic_q_series(double e)
{
    std::array<double, 10> a{};
    if (e > series_eccentricity)
        return a;
    const double e2 = e * e;
    double power = 1.0 - e2;
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        a[k] = power * double(2 * k + 2) / double(2 * k + 1);
        power *= e2;
    }
    return a;
}
} // namespace

albers_equal_area::albers_equal_area(const datum_ellipsoid& shape_value, const point2& origin_value,
                                     const point2& false_origin_value, double k, double standard_parallel_1,
                                     double standard_parallel_2)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_two_parallel_parameters(k);
    further(id_t::standard_parallel_1) = standard_parallel_1;
    further(id_t::standard_parallel_2) = standard_parallel_2;
    albers_equal_area::update();
}

void albers_equal_area::update()
{
    q_pole = n = c = a_over_n = rho0 = 0.0;
    q_series = authalic_q_series(shape.eccentricity);
    const double phi1 = further(id_t::standard_parallel_1), phi2 = further(id_t::standard_parallel_2);
    if (std::fabs(phi1 - phi2) <= flat_cone)
        return;
    const double e = shape.eccentricity;
    q_pole = authalic_q_pole(e);
    const double alpha1 = authalic_q(phi1, e), alpha2 = authalic_q(phi2, e);
    const double m1 = squared_m(phi1, e);
    n = (m1 - squared_m(phi2, e)) / (alpha2 - alpha1);
    c = m1 + n * alpha1;
    if (std::fabs(n) <= flat_cone)
        return;
    a_over_n = shape.semi_major_axis / n;
    rho0 = std::sqrt(c - n * authalic_q(origin[1], e)) * a_over_n;
}

bool albers_equal_area::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::standard_parallel_1 ||
           id == id_t::standard_parallel_2;
}

bool albers_equal_area::degenerate() const
{
    return std::fabs(n) <= flat_cone;
}

point3 albers_equal_area::apply(const point3& input) const
{
    if (degenerate())
        throw undefined_result(result_not_defined_message, input);
    // A negative square would give NaN coordinates that look like a result downstream.
    const double radicand = c - n * q_of(input[1]);
    if (radicand < 0)
        throw undefined_result(result_not_defined_message, input);
    const double rho = std::sqrt(radicand) * a_over_n;
    const double theta = n * wrap_longitude(input[0] - origin[0]);
    return shift_false_origin(
        scale_axes({rho * std::sin(theta), rho0 - rho * std::cos(theta), input[2]}, false), false);
}

double albers_equal_area::q_of(double phi) const
{
    const double s = std::sin(phi);
    // The pole keeps q_pole itself, which the cone constants and the reverse use.
    if (q_series[0] == 0.0 || std::fabs(s) == 1.0)
        return authalic_q_from_sine(s, shape.eccentricity);
    const double t = s * s;
    double sum = q_series.back();
    for (std::size_t k = q_series.size() - 1; k-- > 0;)
        sum = sum * t + q_series[k];
    return s * sum;
}

point3 albers_equal_area::reverse_apply(const point3& input) const
{
    if (degenerate())
        throw undefined_result(result_not_defined_message, input);
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    double x = p[0], dy = rho0 - p[1];
    // The apex is no point of the ellipsoid unless the pole's arc shrinks onto it: the round trip that
    // the reverse's caller checks decides.
    const double f = std::sqrt(x * x + dy * dy) / a_over_n;
    if (n < 0)
    {
        x = -x;
        dy = -dy;
    }
    double sine = (c - f * f) / n / q_pole;
    // Beyond the pole's arc lies no point of the ellipsoid.
    if (std::fabs(sine) > 1.0 + sine_rounding)
        throw undefined_result(result_not_defined_message, input);
    // Next to a pole the sine moves with the square of the distance from it: the rounding of c - f^2
    // alone would take the pole's own grid point 13 cm down its meridians. Within that rounding the point
    // is the pole.
    const double rounding =
        4 * std::numeric_limits<double>::epsilon() * (std::fabs(c) + f * f) / std::fabs(n * q_pole);
    if (std::fabs(sine) >= 1.0 - rounding)
        sine = std::copysign(1.0, sine);
    const double phi = latitude_from_authalic(std::asin(std::clamp(sine, -1.0, 1.0)), shape.eccentricity);
    return {wrap_longitude_loose(std::atan2(x, dy) / n + origin[0]), phi, p[2]};
}

std::unique_ptr<transform> albers_equal_area::inverse() const
{
    return std::make_unique<reverse_albers_equal_area>(*this);
}
} // namespace Vek::geo2
