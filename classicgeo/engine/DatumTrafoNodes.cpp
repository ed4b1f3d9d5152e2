/*
 * Turns node definitions, nodes and satellite observations into other record forms of the engine.
 * The position converters load three doubles, pass them to TryTransform and write the outcome
 * back; angles are degrees in the records and radians in between. Both position-result builders
 * share FillPositionResult, whose three outcomes tell them whether to report failure. ConvertNode
 * and the two checked definition converters aim at ChosenNodeSystem, and those definition
 * converters fall back on their Raw forms when the conversion is refused. Polar offsets bypass the
 * transformation, since they are not positions in a datum.
 */
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/engine/PositionRecords.h"
#include "database/lists/NodeDef.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr uint8_t kNodeMarker = 25;
constexpr double kDegree = std::numbers::pi / 180.0;

void StartNode(sNodeDef* node, int32_t id, const char* name, std::size_t nameSize)
{
    // Zeroing first also ends the name: at most one byte less than the field is copied, so its
    // last byte stays 0 even when the source has no terminator.
    std::memset(node, 0, sizeof *node);
    node->display = 1;
    node->id = id;
    std::memcpy(node->name, name, std::min(nameSize, sizeof node->name - 1));
    node->objectId = -2;
}

void StartResult(sPositionResult* record, int32_t id)
{
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    record->type = 258;
    record->id = id;
    // Factors of 1 mean no distortion, so a record that never reaches a projection still scales
    // lengths correctly by its factors.
    record->scaleEast = record->scaleNorth = 1.0;
}
} // namespace

// Picks the pair's source system only when it is the WGS 84 datum and bit 0 of the working flags
// is set, the bit that SetGnssDatumFlag switches. In the other cases nodes go to the target
// system.
int CDatumTrafo::ChosenNodeSystem() const
{
    return working.wgs84DatumIndex == sourceIndex && (working.flags & 1u) ? sourceIndex : targetIndex;
}

// Converts point in place to latitude, longitude and height of the resolved system, then a copy of
// it to the grid, and fills the record from both. Without a projection it returns before
// converting, so point and record are unchanged; callers must test for done before they read point
// as geographic.
CDatumTrafo::Filled CDatumTrafo::FillPositionResult(double* point, int kind, int datum,
                                                    sPositionResult* record, int system)
{
    const int s = ResolveSystem(system);
    if (!(s == targetIndex ? targetProjection : sourceProjection))
        return Filled::noProjection;
    double change = 0.0;
    if (!TryTransform(point, kind, kGeographic, datum, s, true, change))
        return Filled::refused;
    // The grid step works on a copy because the geographic values are still needed for the record
    // and by the caller.
    double grid[3] = {point[0], point[1], point[2]};
    if (!TryTransform(grid, kGeographic, kGrid, s, s, true, change))
        return Filled::refused;
    // No coordinates are passed, so the factors depend on the state left by the grid conversion
    // above; keep other conversions out from between these steps and the three getters.
    ComputeProjectionFactors(s, kGrid);
    record->convergence = static_cast<float>(GetLastGridConvergence(s, false));
    record->scaleEast = GetLastScaleFactorEast(s);
    record->scaleNorth = GetLastScaleFactorNorth(s);
    // The built fields start equal to the current ones. Radians become degrees here: pi / 2
    // divided by kDegree gives 90.
    record->builtLatitude = record->latitude = point[0] / kDegree;
    record->builtLongitude = record->longitude = point[1] / kDegree;
    record->builtEasting = record->easting = grid[0];
    record->builtNorthing = record->northing = grid[1];
    record->gridHeightCopy = record->chartHeight = record->gridHeight = grid[2];
    record->ellipsoidalHeight = point[2];
    // Reads latitude, longitude and ellipsoidal height back from the record, so those must be
    // stored before. Its refusal does not change the outcome; the WGS 84 fields are then 0.
    if (working.wgs84DatumIndex >= 0)
        UpdateResultWgs84(record, kGeographic, s);
    return Filled::done;
}

