#include "geo2/projections/methods/new_zealand_map_grid.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
using complex = std::complex<double>;
constexpr double deg = std::numbers::pi / 180.0;
// Latitude differences in units of 10^5 arc-seconds per degree.
constexpr double units_per_degree = 0.036;
// A Newton step on the grid over the semi-major axis; 1e-10 is 0.6 mm.
constexpr double settled_step = 1e-10;

// The published coefficients, lowest power first.
constexpr std::array<double, 10> a_coefficients = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853,
                                                   0.0117879,    -0.0055161,    0.0026906,   -0.001333,
                                                   0.00067,      -0.00034};
const std::array<complex, 6> b_coefficients = {
    complex{0.7557853228, 0.0},       complex{0.249204646, 0.003371507}, complex{-0.001541739, 0.041058560},
    complex{-0.10162907, 0.01727609}, complex{-0.26623489, -0.36249218}, complex{-0.6870983, -1.1651967}};
const std::array<complex, 6> c_coefficients = {
    complex{1.3231270439, 0.0},       complex{-0.577245789, -0.007809598}, complex{0.508307513, -0.112208952},
    complex{-0.15094762, 0.18200602}, complex{1.01418179, 1.64497696},     complex{1.9660549, 2.5127645}};
constexpr std::array<double, 9> d_coefficients = {
    1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594, 0.007317, 0.01220, 0.00394, -0.0013};

// Sum over n of coefficient[n-1] * x^n by Horner's rule.
template <class T, std::size_t N> T power_series(const std::array<T, N>& coefficients, T x)
{
    T sum = coefficients[N - 1];
    for (std::size_t n = N - 1; n-- > 0;)
        sum = sum * x + coefficients[n];
    return sum * x;
}
} // namespace

double nzmg_default_parameter(projection_parameter_id_t id)
{
    switch (id)
    {
    case id_t::latitude_of_origin:
        return -41.0;
    case id_t::longitude_of_origin:
        return 173.0;
    case id_t::false_easting:
        return 2510000.0;
    case id_t::false_northing:
        return 6023150.0;
    case id_t::scale_factor:
        return 1.0;
    default:
        return 0.0;
    }
}

new_zealand_map_grid::new_zealand_map_grid()
    : new_zealand_map_grid(
          datum_ellipsoid_international_1924(),
          {nzmg_default_parameter(id_t::longitude_of_origin) * deg,
           nzmg_default_parameter(id_t::latitude_of_origin) * deg},
          {nzmg_default_parameter(id_t::false_easting), nzmg_default_parameter(id_t::false_northing)},
          nzmg_default_parameter(id_t::scale_factor))
{
}

new_zealand_map_grid::new_zealand_map_grid(const datum_ellipsoid& shape_value, const point2& origin_value,
                                           const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
}

point3 new_zealand_map_grid::apply(const point3& input) const
{
    const double dphi = (input[1] - origin[1]) / deg * units_per_degree;
    // Wrapped, so that the Chatham Islands east of the antimeridian lie 10 degrees east of the grid's
    // meridian rather than 350 degrees west of it.
    const complex zeta{power_series(a_coefficients, dphi), wrap_longitude(input[0] - origin[0])};
    const complex z = power_series(b_coefficients, zeta);
    const double a = shape.semi_major_axis;
    return shift_false_origin(scale_axes({a * z.imag(), a * z.real(), input[2]}, false), false);
}

complex new_zealand_map_grid::newton_step(complex z, complex zeta)
{
    complex numerator = 5.0 * b_coefficients[5], divisor = 6.0 * b_coefficients[5];
    for (std::size_t n = 5; n-- > 0;)
    {
        numerator = numerator * zeta + static_cast<double>(n) * b_coefficients[n];
        divisor = divisor * zeta + static_cast<double>(n + 1) * b_coefficients[n];
    }
    // Beside a root of the derivative the step would throw the point anywhere, or nowhere as NaN.
    if (!(std::abs(divisor) > 1e-12))
        throw undefined_result(result_not_defined_message, point3{z.imag(), z.real(), 0});
    return (z + numerator * zeta) / divisor;
}

point3 new_zealand_map_grid::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double a = shape.semi_major_axis;
    const complex z{p[1] / a, p[0] / a};
    complex zeta = power_series(c_coefficients, z);
    for (int step = 0; step < 2; ++step)
        zeta = newton_step(z, zeta);
    // Over New Zealand two steps leave the point settled to far below a millimetre; where a third would
    // still move it, the series hold no answer for the grid point and the two steps give a place anywhere.
    if (!(std::abs(newton_step(z, zeta) - zeta) <= settled_step))
        throw undefined_result(result_not_defined_message, input);
    const double dphi = power_series(d_coefficients, zeta.real());
    return {wrap_longitude_loose(origin[0] + zeta.imag()), origin[1] + dphi / units_per_degree * deg, p[2]};
}

double new_zealand_map_grid::round_trip_tolerance(const point3& grid) const
{
    return 1e-3 + 1e-8 * std::hypot(grid[0] - false_origin[0], grid[1] - false_origin[1]);
}

std::unique_ptr<transform> new_zealand_map_grid::inverse() const
{
    return std::make_unique<reverse_new_zealand_map_grid>(*this);
}
} // namespace Vek::geo2
