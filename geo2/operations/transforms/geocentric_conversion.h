// Geographic (longitude, latitude, ellipsoidal height in radians and metres) to geocentric X, Y, Z on an
// ellipsoid and back. Each holds its own copy of the ellipsoid so that a conversion reads no shared state.
#pragma once

#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/operations/transforms/transform.h"

namespace Vek::geo2
{
class geographic_to_geocentric : public transform
{
public:
    explicit geographic_to_geocentric(const ellipsoid& shape) : shape(shape), e2(shape.eccentricity_squared)
    {
    }

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<geographic_to_geocentric>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::geocentric_metres; }
    int32_t method_code() const override { return 9602; }
    std::string method_name() const override { return "Geographic to Geocentric"; }
    uint32_t tag() const override { return make_tag("gtoc"); }

protected:
    // The prime vertical radius at a latitude of this sine.
    double prime_vertical(double sin_latitude) const;

    ellipsoid shape;
    double e2;
};

class geocentric_to_geographic : public geographic_to_geocentric
{
public:
    using geographic_to_geocentric::geographic_to_geocentric;
    // The same ellipsoid and e2 as the forward conversion.
    explicit geocentric_to_geographic(const geographic_to_geocentric& forward)
        : geographic_to_geocentric(forward)
    {
    }

    // Iterates on latitude and height together, at most 20 passes.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<geocentric_to_geographic>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geocentric_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -9602; }
    std::string method_name() const override { return "Geocentric to Geographic"; }
    uint32_t tag() const override { return make_tag("ctog"); }

    // Three further solutions of the same conversion, kept for comparison: the iteration on the latitude
    // alone, Bowring's formula and Vermeille's closed form.
    point3 apply_latitude_iteration(const point3& input) const;
    point3 apply_bowring(const point3& input) const;
    point3 apply_vermeille(const point3& input) const;
};

// Adds an offset triple; every caller sets only the longitude offset, in radians.
class longitude_rotation : public transform
{
public:
    explicit longitude_rotation(const point3& offsets) : offsets(offsets) {}

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<longitude_rotation>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return 9601; }
    std::string method_name() const override { return "Longitude Rotation"; }
    uint32_t tag() const override { return make_tag("long"); }

    point3 offsets;
};
} // namespace Vek::geo2
