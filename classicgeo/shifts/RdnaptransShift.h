// RDNAPTRANS between ETRS89 and the Bessel 1841 datum of the RD grid: the fixed-height seven-parameter
// shift, whose latitude and longitude the NTv2 correction grid replaces where it covers the position.
#pragma once

#include "classicgeo/shifts/NTv2Shift.h"

class CRDNAPTRANS : public CNTv2Shift
{
public:
    // Shift ids 59 and 9282 select the fixed heights and attach the correction grid.
    int SetTransformationCode(int shiftId) override;
    int Init() override;
    // The seven-parameter result where the grid cannot shift the position.
    bool ApplyShiftGrid(const CGeographicPoint& in, CGeographicPoint& out) override;

private:
    Vek::classicgeo::FixedHeights fixedHeights;
};
