#include "geo2/projections/methods/american_polyconic.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
// The last step of the reverse latitude iteration beyond which it has not settled: 0.6 m.
constexpr double settled_change = 1e-7;
// A micrometre from the central meridian.
constexpr double on_meridian = 1e-6;
// How near the forward of a reverse answer must land on its grid point.
constexpr double landing_tolerance = 1e-3;

// Clenshaw's sums over the multiples of 2φ from one sine and cosine of 2φ: the direct sums cost four
// more sines or cosines per latitude, which made the projection half as fast as it need be.
double sine_series(const std::array<double, 5>& c, double sin_2phi, double cos_2phi)
{
    const double t = 2 * cos_2phi;
    double b1 = 0.0, b2 = 0.0;
    for (size_t k = c.size() - 1; k >= 1; --k)
    {
        const double b = c[k] + t * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return b1 * sin_2phi;
}

double cosine_series(const std::array<double, 5>& d, double cos_2phi)
{
    const double t = 2 * cos_2phi;
    double b1 = 0.0, b2 = 0.0;
    for (size_t k = d.size() - 1; k >= 1; --k)
    {
        const double b = d[k] + t * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return d[0] + b1 * cos_2phi - b2;
}
} // namespace

american_polyconic::american_polyconic(const datum_ellipsoid& shape_value, const point2& origin_value,
                                       const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    american_polyconic::update();
}

void american_polyconic::update()
{
    const double e2 = shape.eccentricity_squared, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    // To e^8: to e^6 alone the arc falls a millimetre short over a hundred degrees of latitude.
    arc_coefficients = {1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256 - 175 * e8 / 16384,
                        -(3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024 + 105 * e8 / 4096),
                        15 * e4 / 256 + 45 * e6 / 1024 + 525 * e8 / 16384,
                        -(35 * e6 / 3072 + 175 * e8 / 12288), 315 * e8 / 131072};
    const auto& c = arc_coefficients;
    derivative_coefficients = {c[0], 2 * c[1], 4 * c[2], 6 * c[3], 8 * c[4]};
    origin_arc = shape.semi_major_axis * arc_over_a(origin[1]);
}

bool american_polyconic::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin;
}

double american_polyconic::arc_over_a(double phi) const
{
    const double sp = std::sin(phi), cp = std::cos(phi);
    return arc_over_a(phi, 2 * sp * cp, cp * cp - sp * sp);
}

double american_polyconic::arc_over_a(double phi, double sin_2phi, double cos_2phi) const
{
    return arc_coefficients[0] * phi + sine_series(arc_coefficients, sin_2phi, cos_2phi);
}

double american_polyconic::arc_over_a_derivative(double phi) const
{
    return cosine_series(derivative_coefficients, std::cos(2 * phi));
}

double american_polyconic::latitude_of_arc_over_a(double arc) const
{
    // The arc's derivative is the meridian's radius of curvature over a, which stays away from zero up to
    // the poles: Newton's steps settle in a few rounds from the arc itself.
    double phi = arc / arc_coefficients[0];
    for (int32_t step = 0; step < iteration_limit; ++step)
    {
        const double change = (arc_over_a(phi) - arc) / arc_over_a_derivative(phi);
        phi -= change;
        if (std::fabs(change) < angle_tolerance)
            break;
    }
    return std::clamp(phi, -pi / 2, pi / 2);
}

point3 american_polyconic::apply(const point3& input) const
{
    const double a = shape.semi_major_axis;
    // Every meridian is drawn, the far ones too: a difference over a quarter turn needs no special form.
    const double dl = wrap_longitude(input[0] - origin[0]), phi = input[1];
    double x = a * dl, y = -origin_arc;
    if (std::fabs(phi) >= angle_tolerance)
    {
        const double sp = std::sin(phi), cp = std::cos(phi);
        const double l = dl * sp, c = shape.prime_vertical_radius_from_sin(sp) * cp / sp;
        x = c * std::sin(l);
        y = a * arc_over_a(phi, 2 * sp * cp, cp * cp - sp * sp) - origin_arc + c * (1 - std::cos(l));
    }
    return shift_false_origin(scale_axes({x, y, input[2]}, false), false);
}

point3 american_polyconic::reverse_apply(const point3& input) const
{
    try
    {
        // Past a pole the iteration can land too, on the formulas carried over it: no position.
        const point3 g = iterated(input);
        if (std::fabs(g[1]) <= pi / 2 && lands(g, input))
            return g;
    }
    catch (const undefined_result&)
    {
    }
    return single_root(input);
}

bool american_polyconic::lands(const point3& answer, const point3& grid) const
{
    try
    {
        const point3 again = american_polyconic::apply(answer);
        return std::hypot(again[0] - grid[0], again[1] - grid[1]) <= landing_tolerance;
    }
    catch (const undefined_result&)
    {
        return false;
    }
}

