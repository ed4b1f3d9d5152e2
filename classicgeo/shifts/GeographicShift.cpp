/*
 * Builds the three cartesian forms of a shift on its GeographicToGeographic, so a subclass has to
 * supply only that one. WorksGeographically is asked on each call.
 */
#include "classicgeo/shifts/GeographicShift.h"

namespace Vek::classicgeo
{
bool GeographicShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!WorksGeographically())
        return CDatumShift::GeographicToCartesian(in, out);
    CGeographicPoint shifted;
    // The second conversion works from the shifted point, so GeographicToGeographic must leave the
    // new datum on it.
    return GeographicToGeographic(in, shifted) && ToCartesian(shifted, out);
}

bool GeographicShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!WorksGeographically())
        return CDatumShift::CartesianToGeographic(in, out);
    CGeographicPoint geographic;
    return ToGeographic(in, geographic) && GeographicToGeographic(geographic, out);
}

bool GeographicShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!WorksGeographically())
        return CDatumShift::CartesianToCartesian(in, out);
    CGeographicPoint geographic;
    // GeographicToCartesian adds the shift itself and the way back to geocentric coordinates.
    return ToGeographic(in, geographic) && GeographicToCartesian(geographic, out);
}
} // namespace Vek::classicgeo
