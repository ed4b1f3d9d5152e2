#include "classicgeo/core/Points.h"

#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/Projection.h"

#include <cmath>
#include <iomanip>
#include <numbers>
#include <ostream>

namespace
{
const char* NameOrEmpty(const char* text)
{
    return text ? text : "";
}
} // namespace

CPoint::CPoint() : datum(GetDefaultEllipsoid()) {}

void CPoint::SetName(const char* text)
{
    if (text)
        name = text;
    else
        name.reset();
}

std::ostream& CPoint::Print(std::ostream& out) const
{
    out << "Point: " << NameOrEmpty(GetName()) << "\n";
    out << "Datum: " << NameOrEmpty(datum ? datum->GetName() : nullptr);
    return out;
}

CGeographicPoint::CGeographicPoint(double lat, double lon, double h)
    : latitude(lat), longitude(NormaliseLongitude(lon)), height(h)
{
}

CGeographicPoint::CGeographicPoint(const CCartesianPoint& cartesian)
{
    *this = cartesian;
}

CGeographicPoint::CGeographicPoint(const CGridPoint& grid)
{
    *this = grid;
}

CGeographicPoint& CGeographicPoint::operator=(const CCartesianPoint& cartesian)
{
    datum = cartesian.datum;
    if (datum)
        datum->CartesianToGeographic(cartesian.x, cartesian.y, cartesian.z, latitude, longitude, height);
    name = cartesian.name;
    return *this;
}

CGeographicPoint& CGeographicPoint::operator=(const CGridPoint& grid)
{
    name = grid.name;
    if (grid.projection)
        grid.projection->GridToGeo(grid, *this);
    datum = grid.datum;
    return *this;
}

void CGeographicPoint::Set(double lat, double lon, double h, std::shared_ptr<CEllipsoid> ellipsoid)
{
    latitude = lat;
    longitude = NormaliseLongitude(lon);
    height = h;
    datum = std::move(ellipsoid);
}

void CGeographicPoint::SetLongitude(double value)
{
    const double normalised = NormaliseLongitude(value);
    if (std::fabs(normalised) <= 3.0 * std::numbers::pi)
        longitude = normalised;
}

void CGeographicPoint::ApplyHarnGrid(bool forward)
{
    if (datum)
        datum->ApplyHarnGrid(*this, forward);
}

std::ostream& CGeographicPoint::Print(std::ostream& out) const
{
    char angle[32];
    CPoint::Print(out) << "\n";
    out << "Latitude:  " << FormatAngleDms(1, latitude, angle, sizeof angle) << "\n";
    out << "Longitude: " << FormatAngleDms(2, longitude, angle, sizeof angle) << "\n";
    out << "Height:    " << height << std::endl;
    return out;
}

CCartesianPoint::CCartesianPoint(double xValue, double yValue, double zValue)
    : x(xValue), y(yValue), z(zValue)
{
}

CCartesianPoint::CCartesianPoint(const CGeographicPoint& geographic)
{
    *this = geographic;
}

CCartesianPoint& CCartesianPoint::operator=(const CGeographicPoint& geographic)
{
    datum = geographic.datum;
    if (datum)
        datum->GeographicToCartesian(geographic.latitude, geographic.longitude, geographic.height, x, y, z);
    name = geographic.name;
    return *this;
}

void CCartesianPoint::RotateToGreenwich()
{
    const CPrimeMeridian* meridian = datum ? datum->GetPrimeMeridian() : nullptr;
    if (meridian && meridian->GetLongitude() != 0.0)
        meridian->Rotate(x, y);
}

void CCartesianPoint::RotateFromGreenwich()
{
    const CPrimeMeridian* meridian = datum ? datum->GetPrimeMeridian() : nullptr;
    if (meridian && meridian->GetLongitude() != 0.0)
        meridian->RotateBack(x, y);
}

std::ostream& CCartesianPoint::Print(std::ostream& out) const
{
    CPoint::Print(out) << "\n";
    out << "X: " << x << "\n";
    out << "Y: " << y << "\n";
    out << "Z: " << z << std::endl;
    return out;
}

CGridPoint::CGridPoint() : projection(GetDefaultProjection()) {}

CGridPoint::CGridPoint(std::shared_ptr<CEllipsoid> ellipsoid)
    : CPoint(std::move(ellipsoid)), projection(GetDefaultProjection())
{
}

CGridPoint::CGridPoint(std::shared_ptr<CProjection> value) : projection(std::move(value)) {}

CGridPoint::CGridPoint(double eastingValue, double northingValue, double heightValue)
    : northing(northingValue), easting(eastingValue), height(heightValue), projection(GetDefaultProjection())
{
}

CGridPoint& CGridPoint::operator=(const CGeographicPoint& geographic)
{
    name = geographic.name;
    height = geographic.height;
    if (projection)
        projection->GeoToGrid(geographic, *this);
    datum = geographic.datum;
    return *this;
}

void CGridPoint::ApplyGridShift(bool forward)
{
    if (projection)
        projection->ApplyGridShift(*this, forward);
}

std::ostream& CGridPoint::Print(std::ostream& out) const
{
    out << std::fixed << std::setprecision(4);
    CPoint::Print(out) << "\n";
    out << "Projection: " << NameOrEmpty(projection ? projection->GetName() : nullptr) << "\n";
    out << "Northing:   " << northing << "\n";
    out << "Easting:    " << easting << "\n";
    out << "Height:     " << height << std::endl;
    return out;
}
