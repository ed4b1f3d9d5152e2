// ETRS89 (GRS 80) to Ireland 1965 (Airy 1849 modified) by the third-order Irish polynomial in latitude
// and longitude, with the seven-parameter record, when it holds parameters, for the heights.
#pragma once

#include "classicgeo/shifts/GeographicShift.h"

class COSIOSNIShift : public Vek::classicgeo::GeographicShift
{
public:
    COSIOSNIShift();
    int Init() override;

    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;

    // Ireland 1965 to ETRS89 (radians); outside its box a position takes the shift of the nearest edge.
    static void Polynomial(double& latitude, double& longitude);
    // ETRS89 to Ireland 1965, iterated to 1e-10 rad.
    static void InversePolynomial(double& latitude, double& longitude);

private:
    std::shared_ptr<CEllipsoid> irishEllipsoid;
    std::shared_ptr<CEllipsoid> grs80Ellipsoid;
};
