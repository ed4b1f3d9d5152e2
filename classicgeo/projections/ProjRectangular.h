// Equirectangular projection of a sphere (Plate Carree when the reference latitude is 0).
//
// Method: EPSG Guidance Note 7-2 (2019), "Equidistant Cylindrical (Spherical)" (3.2.5): easting
// R k0 cos(phi1) dLambda, northing R k0 (phi - phi0). The ellipsoid does not enter the conversions, only
// the numerical point and line scale of the base class. Convergence is 0.
// Variant 0 Plate Carree, 1 equirectangular. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <cstdint>

class ProjRectangular : public CProjection
{
public:
    explicit ProjRectangular(std::shared_ptr<CEllipsoid> ellipsoid);

    // 0, or a value at or beyond a pole, gives Plate Carree.
    void SetReferenceLatitude(double latitude);
    // Ignored unless positive.
    void SetSphereRadius(double radius);

    void Init() override;
    const char* GetName() const override;
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    double GetConvergence(const CGeographicPoint&) override { return 0.0; }
    std::ostream& Print(std::ostream& out) const override;

    uint32_t variant = 0;
    double sphereRadius = 6371000.0;
    double referenceLatitude = 0.0;
    double cosReferenceLatitude = 1.0;
    double northScale = 6371000.0;
    double eastScale = 6371000.0;
};
