/*
 * Converts positions between ED50 and WGS 84 by way of ED87, in either direction.
 * CartesianToGeographic and GeographicToCartesian hold the two full chains; the other two forms
 * look at the point's datum, convert at one end and call the chain that fits. Init finds out which
 * end is which and loads the seven-parameter steps, and until it has recognised both datums every
 * conversion returns false. The mode set by SetTransformationCode and the latitude choose between
 * the polynomial, a northern step and a blend of both.
 */
#include "classicgeo/shifts/ED50WGS84Sea.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "core/log/VLog.h"

#include <cmath>
#include <numbers>

using Vek::classicgeo::ToCartesian;
using Vek::classicgeo::ToGeographic;

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kSouthLimit = 1.0821041362364843; // 62 degrees
constexpr double kNorthLimit = 1.1344640137963142; // 65 degrees
// The North Sea area the ED87-ED50 polynomial was fitted on (the area of use of its WGS 84-ED87 step, and
// its own): a fourth-order polynomial is tens of metres off a few degrees beyond it. North of it the modes
// decide: the others leave the polynomial at 62 degrees, and the polynomial-only mode is chosen for it
// there too.
constexpr double kFitSouth = 51.03, kFitWest = -5.05, kFitEast = 11.14;

// Not a number falls outside too.
bool InFittedArea(double latitude, double longitude)
{
    const double lat = latitude / kDegree, lon = longitude / kDegree;
    return lat >= kFitSouth && lon >= kFitWest && lon <= kFitEast;
}

// The scale is passed as a full factor, not as a difference from one: 0.9999996857 shrinks by
// 0.3143 parts per million.
void Configure(CDatumShift& shift, int convention, const double t[3], const double r[3], double s)
{
    shift.SetRotation(convention, 0, 0, 0.0, 0.0, 0.0);
    shift.SetRotation(0, r[0], r[1], r[2]);
    shift.SetTranslation(t[0], t[1], t[2]);
    shift.SetScale(s);
}
} // namespace

// ED87 is neither end of the shift, so its ellipsoid is created here and shared by the three steps
// as their intermediate datum.
CED50WGS84Sea::CED50WGS84Sea()
    : ed87Ellipsoid(std::make_shared<CEllipsoid>("International 1924", 6378388.0, 6356911.946, 1.0))
{
    workingSpace = 1;
}

int CED50WGS84Sea::SetTransformationCode(int shiftId)
{
    // Ids up to 1, zero and negatives included, interpolate; 101 uses the polynomial alone; the
    // rest, such as 2, take the alternative northern step. The conversions read this mode on each
    // call.
    methodState = shiftId <= 1 ? kInterpolated : shiftId == 101 ? kPolynomialOnly : kAlternativeNorth;
    return 1;
}

int CED50WGS84Sea::Init()
{
    // Cleared first, so that a repeated Init with other datums cannot stay ready on ellipsoids
    // found earlier.
    ed50Ellipsoid = nullptr;
    wgs84Ellipsoid = nullptr;
    // The two datums may come in either order, since each is recognised by its ellipsoid and not
    // by its place as source or target.
    for (const auto& e : {sourceEllipsoid, targetEllipsoid})
    {
        if (!e)
            continue;
        if (e->IsInternational1924() == 2)
            ed50Ellipsoid = e;
        else if (const int w = e->IsWGS84(); w == 1 || w == 2)
            wgs84Ellipsoid = e;
    }
    rotationSign = 0;
    // The two parameter sets are the same step written in opposite directions, with signs turned
    // and the scale inverted to within rounding. Each chain runs wgsStep one way, so whichever set
    // is loaded serves both directions. Parameters and ellipsoid order must be changed together.
    if (wgs84Ellipsoid && wgs84Ellipsoid == targetEllipsoid)
    {
        const double t[3] = {-82.981, -99.719, -110.709};
        const double r[3] = {-5.076e-7, 1.503e-7, 3.898e-7};
        Configure(wgsStep, rotationConvention, t, r, 0.9999996857);
        wgsStep.SetEllipsoids(ed87Ellipsoid, wgs84Ellipsoid);
    }
    else
    {
        const double t[3] = {82.981048, 99.718943, 110.709098};
        const double r[3] = {5.076e-7, -1.503e-7, -3.898e-7};
        Configure(wgsStep, rotationConvention, t, r, 1.0000003143);
        wgsStep.SetEllipsoids(wgs84Ellipsoid, ed87Ellipsoid);
    }
    // Both northern steps are set up from ED50 to ED87 whatever the mode; NorthForward and
    // NorthReverse choose between them at each call.
    const double northT[3] = {-1.51, -0.84, -3.5};
    const double northR[3] = {-1.893e-6, -6.87e-7, -2.764e-6};
    Configure(northShift, 0, northT, northR, 1.000000609);
    northShift.SetEllipsoids(ed50Ellipsoid, ed87Ellipsoid);
    const double altT[3] = {-33.66, 42.788, 0.15};
    const double altR[3] = {4.837e-6, 4.3148e-6, -4.8355e-6};
    Configure(alternativeShift, 0, altT, altR, 0.9999967943);
    alternativeShift.SetEllipsoids(ed50Ellipsoid, ed87Ellipsoid);
    return Ready();
}

