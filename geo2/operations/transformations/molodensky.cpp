/*
 * Shifts geographic points from one ellipsoid to another directly, by the Molodensky formulas or
 * their abridged form, without going through geocentric coordinates. Points hold longitude,
 * latitude (radians) and height. The constructors call precompute to derive terms from the two
 * shapes, and apply only reads them, so a changed shape needs precompute again. Both apply methods
 * add the three shifts to the input and fold a result that has crossed a pole.
 */
#include "geo2/operations/transformations/molodensky.h"

#include "geo2/operations/errors/geo_errors.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
// Below this |cos(latitude)| the point is a pole, where a longitude shift means nothing.
constexpr double pole_cosine = 1e-12;
// Radii plus heights closer to 0 than this have no shift.
constexpr double least_radius = 1e-3;
// One second of arc in radians, pi / 648000.
constexpr double arc_second = 4.84813681109536e-6;

double longitude_shift(double numerator, double radius, double cos_latitude)
{
    // Dividing by a cosine near 0 would give a huge or infinite longitude.
    return std::fabs(cos_latitude) < pole_cosine ? 0.0 : numerator / (radius * cos_latitude);
}

// A point shifted past a pole lies on the far meridian.
point3 folded_over_pole(double longitude, double latitude, double height)
{
    if (std::fabs(latitude) <= std::numbers::pi / 2)
        return {longitude, latitude, height};
    const double pole = std::copysign(std::numbers::pi / 2, latitude);
    // Longitude 0.5 and latitude 1.58 become 0.5 + pi - 2 pi = -2.6416 and pi - 1.58 = 1.5616.
    // Only folded points have their longitude brought into -pi to pi.
    return {std::remainder(longitude + std::numbers::pi, 2 * std::numbers::pi), 2 * pole - latitude, height};
}
} // namespace

molodensky_base::molodensky_base(const ellipsoid& source, const ellipsoid& target, const point3& shift)
    : source_shape(source), target_shape(target), translation(shift)
{
    // The qualified call runs this class's version; derived constructors run their own afterwards.
    molodensky_base::precompute();
}

void molodensky_base::precompute()
{
    // Target minus source, so swapping the shapes in inverse() flips both signs.
    delta_a = target_shape.semi_major_axis - source_shape.semi_major_axis;
    delta_f = target_shape.flattening - source_shape.flattening;
}

molodensky::molodensky(const ellipsoid& source, const ellipsoid& target, const point3& shift)
    : molodensky_base(source, target, shift)
{
    molodensky::precompute();
}

molodensky::molodensky(const molodensky& other) : molodensky_base(other)
{
    // The initialiser list copies only the base, so the derived terms must be worked out again
    // here.
    molodensky::precompute();
}

void molodensky::precompute()
{
    // Must run first: the terms below use delta_a and delta_f.
    molodensky_base::precompute();
    const double a = source_shape.semi_major_axis;
    const double b = source_shape.semi_minor_axis;
    a_over_b_df = a / b * delta_f;
    b_over_a_df = b / a * delta_f;
    e2_over_a_da = source_shape.eccentricity_squared / a * delta_a;
    a_da = a * delta_a;
}

point3 molodensky::apply(const point3& input) const
{
    const double sin_lat = std::sin(input[1]);
    const double cos_lat = std::cos(input[1]);
    const double sin_lon = std::sin(input[0]);
    const double cos_lon = std::cos(input[0]);
    const double rho = source_shape.meridian_radius_from_sin(sin_lat);
    const double nu = source_shape.prime_vertical_radius_from_sin(sin_lat);
    const double h = input[2];
    // These sums and nu are divisors below. A height near minus the radius of curvature, deep
    // inside the ellipsoid, would make the shift blow up.
    if (std::fabs(rho + h) < least_radius || std::fabs(nu + h) < least_radius || std::fabs(nu) < least_radius)
        throw undefined_result(result_not_defined_message, input);
    const double dx = translation[0];
    const double dy = translation[1];
    const double dz = translation[2];
    const double d_lat =
        (-dx * sin_lat * cos_lon - dy * sin_lat * sin_lon + dz * cos_lat +
         e2_over_a_da * nu * sin_lat * cos_lat + (rho * a_over_b_df + nu * b_over_a_df) * sin_lat * cos_lat) /
        (rho + h);
    const double d_lon = longitude_shift(-dx * sin_lon + dy * cos_lon, nu + h, cos_lat);
    // On the equator nu equals a, so a_da / nu is delta_a: with no translation, an axis longer by
    // 100 m lowers the height by 100 m.
    const double d_h = dx * cos_lat * cos_lon + dy * cos_lat * sin_lon + dz * sin_lat - a_da / nu +
                       b_over_a_df * nu * sin_lat * sin_lat;
    return folded_over_pole(input[0] + d_lon, input[1] + d_lat, input[2] + d_h);
}

