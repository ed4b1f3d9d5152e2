/*
 * Converts by two independent linear scales, one from latitude to northing and one from longitude
 * to easting. The setters only store parameters; Init folds them into the scales that Project
 * multiplies by and Unproject divides by, so it must follow a change of radius, reference latitude
 * or scaleFactor.
 */
#include "classicgeo/projections/ProjRectangular.h"

#include "classicgeo/core/Points.h"
#include "classicgeo/projections/FormatAngleDms.h"
#include "classicgeo/projections/ProjectionConventions.h"

#include <cmath>
#include <numbers>
#include <ostream>

ProjRectangular::ProjRectangular(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : CProjection(std::move(ellipsoidValue))
{
}

void ProjRectangular::SetReferenceLatitude(double latitude)
{
    // At a pole the cosine is practically 0, and Unproject divides by the eastScale made from it.
    if (latitude == 0.0 || std::fabs(latitude) >= std::numbers::pi / 2.0)
    {
        variant = 0;
        referenceLatitude = 0.0;
        cosReferenceLatitude = 1.0;
        return;
    }
    variant = 1;
    referenceLatitude = latitude;
    cosReferenceLatitude = std::cos(latitude);
}

void ProjRectangular::SetSphereRadius(double radius)
{
    if (radius > 0.0)
        sphereRadius = radius;
}

void ProjRectangular::Init()
{
    northScale = sphereRadius * scaleFactor;
    // With radius 6371000, scaleFactor 1 and a reference latitude of 60 degrees this is 3185500,
    // half of northScale.
    eastScale = cosReferenceLatitude * sphereRadius * scaleFactor;
}

// The literal is split after the hex escape, which would otherwise take in the following e as
// another digit.
const char* ProjRectangular::GetName() const
{
    // Names are texts of the ANSI code page (Windows-1252), as every text of the classic layer.
    return variant == 0 ? "Plate Carr\xE9"
                          "e (Spherical Earth)"
                        : "Equirectangular (Spherical Earth)";
}

CGridPoint& ProjRectangular::Project(const CGeographicPoint& in, CGridPoint& out)
{
    out.easting = eastScale * Vek::classicgeo::ReduceLongitudeDifference(in.longitude - longitudeOfOrigin) +
                  falseEasting;
    out.northing = northScale * (in.latitude - latitudeOfOrigin) + falseNorthing;
    out.height = in.height;
    // Null when no shared_ptr owns this projection, where shared_from_this would throw.
    out.projection = weak_from_this().lock();
    return out;
}

CGeographicPoint& ProjRectangular::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    out.SetLongitude((in.easting - falseEasting) / eastScale + longitudeOfOrigin);
    out.latitude = (in.northing - falseNorthing) / northScale + latitudeOfOrigin;
    out.height = in.height;
    return out;
}

std::ostream& ProjRectangular::Print(std::ostream& out) const
{
    char angle[32];
    CProjection::Print(out);
    out << "Reference latitude:   " << FormatAngleDms(1, referenceLatitude, angle, sizeof angle) << "\n";
    out << "Radius earth sphere:  " << sphereRadius << "\n";
    return out;
}
