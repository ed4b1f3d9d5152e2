/*
 * Builds an ellipsoid from its axes or inverse flattening and converts positions between
 * geographic and geocentric form. Each constructor scales the axes to the survey unit first, then
 * derives flattening and both eccentricities, on which the radii and conversions rest. The
 * conversions work with geocentric axes referred to Greenwich and apply the optional prime
 * meridian to the longitude themselves, whereas the optional shift grid acts only through
 * ApplyHarnGrid. The derived fields are public and are not recomputed when an axis is assigned
 * later.
 */
#include "classicgeo/core/Ellipsoid.h"

#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/core/Points.h"

#include "platform/unit/Unit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <ostream>

namespace
{
// Metres per survey unit, 1 when the unit library has none.
double SurveyUnitOr1(double unit)
{
    return unit == 0.0 ? 1.0 : unit;
}

// The factor that takes lengths in `from` metres per unit into `to` metres per unit.
double UnitScale(double to, double from)
{
    // Units that compare as the same give exactly 1, which leaves the axis untouched by rounding.
    // Going from metres to a unit of 0.3048 m gives 1 / 0.3048, about 3.2808.
    return CompareConvToMeters(to, from) ? 1.0 : from / to;
}
} // namespace

CEllipsoid::CEllipsoid(const char* text, double a, double b, double unit)
{
    SetName(text);
    const double current = GetConvToMeters();
    const double k = UnitScale(current, unit);
    semiMajorAxis = k * a;
    semiMinorAxis = k * b;
    DeriveEccentricities();
    flattening = 1.0 - semiMinorAxis / semiMajorAxis;
    // The axes are now in survey units, so multiplying by unitFactor leads back to metres, as
    // CompareWith does.
    unitFactor = SurveyUnitOr1(current);
}

CEllipsoid::CEllipsoid(const char* text, double a, double inverseFlattening, double axisUnit,
                       double surveyUnit)
{
    SetName(text);
    if (surveyUnit == 0.0)
        surveyUnit = GetConvToMeters();
    semiMajorAxis = UnitScale(surveyUnit, axisUnit) * a;
    DeriveFromInverseFlattening(inverseFlattening);
    unitFactor = SurveyUnitOr1(surveyUnit);
}

CEllipsoid::CEllipsoid(const sDatumEllipsoid& record)
{
    constexpr std::size_t kNameLength = 20;
    // The record's name field may fill all its characters without a terminator, hence the bounded
    // length.
    std::string text(record.ellipsoidName, strnlen(record.ellipsoidName, kNameLength));
    const auto last = text.find_last_not_of(" \t\r\n");
    // Trailing blanks go, but a name made only of blanks keeps its first character: three spaces
    // become one, and an empty field stays empty.
    text.erase(last == std::string::npos ? std::min<std::size_t>(1, text.size()) : last + 1);
    name = std::move(text);

    const double current = GetConvToMeters();
    semiMajorAxis = UnitScale(current, record.axisUnitFactor) * record.semiMajorAxis;
    DeriveFromInverseFlattening(record.inverseFlattening);
    unitFactor = SurveyUnitOr1(current);
}

CEllipsoid::~CEllipsoid() = default;

// Needs semiMajorAxis set already. For 6378137 and 298.257223563 the flattening is about
// 0.00335281 and the minor axis about 6356752.314. An inverse flattening of 0 stands for a sphere
// and must not reach the division.
void CEllipsoid::DeriveFromInverseFlattening(double inverseFlattening)
{
    if (inverseFlattening == 0.0)
    {
        semiMinorAxis = semiMajorAxis;
        flattening = 0.0;
    }
    else
    {
        flattening = 1.0 / inverseFlattening;
        semiMinorAxis = (1.0 - flattening) * semiMajorAxis;
    }
    DeriveEccentricities();
}

void CEllipsoid::DeriveEccentricities()
{
    const double a2 = semiMajorAxis * semiMajorAxis;
    const double b2 = semiMinorAxis * semiMinorAxis;
    // The two differ only in the divisor: on WGS 84 they are about 0.00669438 and 0.00673950.
    eccentricitySquared = (a2 - b2) / a2;
    secondEccentricitySquared = (a2 - b2) / b2;
}

void CEllipsoid::SetName(const char* text)
{
    // Null removes the name, which Validate reports, while an empty string still counts as a name.
    if (text)
        name = text;
    else
        name.reset();
}

