// The base of the datum shifts that work on latitude and longitude: their cartesian forms convert at the
// ends with the points' datums and go through GeographicToGeographic. A shift that cannot work so (a grid
// shift without its grid) converts as the seven-parameter base in every form.
#pragma once

#include "classicgeo/shifts/DatumShift.h"

namespace Vek::classicgeo
{
class GeographicShift : public CDatumShift
{
public:
    GeographicShift() { workingSpace = 1; }

    bool GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    bool CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    bool CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

protected:
    virtual bool WorksGeographically() const { return true; }
};
} // namespace Vek::classicgeo
