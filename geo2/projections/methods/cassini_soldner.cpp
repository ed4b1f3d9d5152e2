#include "geo2/projections/methods/cassini_soldner.h"

#include "geo2/operations/errors/geo_errors.h"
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
// The largest round-trip miss of a reverse answer that is still the grid point's.
constexpr double series_limit = 100.0;
} // namespace

cassini_soldner::cassini_soldner(const datum_ellipsoid& shape_value, const point2& origin_value,
                                 const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    cassini_soldner::update();
}

void cassini_soldner::update()
{
    const double a = shape.semi_major_axis, e2 = shape.eccentricity_squared;
    const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    // To e^8: to e^6 alone the arc falls a millimetre short over a hundred degrees of latitude.
    arc_coefficients = {a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256 - 175 * e8 / 16384),
                        -a * (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024 + 105 * e8 / 4096),
                        a * (15 * e4 / 256 + 45 * e6 / 1024 + 525 * e8 / 16384),
                        -a * (35 * e6 / 3072 + 175 * e8 / 12288), a * 315 * e8 / 131072};
    const double f = shape.flattening, n = f / (2 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    footpoint_coefficients = {3 * n / 2 - 27 * n3 / 32 + 269 * n5 / 512, 21 * n2 / 16 - 55 * n4 / 32,
                              151 * n3 / 96 - 417 * n5 / 128, 1097 * n4 / 512};
    origin_arc = arc_of_latitude(origin[1]);
}

bool cassini_soldner::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin;
}

double cassini_soldner::arc_of_latitude(double phi) const
{
    const auto& c = arc_coefficients;
    return c[0] * phi + c[1] * std::sin(2 * phi) + c[2] * std::sin(4 * phi) + c[3] * std::sin(6 * phi) +
           c[4] * std::sin(8 * phi);
}

double cassini_soldner::latitude_of_arc(double arc) const
{
    const double mu = arc / arc_coefficients[0];
    const auto& f = footpoint_coefficients;
    return mu + f[0] * std::sin(2 * mu) + f[1] * std::sin(4 * mu) + f[2] * std::sin(6 * mu) +
           f[3] * std::sin(8 * mu);
}

point3 cassini_soldner::apply(const point3& input) const
{
    double dl = wrap_longitude(input[0] - origin[0]), phi = input[1];
    if (std::fabs(std::fabs(dl) - pi / 2) <= 1e-8)
        throw undefined_result(result_not_defined_message, input);
    if (std::fabs(dl) > pi / 2)
        fold_over_pole(dl, phi);
    const double s = std::sin(phi), c = std::cos(phi), tn = std::tan(phi), t = tn * tn;
    const double nu = shape.semi_major_axis / std::sqrt(1 - shape.eccentricity_squared * s * s);
    const double cc = shape.second_eccentricity_squared * c * c;
    const double a = dl * c, a2 = a * a;
    const double x = nu * (a - t * a * a2 / 6 - (8 - t + 8 * cc) * t * a * a2 * a2 / 120);
    const double y = arc_of_latitude(phi) - origin_arc + nu * tn * (a2 / 2 + (5 - t + 6 * cc) * a2 * a2 / 24);
    return shift_false_origin(scale_axes({x, y, input[2]}, false), false);
}

point3 cassini_soldner::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double phi1 = latitude_of_arc(origin_arc + p[1]);
    const bool far = std::fabs(phi1) > pi / 2;
    const double tn = std::tan(phi1), t = tn * tn;
    const double nu = shape.prime_vertical_radius(phi1), rho = shape.meridian_radius(phi1);
    const double d = p[0] / nu, d2 = d * d;
    double phi = phi1 - nu * tn / rho * (d2 / 2 - (1 + 3 * t) * d2 * d2 / 24);
    double dl = (d - t * d * d2 / 3 + (1 + 3 * t) * t * d * d2 * d2 / 15) / std::cos(phi1);
    if (far)
        fold_over_pole(dl, phi);
    return refined({wrap_longitude_loose(origin[0] + dl), phi, p[2]}, input);
}

point3 cassini_soldner::refined(const point3& series, const point3& grid) const
{
    // The reverse series stop a term short of the forward's: hundreds of kilometres from the central
    // meridian their answer's forward lands millimetres to metres off the grid point. Newton's steps on the
    // forward take it the rest of the way, so that the reverse is the forward's own inverse, as PROJ's is.
    constexpr double step = 1e-7;
    constexpr int32_t rounds = 4;
    point3 g = series;
    try
    {
        for (int32_t round = 0; round < rounds; ++round)
        {
            // The forward by name: in the reverse class apply is the reverse.
            const point3 at = cassini_soldner::apply(g);
            const double rx = grid[0] - at[0], ry = grid[1] - at[1];
            if (std::hypot(rx, ry) < 1e-7)
                break;
            const point3 east = cassini_soldner::apply({g[0] + step, g[1], 0.0});
            const point3 north = cassini_soldner::apply({g[0], g[1] + step, 0.0});
            const double a = (east[0] - at[0]) / step, b = (north[0] - at[0]) / step;
            const double c = (east[1] - at[1]) / step, d = (north[1] - at[1]) / step;
            const double det = a * d - b * c;
            if (!std::isfinite(det) || det == 0.0)
                return series;
            g = {g[0] + (d * rx - b * ry) / det, g[1] + (a * ry - c * rx) / det, g[2]};
        }
    }
    catch (const undefined_result&)
    {
        return series;
    }
    if (!std::isfinite(g[0]) || !(std::fabs(g[1]) <= pi / 2))
        return series;
    return {wrap_longitude_loose(g[0]), g[1], g[2]};
}

double cassini_soldner::round_trip_tolerance(const point3& grid) const
{
    // The forward and reverse series part by the terms they leave out, some |x| dl^6 with dl the angle
    // from the central meridian: under a millimetre within 3 degrees of it, metres 10 degrees out. A miss
    // of more than a hundred metres is no longer the series' own: that answer is another point's.
    return std::min(1e-3 + 1e-3 * std::fabs(grid[0] - false_origin[0]), series_limit);
}

std::unique_ptr<transform> cassini_soldner::inverse() const
{
    return std::make_unique<reverse_cassini_soldner>(*this);
}
} // namespace Vek::geo2
