/*
 * Moves latitude and longitude between the two datums by a polynomial, and heights by the
 * seven-parameter shift when the record holds one. The polynomial runs only from the Irish datum
 * to GRS 80; the other direction solves it by iteration. Init finds which ellipsoid is which and
 * sets the state that turns the height step on, so it has to run after the pair and the parameters
 * are set.
 */
#include "classicgeo/shifts/OsiOsniShift.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;

// Not-a-number takes the lower bound, as any value below it.
double Clamp(double value, double low, double high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
} // namespace

COSIOSNIShift::COSIOSNIShift()
{
    workingSpace = 1;
}

int COSIOSNIShift::Init()
{
    irishEllipsoid = nullptr;
    grs80Ellipsoid = nullptr;
    for (const auto& e : {sourceEllipsoid, targetEllipsoid})
    {
        if (!e)
            continue;
        if (e->IsAiryModified1849() == 2)
            irishEllipsoid = e;
        else if (e->IsGRS80() == 2)
            grs80Ellipsoid = e;
    }
    // State 1 means that the seven parameters give the heights; otherwise a height passes through
    // unchanged.
    if (IsIdentity() == 0)
        methodState = 1;
    return irishEllipsoid && grs80Ellipsoid;
}

void COSIOSNIShift::Polynomial(double& latitude, double& longitude)
{
    // Offsets from 53.5 N, 7.7 W in tens of degrees. The clamps keep u within about -0.212 to
    // 0.192 and v within -0.285 to 0.237, so the cubic terms cannot run away. At the centre both
    // are 0 and the shifts are the constants alone, 0.763 and -2.81 arc-seconds.
    const double u = 0.1 * (Clamp(latitude / kDegree, 51.38333333333333, 55.416666666666664) - 53.5);
    const double v = 0.1 * (Clamp(longitude / kDegree, -10.55, -5.333333333333333) + 7.7);
    const double v2 = v * v, v3 = v2 * v, u2 = u * u, u3 = u2 * u;
    const double dLat = 0.763 + 0.123 * v + 0.183 * v2 - 0.374 * v3 +
                        u * (-4.487 - 0.515 * v + 0.414 * v2 + 13.11 * v3) +
                        u2 * (0.215 - 0.57 * v + 5.703 * v2 + 113.743 * v3) +
                        u3 * (-0.265 + 2.852 * v - 61.678 * v2 - 265.898 * v3);
    const double dLon = -2.81 - 4.68 * v + 0.17 * v2 + 2.163 * v3 +
                        u * (-0.341 - 0.119 * v + 3.913 * v2 + 18.867 * v3) +
                        u2 * (1.196 + 4.877 * v - 27.795 * v2 - 284.294 * v3) +
                        u3 * (-0.887 - 46.666 * v - 95.377 * v2 - 853.95 * v3);
    latitude += dLat / 3600.0 * kDegree;
    longitude += dLon / 3600.0 * kDegree;
}

void COSIOSNIShift::InversePolynomial(double& latitude, double& longitude)
{
    // The shift changes by far less than a part in a thousand per arc-second, so the fixed-point
    // iteration converges in a few rounds; the bound only guards against a non-number input.
    double x = latitude, y = longitude;
    for (int round = 0; round < 50; ++round)
    {
        double fx = x, fy = y;
        Polynomial(fx, fy);
        const double ex = fx - latitude, ey = fy - longitude;
        if (std::fabs(ex) <= 1e-10 && std::fabs(ey) <= 1e-10)
            break;
        // The forward error at the trial point is nearly the error of the point itself, so
        // subtracting it closes in on the solution.
        x -= ex;
        y -= ey;
    }
    latitude = x;
    longitude = y;
}

bool COSIOSNIShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    // A pair whose datums were not both recognised converts nothing rather than guess the direction.
    if (!irishEllipsoid || !grs80Ellipsoid || !OppositeDatum(in))
        return false;
    const bool fromEtrs = in.datum == grs80Ellipsoid;
    CGeographicPoint result = out;
    if (methodState == 1)
        SevenParameterGeographic(in, result);
    else
        result.height = in.height;
    double lat = in.latitude, lon = in.longitude;
    if (fromEtrs)
        InversePolynomial(lat, lon);
    else
        Polynomial(lat, lon);
    result.latitude = lat;
    result.longitude = NormaliseLongitude(lon);
    result.datum = fromEtrs ? irishEllipsoid : grs80Ellipsoid;
    if (methodState == 1)
    {
        CGeographicPoint back;
        SevenParameterGeographic(result, back);
        // Adds half the height error of the round trip. With 100 m in, 150 m out and 99.98 m back,
        // the result becomes 150.01 m.
        result.height += (in.height - back.height) / 2.0;
    }
    out = result;
    return true;
}
