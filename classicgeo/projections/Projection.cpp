#include "classicgeo/projections/Projection.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace
{
constexpr double kHalfPi = std::numbers::pi / 2.0;
// How far rounding carries a latitude past a pole: a degree factor of 0.0174532925199433 puts 90 degrees
// a few 1e-16 beyond it.
constexpr double kPoleOvershoot = 1e-12;
} // namespace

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
    // Not a number, an infinity or a latitude past a pole is no point: no formula is asked about it, as
    // several would answer with their origin or pole.
    if (!std::isfinite(in.longitude) || !(std::fabs(in.latitude) <= kHalfPi + kPoleOvershoot))
        return out;
    const double northing = out.northing, easting = out.easting, height = out.height;
    Project(in, out);
    if (!std::isfinite(out.northing) || !std::isfinite(out.easting))
    {
        out.northing = northing;
        out.easting = easting;
        out.height = height;
        return out;
    }
    CProjection::ApplyGridShift(out, true);
    return out;
}

CGeographicPoint& CProjection::GridToGeo(const CGridPoint& in, CGeographicPoint& out)
{
    if (!std::isfinite(in.easting) || !std::isfinite(in.northing))
        return out;
    const double latitude = out.latitude, longitude = out.longitude, height = out.height;
    double easting = in.easting, northing = in.northing;
    if (!correctionGrid)
        Unproject(in, out);
    else
    {
        CGridPoint corrected = in;
        CProjection::ApplyGridShift(corrected, false);
        easting = corrected.easting;
        northing = corrected.northing;
        Unproject(corrected, out);
    }
    // A series taken beyond its reach can carry the latitude over a pole: that is no answer. Rounding
    // alone at a pole is the pole.
    if (std::isfinite(out.latitude) && std::isfinite(out.longitude) &&
        std::fabs(out.latitude) <= kHalfPi + kPoleOvershoot)
    {
        out.latitude = std::clamp(out.latitude, -kHalfPi, kHalfPi);
        if (!ConfirmsReverse() || GoesBackTo(out, easting, northing))
            return out;
    }
    out.latitude = latitude;
    out.longitude = longitude;
    out.height = height;
    return out;
}

bool CProjection::GoesBackTo(const CGeographicPoint& answer, double easting, double northing)
{
    // Far from a map's centre the reverse formulas give points that are not the grid position's: a series
    // past its reach, a Newton iteration settled on the wrong root, the mirror image over a pole. The
    // forward of a true answer lands on the position, to the rounding of the formulas and the parts by
    // which a method's forward and reverse series differ, far below the kilometres of a wrong point.
    const double tolerance = 1e-3 + 1e-6 * std::hypot(easting - falseEasting, northing - falseNorthing);
    const auto landsOn = [&](const CGeographicPoint& point)
    {
        CGridPoint check(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                         point.height);
        Project(point, check);
        return std::hypot(check.easting - easting, check.northing - northing) <= tolerance;
    };
    if (landsOn(answer))
        return true;
    // Half a turn from the central meridian a map may have two edges, and the longitude that comes back is
    // one or the other by rounding. Within rounding of a pole the longitude is noise, which some forwards
    // take for a side of the pole.
    CGeographicPoint other = answer;
    const double dLon = Vek::classicgeo::ReduceLongitudeDifference(answer.longitude - longitudeOfOrigin);
    if (std::fabs(std::fabs(dLon) - std::numbers::pi) <= 1e-9)
    {
        other.longitude = longitudeOfOrigin - dLon;
        if (landsOn(other))
            return true;
    }
    if (kHalfPi - std::fabs(answer.latitude) > 1e-9)
        return false;
    other.latitude = std::copysign(kHalfPi, answer.latitude);
    other.longitude = longitudeOfOrigin;
    return landsOn(other);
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
