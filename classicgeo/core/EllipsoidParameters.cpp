/*
 * Stateless conversions between axes, flattening and eccentricity, and between UTM zones and their
 * central meridians.
 */
#include "classicgeo/core/EllipsoidParameters.h"

#include <cmath>

double SemiMinorAxis(double a, double rf)
{
    return rf == 0.0 ? a : (1.0 - 1.0 / rf) * a;
}

double InverseFlattening(double a, double b)
{
    return a == b ? 0.0 : a / (a - b);
}

double Flattening(double a, double b)
{
    return a == b ? 0.0 : (a - b) / a;
}

double FirstEccentricity(double rf, int wantSquared)
{
    if (rf == 0.0)
        return 1.0;
    const double e2 = (2.0 - 1.0 / rf) / rf;
    return wantSquared ? e2 : std::sqrt(e2);
}

double SecondEccentricity(double rf, int wantSquared)
{
    const double t = rf == 0.0 ? 1.0 : (2.0 - 1.0 / rf) / rf;
    const double ep2 = t / (1.0 - t);
    return wantSquared ? ep2 : std::sqrt(ep2);
}

int UtmZoneFromCentralMeridian(double cm)
{
    if (cm < -180.0 || cm > 360.0)
        return -999;
    const double whole = std::round(cm);
    // Written so that NaN is refused too.
    if (!(std::fabs(cm - whole) <= 0.001))
        return -999;
    const int w = static_cast<int>(whole);
    // The remainder takes the sign of its left operand, but the test against 0 holds for negative
    // values too: -180 gives -183 % 6 = -3 and is refused.
    if ((w - 3) % 6 != 0)
        return -999;
    // A meridian of -177 gives 0 / 6 + 1 = 1, 3 gives 31 and 357 gives 90.
    return (w + 177) / 6 + 1;
}

double UtmCentralMeridian(int zone)
{
    if (zone < 1 || zone > 60)
        return -999.0;
    return (zone - 1) * 6.0 - 177.0;
}
