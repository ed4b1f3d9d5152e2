// A geocentric system (X Y Z) at one end of a conversion: its points pass through the geographic system of
// the same datum, in degrees with ellipsoidal heights, which the transformer converts.
#pragma once

#include "geo2/operations/transforms/geocentric_conversion.h"

#include <memory>
#include <string>

namespace Vek::transform
{
class GeocentricEnd
{
public:
    // Null unless the text is a geocentric system whose ellipsoid is given.
    static std::unique_ptr<GeocentricEnd> FromText(const std::string& text);

    // The geographic system of the same datum, ellipsoid and prime meridian, longitude first in degrees.
    const std::string& GeographicText() const { return geographic; }
    // X Y Z to longitude, latitude and ellipsoidal height, and back.
    void ToGeographic(double& x, double& y, double& z) const;
    void FromGeographic(double& longitude, double& latitude, double& height) const;

private:
    GeocentricEnd(std::string geographicText, const Vek::geo2::ellipsoid& shape);

    std::string geographic;
    Vek::geo2::geographic_to_geocentric toGeocentric;
    Vek::geo2::geocentric_to_geographic toGeographic;
};
} // namespace Vek::transform
