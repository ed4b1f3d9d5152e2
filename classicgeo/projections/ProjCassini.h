// Ellipsoidal Cassini-Soldner, with the scale factor applied to the grid coordinates.
//
// Method: the series of EPSG Guidance Note 7-2 (Snyder, Map Projections: A Working Manual, eqs. 13-5 to
// 13-12): the meridian arc to e^6 and the footpoint latitude series to e1^4. The forward and inverse
// series are each truncated at the fourth (fifth) power of the distance from the central meridian, so
// they are not exact inverses of each other: within 3 degrees of the central meridian a round trip
// returns the point to about 1e-9 degree. Points more than 90 degrees of longitude from the central
// meridian are carried over the pole of the latitude of origin's hemisphere. A sphere takes the same series
// (e = 0), not the closed spherical formulas, and the numerical point scale follows it: 12 degrees from the
// central meridian on the equator the meridian scale is 1.0223333 where the closed form gives 1.0223406.
// Fields are those of ProjTM: c0..c3 the meridian arc (metres), c4..c7 the footpoint series.
#pragma once

#include "classicgeo/projections/ProjTM.h"

class ProjCassini : public ProjTM
{
public:
    explicit ProjCassini(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override { return "Cassini-Soldner"; }
    int IsConformal() const override { return 0; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    // Its reverse series part from the forward far from the meridian, and answer nonsense further out.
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
    double MeridianArc(double phi) const;
};
