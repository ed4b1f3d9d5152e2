// Lambert conformal conic with one standard parallel, normal or west orientated; the base of the
// two-standard-parallel forms.
//
// Method: EPSG Guidance Note 7-2, "Lambert Conic Conformal" (1SP, 2SP, West Orientated), written with the
// isometric latitude psi: rho = radiusFactor / exp(n psi); the inverse iterates the isometric latitude
// back (1.6e-11 rad). A grid position within 1 grid unit of the cone apex is the pole; the pole the cone
// opens towards cannot be projected (the conversion fails and leaves its output). Variant 2 (west
// orientated) negates the stored false easting once, in Init, so that E = FE - rho sin(theta).
// Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <array>
#include <cstdint>

class ProjLambert1 : public CProjection
{
public:
    explicit ProjLambert1(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    // The grid angle theta = n (lambda - lambda0) less the Belgium offset: the meridian turns from grid
    // north by the same angle on both sides of the equator.
    double GetConvergence(const CGeographicPoint& point) override;
    std::ostream& Print(std::ostream& out) const override;

    // 1 (or 0) one standard parallel, 2 west orientated; ProjLambert2: 0, 4 Belgium, 5 Michigan.
    int32_t variant = 1;
    double standardParallel1 = 0.0;
    double e = 0.0;
    // The latitude from the isometric latitude in one series per point.
    std::array<double, 6> conformalToGeodetic{};
    double n = 0.0;
    double radiusFactor = 0.0;
    double rho0 = 0.0;
    double thetaOffset = 0.0;

protected:
    // theta = n (lambda - lambda0) - thetaOffset, the longitude difference reduced into +-pi first.
    double GridAngle(double longitude) const;
    // radiusFactor and rho0 from the cone constant n and the first standard parallel.
    void DeriveRadii(double psi1, double nu1);
};
