/*
 * Derives an ellipsoid's shape constants once and evaluates radii and lengths from them. Where a
 * _from_sin form exists, the latitude form takes the sine and hands over to it or to its parts,
 * and a caller that already has the sine can use it directly. The two makers convert their input
 * to an inverse flattening and go through the same constructor, so the derived values agree. The
 * fields are public and nothing recomputes them: to change an axis, make a new ellipsoid.
 */
#include "geo2/items/ellipsoids/ellipsoid.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr double axis_tolerance = 1e-4;
} // namespace

ellipsoid::ellipsoid() : ellipsoid(6378137.0, 298.257223563) {}

ellipsoid::ellipsoid(double a, double inverse_flattening_value)
    : semi_major_axis(a), semi_minor_axis(a), flattening(0), eccentricity(0), second_eccentricity(0),
      eccentricity_squared(0), second_eccentricity_squared(0)
{
    // The initialisers already describe a sphere, so returning here leaves it complete. The
    // negated test also catches NaN, which "<= 0" would let through.
    if (!(inverse_flattening_value > 0))
        return;
    flattening = 1.0 / inverse_flattening_value;
    semi_minor_axis = (1.0 - 1.0 / inverse_flattening_value) * a;
    const double a2 = a * a;
    const double b2 = semi_minor_axis * semi_minor_axis;
    eccentricity_squared = (a2 - b2) / a2;
    second_eccentricity_squared = (a2 - b2) / b2;
    eccentricity = std::sqrt(eccentricity_squared);
    second_eccentricity = std::sqrt(second_eccentricity_squared);
}

bool ellipsoid::operator==(const ellipsoid& other) const
{
    // Equality within a tolerance is not transitive: shapes 0.06 mm to either side of a third both
    // equal it but not each other.
    return is_near(other, axis_tolerance);
}

bool ellipsoid::is_near(const ellipsoid& other, double tolerance) const
{
    // The comparison is strict: a tolerance of 0 matches nothing, not even the same ellipsoid, and
    // a NaN axis fails.
    return tolerance > std::fabs(semi_major_axis - other.semi_major_axis) &&
           tolerance > std::fabs(semi_minor_axis - other.semi_minor_axis);
}

double ellipsoid::w_from_sin(double s) const
{
    return std::sqrt(1.0 - eccentricity_squared * s * s);
}

double ellipsoid::v_from_cos(double c) const
{
    return std::sqrt(1.0 + second_eccentricity_squared * c * c);
}

double ellipsoid::meridian_radius_from_sin(double s) const
{
    const double w = w_from_sin(s);
    // For WGS 84 this runs from about 6335439.327 at the equator to 6399593.626 at the poles,
    // where it equals the prime vertical radius.
    return semi_major_axis * (1.0 - eccentricity_squared) / (w * w * w);
}

double ellipsoid::meridian_radius(double phi) const
{
    return meridian_radius_from_sin(std::sin(phi));
}

double ellipsoid::prime_vertical_radius_from_sin(double s) const
{
    return semi_major_axis / w_from_sin(s);
}

double ellipsoid::prime_vertical_radius(double phi) const
{
    return prime_vertical_radius_from_sin(std::sin(phi));
}

double ellipsoid::parallel_radius(double phi) const
{
    return prime_vertical_radius(phi) * std::cos(phi);
}

double ellipsoid::parallel_radius_from_sin(double s) const
{
    // The root stands for the cosine, so s must lie within -1 to 1; rounding beyond that gives
    // NaN.
    return prime_vertical_radius_from_sin(s) * std::sqrt(1.0 - s * s);
}

double ellipsoid::curvature_ratio_from_sin(double s) const
{
    return (1.0 - eccentricity_squared * s * s) / (1.0 - eccentricity_squared);
}

double ellipsoid::curvature_ratio(double phi) const
{
    return curvature_ratio_from_sin(std::sin(phi));
}

double ellipsoid::gaussian_radius_from_sin(double s) const
{
    // M N reduces to a^2 (1 - e2) / w^4, so the remaining root does not depend on s, and the
    // equator gives b.
    return semi_major_axis * std::sqrt(1.0 - eccentricity_squared) / (1.0 - eccentricity_squared * s * s);
}