std::ostream& CEllipsoid::Print(std::ostream& out) const
{
    out << "Datum ellipsoid: " << (name ? *name : std::string()) << std::endl;
    out << "Semi-major axis: " << semiMajorAxis << std::endl;
    out << "Semi-minor axis: " << semiMinorAxis << std::endl;
    return out;
}

bool CEllipsoid::Validate() const
{
    bool valid = true;
    const auto fail = [&valid](const char* text)
    {
        std::fputs(text, stdout);
        valid = false;
    };
    if (!name)
        fail("Invalid Name\n");
    // Written as a negated comparison so that NaN fails as well. The checks do not stop at the
    // first failure, so one call reports them all.
    if (!(semiMajorAxis > 0.0))
        fail("Invalid SemiMajor Axis\n");
    if (!(semiMinorAxis > 0.0))
        fail("Invalid SemiMinor Axis\n");
    if (!(eccentricitySquared > 0.0))
        fail("Invalid First Eccentricity\n");
    if (!(secondEccentricitySquared > 0.0))
        fail("Invalid Second Eccentricity\n");
    return valid;
}

int CEllipsoid::CompareWith(double axis, double inverseFlattening, const char* word, const char* year) const
{
    const std::string own = name ? *name : std::string();
    // A sphere has no inverse flattening: the comparison reports the value as missing.
    const double ownInverseFlattening = flattening == 0.0 ? 0.0 : 1.0 / flattening;
    // The axis goes back to metres because the reference values are in metres. The single name is
    // passed twice, to be compared with both the word and the year.
    return CompareEllipsoidDefs({semiMajorAxis * unitFactor, ownInverseFlattening, own, own},
                                {axis, inverseFlattening, word, year});
}

int CEllipsoid::IsWGS84() const
{
    return CompareWith(6378137.0, 298.257223563, "WGS", "84");
}

int CEllipsoid::IsGRS80() const
{
    // The axis equals that of WGS 84 and the inverse flattening differs only by about 1.5e-6, or
    // 0.1 mm in the minor axis, so the name matters in telling them apart.
    return CompareWith(6378137.0, 298.257222101, "GRS", "80");
}

int CEllipsoid::IsInternational1924() const
{
    return CompareWith(6378388.0, 297.0, "Int", "1924");
}

int CEllipsoid::IsClarke1866() const
{
    return CompareWith(6378206.4, 294.9786982139, "Clarke", "1866");
}

int CEllipsoid::IsBessel1841() const
{
    return CompareWith(6377397.155, 299.1528128, "Bessel", "1841");
}

int CEllipsoid::IsAiry1830() const
{
    return CompareWith(6377563.396, 299.3249646, "Airy", "1830");
}

int CEllipsoid::IsAiryModified1849() const
{
    // Shares its inverse flattening and word with the 1830 figure; the axis, 223.207 m shorter,
    // and the year make the difference.
    return CompareWith(6377340.189, 299.3249646, "Airy", "1849");
}

double CEllipsoid::LatitudeFunctionW(double s) const
{
    // Runs from 1 at the equator to b / a at the poles.
    return std::sqrt(1.0 - eccentricitySquared * s * s);
}

double CEllipsoid::PrimeVerticalRadius(double s) const
{
    return semiMajorAxis / LatitudeFunctionW(s);
}

double CEllipsoid::MeridianRadius(double s) const
{
    const double w = LatitudeFunctionW(s);
    // On WGS 84 this grows from about 6335439 m at the equator to 6399594 m at the poles, where it
    // equals the prime vertical radius.
    return (1.0 - eccentricitySquared) * semiMajorAxis / (w * w * w);
}

// With x = cos(latitude) this equals LatitudeFunctionW times a / b.
double CEllipsoid::LatitudeFunctionV(double x) const
{
    return std::sqrt(1.0 + secondEccentricitySquared * x * x);
}

void CEllipsoid::GeographicToCartesian(double latitude, double longitude, double height, double& x, double& y,
                                       double& z) const
{
    // The longitude is a by-value copy, so the shift to Greenwich does not reach the caller. It
    // has to come before the sines and cosines are taken.
    if (primeMeridian)
        primeMeridian->ToGreenwich(longitude);
    const double sinLat = std::sin(latitude);
    const double cosLat = std::cos(latitude);
    const double n = semiMajorAxis / std::sqrt(1.0 - eccentricitySquared * sinLat * sinLat);
    x = (n + height) * cosLat * std::cos(longitude);
    y = (n + height) * cosLat * std::sin(longitude);
    // The factor 1 - e2 shortens the normal to its part above the equatorial plane; at a pole with
    // height 0 this gives exactly the minor axis in theory.
    z = ((1.0 - eccentricitySquared) * n + height) * sinLat;
}

