#include "classicgeo/core/GeodeticAngles.h"

#include <cmath>
#include <numbers>

double NormaliseLongitude(double longitude)
{
    constexpr double kLimit = std::numbers::pi + 1e-8;
    constexpr double kThreePi = 3.0 * std::numbers::pi;
    if (longitude > kLimit && longitude <= kThreePi)
        return longitude - 2.0 * std::numbers::pi;
    if (longitude < -kLimit && longitude >= -kThreePi)
        return longitude + 2.0 * std::numbers::pi;
    return longitude;
}

void WrapAngleTwoPi(double& angle)
{
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    if (angle >= 2.0 * std::numbers::pi)
        angle -= 2.0 * std::numbers::pi;
}

void WrapAnglePi(double& angle)
{
    if (angle <= -std::numbers::pi)
        angle += 2.0 * std::numbers::pi;
    if (angle > std::numbers::pi)
        angle -= 2.0 * std::numbers::pi;
}

double DmsToDegrees(double packed)
{
    const double degrees = std::trunc(packed);
    const double minutes = std::trunc(100.0 * packed) - 100.0 * degrees;
    const double seconds = 10000.0 * packed - (100.0 * minutes + 10000.0 * degrees);
    return degrees + minutes / 60.0 + seconds / 3600.0;
}
