/*
 * Chains the stereographic conversion with a correction from a loaded library. Forward, the
 * stereographic result is shifted in place; backward, a copy of the grid point is shifted first
 * and then unprojected. The constructor takes the function pointers once, and they stay null
 * without a library.
 */
#include "classicgeo/projections/ProjRDNAPTRANS.h"

#include "classicgeo/core/Points.h"

ProjRDNAPTRANS::ProjRDNAPTRANS(std::shared_ptr<CEllipsoid> ellipsoidValue)
    : ProjStereo(std::move(ellipsoidValue)), library(Vek::classicgeo::LoadRdCorrectionLibrary())
{
    if (library)
    {
        TransformBESSEL2RD = library->TransformBESSEL2RD;
        TransformRD2BESSEL = library->TransformRD2BESSEL;
        TransformPSEUDORD2RD = library->TransformPSEUDORD2RD;
        TransformRD2PSEUDORD = library->TransformRD2PSEUDORD;
    }
}

void ProjRDNAPTRANS::ApplyGridShift(CGridPoint& point, bool forward)
{
    const auto transform = forward ? TransformPSEUDORD2RD : TransformRD2PSEUDORD;
    if (!transform)
        return;
    // Starting from the point's own coordinates, an output the transform does not write leaves
    // that coordinate unchanged.
    double x = point.easting;
    double y = point.northing;
    transform(point.easting, point.northing, &x, &y);
    point.easting = x;
    point.northing = y;
}

CGridPoint& ProjRDNAPTRANS::Project(const CGeographicPoint& in, CGridPoint& out)
{
    ProjStereo::Project(in, out);
    ApplyGridShift(out, true);
    return out;
}

CGeographicPoint& ProjRDNAPTRANS::Unproject(const CGridPoint& in, CGeographicPoint& out)
{
    CGridPoint pseudo = in;
    ApplyGridShift(pseudo, false);
    return ProjStereo::Unproject(pseudo, out);
}