point3 american_polyconic::single_root(const point3& input) const
{
    // Far from the central meridian the iteration runs off, or settles on another branch of the arc sine.
    // There the latitude alone is a root of h = (x^2 + Y^2) sin phi - 2 N cos phi Y, with Y = y + M0 -
    // M(phi): the point's parallel is the circle of radius N cot phi through it. The roots are bracketed on a
    // fine scan of the latitudes, poles included, and halved down; a point has one answer when one root
    // gives a longitude within half a turn whose forward lands on the grid point. None, or two (mirror
    // images), is no answer.
    constexpr int32_t samples = 4000;
    constexpr int32_t halvings = 60;
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double a = shape.semi_major_axis, e2 = shape.eccentricity_squared;
    const double x = p[0] / a, arc = (origin_arc + p[1]) / a;
    if (!std::isfinite(x) || !std::isfinite(arc))
        throw undefined_result(result_not_defined_message, input);
    const auto h = [&](double phi)
    {
        const double sp = std::sin(phi), cp = std::cos(phi), y = arc - arc_over_a(phi);
        return (x * x + y * y) * sp - 2 * cp * y / std::sqrt(1 - e2 * sp * sp);
    };
    std::optional<point3> found;
    double previous = -pi / 2, at_previous = h(previous);
    for (int32_t i = 0; i <= samples; ++i)
    {
        const double phi = i == samples ? pi / 2 : -pi / 2 + (i + 0.5) * pi / samples;
        const double at_phi = h(phi);
        if (at_previous * at_phi <= 0.0)
        {
            double low = previous, high = phi, at_low = at_previous;
            for (int32_t k = 0; k < halvings; ++k)
            {
                const double middle = 0.5 * (low + high), at_middle = h(middle);
                if (at_low * at_middle <= 0.0)
                    high = middle;
                else
                {
                    low = middle;
                    at_low = at_middle;
                }
            }
            const double root = 0.5 * (low + high), sp = std::sin(root);
            const double c = std::cos(root) / (sp * std::sqrt(1 - e2 * sp * sp));
            const double dl = std::atan2(x / c, (c - (arc - arc_over_a(root))) / c) / sp;
            const point3 g{wrap_longitude_loose(origin[0] + dl), root, p[2]};
            if (std::isfinite(dl) && std::fabs(dl) <= pi && lands(g, input))
            {
                if (found && std::hypot(found->at(0) - g[0], found->at(1) - g[1]) > 1e-9)
                    throw undefined_result(result_not_defined_message, input);
                found = g;
            }
        }
        previous = phi;
        at_previous = at_phi;
    }
    if (!found)
        throw undefined_result(result_not_defined_message, input);
    return *found;
}

point3 american_polyconic::iterated(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double a = shape.semi_major_axis, e2 = shape.eccentricity_squared;
    if (std::fabs(origin_arc + p[1]) < 1e-4)
        return {wrap_longitude_loose(origin[0] + p[0] / a), 0.0, p[2]};
    const double aa = (origin_arc + p[1]) / a, b = aa * aa + (p[0] / a) * (p[0] / a);
    // On the central meridian, the poles' images among its points, the latitude is the meridian arc's: the
    // iteration below creeps towards a pole and stops centimetres short of it.
    if (std::fabs(p[0]) < on_meridian && std::fabs(aa) <= arc_over_a(pi / 2))
        return {origin[0], latitude_of_arc_over_a(aa), p[2]};
    double phi = aa, c = 0.0, change = 0.0;
    for (int32_t step = 0; step < iteration_limit && std::fabs(phi) >= angle_tolerance; ++step)
    {
        const double sp = std::sin(phi), cp = std::cos(phi), s = 2 * sp * cp, c2 = cp * cp - sp * sp;
        c = std::sqrt(1 - e2 * sp * sp) * sp / cp;
        const double ma = arc_over_a(phi, s, c2), md = cosine_series(derivative_coefficients, c2);
        const double d =
            (0.5 * (ma * ma + b) - aa * ma) * e2 * s / (2 * c) + (md * c - 2 / s) * (aa - ma) - md;
        if (std::fabs(d) < angle_tolerance)
            break;
        change = (aa * (ma * c + 1) - ma - 0.5 * (ma * ma + b) * c) / d;
        phi -= change;
        if (std::fabs(change) < angle_tolerance)
            break;
    }
    // A grid point that has no latitude sends the iteration off without end (by whole radians a step);
    // towards a pole it only creeps, by hundredths of a micro-radian when the steps run out, to either side
    // of the pole. Just off the equator's own branch above it can end at once with a latitude too small to
    // divide by.
    if (!(std::fabs(change) <= settled_change))
        throw undefined_result(result_not_defined_message, input);
    if (std::fabs(phi) > pi / 2 && std::fabs(phi) - pi / 2 <= settled_change)
        phi = std::copysign(pi / 2, phi);
    // C at the final latitude: the last round's lags by its step, which next to the equator, where the
    // latitude itself is that small, takes the longitude metres off.
    const double sp = std::sin(phi);
    c = std::sqrt(1 - e2 * sp * sp) * sp / std::cos(phi);
    const double sine_of_l = p[0] * c / a;
    if (c == 0.0 || std::fabs(sp) < angle_tolerance || std::fabs(sine_of_l) > 1)
        throw undefined_result(result_not_defined_message, input);
    return {wrap_longitude_loose(origin[0] + std::asin(sine_of_l) / sp), phi, p[2]};
}

std::unique_ptr<transform> american_polyconic::inverse() const
{
    return std::make_unique<reverse_american_polyconic>(*this);
}
} // namespace Vek::geo2