void CED50WGS84Sea::Polynomial(double& latitude, double& longitude, bool reverse)
{
    // The polynomial works in degrees, with u counted from 55 north and v from Greenwich. At 55
    // north, 0 east only the constants remain: latitude grows by 5.56098e-6 degrees, about 0.6 m,
    // and longitude falls by 1.48944e-5 degrees, about 0.95 m.
    const double u = latitude / kDegree - 55.0, v = longitude / kDegree;
    const double u2 = u * u, v2 = v * v, u3 = u2 * u, v3 = v2 * v;
    const double dLat = 5.56098e-6 + 1.55391e-6 * u + 4.0262e-7 * v + 5.09693e-7 * u2 + 8.19775e-7 * u * v +
                        2.47592e-7 * v2 - 1.36682e-7 * u3 - 1.86198e-7 * u2 * v - 1.2335e-7 * u * v2 -
                        5.68797e-8 * v3 + 2.32217e-9 * u2 * u2 + 7.69931e-9 * u3 * v + 7.86953e-9 * u2 * v2 +
                        6.12216e-9 * u * v3 + 4.01382e-9 * v2 * v2;
    const double dLon = -1.48944e-5 - 2.68191e-6 * u - 2.4529e-6 * v - 2.944e-7 * u2 - 1.5226e-6 * u * v -
                        9.10592e-7 * v2 + 3.68241e-7 * u3 + 8.51732e-7 * u2 * v + 5.66713e-7 * u * v2 +
                        1.85188e-7 * v3 - 2.84312e-8 * u2 * u2 - 6.84853e-8 * u3 * v - 5.00828e-8 * u2 * v2 -
                        4.15937e-8 * u * v3 - 7.62236e-9 * v2 * v2;
    // The reverse subtracts the correction found at the input position itself. The correction is
    // around a metre and changes little over that distance, so a round trip closes nearly but not
    // exactly.
    const double sign = reverse ? -1.0 : 1.0;
    latitude += sign * dLat * kDegree;
    longitude += sign * dLon * kDegree;
}

bool CED50WGS84Sea::PolynomialHolds(double latitude, double longitude)
{
    if (InFittedArea(latitude, longitude))
        return true;
    // The flag is never cleared, so one object logs one refusal however many positions follow. The
    // return value is what stops the conversion.
    if (!refusalLogged)
    {
        refusalLogged = true;
        VLog::LogWithFlags(
            1, VLog::Warning,
            "ED50-WGS 84 North Sea shift: a position at %.6f, %.6f degrees is refused: the ED87-ED50 "
            "polynomial holds only in the North Sea area it was fitted on (north of %.2f degrees, "
            "%.2f to %.2f east)",
            latitude / kDegree, longitude / kDegree, kFitSouth, kFitWest, kFitEast);
    }
    return false;
}

bool CED50WGS84Sea::IsWgsSide(const CPoint& point) const
{
    // A point without a datum counts as not WGS 84, and callers then take the ED50 path, so they
    // check for a null datum beforehand.
    return point.datum && point.datum->IsWGS84() > 0;
}

void CED50WGS84Sea::NorthReverse(const CCartesianPoint& ed87, CGeographicPoint& ed50)
{
    // The steps are defined from ED50 to ED87, so an ED87 point goes through them backwards here.
    CCartesianPoint shifted;
    (methodState == kAlternativeNorth ? alternativeShift : northShift).CartesianToCartesian(ed87, shifted);
    ToGeographic(shifted, ed50);
}

void CED50WGS84Sea::NorthForward(const CGeographicPoint& ed50, CGeographicPoint& ed87)
{
    CCartesianPoint cartesian, shifted;
    ToCartesian(ed50, cartesian);
    (methodState == kAlternativeNorth ? alternativeShift : northShift)
        .CartesianToCartesian(cartesian, shifted);
    ToGeographic(shifted, ed87);
}

