#include "database/lists/DefinitionRecordFunctions.h"

#include "core/survey/GeoidModelSelection.h"
#include "core/survey/SurveyUnits.h"
#include "core/time/VEKTime.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/blockfile/ByteReader.h"
#include "database/lists/NodeDef.h"
#include "database/lists/ObsDef.h"
#include "database/maintenance/DefinitionMaintenance.h"
#include "platform/unit/AngleFactors.h"
#include "platform/unit/Unit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kObsRange = 1;
constexpr int kObsDeviceControl = 89;
constexpr int kObsPpsTimetag = 110;
constexpr size_t kRecordSpanSize = 72;

int UnitOf(const sObsDef& o)
{
    return o.typeParameter[0];
}

// A range measured as a travel time: its values are seconds or milliseconds of sound travel.
bool IsTimedRange(const sObsDef& o)
{
    return o.type == kObsRange && (UnitOf(o) == eUnitSeconds || UnitOf(o) == eUnitMilliseconds);
}

double RangeScaledFactor(const sObsDef& o)
{
    const double factor = GetUnitTypeFactor(UnitOf(o));
    return IsTimedRange(o) ? factor * o.ratioNumerator : factor;
}

bool IsMetricUnit(int unit)
{
    return unit == 0 || unit == 1 || (unit >= 19 && unit <= 25) || unit == 31;
}

CVEKTime TimeAt(const Vek::database::ByteReader& r, size_t offset)
{
    return CVEKTime(r.get<MjdTime>(offset));
}
} // namespace

int FillObsDefDefaults(sObsDef* o, bool withStdDev)
{
    if (!o)
        return 0;
    if (withStdDev && o->floatParameter1 <= 0.0f)
        o->floatParameter1 = GetDefaultObsStdDevInUnit(o->type, UnitOf(*o), 0.0);
    if (o->scale == 0.0)
        o->scale = RangeScaledFactor(*o);
    if (o->typeParameter[2] == 0)
        o->typeParameter[2] = o->fromNode;
    return 1;
}

double GetObsDefUnitFactor(const sObsDef* o, bool toMetres, bool toRadians)
{
    if (!o)
        return 0.0;
    const double factor = RangeScaledFactor(*o);
    const int unit = UnitOf(*o);
    if (toMetres && IsMetricUnit(unit))
        return factor * UnitsToMeters(1.0);
    if (toRadians && unit >= eUnitDegrees && unit <= eUnitArcSeconds)
        return factor * Vek::platform::kRadiansPerDegree;
    return factor;
}

sObsDef* AssignObsDef(sObsDef* destination, const sObsDef& values, int newUnitType)
{
    if (!destination)
        return nullptr;
    *destination = values;
    sObsDef& o = *destination;
    const int oldUnit = UnitOf(o);
    if (o.type == kObsDeviceControl || o.type == kObsPpsTimetag || newUnitType == oldUnit)
        return destination;
    o.typeParameter[0] = newUnitType;
    const double r = ConvertUnitType(1.0, oldUnit, newUnitType);
    o.scale *= r;
    o.squareTerm *= r * r;
    o.offset1 *= r;
    o.offset2 *= r;
    o.floatParameter1 = static_cast<float>(o.floatParameter1 * r);
    return destination;
}

int SetNodeDefUnitDefault(sNodeDef* n)
{
    if (!n)
        return 0;
    if (n->display == 0)
    {
        n->display = 1;
        n->unitType = eUnitSurveyUnit;
        n->coordinateKind = 2;
    }
    return 1;
}