std::unique_ptr<transform> molodensky::inverse() const
{
    // A round trip is close but not exact, because the inverse evaluates its formulas at the
    // shifted point.
    return std::make_unique<molodensky>(target_shape, source_shape,
                                        point3{-translation[0], -translation[1], -translation[2]});
}

molodensky_abridged::molodensky_abridged(const ellipsoid& source, const ellipsoid& target,
                                         const point3& shift, bool averaged_passes)
    : molodensky_base(source, target, shift), averaged(averaged_passes)
{
    molodensky_abridged::precompute();
}

molodensky_abridged::molodensky_abridged(const molodensky_abridged& other)
    : molodensky_base(other), averaged(other.averaged)
{
    molodensky_abridged::precompute();
}

void molodensky_abridged::precompute()
{
    molodensky_base::precompute();
    // x / sin(x) for one arc second, about 1 + 4e-12. It scales the two angles but not the height.
    k = 1.0 / std::sin(arc_second) * arc_second;
    // Both use the same differences but each its own shape, so a c term must be passed to shifts()
    // together with its ellipsoid.
    c_source = source_shape.semi_major_axis * delta_f + source_shape.flattening * delta_a;
    c_target = target_shape.semi_major_axis * delta_f + target_shape.flattening * delta_a;
}

// The point's height plays no part in the abridged formulas. The angles come back without the
// factor k, which apply adds.
point3 molodensky_abridged::shifts(const ellipsoid& shape, double c, double longitude, double latitude) const
{
    const double sin_lat = std::sin(latitude);
    const double cos_lat = std::cos(latitude);
    const double sin_lon = std::sin(longitude);
    const double cos_lon = std::cos(longitude);
    const double rho = shape.meridian_radius_from_sin(sin_lat);
    const double nu = shape.prime_vertical_radius_from_sin(sin_lat);
    const double dx = translation[0];
    const double dy = translation[1];
    const double dz = translation[2];
    const double d_lat =
        (-dx * sin_lat * cos_lon - dy * sin_lat * sin_lon + dz * cos_lat + 2.0 * c * sin_lat * cos_lat) / rho;
    const double d_lon = longitude_shift(-dx * sin_lon + dy * cos_lon, nu, cos_lat);
    const double d_h =
        dx * cos_lat * cos_lon + dy * cos_lat * sin_lon + dz * sin_lat + c * sin_lat * sin_lat - delta_a;
    return {d_lon, d_lat, d_h};
}

point3 molodensky_abridged::apply(const point3& input) const
{
    point3 d = shifts(source_shape, c_source, input[0], input[1]);
    if (averaged)
    {
        // The second pass starts from the point reached by the first, folded so that its latitude
        // is valid; the height of 0 is a filler.
        const point3 shifted = folded_over_pole(input[0] + k * d[0], input[1] + k * d[1], 0.0);
        const point3 second = shifts(target_shape, c_target, shifted[0], shifted[1]);
        // The mean of the shifts at both ends: 2 m and 4 m give 3 m. It is added to the original
        // input, not to the shifted point.
        for (size_t i = 0; i < 3; ++i)
            d[i] = (d[i] + second[i]) * 0.5;
    }
    return folded_over_pole(input[0] + k * d[0], input[1] + k * d[1], input[2] + d[2]);
}

std::unique_ptr<transform> molodensky_abridged::inverse() const
{
    // The averaging choice is handed on, so both directions use the same number of passes.
    return std::make_unique<molodensky_abridged>(
        target_shape, source_shape, point3{-translation[0], -translation[1], -translation[2]}, averaged);
}
} // namespace Vek::geo2
