/*
 * Shifts a point by a NADCON grid between two HARN steps: the input's HARN correction is taken
 * off, the grid applied, and the result's put on. The grid's direction comes from the two datums,
 * so the result needs its datum first.
 */
#include "classicgeo/shifts/NadConShift.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/GeodeticAngles.h"

int CNadConShift::Init()
{
    return HasGrid();
}

bool CNadConShift::ApplyNadConGrid(const CGeographicPoint& in, CGeographicPoint& out) const
{
    double latitude = in.latitude;
    double longitude = in.longitude;
    bool shifted;
    if (in.datum->IsClarke1866() == 2)
        shifted = grid->Forward(latitude, longitude);
    else if (out.datum->IsClarke1866() != 2 && out.datum->IsWGS84() == 0)
        shifted = grid->Forward(latitude, longitude);
    else
        shifted = grid->Inverse(latitude, longitude);
    if (!shifted)
        return false;
    out.latitude = latitude;
    out.longitude = NormaliseLongitude(longitude);
    return true;
}

bool CNadConShift::GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out)
{
    if (!HasGrid())
        return CDatumShift::GeographicToGeographic(in, out);
    auto opposite = OppositeDatum(in);
    if (!opposite)
        return false;
    // The HARN step changes the position, and in is const.
    CGeographicPoint copy = in;
    copy.ApplyHarnGrid(false);
    CGeographicPoint result = out;
    result.datum = std::move(opposite);
    result.height = in.height;
    if (!ApplyNadConGrid(copy, result))
        return false;
    result.ApplyHarnGrid(true);
    out = result;
    return true;
}
