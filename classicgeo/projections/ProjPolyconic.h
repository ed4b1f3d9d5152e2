// Ellipsoidal American Polyconic, with the scale factor applied to the grid coordinates.
//
// Method: Snyder, Map Projections: A Working Manual (USGS PP 1395, 1987), eqs. 18-1 to 18-3 forward and
// the Newton iteration 18-17 to 18-21 back (1.6e-11 rad, at most 50 rounds); the meridian arc to e^6. A
// grid position where the iteration does not settle on a latitude within +-90 degrees (far from the central
// meridian) does not convert: the output is left as it was.
// Points more than 90 degrees of longitude from the central meridian are carried over the pole of the
// latitude of origin's hemisphere.
// Fields are those of ProjTM: c0..c3 the meridian arc over a, c4..c6 its derivative terms.
#pragma once

#include "classicgeo/projections/ProjTM.h"

class ProjPolyconic : public ProjTM
{
public:
    explicit ProjPolyconic(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override { return "American Polyconic"; }
    int IsConformal() const override { return 0; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    double GetConvergence(const CGeographicPoint& point) override
    {
        return CProjection::GetConvergence(point);
    }
    double GetPointScaleFactor(const CGeographicPoint& point) override
    {
        return CProjection::GetPointScaleFactor(point);
    }

private:
    // Meridian arc in units of the semi-major axis.
    double MeridianArc(double phi) const;
};
