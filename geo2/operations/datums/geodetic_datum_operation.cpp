/*
 * Converts geographic positions to geocentric ones and back, with a rotation for datums whose
 * prime meridian is not at longitude zero. The base class protocol handles foreign and repeated
 * inputs, so the lambdas run only for a point that must be computed.
 */
#include "geo2/operations/datums/geodetic_datum_operation.h"

#include "geo2/operations/datums/geodetic_datum.h"

namespace Vek::geo2
{
// The two rotations carry opposite values, 0.04 forward and -0.04 in reverse for a meridian at
// 0.04, and a longitude of exactly zero skips both.
geodetic_datum_operation::geodetic_datum_operation(const std::string& datum_name, const ellipsoid& shape,
                                                   double meridian_longitude)
    : operation(coordinate_type::geographic_radians, coordinate_type::geocentric_metres, datum_name,
                datum_name, operation_kind::geodetic_datum),
      to_geocentric(shape), to_geographic(shape), reverse_rotation({-meridian_longitude, 0, 0}),
      forward_rotation({meridian_longitude, 0, 0}), has_meridian(meridian_longitude != 0.0)
{
}

// Both endpoints take the geodetic item's name, such as "WGS 84", so searches by name must use
// that and not the datum identity's name.
geodetic_datum_operation::geodetic_datum_operation(const geodetic_datum& datum)
    : geodetic_datum_operation(datum.name, datum.ellipsoid, datum.prime_meridian.longitude)
{
}

geodetic_datum_operation::geodetic_datum_operation(const datum_ellipsoid& shape,
                                                   const prime_meridian& meridian)
    : geodetic_datum_operation(shape.name, shape, meridian.longitude)
{
}

const position_item& geodetic_datum_operation::forward(const position_item& input)
{
    return run_forward(input, [this](const point3& p)
                       { return to_geocentric.apply(has_meridian ? forward_rotation.apply(p) : p); });
}

const position_item& geodetic_datum_operation::reverse(const position_item& input)
{
    return run_reverse(input,
                       [this](const point3& p)
                       {
                           // The steps run in the opposite order to forward: the rotation works on
                           // geographic values, which exist only after this conversion.
                           const point3 geographic = to_geographic.apply(p);
                           return has_meridian ? reverse_rotation.apply(geographic) : geographic;
                       });
}
} // namespace Vek::geo2