// Returns 0 for a null argument or a refused conversion. A missing projection still returns 1,
// with a record that holds just its header, the node's id and unit scale factors.
int CDatumTrafo::BuildPositionResultFromNode(const sNodeDef* node, sPositionResult* record, int system)
{
    if (!node || !record)
        return 0;
    StartResult(record, node->id);
    double p[3] = {node->x, node->y, node->z};
    if (node->coordinateKind == kGeographic)
        ToRadians(p);
    return FillPositionResult(p, node->coordinateKind, node->reference, record, system) == Filled::refused
               ? 0
               : 1;
}

int CDatumTrafo::BuildPositionResultFromGnss(const sGnssObservation* observation, sPositionResult* record,
                                             int system)
{
    // An observation of quality below 3 is turned away before the record is touched, so the
    // caller's old contents remain.
    if (!observation || !record || observation->quality < 3)
        return 0;
    StartResult(record, observation->values[0]);
    std::memcpy(record->sourceValues, observation->values + 1, sizeof record->sourceValues);
    std::memcpy(record->gnssValues1, observation->values1, sizeof record->gnssValues1);
    // The fourth element of values1 leads gnssValues2 and values2 follows it from index 1 on.
    record->gnssValues2[0] = observation->values1[3];
    std::memcpy(record->gnssValues2 + 1, observation->values2, sizeof observation->values2);
    double p[3] = {observation->x, observation->y, observation->z};
    const Filled filled =
        FillPositionResult(p, kCartesian, ResolveSystem(observation->system), record, system);
    // Without a projection p still holds the cartesian input, so the covariance step, which needs
    // latitude and longitude, must not run. The record counts as built all the same.
    if (filled != Filled::done)
        return filled == Filled::refused ? 0 : 1;
    // p now holds radians and height in the requested system, written back by FillPositionResult.
    CGeographicPoint at(p[0], p[1], p[2]);
    CovarianceToLocal(at, observation->covariance, record->localCovariance, 4);
    // North, east, up into grid east, grid north, up by the convergence.
    RotateCovariance2D(-record->convergence, record->localCovariance, record->gridCovariance, 3, false, true,
                       false);
    return 1;
}

// Handles node types 1 and 2. False also means nothing to do: a node already of the wanted kind is
// left alone, even if its reference differs from the chosen system. The node is written only after
// a successful conversion, so a refusal leaves it whole.
bool CDatumTrafo::ConvertNode(sNodeDef* node, int kind)
{
    if (!node || (node->type != 1 && node->type != 2) || node->coordinateKind == kind)
        return false;
    const int system = ChosenNodeSystem();
    double p[3] = {node->x, node->y, node->z};
    if (node->coordinateKind == kGeographic)
        ToRadians(p);
    double change = 0.0;
    if (!TryTransform(p, node->coordinateKind, kind, node->reference, system, true, change))
        return false;
    if (kind == kGeographic)
        ToDegrees(p);
    node->x = p[0];
    node->y = p[1];
    node->z = p[2];
    // Reference and kind must change together with the coordinates, because the next conversion
    // takes its starting system and kind from them.
    node->reference = system;
    node->coordinateKind = static_cast<uint8_t>(kind);
    node->unitType = kNodeMarker;
    return true;
}

// The result tells whether a node of type 1 or 2 was present, not whether one was converted: a
// single type 1 node whose conversion is refused still gives 1, and a list of type 4 nodes gives
// 0.
int CDatumTrafo::ConvertNodes(std::span<sNodeDef> nodes, int kind)
{
    int any = 0;
    for (sNodeDef& node : nodes)
    {
        if (node.type == 1 || node.type == 2)
            any = 1;
        ConvertNode(&node, kind);
    }
    return any;
}

bool CDatumTrafo::FixedNodeToNode(const sFixedNodeDef* definition, sNodeDef* node)
{
    if (!definition || !node)
        return false;
    // Starts at zero because FixedNodeToPoint leaves the point untouched for a kind it does not
    // handle. The -1 below selects the definition's own kind.
    double p[3] = {};
    FixedNodeToPoint(p, definition, -1, true);
    double change = 0.0;
    const int system = ChosenNodeSystem();
    if (!TryTransform(p, definition->kind, kCartesian, definition->datum, system, true, change))
    {
        // The node is still filled, in the definition's own datum and kind, so false with valid
        // arguments means unconverted rather than empty.
        FixedNodeToNodeRaw(definition, node);
        return false;
    }
    StartNode(node, definition->id, definition->name, sizeof definition->name);
    node->type = 2;
    node->reference = system;
    node->x = p[0], node->y = p[1], node->z = p[2];
    node->unitType = kNodeMarker;
    node->coordinateKind = kCartesian;
    return true;
}