double ellipsoid::gaussian_radius(double phi) const
{
    return gaussian_radius_from_sin(std::sin(phi));
}

double ellipsoid::azimuth_radius(double phi, double alpha) const
{
    const double s = std::sin(phi);
    const double sa = std::sin(alpha);
    const double sa2 = sa * sa;
    return 1.0 / ((1.0 - sa2) / meridian_radius_from_sin(s) + sa2 / prime_vertical_radius_from_sin(s));
}

double ellipsoid::geocentric_radius(double phi) const
{
    const double s = std::sin(phi);
    const double c = std::cos(phi);
    const double k = 1.0 - eccentricity_squared;
    return semi_major_axis * std::sqrt(c * c + k * k * s * s) / w_from_sin(s);
}

double ellipsoid::elevation_factor(double phi, double h) const
{
    const double r = gaussian_radius(phi);
    return r / (r + h);
}

double ellipsoid::quarter_meridian() const
{
    const double x = eccentricity_squared;
    // Nested powers of x; 6.103515625e-05 is 1/16384, so the first coefficient is 12288/16384 =
    // 3/4. WGS 84 gives about 10001965.729.
    return 1.5707963267948966 * semi_major_axis * (1.0 - x) *
           (1.0 + x * (12288.0 + x * (11520.0 + x * (11200.0 + x * 11025.0))) * 6.103515625e-05);
}

double ellipsoid::average_axis() const
{
    return (1.0 - flattening / 2.0) * semi_major_axis;
}

double ellipsoid::mean_radius() const
{
    return (1.0 - flattening / 3.0) * semi_major_axis;
}

double ellipsoid::authalic_radius() const
{
    const double e = eccentricity;
    // The closed form divides by e; a sphere's authalic radius is its own radius.
    if (e == 0.0)
        return semi_major_axis;
    // As e nears 0, q nears 2 and the result nears a, in line with the sphere case.
    const double q = 1.0 - (1.0 - eccentricity_squared) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
    return semi_major_axis * std::sqrt(q * 0.5);
}

double ellipsoid::volumetric_radius() const
{
    return semi_major_axis * std::pow(1.0 - flattening, 0.3333333333333333);
}

double ellipsoid::rectifying_radius() const
{
    return std::pow((std::pow(semi_major_axis, 1.5) + std::pow(semi_minor_axis, 1.5)) * 0.5,
                    0.6666666666666666);
}

double ellipsoid::inverse_flattening() const
{
    return flattening == 0.0 ? 0.0 : 1.0 / flattening;
}

ellipsoid ellipsoid_from_axes(double a, double b)
{
    // A b greater than a makes d negative, which the constructor turns into a sphere of radius a.
    const double d = 1.0 - b / a;
    return ellipsoid(a, d == 0.0 ? 0.0 : 1.0 / d);
}

ellipsoid ellipsoid_from_eccentricity(double a, double e2)
{
    // b / a is sqrt(1 - e2), so d is the flattening: 0.00669438 gives about 0.00335281, or 1 /
    // 298.257.
    const double d = 1.0 - std::sqrt(1.0 - e2);
    return ellipsoid(a, d == 0.0 ? 0.0 : 1.0 / d);
}

double semi_minor_axis_from_inverse_flattening(double a, double inverse_flattening)
{
    return inverse_flattening == 0.0 ? a : (1.0 - 1.0 / inverse_flattening) * a;
}

double inverse_flattening_from_axes(double a, double b)
{
    return a == b ? 0.0 : a / (a - b);
}

double flattening_from_axes(double a, double b)
{
    return a == b ? 0.0 : (a - b) / a;
}

double eccentricity_from_inverse_flattening(double inverse_flattening, bool squared)
{
    if (!(inverse_flattening > 0))
        return 0.0;
    const double f = 1.0 / inverse_flattening;
    // Equal to 1 - (1 - f)^2, but without subtracting nearly equal numbers.
    const double e2 = (2.0 - f) * f;
    return squared ? e2 : std::sqrt(e2);
}

double second_eccentricity_from_inverse_flattening(double inverse_flattening, bool squared)
{
    const double e2 = eccentricity_from_inverse_flattening(inverse_flattening, true);
    const double ep2 = e2 / (1.0 - e2);
    return squared ? ep2 : std::sqrt(ep2);
}
} // namespace Vek::geo2
