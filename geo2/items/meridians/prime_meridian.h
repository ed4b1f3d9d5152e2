// The zero of longitude of a geodetic datum as a value: radians east of Greenwich.
#pragma once

#include <numbers>

namespace Vek::geo2
{
// The longitude of a meridian the look-ups could not find.
inline constexpr double undefined_meridian_longitude = 2.0 * std::numbers::pi;

class prime_meridian
{
public:
    prime_meridian() = default;
    explicit prime_meridian(double longitude_radians) : longitude(longitude_radians) {}
    prime_meridian(const prime_meridian&) = default;
    prime_meridian& operator=(const prime_meridian&) = default;
    virtual ~prime_meridian() = default;

    // Longitudes within 0.1 mm on the mean sphere (1.5696105811844188e-11 rad).
    bool operator==(const prime_meridian& other) const;

    double longitude = 0.0;
};
} // namespace Vek::geo2