sNodeDef* AssignNodeDef(sNodeDef* destination, const sNodeDef& values, int newUnitType)
{
    if (!destination)
        return nullptr;
    *destination = values;
    sNodeDef& n = *destination;
    const int oldUnit = n.unitType;
    if (newUnitType == oldUnit)
        return destination;
    n.unitType = static_cast<uint8_t>(newUnitType);
    const double r = ConvertUnitType(1.0, oldUnit, newUnitType);
    if (n.coordinateKind != 0)
    {
        n.x *= r;
        n.y *= r;
    }
    n.z *= r;
    for (float* accuracy : {&n.accuracyX, &n.accuracyY, &n.accuracyZ})
        *accuracy = static_cast<float>(*accuracy * r);
    return destination;
}

void GetNodePositionInSurveyUnits(double& x, double& y, double& z, const sNodeDef* n)
{
    x = y = z = 0.0;
    if (!n)
        return;
    double p[3] = {n->x, n->y, n->z};
    // X and Y of a node whose coordinate kind is 0 are no lengths: only its height changes unit, as for
    // every other unit change of a node.
    if (n->unitType != eUnitSurveyUnit)
        ConvertPositionUnits(p, n->coordinateKind != 0, n->unitType, eUnitSurveyUnit, 0, -1);
    x = p[0];
    y = p[1];
    z = p[2];
}

void GetNodePositionInUnit(double& x, double& y, double& z, const sNodeDef* n, int unitType, int flag)
{
    x = y = z = 0.0;
    if (!n)
        return;
    double p[3] = {n->x, n->y, n->z};
    if (n->unitType != unitType)
        ConvertPositionUnits(p, n->coordinateKind != 0, n->unitType, unitType, flag, -1);
    x = p[0];
    y = p[1];
    z = p[2];
}

BOOL HasZeroFloatOffset(const BYTE* record)
{
    if (!record)
        return false;
    const Vek::database::ByteReader r(record, 44);
    return r.get<float>(32) == 0.0f && r.get<float>(36) == 0.0f && r.get<float>(40) == 0.0f;
}

BOOL HasNonZeroFloatOffset(const BYTE* record)
{
    return record && !HasZeroFloatOffset(record);
}

BOOL IsTimeInsideRecordSpan(const BYTE* record)
{
    if (!record)
        return false;
    const Vek::database::ByteReader r(record, kRecordSpanSize);
    if (r.i32(16) == 0 || r.i32(32) == 0 || r.i32(56) == 0)
        return false;
    const CVEKTime time = TimeAt(r, 56);
    return time.Compare(TimeAt(r, 16)) > 0 && time.Compare(TimeAt(r, 32)) < 0;
}

void SetGeoidModelSelection(sGeoidModelSelection& s, int32_t code, int32_t packedId, double value1,
                            double value2)
{
    std::memset(reinterpret_cast<BYTE*>(&s) + 8, 0, sizeof s - 8);
    s.code = code;
    s.geoidSourceKind = code;
    s.levelSourceKind = code;
    s.geoidModelId = GetPackedItemId(packedId);
    s.levelModelId = GetPackedGroupId(packedId);
    s.value1 = value1;
    s.value2 = value2;
    if (s.geoidModelId <= 0)
    {
        s.levelModelId = kNoLevelModelId;
        s.value1 = 0.0;
        s.geoidSourceKind = s.levelSourceKind =
            static_cast<int32_t>(std::llabs(static_cast<int64_t>(code) + s.geoidModelId));
    }
    else if (s.geoidModelId >= 2)
        s.geoidSourceKind = s.levelSourceKind = -2;
    else if (s.levelModelId > kNoLevelModelId)
        s.levelSourceKind = -2;
}

int GetGeoidModelSelectionKind(const sGeoidModelSelection& s, int recordId)
{
    const bool fixedNode = recordId == 204;
    if (s.value1 != 0.0 || IsUserRangeId(s.levelModelId))
        return fixedNode ? 5 : 2;
    if (IsSystemRangeId(s.geoidModelId))
        return fixedNode ? 0 : 1;
    return fixedNode ? 4 : 0;
}

int32_t ValueOrZeroIfUnset(const int32_t* value)
{
    return !value || *value == -1 ? 0 : *value;
}
