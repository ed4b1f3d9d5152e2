/*
 * Moves geocentric points between ED50 and WGS 84 along a path chosen by the variant and the
 * point's latitude. Each apply works out geographic coordinates, lets refuse reject a point its
 * path cannot take, and only then branches. The 1991 pair goes through ED87 in every branch; the
 * 2001 pair does so only where it uses the polynomial. The seven-parameter steps and the
 * polynomial are built once and shared, and each transform copies the steps it needs when
 * constructed.
 */
#include "geo2/operations/transformations/norway_offshore.h"

#include "geo2/operations/affine/helmert_composition.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/north_sea_polynomial.h"
#include "geo2/operations/transformations/polynomial_transforms.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
// These three are in radians, like the geographic points they are compared with; the fitted limits
// below are in degrees.
constexpr double latitude_62 = 1.0821041362364843;
constexpr double latitude_65 = 1.1344640137963142;
// Must equal latitude_65 - latitude_62, so that the blend factor runs from 0 to 1: at 63.5° it is
// 1.5° / 3° = 0.5. Any other width would make the result jump at 65°.
constexpr double blend_width = 0.05235987755982988;
// The North Sea area the polynomial was fitted on, in degrees: a fourth-order polynomial is tens of metres
// off a few degrees beyond it. Its northern edge is the variants' to draw: the interpolation leaves the
// polynomial at 62°, and the polynomial-only variant is chosen for it further north as well.
constexpr double fitted_south = 51.03;
constexpr double fitted_west = -5.05;
constexpr double fitted_east = 11.14;

// The published rotations are reversed in sign: the compositions build the Coordinate Frame matrix, and
// these are Position Vector values.
affine step(const point3& translation, const point3& rotation, double ds)
{
    return make_helmert(translation, {-rotation[0], -rotation[1], -rotation[2]}, ds, 0);
}

// Inverts the whole matrix. Negating the seven parameters instead would undo the step only
// approximately.
affine inverse_of(const affine& a)
{
    return affine(inverse_matrix(a.matrix));
}

norway_offshore_steps build_steps()
{
    // The ED87 step runs to WGS 84 and north_1991 from ED50 to ED87, so the 1991 family chains the
    // two.
    const affine ed87 = step({-82.981, -99.719, -110.709}, {-5.076e-7, 1.503e-7, 3.898e-7}, -3.143e-7);
    const affine north_1991 = step({-1.51, -0.84, -3.5}, {-1.893e-6, -6.87e-7, -2.764e-6}, 6.09e-7);
    // The two 2001 steps lead from ED50 straight to WGS 84 and must not be followed by the ED87
    // step.
    const affine north_2001 =
        step({-116.641, -56.931, -110.559}, {4.3294e-6, 4.4651e-6, -4.4457e-6}, -3.52e-6);
    const affine south_2001 = step({-90.365, -101.13, -123.384}, {1.6144e-6, 3.733e-7, 4.3342e-6}, 1.994e-6);
    // The list fills the fields of norway_offshore_steps by position. All eight have the same
    // type, so a swapped pair would compile and give wrong coordinates.
    return {ed87,
            north_1991,
            north_2001,
            south_2001,
            inverse_of(ed87),
            inverse_of(north_1991),
            inverse_of(north_2001),
            inverse_of(south_2001)};
}

const polynomial_4& north_sea_shift()
{
    // The latitude coefficients go first, so the result holds the latitude shift in [0] and the
    // longitude shift in [1], the reverse of the order in a geographic point.
    static const polynomial_4 shift(north_sea::latitude_coefficients, north_sea::longitude_coefficients);
    return shift;
}

// g1 + (g2 - g1) f, the longitudes taken the short way round.
point3 blend(const point3& g1, const point3& g2, double f)
{
    // Reduces the difference to at most half a turn either way: from 3.1 to -3.1 the plain
    // difference is -6.2, the remainder about 0.083, so the blend crosses the 180° meridian and
    // does not run round the globe.
    const double longitude_difference = std::remainder(g2[0] - g1[0], 2.0 * std::numbers::pi);
    return {g1[0] + longitude_difference * f, g1[1] + (g2[1] - g1[1]) * f, g1[2] + (g2[2] - g1[2]) * f};
}
} // namespace

const norway_offshore_steps& norway_offshore_steps_of_program()
{
    // Built on the first call, so a transform constructed during static initialisation still finds
    // the steps ready.
    static const norway_offshore_steps steps = build_steps();
    return steps;
}

norway_offshore_base::norway_offshore_base(int32_t variant_value)
    : variant(variant_value), to_geocentric(ellipsoid(6378388.0, 297.0)),
      to_geographic(ellipsoid(6378388.0, 297.0))
{
}

// Turns radians into degrees for the polynomial and back again, leaving the height alone. At 62°
// N, 3° E it evaluates U = 7, V = 3. With sign -1 the shift is evaluated at the already shifted
// ED87 point, so going back needs no iteration.
point3 norway_offshore_base::polynomial_step(const point3& g, double sign)
{
    const double latitude = g[1] * degrees_per_radian;
    const double longitude = g[0] * degrees_per_radian;
    const point3 d = north_sea_shift().apply({latitude - north_sea::latitude_origin, longitude, 0.0});
    return {(longitude + sign * d[1]) / degrees_per_radian, (latitude + sign * d[0]) / degrees_per_radian,
            g[2]};
}

