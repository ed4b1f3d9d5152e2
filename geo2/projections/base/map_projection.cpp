/*
 * Measures how a projection distorts directions and lengths by projecting nearby points and
 * comparing grid differences with geodesics on the ellipsoid, so no projection needs derivatives
 * of its own. Each measurement first obtains the geographic-to-grid direction from
 * forward_projection(), whichever way this object runs. Where there is none, convergence is
 * reported as 0 and scale as 1. A separate check rejects or clamps geographic results at the
 * poles.
 */
#include "geo2/projections/base/map_projection.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
// 6 m and 100 m on the 6,371,007 m mean sphere.
constexpr double convergence_step = 9.417663487106513e-7;
constexpr double scale_step = 1.5696105811844187e-05;
constexpr double grid_step = 100.0;
constexpr double tiny_grid = 1e-4;

point3 project(const transform& forward, const geo_point& g)
{
    return forward.apply({g[0], g[1], 0.0});
}

geo_point ground(const point3& p)
{
    return {p[0], p[1]};
}
} // namespace

// Returns the result unchanged up to the pole, pulls a latitude that overshoots by no more than
// angle_tolerance back to exactly a quarter turn with its sign kept, and throws for anything
// further out.
point3 map_projection::checked_geographic(const point3& result, const point3& input)
{
    constexpr double quarter_turn = std::numbers::pi / 2;
    const double beyond = std::fabs(result[1]) - quarter_turn;
    // Written as a negated <= so that a latitude that is NaN, for which each comparison is false,
    // is rejected too.
    if (!std::isfinite(result[0]) || !(beyond <= angle_tolerance))
    {
        // A grid point that is no number has no reason to give beyond that.
        const bool numbers = std::isfinite(input[0]) && std::isfinite(input[1]);
        throw undefined_result(numbers && std::isfinite(result[1]) && std::isfinite(result[0])
                                   ? beyond_pole_message
                                   : (numbers ? not_projected_message : result_not_defined_message),
                               input);
    }
    if (beyond <= 0.0)
        return result;
    return {result[0], std::copysign(quarter_turn, result[1]), result[2]};
}

double map_projection::round_trip_tolerance(const point3&) const
{
    return 1e-3;
}

// The holder stays empty when this object is itself the forward direction; otherwise it owns the
// inverse, so it must outlive the returned pointer.
const transform* map_projection::forward_projection(std::unique_ptr<transform>& holder) const
{
    if (source_type() == coordinate_type::geographic_radians &&
        target_type() == coordinate_type::projected_metres)
        return this;
    if (source_type() == coordinate_type::projected_metres &&
        target_type() == coordinate_type::geographic_radians)
    {
        holder = inverse();
        return holder.get();
    }
    return nullptr;
}

// Steps about 6 m north and takes the direction of that step on the grid. The sign is negative
// when the meridian leans towards positive x: dx = 0.1 and dy = 6 give about -0.0167 rad.
double map_projection::convergence(const geo_point& g) const
{
    std::unique_ptr<transform> holder;
    const transform* forward = forward_projection(holder);
    if (forward == nullptr)
        return 0.0;
    const point3 p0 = project(*forward, g);
    const point3 p1 = project(*forward, {g[0], g[1] + convergence_step});
    const double dx = p1[0] - p0[0];
    double dy = p1[1] - p0[1];
    // A sideways shift under 0.1 mm counts as none. The result is then 0, or +pi where north
    // points down the grid, rather than flipping between +pi and -pi with the sign of the noise in
    // dx.
    if (std::fabs(dx) < tiny_grid)
        return std::atan2(0.0, dy);
    if (std::fabs(dy) < tiny_grid)
        dy = 0.0;
    return -std::atan2(dx, dy);
}

double map_projection::line_convergence(const geo_point& g1, const geo_point& g2) const
{
    // Coinciding points define no direction, so the convergence at the point stands in.
    if (g1 == g2)
        return convergence(g1);
    std::unique_ptr<transform> holder;
    const transform* forward = forward_projection(holder);
    if (forward == nullptr)
        return 0.0;
    const double azimuth = geodesic_inverse(shape, g1, g2).azimuth;
    const double bearing = grid_bearing(project(*forward, g1), project(*forward, g2));
    return reduce_half_turn(azimuth - bearing);
}

// Straight grid length over geodesic length: 99.96 m on the grid for 100 m on the ground is
// 0.9996. The points must differ, or the distance divided by is zero.
double map_projection::line_scale(const transform& forward, const geo_point& g1, const geo_point& g2) const
{
    const point3 p1 = project(forward, g1), p2 = project(forward, g2);
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) / geodesic_inverse(shape, g1, g2).distance;
}

// The pair holds the east-west scale, then the north-south one, each taken over a line of about
// 200 m centred on the point. With meridian_only the second serves for both, which suits a
// conformal projection, whose scale at a point is the same in every direction.
std::pair<double, double> map_projection::conformal_scale_factors(const transform& forward,
                                                                  const geo_point& g,
                                                                  bool meridian_only) const
{
    const double h = line_scale(forward, {g[0], g[1] - scale_step}, {g[0], g[1] + scale_step});
    if (meridian_only || std::fabs(g[1]) >= near_pole_latitude)
        return {h, h};
    // Meridians close up with latitude, so the longitude step widens to keep its ground length: at
    // 60 degrees it doubles. Near the poles it would grow without bound, hence the return above.
    const double dl = scale_step / std::cos(g[1]);
    return {line_scale(forward, {g[0] - dl, g[1]}, {g[0] + dl, g[1]}), h};
}

double map_projection::line_scale_factor(const geo_point& g1, const geo_point& g2) const
{
    std::unique_ptr<transform> holder;
    const transform* forward = forward_projection(holder);
    if (forward == nullptr)
        return 1.0;
    if (g1 == g2)
        return conformal_scale_factors(*forward, g1, false).first;
    return line_scale(*forward, g1, g2);
}

std::pair<double, double> map_projection::scale_factors(const geo_point& g) const
{
    std::unique_ptr<transform> holder;
    const transform* forward = forward_projection(holder);
    if (forward == nullptr)
        return {1.0, 1.0};
    if (is_conformal())
        return conformal_scale_factors(*forward, g, true);
    // Without conformality the scale depends on direction, so it is measured along the grid axes:
    // points 100 m either side are taken back to the ellipsoid, and 200 m is divided by their
    // geodesic distance. A distance of 200.08 m gives about 0.9996.
    const std::unique_ptr<transform> reverse = forward->inverse();
    const point3 p = project(*forward, g);
    const auto grid_scale = [&](double dx, double dy)
    {
        const point3 a = reverse->apply({p[0] - dx, p[1] - dy, 0.0});
        const point3 b = reverse->apply({p[0] + dx, p[1] + dy, 0.0});
        return 2 * grid_step / geodesic_inverse(shape, ground(a), ground(b)).distance;
    };
    const double along_y = grid_scale(0.0, grid_step);
    if (std::fabs(g[1]) >= near_pole_latitude)
        return {along_y, along_y};
    // The scale along x comes first, then the one along y.
    return {grid_scale(grid_step, 0.0), along_y};
}
} // namespace Vek::geo2
