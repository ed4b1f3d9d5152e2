#include "classicgeo/projections/Projection.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/projections/FormatAngleDms.h"

#include <ostream>

CProjection::CProjection(std::shared_ptr<CEllipsoid> ellipsoidValue) : ellipsoid(std::move(ellipsoidValue)) {}

CProjection::~CProjection() = default;

void CProjection::ApplyGridShift(CGridPoint& point, bool forward)
{
    if (!correctionGrid || correctionGrid->GetStatus() < 0)
        return;
    double easting = point.easting;
    double northing = point.northing;
    if (forward)
        correctionGrid->Shift(easting, northing);
    else
        correctionGrid->InverseShift(easting, northing);
    point.easting = easting;
    point.northing = northing;
}

void CProjection::SetCorrectionGrid(std::unique_ptr<CEastNorthGrid> grid)
{
    correctionGrid = std::move(grid);
}

CGridPoint& CProjection::GeoToGrid(const CGeographicPoint& in, CGridPoint& out)
{
    Project(in, out);
    CProjection::ApplyGridShift(out, true);
    return out;
}

CGeographicPoint& CProjection::GridToGeo(const CGridPoint& in, CGeographicPoint& out)
{
    if (!correctionGrid)
        return Unproject(in, out);
    CGridPoint corrected = in;
    CProjection::ApplyGridShift(corrected, false);
    return Unproject(corrected, out);
}

CGridPoint& CProjection::StoreGrid(double northing, double easting, double height, CGridPoint& out)
{
    out.northing = northing;
    out.easting = easting;
    out.height = height;
    // Points projected one after another into the same record already hold this projection; locking the
    // weak reference again would cost two atomic operations per point.
    if (out.projection.get() != this)
        out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& CProjection::StoreGeographic(double latitude, double longitude, double height,
                                               CGeographicPoint& out)
{
    out.latitude = latitude;
    out.SetLongitude(longitude);
    out.height = height;
    return out;
}

std::ostream& CProjection::Print(std::ostream& out) const
{
    char angle[32];
    const char* ellipsoidName = ellipsoid && ellipsoid->GetName() ? ellipsoid->GetName() : "";
    out << "Projection:           " << GetName() << "\n";
    out << "Ellipsoid:            " << ellipsoidName << "\n";
    out << "Latitude of origin:   " << FormatAngleDms(1, latitudeOfOrigin, angle, sizeof angle) << "\n";
    out << "Longitude of origin:  " << FormatAngleDms(2, longitudeOfOrigin, angle, sizeof angle) << "\n";
    out << "False Easting:        " << falseEasting << "\n";
    out << "False Northing:       " << falseNorthing << "\n";
    out << "Scale factor:         " << scaleFactor << "\n";
    return out;
}

std::ostream& operator<<(std::ostream& out, const CProjection& projection)
{
    return projection.Print(out);
}
