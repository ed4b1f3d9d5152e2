/*
 * Moves coordinates between position results, fixed node and geographic point definitions, and the
 * three-double point that the engine transforms. Each conversion loads a point from the record,
 * transforms it and stores it under the wanted kind; degrees or degree-minute-second values
 * outside become radians inside. Most of these methods work in the shared member scratch, so a
 * call overwrites what an earlier one left there and they must not run at the same time on one
 * engine. When a position moves, its geographic fields are renewed before the WGS 84 fields, which
 * are derived from them.
 */
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/engine/PositionRecords.h"
#include "navmath/DeadReckoning.h"

#include <cstring>

namespace
{
// Returned by ConvertResult for a refused conversion, to keep it apart from the 0.0 of a null
// record.
constexpr double kNoValue = -999.0;

void StoreFactors(const CDatumTrafo& engine, sPositionResult* record, const sPositionResult* reference,
                  int system)
{
    // A reference record lends its convergence and scales, which saves computing them anew; they
    // are then those of the reference position, not of this one.
    if (reference)
    {
        record->convergence = reference->convergence;
        record->scaleEast = reference->scaleEast;
        record->scaleNorth = reference->scaleNorth;
        return;
    }
    record->convergence = static_cast<float>(engine.GetLastGridConvergence(system, false));
    record->scaleEast = engine.GetLastScaleFactorEast(system);
    record->scaleNorth = engine.GetLastScaleFactorNorth(system);
}

void ClearWgs84(sPositionResult* record)
{
    record->wgsLatitude = record->wgsLongitude = record->wgsHeight = 0.0;
}
} // namespace

// The kind also decides which height is read: the ellipsoidal one for geographic, the grid height
// for every other kind. The radians flag has no effect on the latter.
void CDatumTrafo::ResultToPoint(double* point, const sPositionResult* record, int kind, bool toRadians)
{
    if (kind == kGeographic)
    {
        point[0] = record->latitude;
        point[1] = record->longitude;
        point[2] = record->ellipsoidalHeight;
        if (toRadians)
            ToRadians(point);
        return;
    }
    point[0] = record->easting;
    point[1] = record->northing;
    point[2] = record->gridHeight;
}

void CDatumTrafo::PointToResult(const double* point, sPositionResult* record, int kind, bool fromRadians)
{
    if (kind == kGeographic)
    {
        // Converts a copy, so the caller's point keeps its radians.
        double p[3] = {point[0], point[1], point[2]};
        if (fromRadians)
            ToDegrees(p);
        record->latitude = p[0];
        record->longitude = p[1];
        record->ellipsoidalHeight = p[2];
        return;
    }
    record->easting = point[0];
    record->northing = point[1];
    record->gridHeight = point[2];
}

// Resets one form of the position and leaves the other. The grid form takes its convergence and
// scales with it, back to 0 and 1.
void CDatumTrafo::ClearResultPosition(sPositionResult* record, int kind)
{
    if (!record)
        return;
    if (kind == kGeographic)
    {
        record->latitude = record->longitude = record->ellipsoidalHeight = 0.0;
        return;
    }
    record->easting = record->northing = record->gridHeight = 0.0;
    record->convergence = 0.0f;
    record->scaleEast = record->scaleNorth = 1.0;
}

double CDatumTrafo::GeographicToGridResult(sPositionResult* record, const sPositionResult* reference,
                                           int system)
{
    return ResultWithinSystem(record, reference, system, kGeographic, kGrid);
}

double CDatumTrafo::GridToGeographicResult(sPositionResult* record, const sPositionResult* reference,
                                           int system)
{
    return ResultWithinSystem(record, reference, system, kGrid, kGeographic);
}

// Both ends are the same system, so the step changes the kind of coordinates and not the datum.
// The fields read stay as they were, and the other form and the factors are overwritten.
double CDatumTrafo::ResultWithinSystem(sPositionResult* record, const sPositionResult* reference, int system,
                                       int inKind, int outKind)
{
    if (!record)
        return 0.0;
    const int s = ResolveSystem(system);
    ResultToPoint(scratch, record, inKind, true);
    const double change = Transform(scratch, inKind, outKind, s, s, true);
    PointToResult(scratch, record, outKind, true);
    // Must follow the Transform directly, since it is given no coordinates and relies on the state
    // that call left. With a reference it is skipped, because StoreFactors then does not ask the
    // engine.
    if (!reference)
        ComputeProjectionFactors(s, kGrid);
    StoreFactors(*this, record, reference, s);
    return change;
}

// Moves the grid position by the record's own distance and bearing, then rebuilds the geographic
// form from the new easting and northing in system 0. If the move fails, the geographic and WGS 84
// fields are not touched.
bool CDatumTrafo::MoveResultAlongBearing(sPositionResult* record, double scale)
{
    if (!record ||
        !MoveAlongBearing(record->easting, record->northing, record->distance, record->bearing, scale))
        return false;
    GridToGeographicResult(record, nullptr, 0);
    // Cleared even when there is no WGS 84 datum, as the old values would belong to the place
    // before the move.
    ClearWgs84(record);
    if (working.wgs84DatumIndex >= 0)
        UpdateResultWgs84(record, kGeographic, 0);
    return true;
}

