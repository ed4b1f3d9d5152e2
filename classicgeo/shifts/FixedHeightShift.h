// The seven-parameter shift evaluated at a fixed height on each side (43 m opposite a Bessel 1841
// datum, 0 on the Bessel side), the replaced height difference added back to the result.
#pragma once

#include "classicgeo/shifts/DatumShift.h"

class CFixedHeightShift : public CDatumShift
{
public:
    CFixedHeightShift();
    int SetTransformationCode(int shiftId) override;
    int Init() override;

    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    bool GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out) override;
    bool CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out) override;
    bool CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out) override;

private:
    bool ApplyFixedHeight(const CGeographicPoint& in, CGeographicPoint& out);

    Vek::classicgeo::FixedHeights fixedHeights;
};
