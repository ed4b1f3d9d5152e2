#include "classicgeo/shifts/FixedHeightShift.h"

#include "classicgeo/core/Ellipsoid.h"

using Vek::classicgeo::ToCartesian;
using Vek::classicgeo::ToGeographic;

CFixedHeightShift::CFixedHeightShift()
{
    workingSpace = 1;
}

int CFixedHeightShift::SetTransformationCode(int shiftId)
{
    if (shiftId == 159 || shiftId == 9281)
    {
        methodState = 1;
        return 1;
    }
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

bool CFixedHeightShift::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    CGeographicPoint shifted;
    return ApplyFixedHeight(in, shifted) && ToCartesian(shifted, out);
}

bool CFixedHeightShift::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    CGeographicPoint geographic;
    return ToGeographic(in, geographic) && ApplyFixedHeight(geographic, out);
}

bool CFixedHeightShift::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    CGeographicPoint geographic;
    return ToGeographic(in, geographic) && GeographicToCartesian(geographic, out);
}