void CEllipsoid::CartesianToGeographic(double x, double y, double z, double& latitude, double& longitude,
                                       double& height) const
{
    const double p2 = x * x + y * y;
    // Close to the axis the longitude is undefined and z / p would blow up, so the answer is set
    // directly. On WGS 84, z = -6356852.314 gives latitude -pi/2 and a height of about 100.
    if (p2 < 0.001)
    {
        longitude = 0.0;
        if (z > 0.001 || z < -0.001)
        {
            latitude = z > 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
            height = std::fabs(z) - semiMinorAxis;
        }
        else
        {
            latitude = 0.0;
            height = -semiMajorAxis;
        }
        return;
    }

    const double a = semiMajorAxis;
    const double e2 = eccentricitySquared;
    const double r = std::sqrt(p2 + z * z);
    double h = r - a;
    double lon = NormaliseLongitude(std::atan2(y, x));
    const double p = std::sqrt(p2);
    const double g = z / p;
    double phi = std::atan(g / (1.0 - e2 * a / r));
    for (int i = 0; i < 50; ++i)
    {
        const double s = std::sin(phi);
        const double n = a / std::sqrt(1.0 - e2 * s * s);
        const double nextH = p / std::cos(phi) - n;
        // Latitude and height depend on each other, so each round takes the height from the
        // current latitude and then the latitude from that height. On a sphere e2 is 0 and the
        // start value is already the answer.
        const double nextPhi = std::atan(g / (1.0 - e2 * n / (nextH + n)));
        const bool done = std::fabs(nextPhi - phi) < 2e-11 && std::fabs(nextH - h) < 1e-4;
        phi = nextPhi;
        h = nextH;
        // Tested after the assignments, so the newest values are the ones returned.
        if (done)
            break;
    }
    if (primeMeridian)
        lon = NormaliseLongitude(lon - primeMeridian->GetLongitude());
    latitude = phi;
    longitude = lon;
    height = h;
}

void CEllipsoid::GeographicToCartesian(const CGeographicPoint& geographic, CCartesianPoint& cartesian) const
{
    GeographicToCartesian(geographic.latitude, geographic.longitude, geographic.height, cartesian.x,
                          cartesian.y, cartesian.z);
    // The output is rebound only if needed. The cast is there because this method is const while a
    // point holds a non-const ellipsoid; the input point's own datum is not consulted.
    if (cartesian.datum.get() != this)
        cartesian.datum = std::const_pointer_cast<CEllipsoid>(weak_from_this().lock());
}

void CEllipsoid::CartesianToGeographic(const CCartesianPoint& cartesian, CGeographicPoint& geographic) const
{
    CartesianToGeographic(cartesian.x, cartesian.y, cartesian.z, geographic.latitude, geographic.longitude,
                          geographic.height);
    if (geographic.datum.get() != this)
        geographic.datum = std::const_pointer_cast<CEllipsoid>(weak_from_this().lock());
}

void CEllipsoid::ApplyHarnGrid(CGeographicPoint& point, bool forward) const
{
    // Without a grid, or with one whose status is not 3, the point stays as it is. The height is
    // never shifted.
    if (!harnGrid || harnGrid->Status() != 3)
        return;
    double lat = point.latitude;
    double lon = point.longitude;
    if (forward)
        harnGrid->Forward(lat, lon);
    else
        harnGrid->Inverse(lat, lon);
    point.latitude = lat;
    point.longitude = NormaliseLongitude(lon);
}

void CEllipsoid::ApplyPrimeMeridian(CGeographicPoint& point, bool toGreenwich) const
{
    if (!primeMeridian)
        return;
    // GeographicToCartesian adds the meridian itself, so a point already taken to Greenwich here
    // would be shifted twice if passed to it on the same ellipsoid.
    if (toGreenwich)
        primeMeridian->ToGreenwich(point.longitude);
    else
        primeMeridian->FromGreenwich(point.longitude);
    point.longitude = NormaliseLongitude(point.longitude);
}
