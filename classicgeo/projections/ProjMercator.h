// Ellipsoidal normal Mercator, in its scale-factor form and its standard-parallel form.
//
// Method: EPSG Guidance Note 7-2, Mercator variants A and B: the isometric latitude forward and its
// iteration back (1.6e-11 rad). A non-zero latitude of origin with a scale factor of exactly 1 is the
// standard parallel (variant B) and is then cleared; any other non-zero latitude of origin moves the
// false northing so that the origin projects onto the false origin. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <array>

class ProjMercator : public CProjection
{
public:
    explicit ProjMercator(std::shared_ptr<CEllipsoid> ellipsoid);

    // Runs once: it changes the stored latitude of origin and false northing.
    void Init() override;
    const char* GetName() const override { return "Mercator"; }
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    double GetConvergence(const CGeographicPoint&) override { return 0.0; }
    double GetPointScaleFactor(const CGeographicPoint& point) override;
    std::ostream& Print(std::ostream& out) const override;

    // a k0, or a k0 k1 with k1 the scale of the standard parallel on the ellipsoid.
    double scaledRadius = 1.0;
    double e = 0.0;
    // The latitude from the isometric latitude in one series per point.
    std::array<double, 6> conformalToGeodetic{};
};
