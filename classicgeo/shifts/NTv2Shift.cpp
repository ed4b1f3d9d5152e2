/*
 * Converts latitude and longitude through an NTv2 grid whose direction is settled beforehand.
 * MatchSides decides which datum is the grid's source side, and ShiftByGrid compares a point's
 * datum with that choice to go forward or back. MatchSides therefore has to run again whenever the
 * datums or the grid change.
 */
#include "classicgeo/shifts/NTv2Shift.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"

void CNTv2Shift::MatchSides()
{
    fromEllipsoid = sourceEllipsoid;
    toEllipsoid = targetEllipsoid;
    if (!HasGrid() || !sourceEllipsoid || !targetEllipsoid || grid->MatchesSourceEllipsoid(*sourceEllipsoid))
        return;
    // Swaps only when the pair is seen to lie the other way round; if neither datum matches the
    // grid, source to target stands.
    if (grid->MatchesTargetEllipsoid(*sourceEllipsoid) || grid->MatchesSourceEllipsoid(*targetEllipsoid))
        std::swap(fromEllipsoid, toEllipsoid);
}

int CNTv2Shift::Init()
{
    MatchSides();
    return HasGrid() && fromEllipsoid && toEllipsoid;
}

bool CNTv2Shift::ShiftByGrid(const CGeographicPoint& in, double& latitude, double& longitude) const
{
    latitude = in.latitude;
    longitude = in.longitude;
    bool shifted = false;
    // Compares pointers: an equal ellipsoid held in another object is on neither side.
    if (in.datum == fromEllipsoid)
        shifted = grid->Shift(latitude, longitude);
    else if (in.datum == toEllipsoid)
        shifted = grid->InverseShift(latitude, longitude);
    longitude = NormaliseLongitude(longitude);
    return shifted;
}

bool CNTv2Shift::ApplyShiftGrid(const CGeographicPoint& in, CGeographicPoint& out)
{
    double latitude, longitude;
    if (!HasGrid() || !ShiftByGrid(in, latitude, longitude))
        return false;
    out.latitude = latitude;
    out.longitude = longitude;
    return true;
}

bool CNTv2Shift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!HasGrid())
        return CDatumShift::GeographicToGeographic(in, out);
    auto opposite = OppositeDatum(in);
    if (!opposite)
        return false;
    CGeographicPoint result = out;
    result.datum = std::move(opposite);
    result.height = in.height;
    // Works on a copy, so a refusal leaves out as it was.
    if (!ApplyShiftGrid(in, result))
        return false;
    out = result;
    return true;
}