bool CDatumTrafo::GeographicPointToNode(const sGeographicPointDef* definition, sNodeDef* node)
{
    if (!definition || !node)
        return false;
    double p[3] = {};
    GeographicPointToPoint(p, definition, kGeographic, true);
    double change = 0.0;
    const int system = ChosenNodeSystem();
    // Definitions number datums from 1 and the engine from 0, so datum 1 becomes system 0.
    if (!TryTransform(p, kGeographic, kCartesian, definition->datumNumber - 1, system, true, change))
    {
        GeographicPointToNodeRaw(definition, node);
        return false;
    }
    StartNode(node, definition->id, definition->name, sizeof definition->name);
    node->type = 1;
    node->reference = system;
    node->x = p[0], node->y = p[1], node->z = p[2];
    node->unitType = kNodeMarker;
    node->coordinateKind = kCartesian;
    return true;
}

// Copies the coordinates without a conversion. Angles stay in degrees, as nodes hold them, and the
// reference and kind are the definition's own.
void CDatumTrafo::FixedNodeToNodeRaw(const sFixedNodeDef* definition, sNodeDef* node)
{
    if (!definition || !node)
        return;
    StartNode(node, definition->id, definition->name, sizeof definition->name);
    node->type = 2;
    node->reference = definition->datum;
    double p[3] = {};
    FixedNodeToPoint(p, definition, -1, false);
    node->x = p[0], node->y = p[1], node->z = p[2];
    node->coordinateKind = static_cast<uint8_t>(definition->kind);
    node->unitType = definition->flag;
}

void CDatumTrafo::GeographicPointToNodeRaw(const sGeographicPointDef* definition, sNodeDef* node)
{
    if (!definition || !node)
        return;
    StartNode(node, definition->id, definition->name, sizeof definition->name);
    node->type = 1;
    node->reference = definition->datumNumber - 1;
    double p[3] = {};
    GeographicPointToPoint(p, definition, kGeographic, false);
    node->x = p[0], node->y = p[1], node->z = p[2];
    node->unitType = kNodeMarker;
    node->coordinateKind = kGeographic;
}

// Builds a type 4 node with reference -1, which ConvertNode passes over. With polar set, range and
// bearing become east and north; otherwise the range and bearing fields are taken as x and y as
// they stand.
void CDatumTrafo::OffsetToNode(const sPolarOffsetDef* definition, sNodeDef* node, bool polar)
{
    if (!definition || !node)
        return;
    StartNode(node, definition->id, definition->name, sizeof definition->name);
    node->type = 4;
    node->reference = -1;
    node->objectId = definition->objectId;
    const double r = definition->range, b = definition->bearing * kDegree, h = definition->height;
    const double sr = definition->rangeStdDev, sb = definition->bearingStdDev * kDegree;
    if (polar)
    {
        // The bearing counts clockwise from the y axis: range 100 at 90 degrees gives x = 100 and
        // y = 0.
        node->x = r * std::sin(b);
        node->y = r * std::cos(b);
        node->z = h;
        const double sinB = std::sin(b), cosB = std::cos(b);
        // Propagates the range and bearing deviations onto the axes, with the bearing part growing
        // with range. At range 100, bearing 90 and deviations of 0.5 and 1 degree, x gets 0.5 and
        // y gets 100 * 0.01745 = 1.745.
        node->accuracyX =
            static_cast<float>(std::sqrt(r * r * cosB * cosB * sb * sb + sr * sr * sinB * sinB));
        node->accuracyY =
            static_cast<float>(std::sqrt(sr * sr * cosB * cosB + r * r * sinB * sinB * sb * sb));
    }
    else
    {
        node->x = definition->range;
        node->y = definition->bearing;
        node->z = definition->height;
        node->accuracyX = definition->rangeStdDev;
        node->accuracyY = definition->bearingStdDev;
    }
    // Moves the bytes of value as they are, with no numeric conversion.
    std::memcpy(&node->accuracyZ, &definition->value, sizeof definition->value);
    node->unitType = kNodeMarker;
    node->coordinateKind = kCartesian;
}
