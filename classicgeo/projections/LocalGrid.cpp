/*
 * Turns the grid coordinates of a wrapped projection into a shifted, rotated and scaled site grid,
 * and back. A position goes through the wrapped projection and then ToLocalGrid; the way back
 * takes FromLocalGrid first. A set-up has two halves that share the scale fields: the local half
 * stores its factor or distance there and clears the global point, and the global half divides by
 * its own and derives the rotation. So the local half runs first, the global half second and Init
 * last, since the conversions read what Init derives.
 */
#include "classicgeo/projections/LocalGrid.h"

#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"

#include <cmath>
#include <limits>
#include <ostream>

using Vek::classicgeo::LocalGridDefinition;

namespace
{
// Differences at or below this count as none.
constexpr double kTiny = 1e-6;
} // namespace

CLocalGrid::CLocalGrid(std::shared_ptr<CEllipsoid> ellipsoidValue) : CProjection(std::move(ellipsoidValue))
{
    // With the field defaults this gives an identity transform until a set-up runs.
    Init();
}

// The base is initialised before the member, so the ellipsoid is read before the pointer is moved
// away. A null argument gives the base a null ellipsoid.
CLocalGrid::CLocalGrid(std::shared_ptr<CProjection> wrapped)
    : CProjection(wrapped ? wrapped->ellipsoid : nullptr), projection(std::move(wrapped))
{
    Init();
}

void CLocalGrid::Init()
{
    // Zero would make the reciprocals below infinite.
    for (double* scale : {&scaleNorthing, &scaleEasting, &scaleHeight})
        if (*scale == 0.0)
            *scale = 1.0;
    // These must be derived again after every change of scale or rotation: ToLocal reads the
    // scales directly while FromLocal reads the reciprocals, so stale ones would stop the two from
    // being inverses.
    inverseScaleNorthing = 1.0 / scaleNorthing;
    inverseScaleEasting = 1.0 / scaleEasting;
    inverseScaleHeight = 1.0 / scaleHeight;
    sinRotation = std::sin(rotation);
    cosRotation = std::cos(rotation);
    // The root mean square of the two plane scales: 3 and 4 give sqrt(12.5), about 3.536, and
    // equal positive scales give that same scale.
    meanScale = std::sqrt((scaleEasting * scaleEasting + scaleNorthing * scaleNorthing) / 2.0);
}

const char* CLocalGrid::GetName() const
{
    switch (mode)
    {
    case 1:
        return "Local Grid (Point and Azimuth)";
    case 2:
        return "Local Grid (Two Common Points)";
    default:
        return "N/A";
    }
}

// Shifts to the common point, turns, scales and then adds the local origin. With a rotation of
// pi/2, unit scales and zero origins, a point 10 east comes out 10 north: azimuths drop by the
// rotation.
void CLocalGrid::ToLocal(double& easting, double& northing, double& height) const
{
    // Both differences are taken before either reference is overwritten, because each result needs
    // both.
    const double dE = easting - globalEasting;
    const double dN = northing - globalNorthing;
    northing = (sinRotation * dE + cosRotation * dN) * scaleNorthing + localNorthing;
    easting = (cosRotation * dE - sinRotation * dN) * scaleEasting + localEasting;
    height = (height - globalHeight) * scaleHeight + localHeight;
}

// Undoes ToLocal in reverse order: the scales come off before the turn, which matters when they
// differ. The 10 north of a pi/2 rotation goes back to 10 east.
void CLocalGrid::FromLocal(double& easting, double& northing, double& height) const
{
    const double n = (northing - localNorthing) * inverseScaleNorthing;
    const double e = (easting - localEasting) * inverseScaleEasting;
    northing = cosRotation * n - sinRotation * e + globalNorthing;
    easting = sinRotation * n + cosRotation * e + globalEasting;
    height = (height - localHeight) * inverseScaleHeight + globalHeight;
}

