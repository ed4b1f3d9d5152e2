// Lambert conformal conic with two standard parallels, with the Belgium 1972 and Michigan variants.
//
// Method: EPSG Guidance Note 7-2, "Lambert Conic Conformal (2SP)", "(2SP Belgium)" (the cone angle less
// 29.2985 arc-seconds) and "(2SP Michigan)" (Init replaces the scale factor by the ellipsoid scaling
// factor 1.0000382). Converts with ProjLambert1's operations.
#pragma once

#include "classicgeo/projections/ProjLambert1.h"

class ProjLambert2 : public ProjLambert1
{
public:
    explicit ProjLambert2(std::shared_ptr<CEllipsoid> ellipsoid);

    void Init() override;
    const char* GetName() const override;
    std::ostream& Print(std::ostream& out) const override;

    double standardParallel2 = 0.0;
};
