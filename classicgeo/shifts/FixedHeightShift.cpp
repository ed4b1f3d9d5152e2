#include "classicgeo/shifts/FixedHeightShift.h"

#include "classicgeo/core/Ellipsoid.h"

using Vek::classicgeo::ToCartesian;
using Vek::classicgeo::ToGeographic;

namespace
{
constexpr double kFixedHeight = 43.0;
} // namespace

CFixedHeightShift::CFixedHeightShift()
{
    workingSpace = 1;
}

int CFixedHeightShift::SetTransformationCode(int shiftId)
{
    if (shiftId == 159 || shiftId == 9281) {
        methodState = 1;
        return 1;
    }
    return methodState != 0;
}

int CFixedHeightShift::Init()
{
    if (methodState != 1)
        return 1;
    if (targetEllipsoid && targetEllipsoid->IsBessel1841() != 0) {
        sourceFixedHeight = kFixedHeight;
        targetFixedHeight = 0.0;
    } else if (sourceEllipsoid && sourceEllipsoid->IsBessel1841() != 0) {
        sourceFixedHeight = 0.0;
        targetFixedHeight = kFixedHeight;
    }
    applyFixedHeight = true;
    return 1;
}

bool CFixedHeightShift::ApplyFixedHeight(const CGeographicPoint& in, CGeographicPoint& out)
{
    CGeographicPoint copy = in;
    double d = 0.0;
    if (applyFixedHeight) {
        const bool source = IsSource(copy);
        if (source || IsTarget(copy)) {
            const double fixed = source ? sourceFixedHeight : targetFixedHeight;
            d = copy.height - fixed;
            copy.height = fixed;
        }
    }
    if (!SevenParameterGeographic(copy, out))
        return false;
    out.height += d;
    return true;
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