CGridPoint& CLocalGrid::ToLocalGrid(CGridPoint& point)
{
    ToLocal(point.easting, point.northing, point.height);
    // lock() gives a null pointer, not an exception, when no shared_ptr owns this grid.
    point.projection = weak_from_this().lock();
    return point;
}

CGridPoint& CLocalGrid::FromLocalGrid(CGridPoint& point)
{
    FromLocal(point.easting, point.northing, point.height);
    point.projection = weak_from_this().lock();
    return point;
}

CGridPoint& CLocalGrid::Project(const CGeographicPoint& in, CGridPoint& out)
{
    if (!projection)
    {
        out.northing = out.easting = out.height = 0.0;
        out.projection = weak_from_this().lock();
        return out;
    }
    // A point the wrapped projection refuses leaves the output not a number, which GeoToGrid then puts
    // back as it was; turned into local coordinates it would pass for an answer.
    out.northing = out.easting = std::numeric_limits<double>::quiet_NaN();
    projection->GeoToGrid(in, out);
    if (std::isnan(out.northing))
        return out;
    return ToLocalGrid(out);
}

CGeographicPoint& CLocalGrid::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    if (!projection)
    {
        out.latitude = out.longitude = out.height = 0.0;
        return out;
    }
    // Works on a copy because FromLocalGrid changes its point in place.
    CGridPoint global = in;
    FromLocalGrid(global);
    return projection->GridToGeo(global, out);
}

double CLocalGrid::GetConvergence(const CGeographicPoint& point)
{
    return projection ? projection->GetConvergence(point) + rotation : rotation;
}

double CLocalGrid::GetPointScaleFactor(const CGeographicPoint& point)
{
    return projection ? projection->GetPointScaleFactor(point) * meanScale : meanScale;
}

CGridPoint CLocalGrid::ToWrappedGrid(const CGridPoint& point)
{
    CGridPoint global = point;
    FromLocalGrid(global);
    // Replaces the local grid that FromLocalGrid has just set as the point's projection.
    global.projection = projection;
    return global;
}

double CLocalGrid::GetLineScaleFactor(const CGridPoint& p1, const CGridPoint& p2)
{
    if (!projection)
        return meanScale;
    return projection->GetLineScaleFactor(ToWrappedGrid(p1), ToWrappedGrid(p2)) * meanScale;
}

int CLocalGrid::ComputeLineScale(int mode, const CGridPoint& p1, const CGridPoint& p2, double* lineScale,
                                 double* crossScale, double* convergence1, double* arcToChord1,
                                 double* convergence2, double* arcToChord2)
{
    if (!projection)
    {
        for (double* scale : {lineScale, crossScale})
            if (scale)
                *scale = meanScale;
        if (convergence1)
            *convergence1 = rotation;
        for (double* arcToChord : {arcToChord1, arcToChord2})
            if (arcToChord)
                *arcToChord = 0.0;
        return 0;
    }
    // The mode passed on is the argument, which hides the member of the same name.
    const int flags =
        projection->ComputeLineScale(mode, ToWrappedGrid(p1), ToWrappedGrid(p2), lineScale, crossScale,
                                     convergence1, arcToChord1, convergence2, arcToChord2);
    // Only results whose flag bits are set get the local scale or rotation, and null outputs are
    // skipped. Flags of 0x11 adjust lineScale and convergence1 alone; the arc-to-chord values pass
    // through unchanged.
    if ((flags & 0x01) && lineScale)
        *lineScale *= meanScale;
    if ((flags & 0x02) && crossScale)
        *crossScale *= meanScale;
    if ((flags & 0x30) && convergence1)
        *convergence1 += rotation;
    if ((flags & 0xC0) && convergence2)
        *convergence2 += rotation;
    return flags;
}