bool CED50WGS84Sea::CartesianToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (!Ready() || !in.datum)
        return false;
    CCartesianPoint onWgs = in, ed87Cartesian;
    // The datum the point came with is replaced by the ellipsoid object Init recognised, which is
    // the one wgsStep was set up with.
    onWgs.datum = wgs84Ellipsoid;
    wgsStep.CartesianToCartesian(onWgs, ed87Cartesian);
    CGeographicPoint ed87;
    ToGeographic(ed87Cartesian, ed87);
    const double lat = ed87.latitude, lon = ed87.longitude, h = ed87.height;
    // A latitude that is not a number would fail both limit comparisons below and could end up in
    // the blend, so it is stopped here.
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(h))
        return false;
    // Working on a copy leaves the caller's point untouched when a position is refused.
    CGeographicPoint result = out;
    // South of 62 degrees the polynomial serves every mode, the alternative northern one included.
    // The blend is reached only in the interpolated mode, strictly between 62 and 65 degrees.
    if (lat <= kSouthLimit || methodState == kPolynomialOnly)
    {
        if (!PolynomialHolds(lat, lon))
            return false;
        double pl = lat, pm = lon;
        Polynomial(pl, pm, false);
        result.Set(pl, NormaliseLongitude(pm), h, ed50Ellipsoid);
    }
    else if (lat >= kNorthLimit || methodState == kAlternativeNorth)
    {
        NorthReverse(ed87Cartesian, result);
    }
    else
    {
        // The test is made at 62 degrees because the polynomial is evaluated there, so only the
        // longitude can fail. It also keeps the longitudes averaged below far from the 180-degree
        // meridian.
        if (!PolynomialHolds(kSouthLimit, lon))
            return false;
        // The blend is linear between two edge positions on the same meridian: the polynomial
        // result at 62 degrees and the northern result at 65. At 63 degrees the weights are 1/3
        // for 65 and 2/3 for 62, and 65/3 + 124/3 gives 63 again, plus the weighted corrections.
        // At either limit one weight becomes zero, so the result joins the neighbouring zone
        // without a step.
        const double w65 = (lat - kSouthLimit) / (3.0 * kDegree), w62 = (kNorthLimit - lat) / (3.0 * kDegree);
        double al = kSouthLimit, am = lon;
        Polynomial(al, am, false);
        CGeographicPoint moved = ed87;
        moved.latitude = kNorthLimit;
        CCartesianPoint movedCartesian;
        ToCartesian(moved, movedCartesian);
        CGeographicPoint b;
        NorthReverse(movedCartesian, b);
        // The polynomial leaves the height alone, so h itself stands for the 62-degree edge.
        result.Set(w65 * b.latitude + w62 * al, NormaliseLongitude(w65 * b.longitude + w62 * am),
                   w65 * b.height + w62 * h, ed50Ellipsoid);
    }
    result.datum = ed50Ellipsoid;
    out = result;
    return true;
}

bool CED50WGS84Sea::GeographicToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (!Ready() || !in.datum)
        return false;
    CGeographicPoint ed50 = in;
    ed50.datum = ed50Ellipsoid;
    const double lat = in.latitude, lon = in.longitude, h = in.height;
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(h))
        return false;
    CGeographicPoint ed87;
    // The limits are compared with the ED50 latitude here, but with the ED87 latitude in
    // CartesianToGeographic. Within about a metre of a limit the two directions can therefore
    // choose different branches.
    if (lat <= kSouthLimit || methodState == kPolynomialOnly)
    {
        if (!PolynomialHolds(lat, lon))
            return false;
        double pl = lat, pm = lon;
        Polynomial(pl, pm, true);
        ed87.Set(pl, pm, h, ed87Ellipsoid);
    }
    else if (lat >= kNorthLimit || methodState == kAlternativeNorth)
    {
        NorthForward(ed50, ed87);
    }
    else
    {
        if (!PolynomialHolds(kSouthLimit, lon))
            return false;
        const double w65 = (lat - kSouthLimit) / (3.0 * kDegree), w62 = (kNorthLimit - lat) / (3.0 * kDegree);
        double al = kSouthLimit, am = lon;
        Polynomial(al, am, true);
        CGeographicPoint moved = ed50;
        moved.latitude = kNorthLimit;
        CGeographicPoint b;
        NorthForward(moved, b);
        // The longitude needs no normalising here, since it goes straight into geocentric
        // coordinates, where a whole turn makes no difference.
        ed87.Set(w65 * b.latitude + w62 * al, w65 * b.longitude + w62 * am, w65 * b.height + w62 * h,
                 ed87Ellipsoid);
    }
    CCartesianPoint ed87Cartesian;
    ToCartesian(ed87, ed87Cartesian);
    CCartesianPoint result = out;
    wgsStep.CartesianToCartesian(ed87Cartesian, result);
    out = result;
    return true;
}

bool CED50WGS84Sea::CartesianToCartesian(const CCartesianPoint& in, CCartesianPoint& out)
{
    if (!Ready() || !in.datum)
        return false;
    // The datum of the point decides the direction, whichever datum is the source. A point not on
    // WGS 84 is taken as ED50.
    if (IsWgsSide(in))
    {
        CGeographicPoint ed50;
        return CartesianToGeographic(in, ed50) && ToCartesian(ed50, out);
    }
    CGeographicPoint geographic;
    return ToGeographic(in, geographic) && GeographicToCartesian(geographic, out);
}

bool CED50WGS84Sea::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!Ready() || !in.datum)
        return false;
    // Both paths pass through geocentric WGS 84 coordinates, because that is the form the two
    // chains start from or end in.
    if (IsWgsSide(in))
    {
        CCartesianPoint cartesian;
        return ToCartesian(in, cartesian) && CartesianToGeographic(cartesian, out);
    }
    CCartesianPoint wgs;
    return GeographicToCartesian(in, wgs) && ToGeographic(wgs, out);
}
