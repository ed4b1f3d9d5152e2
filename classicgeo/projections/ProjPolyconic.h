// Ellipsoidal American Polyconic, with the scale factor applied to the grid coordinates.
//
// Method: Snyder, Map Projections: A Working Manual (USGS PP 1395, 1987), eqs. 18-1 to 18-3 forward; the
// meridian arc to e^6. Back, the latitude is that of the one parallel whose circle passes through the grid
// position, found by Newton's method kept inside a bracket of the root: Snyder's iteration 18-17 to 18-21
// starts far off and loses its last digits to cancellation, so that it wandered or did not settle next to
// the poles and far from the central meridian. A grid position that no point within 90 degrees of
// longitude of the central meridian maps to, and non-finite input, do not convert: the output is left as
// it was.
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
    // Its iteration may settle on another parallel's root near the poles.
    bool ConfirmsReverse() const override { return true; }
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
    // The latitude in (0, pi/2] whose parallel passes through (x, y) (units of the semi-major axis, y > 0)
    // within 90 degrees of longitude of the central meridian, and the longitude difference there.
    bool FindParallel(double x, double y, double& phi, double& dLon) const;
};