void norway_offshore_base::refuse(const point3& g, bool polynomial)
{
    // Comparisons with NaN are false, so the range tests alone would let such a point through to a
    // branch.
    const bool finite = std::isfinite(g[0]) && std::isfinite(g[1]) && std::isfinite(g[2]);
    const double latitude = g[1] * degrees_per_radian;
    const double longitude = g[0] * degrees_per_radian;
    if (!finite ||
        (polynomial && (latitude < fitted_south || longitude < fitted_west || longitude > fitted_east)))
        throw undefined_result(result_not_defined_message, g);
}

// The variant is not checked: any value other than north_sea_polynomial behaves as the
// interpolation.
norway_offshore_1991::norway_offshore_1991(int32_t variant_value)
    : norway_offshore_base(variant_value), north(norway_offshore_steps_of_program().north_1991),
      ed87_to_wgs84(norway_offshore_steps_of_program().ed87_to_wgs84)
{
}

point3 norway_offshore_1991::apply(const point3& input) const
{
    const point3 g = geographic(input);
    const bool polynomial = variant == norway_variant::north_sea_polynomial || g[1] <= latitude_62;
    // The blend takes the polynomial at 62° on the point's meridian, inside the area's south edge.
    refuse(g, polynomial || g[1] < latitude_65);
    point3 q;
    if (polynomial)
        q = geocentric(polynomial_step(g, 1.0));
    else if (g[1] >= latitude_65)
        q = north.apply(input);
    else
    {
        // Both ends of the blend lie on the point's own meridian at its own height. Their
        // latitudes are 62° and 65° plus a shift, so interpolating between them restores the
        // point's latitude and blends the shifts in one go.
        const point3 g1 = polynomial_step({g[0], latitude_62, g[2]}, 1.0);
        const point3 g2 = geographic(north.apply(geocentric({g[0], latitude_65, g[2]})));
        q = geocentric(blend(g1, g2, (g[1] - latitude_62) / blend_width));
    }
    // Every branch leaves q in geocentric ED87, so this last step is common to all.
    return ed87_to_wgs84.apply(q);
}

std::unique_ptr<transform> norway_offshore_1991::inverse() const
{
    return std::make_unique<reverse_norway_offshore_1991>(variant);
}

// The members keep the names of the forward class but hold the inverse steps: ed87_to_wgs84 here
// leads from WGS 84 to ED87, and north from ED87 to ED50.
reverse_norway_offshore_1991::reverse_norway_offshore_1991(int32_t variant_value)
    : norway_offshore_base(variant_value), north(norway_offshore_steps_of_program().north_1991_inverse),
      ed87_to_wgs84(norway_offshore_steps_of_program().wgs84_to_ed87)
{
}

point3 reverse_norway_offshore_1991::apply(const point3& input) const
{
    // The ED87 step has to come off first, because the latitude tests, the polynomial and the
    // north step all work on the ED87 point.
    const point3 b = ed87_to_wgs84.apply(input);
    const point3 g = geographic(b);
    const bool polynomial = variant == norway_variant::north_sea_polynomial || g[1] <= latitude_62;
    refuse(g, polynomial || g[1] < latitude_65);
    if (polynomial)
        return geocentric(polynomial_step(g, -1.0));
    if (g[1] >= latitude_65)
        return north.apply(b);
    const point3 g1 = polynomial_step({g[0], latitude_62, g[2]}, -1.0);
    const point3 g2 = geographic(north.apply(geocentric({g[0], latitude_65, g[2]})));
    return geocentric(blend(g1, g2, (g[1] - latitude_62) / blend_width));
}

std::unique_ptr<transform> reverse_norway_offshore_1991::inverse() const
{
    return std::make_unique<norway_offshore_1991>(variant);
}

norway_offshore_2001::norway_offshore_2001(int32_t variant_value)
    : norway_offshore_base(variant_value), ed87_to_wgs84(norway_offshore_steps_of_program().ed87_to_wgs84),
      north(norway_offshore_steps_of_program().north_2001),
      south(norway_offshore_steps_of_program().south_2001)
{
}

point3 norway_offshore_2001::apply(const point3& input) const
{
    const point3 g = geographic(input);
    // The fitted area matters only where the polynomial will run: a point at 60° N, 12° E is
    // refused under the recommendation but accepted under the approximation. Exactly 62° counts as
    // south.
    refuse(g, g[1] <= latitude_62 && variant != norway_variant::approximation);
    if (g[1] > latitude_62)
        return north.apply(input);
    if (variant == norway_variant::approximation)
        return south.apply(input);
    return ed87_to_wgs84.apply(geocentric(polynomial_step(g, 1.0)));
}

std::unique_ptr<transform> norway_offshore_2001::inverse() const
{
    return std::make_unique<reverse_norway_offshore_2001>(variant);
}

reverse_norway_offshore_2001::reverse_norway_offshore_2001(int32_t variant_value)
    : norway_offshore_base(variant_value), ed87_to_wgs84(norway_offshore_steps_of_program().wgs84_to_ed87),
      north(norway_offshore_steps_of_program().north_2001_inverse),
      south(norway_offshore_steps_of_program().south_2001_inverse)
{
}

point3 reverse_norway_offshore_2001::apply(const point3& input) const
{
    // The ED87 latitude decides every branch.
    const point3 g = geographic(ed87_to_wgs84.apply(input));
    refuse(g, g[1] <= latitude_62 && variant != norway_variant::approximation);
    // The direct steps start from the WGS 84 input, not from the ED87 point, which served only to
    // find the latitude.
    if (g[1] > latitude_62)
        return north.apply(input);
    if (variant == norway_variant::approximation)
        return south.apply(input);
    return geocentric(polynomial_step(g, -1.0));
}

std::unique_ptr<transform> reverse_norway_offshore_2001::inverse() const
{
    return std::make_unique<norway_offshore_2001>(variant);
}
} // namespace Vek::geo2
