#include "classicgeo/projections/Projection.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/FormatAngleDms.h"

#include <ostream>

CProjection::CProjection(std::shared_ptr<CEllipsoid> ellipsoidValue) : ellipsoid(std::move(ellipsoidValue)) {}

void CProjection::ApplyGridShift(CGridPoint&, bool) {}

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
