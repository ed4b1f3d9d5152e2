/*
 * Joins two Transverse Mercator projections of the national grid, one on each ellipsoid, with a
 * grid of east and north shifts between them. A point goes from geographic to plane coordinates on
 * one ellipsoid, is shifted in the plane, and returns to geographic on the other.
 * SetTransformationCode has to come first because it chooses the file names that LoadGrids opens;
 * LoadGrids calls Init itself, since the projections are built on the ellipsoids found there.
 */
#include "classicgeo/shifts/OSTNShift.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"
#include "classicgeo/shifts/ShiftGridFiles.h"

namespace
{
constexpr int kOstn02 = 1;
constexpr int kOstn15 = 2;
// Transverse Mercator, north orientated.
constexpr int kNationalGridType = 3;
constexpr double kNoData = -999.0;
} // namespace

COSTNShift::COSTNShift()
{
    workingSpace = 2;
}

int COSTNShift::SetTransformationCode(int shiftId)
{
    if (shiftId == 53 || shiftId == 1039)
    {
        methodState = kOstn02;
        GetFixedShiftGridFiles(6, eastFileName, northFileName);
    }
    else if (shiftId == 55 || shiftId == 7708)
    {
        methodState = kOstn15;
        GetFixedShiftGridFiles(16, eastFileName, northFileName);
    }
    // An unknown id changes nothing, so the answer still reflects a selection made by an earlier
    // call.
    return methodState == kOstn02 || methodState == kOstn15;
}

int COSTNShift::LoadGrids(const double* projectionBlock)
{
    // Dropping the old objects first keeps Ready false after a failed reload, instead of pairing
    // old projections with a new grid.
    airyProjection = nullptr;
    grs80Projection = nullptr;
    grid = nullptr;
    const double noLocalGrid[12] = {};
    // Init finds the datums of the pair, each of which takes the national grid's projection.
    if (projectionBlock && Init())
    {
        airyProjection =
            NewProjectionWithoutShift(kNationalGridType, 0, projectionBlock, noLocalGrid, airyEllipsoid);
        grs80Projection =
            NewProjectionWithoutShift(kNationalGridType, 0, projectionBlock, noLocalGrid, grs80Ellipsoid);
    }
    grid = std::make_unique<CEastNorthGrid>();
    grid->Open(eastFileName, northFileName, kNoData, methodState == kOstn15 ? 16 : 6);
    return airyProjection && grs80Projection && grid->GetStatus() >= 0;
}

int COSTNShift::Init()
{
    airyEllipsoid = nullptr;
    grs80Ellipsoid = nullptr;
    // The pair may come in either order. A datum of neither kind leaves one pointer null, and Init
    // returns 0.
    for (const auto& ellipsoid : {sourceEllipsoid, targetEllipsoid})
    {
        if (!ellipsoid)
            continue;
        if (ellipsoid->IsAiry1830() == 2)
            airyEllipsoid = ellipsoid;
        else if (ellipsoid->IsGRS80() == 2)
            grs80Ellipsoid = ellipsoid;
    }
    return airyEllipsoid && grs80Ellipsoid;
}

bool COSTNShift::Ready() const
{
    return airyEllipsoid && grs80Ellipsoid && airyProjection && grs80Projection && grid &&
           grid->GetStatus() >= 0;
}

bool COSTNShift::ConvertToGrid(const CGeographicPoint& geographic, CGridPoint& out)
{
    if (!Ready())
        return false;
    CGridPoint projected(grs80Projection);
    // The point's own datum is not checked here; the caller must pass one on GRS 80.
    grs80Projection->GeoToGrid(geographic, projected);
    double easting = projected.easting;
    double northing = projected.northing;
    if (!grid->Shift(easting, northing))
        return false;
    out.easting = easting;
    out.northing = northing;
    out.height = geographic.height;
    out.datum = airyEllipsoid;
    return true;
}

bool COSTNShift::ConvertFromGrid(const CGridPoint& in, CGeographicPoint& out)
{
    if (!Ready())
        return false;
    double easting = in.easting;
    double northing = in.northing;
    if (!grid->InverseShift(easting, northing))
        return false;
    // The unshifted coordinates belong to the GRS 80 plane, so they need that projection and datum
    // before going back to geographic.
    CGridPoint unshifted(grs80Projection);
    unshifted.datum = grs80Ellipsoid;
    unshifted.easting = easting;
    unshifted.northing = northing;
    unshifted.height = in.height;
    grs80Projection->GridToGeo(unshifted, out);
    out.datum = grs80Ellipsoid;
    return true;
}

bool COSTNShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!Ready() || !OppositeDatum(in))
        return false;
    CGeographicPoint result = out;
    CGridPoint national(airyProjection);
    if (in.datum == grs80Ellipsoid)
    {
        if (!ConvertToGrid(in, national))
            return false;
        // The shifted coordinates lie in the Airy plane, so the Airy projection undoes them, not
        // the GRS 80 one that made them.
        airyProjection->GridToGeo(national, result);
        result.datum = airyEllipsoid;
    }
    else
    {
        airyProjection->GeoToGrid(in, national);
        if (!ConvertFromGrid(national, result))
            return false;
    }
    out = result;
    return true;
}
