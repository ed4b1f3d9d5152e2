/*
 * Shifts latitude, longitude and height directly between two datums with the Molodensky formulas,
 * without geocentric coordinates. Init reduces the two ellipsoids to differences and coefficients,
 * so it must run after the ellipsoids are set and before any conversion. GeographicToGeographic
 * finds the direction from the point's datum, gets increments from Abridged or Standard, and adds
 * or subtracts them.
 */
#include "classicgeo/shifts/Molodensky.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"

#include <cmath>
#include <numbers>

int CMolodensky::SetTransformationCode(int)
{
    // The averaged abridged form is chosen for every id.
    methodState = kAveragedAbridged;
    return 1;
}

int CMolodensky::Init()
{
    if (!sourceEllipsoid || !targetEllipsoid)
        return 0;
    const CEllipsoid& s = *sourceEllipsoid;
    const CEllipsoid& t = *targetEllipsoid;
    // The differences are target minus source, the direction in which the translation applies too.
    // The reverse conversion relies on this and only turns the sign of the finished increments.
    deltaA = t.semiMajorAxis - s.semiMajorAxis;
    deltaF = t.flattening - s.flattening;
    const auto fill = [&](const CEllipsoid& e, double* c)
    {
        // The order of these four is fixed by Standard, which reads them by index; c[0] to c[2]
        // serve the latitude, c[1] and c[3] the height.
        c[0] = e.semiMajorAxis / e.semiMinorAxis * deltaF;
        c[1] = e.semiMinorAxis / e.semiMajorAxis * deltaF;
        c[2] = e.eccentricitySquared / e.semiMajorAxis * deltaA;
        c[3] = e.semiMajorAxis * deltaA;
    };
    fill(s, sourceCoefficients);
    fill(t, targetCoefficients);
    // One over the sine of an arc-second gives arc-seconds per radian, and the remaining factors
    // turn these back into radians. The product is 1 to within rounding, so Abridged returns
    // radians.
    arcFactor = 1.0 / std::sin(Vek::classicgeo::kArcSecond) / 3600.0 * std::numbers::pi / 180.0;
    // From International 1924 to WGS 84, deltaA is -251 m and deltaF about -1.41927e-5, which
    // gives -0.85 - 90.53, or about -91.37 m.
    sourceTerm = s.flattening * deltaA + deltaF * s.semiMajorAxis;
    targetTerm = t.flattening * deltaA + deltaF * t.semiMajorAxis;
    return 1;
}

namespace
{
constexpr double kLargestLongitudeIncrement = 0.01;

// The translation's components along the local axes of a position, with the radii of curvature there.
struct LocalTerms
{
    double sinLat, cosLat, east, north, up, meridianRadius, primeVerticalRadius;
};

LocalTerms Local(const CEllipsoid& e, const std::array<double, 3>& t, double lat, double lon)
{
    const double sp = std::sin(lat), cp = std::cos(lat), sl = std::sin(lon), cl = std::cos(lon);
    // The part of the translation in the equatorial plane that points along the meridian. At
    // latitude 0, longitude 0 the east, north and up components come out as t[1], t[2] and t[0].
    // The values below must follow the member order of LocalTerms.
    const double radial = t[0] * cl + t[1] * sl;
    return {sp,
            cp,
            -t[0] * sl + t[1] * cl,
            t[2] * cp - radial * sp,
            t[0] * cp * cl + t[1] * cp * sl + t[2] * sp,
            e.MeridianRadius(sp),
            e.PrimeVerticalRadius(sp)};
}
} // namespace

CMolodensky::Increments CMolodensky::Abridged(const CEllipsoid& e, double term, double lat, double lon) const
{
    const LocalTerms l = Local(e, translation, lat, lon);
    const double sp = l.sinLat, cp = l.cosLat;
    // The point's own height plays no part in this form. On the equator the height increment is
    // the up component less deltaA, so a target ellipsoid 251 m smaller raises heights by 251 m.
    return {arcFactor * (2.0 * term * sp * cp + l.north) / l.meridianRadius,
            arcFactor * l.east / (l.primeVerticalRadius * cp), term * sp * sp + l.up - deltaA};
}

CMolodensky::Increments CMolodensky::Standard(const CEllipsoid& e, const double c[4], double lat, double lon,
                                              double h) const
{
    const LocalTerms l = Local(e, translation, lat, lon);
    const double sp = l.sinLat, cp = l.cosLat, m = l.meridianRadius, n = l.primeVerticalRadius;
    // Here the height lengthens both radii. On the equator n equals the semi-major axis, so c[3] /
    // n is just deltaA, as in the abridged form.
    return {(((c[2] + c[1]) * n + c[0] * m) * sp * cp + l.north) / (m + h), l.east / ((n + h) * cp),
            c[1] * n * sp * sp - c[3] / n + l.up};
}

bool CMolodensky::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    // The source is tested first, so a point that matches both datums is shifted forward. A point
    // on neither is refused.
    const bool forward = IsSource(in);
    if (!forward && !IsTarget(in))
        return false;
    const CEllipsoid& own = forward ? *sourceEllipsoid : *targetEllipsoid;
    const CEllipsoid& other = forward ? *targetEllipsoid : *sourceEllipsoid;
    const double sign = forward ? 1.0 : -1.0;
    const double lat = in.latitude, lon = in.longitude, h = in.height;
    Increments d{};
    if (methodState == kStandard)
    {
        d = Standard(own, forward ? sourceCoefficients : targetCoefficients, lat, lon, h);
    }
    else
    {
        d = Abridged(own, forward ? sourceTerm : targetTerm, lat, lon);
        if (methodState == kAveragedAbridged)
        {
            // The second pass starts from the shifted position on the other ellipsoid, and the
            // mean of both is applied to the original point. Latitude increments of 2.0e-5 and
            // 2.2e-5 give 2.1e-5. Using both ends makes the two directions nearly undo each other.
            const Increments again = Abridged(other, forward ? targetTerm : sourceTerm,
                                              lat + sign * d.latitude, lon + sign * d.longitude);
            d = {(d.latitude + again.latitude) / 2.0, (d.longitude + again.longitude) / 2.0,
                 (d.height + again.height) / 2.0};
        }
    }
    // The formulas are first order in the shift against the radius of the parallel: where the shift turns
    // the meridian by a hundredth of a radian or more (within a few kilometres of a pole) they err by metres,
    // and at a pole itself, or past it, there is no position to give.
    const double shiftedLatitude = lat + sign * d.latitude;
    // The test is written as a negated condition so that increments that are not a number, or
    // infinite from a vanishing cosine, are refused as well.
    if (!(std::fabs(d.longitude) < kLargestLongitudeIncrement &&
          std::fabs(shiftedLatitude) <= std::numbers::pi / 2.0))
        return false;
    // The output is written only after the checks, and the input values were copied beforehand, so
    // a refusal leaves it unchanged and both arguments may be the same point.
    out.datum = forward ? targetEllipsoid : sourceEllipsoid;
    out.latitude = shiftedLatitude;
    out.longitude = NormaliseLongitude(lon + sign * d.longitude);
    out.height = h + sign * d.height;
    return true;
}
