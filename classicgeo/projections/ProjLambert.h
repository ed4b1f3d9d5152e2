// Ellipsoidal Lambert azimuthal equal-area projection, oblique or polar.
//
// Method: EPSG Guidance Note 7-2 (2019), "Lambert Azimuthal Equal Area" (3.4.4) for the oblique aspect
// and Snyder, Map Projections: A Working Manual, eqs. 24-11 to 24-17 for the polar ones, through the
// authalic latitude (closed form forward, back by its series in the third flattening, both in full
// precision at the poles). No scale factor enters. The point opposite the origin (the other pole of a polar
// aspect) spreads over the rim of the map, and a grid position beyond the rim is no point: neither converts
// (the output is left as it was).
// Convergence and scale are the numerical ones of the base class.
// Variant 0 oblique, 1 north polar, 2 south polar. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

#include <cstdint>

class ProjLambert : public CProjection
{
public:
    explicit ProjLambert(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override { return "Lambert Azimuthal Equal Area"; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;

    int32_t variant = 0;
    double e = 0.0;
    double qPole = 0.0;
    double Rq = 0.0;
    double halfOverRq = 0.0;
    double D = 1.0;
    double sinBeta0 = 0.0;
    double cosBeta0 = 1.0;
};
