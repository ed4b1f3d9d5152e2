// Ellipsoidal Hotine oblique Mercator, variant A (grid origin at the natural origin on the initial line)
// and variant B (grid origin at the projection centre).
//
// Method: EPSG Guidance Note 7-2, "Hotine Oblique Mercator" (variants A and B), with the conformal
// latitude iterated back (1.6e-11 rad). The latitude and longitude of origin are those of the projection
// centre, the scale factor the one on the initial line. A centre latitude at a pole is moved to
// pi/2 - 2e-5 by Init. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <array>
#include <cstdint>

class ProjOblMercator : public CProjection
{
public:
    explicit ProjOblMercator(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override { return 1; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    std::ostream& Print(std::ostream& out) const override;

    int32_t variant = 0;
    double azimuthCentralLine = 0.0;
    double rectifiedSkewAngle = 0.0;
    double e = 0.0;
    double aOverB = 0.0;
    double B = 0.0;
    double A = 0.0;
    double D = 0.0;
    double F = 0.0;
    double H = 0.0;
    double naturalOriginLongitude = 0.0;
    double sinGamma0 = 0.0, cosGamma0 = 0.0, sinGammaC = 0.0, cosGammaC = 0.0;
    // The u coordinate of the projection centre (variant B), else 0.
    double uc = 0.0;
    // The latitude from the conformal latitude in one series per point.
    std::array<double, 6> conformalToGeodetic{};
};
