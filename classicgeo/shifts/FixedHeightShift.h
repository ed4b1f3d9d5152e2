// The seven-parameter shift evaluated at a fixed height on each side (43 m opposite a Bessel 1841
// datum, 0 on the Bessel side), the replaced height difference added back to the result.
#pragma once

#include "classicgeo/shifts/GeographicShift.h"

class CFixedHeightShift : public Vek::classicgeo::GeographicShift
{
public:
    int SetTransformationCode(int shiftId) override;
    int Init() override;

    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    bool ApplyFixedHeight(const CGeographicPoint& in, CGeographicPoint& out);

    Vek::classicgeo::FixedHeights fixedHeights;
};