std::ostream& CLocalGrid::Print(std::ostream& out) const
{
    char angle[32];
    if (projection)
        projection->Print(out);
    out << "Local Grid:           " << GetName() << "\n";
    out << "Local Easting:        " << localEasting << "\n";
    out << "Local Northing:       " << localNorthing << "\n";
    out << "Local height:         " << localHeight << "\n";
    out << "Global Easting:       " << globalEasting << "\n";
    out << "Global Northing:      " << globalNorthing << "\n";
    out << "Global height:        " << globalHeight << "\n";
    out << "Scale Easting:        " << scaleEasting << "\n";
    out << "Scale Northing:       " << scaleNorthing << "\n";
    out << "Scale height:         " << scaleHeight << "\n";
    out << "Rotation angle:       " << FormatAngleDms(4, rotation, angle, sizeof angle) << "\n";
    return out;
}

void CLocalGrid::SetPointAndAzimuthLocal(double easting, double northing, double height, double azimuth,
                                         double scaleE, double scaleN, double scaleH)
{
    mode = 1;
    localEasting = easting;
    localNorthing = northing;
    localHeight = height;
    localAzimuth = azimuth;
    globalEasting = globalNorthing = globalHeight = 0.0;
    localDistance = globalDistance = 0.0;
    rotation = 0.0;
    globalHeightDifference = 0.0;
    // A zero keeps the scale already held, even one from an earlier set-up; for the northing, a
    // nonzero easting scale is used first.
    if (scaleE != 0.0)
        scaleEasting = scaleE;
    if (scaleN != 0.0)
        scaleNorthing = scaleN;
    else if (scaleE != 0.0)
        scaleNorthing = scaleE;
    if (scaleH != 0.0)
        scaleHeight = scaleH;
}

void CLocalGrid::SetPointAndAzimuthLocal(double easting, double northing, double height, double azimuth,
                                         double scale)
{
    // The 1.0 sets the height scale back to 1, where a 0.0 would keep the old one.
    SetPointAndAzimuthLocal(easting, northing, height, azimuth, scale, scale, 1.0);
}

void CLocalGrid::SetPointAndAzimuthGlobal(double easting, double northing, double height, double azimuth,
                                          double scaleE, double scaleN, double scaleH)
{
    globalEasting = easting;
    globalNorthing = northing;
    globalHeight = height;
    globalAzimuth = azimuth;
    globalDistance = 0.0;
    globalHeightDifference = 0.0;
    // Divides what the local half stored: 2 there and 4 here give 0.5. Another call without a
    // fresh local scale divides again.
    if (scaleE != 0.0)
        scaleEasting /= scaleE;
    if (scaleN != 0.0)
        scaleNorthing /= scaleN;
    else if (scaleE != 0.0)
        scaleNorthing /= scaleE;
    if (scaleH != 0.0)
        scaleHeight /= scaleH;
    // Not reduced to one turn: azimuths of 0.1 and 6.2 give -6.1. Sine and cosine are unaffected,
    // but GetConvergence adds the value as it stands.
    rotation = globalAzimuth - localAzimuth;
}

void CLocalGrid::SetPointAndAzimuthGlobal(double easting, double northing, double height, double azimuth,
                                          double scale)
{
    // The 0.0 leaves the height scale as the local half set it.
    SetPointAndAzimuthGlobal(easting, northing, height, azimuth, scale, scale, 0.0);
}

void CLocalGrid::SetTwoPointsLocal(double e1, double n1, double h1, double e2, double n2, double h2)
{
    mode = 2;
    localEasting = e1;
    localNorthing = n1;
    localHeight = h1;
    globalEasting = globalNorthing = globalHeight = 0.0;
    globalDistance = globalAzimuth = globalHeightDifference = 0.0;
    rotation = 0.0;
    const double dE = e2 - e1, dN = n2 - n1;
    const double d = std::sqrt(dE * dE + dN * dN);
    if (d > kTiny)
    {
        // Holds the local distance for now; SetTwoPointsGlobal divides it into a ratio.
        scaleEasting = scaleNorthing = d;
        localDistance = d;
        // Easting comes first, so the azimuth runs clockwise from north: due east gives pi/2.
        localAzimuth = std::atan2(dE, dN);
    }
    else
    {
        // Zero marks coincident points for SetTwoPointsGlobal. Running Init between the halves
        // would turn it into 1 and lose the mark.
        scaleEasting = scaleNorthing = 0.0;
        localDistance = localAzimuth = 0.0;
    }
    // The sign is kept, so heights that rise on one side and fall on the other give a negative
    // scale.
    scaleHeight = std::fabs(h2 - h1) > kTiny ? h2 - h1 : 0.0;
}

