// An angle that carries its unit in its type, so that radians and degrees never mix without a conversion.
#pragma once

#include "platform/unit/AngleFactors.h"

#include <compare>

namespace Vek::unit
{
namespace domain
{
struct angle
{
};
} // namespace domain

namespace traits
{
struct radian
{
    static constexpr double to_radians(double v) { return v; }
    static constexpr double from_radians(double v) { return v; }
};
struct degree
{
    static constexpr double to_radians(double v) { return v * Vek::platform::kRadiansPerDegree; }
    static constexpr double from_radians(double v) { return v * Vek::platform::kDegreesPerRadian; }
};
} // namespace traits

// A value of type V in the unit Traits; a value of another unit of the same domain converts through
// radians.
template <class V, class Traits, class Domain> class base
{
public:
    constexpr base() = default;
    constexpr explicit base(V v) : value_(v) {}
    template <class OtherTraits>
    constexpr base(const base<V, OtherTraits, Domain>& other)
        : value_(Traits::from_radians(OtherTraits::to_radians(other.value())))
    {
    }

    constexpr V value() const { return value_; }
    constexpr base operator-() const { return base(-value_); }
    constexpr auto operator<=>(const base&) const = default;

private:
    V value_{};
};

using radians = base<double, traits::radian, domain::angle>;
using degrees = base<double, traits::degree, domain::angle>;
} // namespace Vek::unit
