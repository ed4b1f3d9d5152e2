/*
 * Puts the NTv2 correction on top of the seven-parameter shift at fixed heights.
 * SetTransformationCode must precede Init, which prepares the fixed heights only in state 1.
 * Without a grid the base method never reaches ApplyShiftGrid.
 */
#include "classicgeo/shifts/RdnaptransShift.h"

namespace
{
// The shift definition that names the correction grid.
constexpr int kCorrectionGridId = 259;
} // namespace

int CRDNAPTRANS::SetTransformationCode(int shiftId)
{
    if (shiftId == 59 || shiftId == 9282)
    {
        methodState = 1;
        AttachNTv2Grid(kCorrectionGridId, &grid);
    }
    return methodState != 0;
}

int CRDNAPTRANS::Init()
{
    MatchSides();
    if (methodState == 1)
        fixedHeights.Init(sourceEllipsoid.get(), targetEllipsoid.get());
    return 1;
}

bool CRDNAPTRANS::ApplyShiftGrid(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!HasGrid())
        return false;
    double latitude, longitude;
    const bool shifted = ShiftByGrid(in, latitude, longitude);
    // A failure here refuses the point even if the grid has shifted it.
    if (!SevenParameterAtFixedHeight(in, out, fixedHeights))
        return false;
    if (shifted)
    {
        out.latitude = latitude;
        out.longitude = longitude;
    }
    return true;
}
