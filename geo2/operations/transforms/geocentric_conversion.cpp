/*
 * Converts between longitude, latitude and height and geocentric X, Y, Z. The forward direction is
 * a closed formula; the way back has no such simple form, so apply() treats points near the
 * equatorial plane and the axis directly and iterates for the rest. The other three solvers take
 * the same input and return the same triple. Both directions share the ellipsoid and its e2, which
 * inverse() carries over into the new object.
 */
#include "geo2/operations/transforms/geocentric_conversion.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr int max_passes = 20;
constexpr double near_axis = 0.001;
} // namespace

// Equals the semi-major axis at the equator, where the sine is 0, and grows to a / sqrt(1 - e2) at
// the poles.
double geographic_to_geocentric::prime_vertical(double sin_latitude) const
{
    return shape.semi_major_axis / std::sqrt(1.0 - e2 * sin_latitude * sin_latitude);
}

point3 geographic_to_geocentric::apply(const point3& input) const
{
    const double sin_lat = std::sin(input[1]);
    const double cos_lat = std::cos(input[1]);
    const double n = prime_vertical(sin_lat);
    const double h = input[2];
    return {(n + h) * cos_lat * std::cos(input[0]), (n + h) * cos_lat * std::sin(input[0]),
            ((1.0 - e2) * n + h) * sin_lat};
}

std::unique_ptr<transform> geographic_to_geocentric::inverse() const
{
    return std::make_unique<geocentric_to_geographic>(*this);
}

point3 geocentric_to_geographic::apply(const point3& input) const
{
    const double x = input[0], y = input[1], z = input[2];
    const double p = std::hypot(x, y);
    // Within a millimetre of the equatorial plane the latitude is taken as 0. This test comes
    // first, so a point near the centre also ends here, with a height close to minus the
    // semi-major axis.
    if (std::fabs(z) < near_axis)
        return {std::atan2(y, x), 0.0, p - shape.semi_major_axis};
    // On the axis the longitude is arbitrary and set to 0. Returning here also keeps p away from
    // zero for the divisions by it below.
    if (p < near_axis)
        return {0.0, z > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2,
                std::fabs(z) - shape.semi_minor_axis};

    // Exact for a point on the ellipsoid, where z / p = (1 - e2) tan(latitude). Such a point has
    // height 0, matching previous_height, and settles in the first pass; one 1000 m up needs at
    // least a second.
    double latitude = std::atan(z / p / (1.0 - e2));
    double previous_height = 0.0;
    double height = 0.0;
    double next_latitude = latitude;
    for (int pass = 1; pass <= max_passes; ++pass)
    {
        const double s = std::sin(latitude);
        const double n = prime_vertical(s);
        // p / cos(latitude) - n loses the height near the poles, where both terms grow without bound.
        height = p * std::cos(latitude) + z * s - (1.0 - e2 * s * s) * n;
        next_latitude = std::atan(z / p / (1.0 - e2 * n / (n + height)));
        if (std::fabs(next_latitude - latitude) < radian_tolerance &&
            std::fabs(height - previous_height) < length_tolerance)
            break;
        latitude = next_latitude;
        previous_height = height;
    }
    return {std::atan2(y, x), next_latitude, height};
}

std::unique_ptr<transform> geocentric_to_geographic::inverse() const
{
    // Copies just the base part of this object, which holds the ellipsoid and e2; the result
    // therefore runs the forward apply().
    return std::make_unique<geographic_to_geocentric>(*this);
}

point3 geocentric_to_geographic::apply_latitude_iteration(const point3& input) const
{
    const double x = input[0], y = input[1], z = input[2];
    const double p = std::hypot(x, y);
    double latitude = std::atan(z * (1.0 + e2) / p);
    double next_latitude = latitude;
    for (int pass = 1; pass <= max_passes; ++pass)
    {
        // Follows from p tan(latitude) = z + e2 n sin(latitude), in which the height has dropped
        // out; it is worked out once after the loop.
        next_latitude = std::atan(z / p + e2 * prime_vertical(std::sin(latitude)) * std::sin(latitude) / p);
        const bool settled = std::fabs(next_latitude - latitude) < radian_tolerance;
        if (settled)
            break;
        latitude = next_latitude;
    }
    const double s = std::sin(latitude);
    const double height = p * std::cos(next_latitude) + z * s - (1.0 - e2 * s * s) * prime_vertical(s);
    return {std::atan2(y, x), next_latitude, height};
}

point3 geocentric_to_geographic::apply_bowring(const point3& input) const
{
    const double x = input[0], y = input[1], z = input[2];
    const double a = shape.semi_major_axis, b = shape.semi_minor_axis;
    const double p = std::hypot(x, y);
    // Theta is the reduced latitude, estimated from z / p; the formula below turns it into the
    // geodetic latitude in a single step.
    const double theta = std::atan(z * a / (b * p));
    const double s = std::sin(theta), c = std::cos(theta);
    const double latitude =
        std::atan((z + shape.second_eccentricity_squared * b * s * s * s) / (p - e2 * a * c * c * c));
    return {std::atan2(y, x), latitude, p / std::cos(latitude) - prime_vertical(std::sin(latitude))};
}

point3 geocentric_to_geographic::apply_vermeille(const point3& input) const
{
    const double x = input[0], y = input[1], z = input[2];
    const double a2 = shape.semi_major_axis * shape.semi_major_axis;
    const double e4 = e2 * e2;
    const double p = std::hypot(x, y);
    const double big_p = p * p / a2;
    const double q = (1.0 - e2) * z * z / a2;
    const double r = (big_p + q - e4) / 6.0;
    const double s = e4 * big_p * q / (4.0 * r * r * r);
    const double t = std::cbrt(1.0 + s + std::sqrt(s * (2.0 + s)));
    const double u = r * (1.0 + t + 1.0 / t);
    const double v = std::sqrt(u * u + e4 * q);
    const double w = e2 * (u + v - q) / (2.0 * v);
    const double k = std::sqrt(u + v + w * w) - w;
    // On the ellipsoid k is 1 - e2, which makes the height factor k + e2 - 1 below zero out.
    const double d = k * p / (k + e2);
    const double dz = std::hypot(d, z);
    // Both angles come from half-angle forms: for x = 0, y = p the longitude is twice atan2(p, p),
    // that is 2 * 45 = 90 degrees.
    return {2.0 * std::atan2(y, x + p), 2.0 * std::atan(z / (d + dz)), (k + e2 - 1.0) * dz / k};
}

point3 longitude_rotation::apply(const point3& input) const
{
    // The sum is not wrapped: 3.1 + 0.1 gives 3.2, past pi.
    return {input[0] + offsets[0], input[1] + offsets[1], input[2] + offsets[2]};
}

std::unique_ptr<transform> longitude_rotation::inverse() const
{
    return std::make_unique<longitude_rotation>(point3{-offsets[0], 0.0, 0.0});
}
} // namespace Vek::geo2
