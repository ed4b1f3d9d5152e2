// Albers equal-area conic with two standard parallels.
//
// Method: EPSG Guidance Note 7-2, "Albers Equal Area", with the authalic latitude taken back by its series
// in the third flattening. A grid position beyond the arc of a pole is no point and does not convert. The
// scale factor does not enter. With equal standard parallels the cone is undefined: nothing is set up (n
// stays 0), the factory makes no such projection, and GeoToGrid and GridToGeo leave their output
// untouched. Angles radians, lengths grid units.
#pragma once

#include "classicgeo/projections/Projection.h"

class ProjAlbers : public CProjection
{
public:
    explicit ProjAlbers(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override { return "Albers Equal Area"; }
    CGridPoint& Project(const CGeographicPoint& in, CGridPoint& out) override;
    CGeographicPoint& Unproject(const CGridPoint& in, CGeographicPoint& out) override;
    std::ostream& Print(std::ostream& out) const override;
    // False when Init could not set up a cone (equal standard parallels).
    bool Converts() const;

    double standardParallel1 = 0.0;
    double standardParallel2 = 0.0;
    double e = 0.0;
    double qPole = 0.0;
    double n = 0.0;
    double C = 0.0;
    double aOverN = 0.0;
    double rho0 = 0.0;
};