void CLocalGrid::SetTwoPointsGlobal(double e1, double n1, double h1, double e2, double n2, double h2)
{
    globalEasting = e1;
    globalNorthing = n1;
    globalHeight = h1;
    const double dE = e2 - e1, dN = n2 - n1;
    const double d = std::sqrt(dE * dE + dN * dN);
    // Coincident points on either side give no direction or ratio, so the grid falls back to unit
    // plane scales without rotation.
    if (d > kTiny && scaleEasting != 0.0 && scaleNorthing != 0.0)
    {
        globalDistance = d;
        globalAzimuth = std::atan2(dE, dN);
        // Local over global distance, as ToLocal multiplies: 200 local over 100 global gives 2.
        scaleEasting /= d;
        scaleNorthing /= d;
        rotation = globalAzimuth - localAzimuth;
    }
    else
    {
        globalDistance = globalAzimuth = 0.0;
        scaleEasting = scaleNorthing = 1.0;
        rotation = 0.0;
    }
    globalHeightDifference = 0.0;
    // A ratio needs a height difference on both sides: 3 local over 2 global gives 1.5, and a
    // missing one gives 1.
    if (std::fabs(h2 - h1) > kTiny)
        scaleHeight = scaleHeight == 0.0 ? 1.0 : scaleHeight / (h2 - h1);
    else
        scaleHeight = 1.0;
}

namespace
{
// Rebuilds the second point from distance and azimuth, since only the first is stored: distance 10
// at pi/2 lies 10 further east.
LocalGridDefinition Definition(double easting, double northing, double height, double distance,
                               double azimuth)
{
    LocalGridDefinition definition;
    definition.easting = definition.secondEasting = easting;
    definition.northing = definition.secondNorthing = northing;
    definition.height = definition.secondHeight = height;
    definition.distance = distance;
    definition.azimuth = azimuth;
    if (distance != 0.0)
    {
        definition.secondEasting += distance * std::sin(azimuth);
        definition.secondNorthing += distance * std::cos(azimuth);
    }
    return definition;
}
} // namespace

LocalGridDefinition CLocalGrid::GetLocalDefinition() const
{
    LocalGridDefinition definition =
        Definition(localEasting, localNorthing, localHeight, localDistance, localAzimuth);
    definition.rotationOrHeightDifference = rotation;
    // Between the two halves of a two-point set-up the plane scales are still the local distance,
    // not a ratio.
    definition.scaleEasting = scaleEasting;
    definition.scaleNorthing = scaleNorthing;
    definition.scaleHeight = scaleHeight;
    return definition;
}

LocalGridDefinition CLocalGrid::GetGlobalDefinition() const
{
    LocalGridDefinition definition =
        Definition(globalEasting, globalNorthing, globalHeight, globalDistance, globalAzimuth);
    definition.rotationOrHeightDifference = globalHeightDifference;
    return definition;
}

// Returns to the identity transform but keeps the wrapped projection. Unlike the set-up methods it
// runs Init itself.
void CLocalGrid::Reset()
{
    mode = 0;
    localNorthing = localEasting = localHeight = 0.0;
    globalNorthing = globalEasting = globalHeight = 0.0;
    localDistance = localAzimuth = globalDistance = globalAzimuth = 0.0;
    rotation = 0.0;
    globalHeightDifference = 0.0;
    scaleNorthing = scaleEasting = scaleHeight = 1.0;
    Init();
}