// Derives the WGS 84 fields from the record's coordinates of the given kind; that form must be up
// to date first. A result of 0.0 can mean a null record, no WGS 84 datum or a refusal as well as
// no change.
double CDatumTrafo::UpdateResultWgs84(sPositionResult* record, int kind, int system)
{
    if (!record)
        return 0.0;
    ClearWgs84(record);
    if (working.wgs84DatumIndex < 0)
        return 0.0;
    ResultToPoint(scratch, record, kind, true);
    double change = 0.0;
    // A refused conversion leaves the fields 0 rather than the record's own position under WGS 84.
    if (!TryTransform(scratch, kind, kGeographic, system, -2, true, change))
        return 0.0;
    ToDegrees(scratch);
    record->wgsLatitude = scratch[0];
    record->wgsLongitude = scratch[1];
    record->wgsHeight = scratch[2];
    return change;
}

// Makes the same conversion as UpdateResultWgs84 but returns the change alone and leaves the
// record as it is.
double CDatumTrafo::GetResultSeparationToWgs84(const sPositionResult* record, int kind, int system)
{
    if (!record)
        return 0.0;
    ResultToPoint(scratch, record, kind, true);
    return Transform(scratch, kind, kGeographic, system, -2, true);
}

double CDatumTrafo::ConvertResult(sPositionResult* record, int inKind, int outKind, int from, int to)
{
    if (!record)
        return 0.0;
    // Here -1 stands for the pair's source on the input side and its target on the output side, so
    // passing -1 twice converts across the pair.
    const int f = from == -1 ? sourceIndex : from;
    const int t = to == -1 ? targetIndex : to;
    ResultToPoint(scratch, record, inKind, true);
    double change = 0.0;
    // The record is written only after this test, so a refused conversion keeps its old values.
    if (!TryTransform(scratch, inKind, outKind, f, t, true, change))
        return kNoValue;
    PointToResult(scratch, record, outKind, true);
    return change;
}

// Kind -1 takes the node's own. A kind that is neither geographic nor one of the two grid kinds
// returns false and leaves point as it was.
bool CDatumTrafo::FixedNodeToPoint(double* point, const sFixedNodeDef* node, int kind, bool toRadians)
{
    if (!node)
        return false;
    if (kind == -1)
        kind = node->kind;
    if (kind == kGeographic)
    {
        point[0] = DmsToDegrees(node->latitude);
        point[1] = DmsToDegrees(node->longitude);
        point[2] = node->height;
        if (toRadians)
            ToRadians(point);
        return true;
    }
    if (kind != kGrid && kind != kBaseGrid)
        return false;
    point[0] = node->easting;
    point[1] = node->northing;
    point[2] = node->height;
    return true;
}

// Writes the fields of the chosen kind and keeps the other form, except for the height: there is
// one height field for both, so either kind replaces it. The node's kind itself does not change.
bool CDatumTrafo::PointToFixedNode(const double* point, sFixedNodeDef* node, int kind, bool fromRadians)
{
    if (!node)
        return false;
    if (kind == -1)
        kind = node->kind;
    if (kind == kGeographic)
    {
        double p[3] = {point[0], point[1], point[2]};
        if (fromRadians)
            ToDegrees(p);
        // The flag is false for a latitude and true for a longitude.
        node->latitude = DegreesToDmsRecord(p[0], false);
        node->longitude = DegreesToDmsRecord(p[1], true);
        node->height = p[2];
        return true;
    }
    if (kind != kGrid && kind != kBaseGrid)
        return false;
    node->easting = point[0];
    node->northing = point[1];
    node->height = point[2];
    return true;
}

// Fills in the form the node was not given in, within its own datum: grid from geographic or
// geographic from grid. The node keeps its kind and its height.
bool CDatumTrafo::ConvertFixedNode(sFixedNodeDef* node)
{
    if (!node)
        return false;
    const int kind = node->kind;
    const double height = node->height;
    if (kind == kGeographic)
    {
        FixedNodeToPoint(scratch, node, kGeographic, true);
        Transform(scratch, kGeographic, kGrid, node->datum, node->datum, true);
        // Grid coordinates are kept for datum 0 alone; a node in another datum gets 0 for both
        // rather than values of a foreign grid.
        node->easting = node->datum == 0 ? scratch[0] : 0.0;
        node->northing = node->datum == 0 ? scratch[1] : 0.0;
        return true;
    }
    if (kind != kGrid && kind != kBaseGrid)
        return false;
    FixedNodeToPoint(scratch, node, kind, true);
    Transform(scratch, kind, kGeographic, node->datum, node->datum, true);
    PointToFixedNode(scratch, node, kGeographic, true);
    // PointToFixedNode has just stored the transformed height, so the one the node came with is
    // put back.
    node->height = height;
    return true;
}

// The definition holds latitude, longitude and height and no grid form, so a kind above 0 is
// refused with point untouched.
bool CDatumTrafo::GeographicPointToPoint(double* point, const sGeographicPointDef* definition, int kind,
                                         bool toRadians)
{
    if (!definition || kind > 0)
        return false;
    point[0] = DmsToDegrees(definition->latitude);
    point[1] = DmsToDegrees(definition->longitude);
    point[2] = definition->height;
    if (toRadians)
        ToRadians(point);
    return true;
}

// Counterpart of GeographicPointToPoint with the same limit on the kind; the caller's point is
// left unchanged.
bool CDatumTrafo::PointToGeographicPoint(const double* point, sGeographicPointDef* definition, int kind,
                                         bool fromRadians)
{
    if (!definition || kind > 0)
        return false;
    double p[3] = {point[0], point[1], point[2]};
    if (fromRadians)
        ToDegrees(p);
    definition->latitude = DegreesToDmsRecord(p[0], false);
    definition->longitude = DegreesToDmsRecord(p[1], true);
    definition->height = p[2];
    return true;
}
