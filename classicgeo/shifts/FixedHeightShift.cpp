/*
 * Applies the seven-parameter shift to geographic positions at fixed heights that Init prepares
 * from the two ellipsoids. SetTransformationCode has to come before Init, which fills the heights
 * only in state 1.
 */
#include "classicgeo/shifts/FixedHeightShift.h"

#include "classicgeo/core/Ellipsoid.h"

int CFixedHeightShift::SetTransformationCode(int shiftId)
{
    if (shiftId == 159 || shiftId == 9281)
    {
        methodState = 1;
        return 1;
    }
    // Another id keeps the state already set and reports whether there is one.
    return methodState != 0;
}

int CFixedHeightShift::Init()
{
    if (methodState == 1)
        fixedHeights.Init(sourceEllipsoid.get(), targetEllipsoid.get());
    return 1;
}

bool CFixedHeightShift::ApplyFixedHeight(const CGeographicPoint& in, CGeographicPoint& out)
{
    return SevenParameterAtFixedHeight(in, out, fixedHeights);
}

bool CFixedHeightShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    return ApplyFixedHeight(in, out);
}
