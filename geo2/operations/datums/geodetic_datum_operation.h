// Geographic to geocentric coordinates on one geodetic datum, longitudes counted from the datum's prime
// meridian.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/meridians/prime_meridian.h"
#include "geo2/operations/base/operation.h"
#include "geo2/operations/transforms/geocentric_conversion.h"

namespace Vek::geo2
{
// A declaration is enough here because the constructor below takes the datum by reference.
class geodetic_datum;

class geodetic_datum_operation : public operation
{
public:
    explicit geodetic_datum_operation(const geodetic_datum& datum);
    // The ellipsoid's name names both endpoints.
    geodetic_datum_operation(const datum_ellipsoid& shape, const prime_meridian& meridian);

    // Nothing is dropped: the conversions and rotations held below stay ready for use after a
    // clear.
    void clear() override {}
    std::unique_ptr<operation> clone() const override
    {
        // The implicit copy takes over the conversions, rotations and flag, so no datum or
        // ellipsoid is needed to clone.
        return std::make_unique<geodetic_datum_operation>(*this);
    }
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;

private:
    // Takes a bare name and longitude instead of item objects; being private, it leaves outside
    // callers the two public forms.
    geodetic_datum_operation(const std::string& datum_name, const ellipsoid& shape,
                             double meridian_longitude);

    geographic_to_geocentric to_geocentric;
    geocentric_to_geographic to_geographic;
    longitude_rotation reverse_rotation;
    longitude_rotation forward_rotation;
    bool has_meridian;
};
} // namespace Vek::geo2
