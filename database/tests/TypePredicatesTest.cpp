#include "database/lists/TypePredicates.h"
#include "core/survey/GeoidModelSelection.h"
#include "core/survey/SurveyUnits.h"
#include "core/time/VEKTime.h"
#include "database/lists/DefinitionRecordFunctions.h"
#include "database/objects/ObjDefList.h"
#include "database/tests/HeaderBuilders.h"
#include "platform/unit/Unit.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DbTest;

sObjDef TypedObject(int id, int type)
{
    sObjDef o{};
    o.objectId = id;
    o.objectType = type;
    return o;
}

TEST(TypePredicates, ObservationsByTypeToNodeAndLink)
{
    const struct
    {
        const char* name;
        BOOL (*predicate)(const sObsDef*);
        sObsDef obs;
        bool expected;
    } rows[] = {
        {"heading", IsHeadingObs, Obs(1, 1, 11), true},
        {"bearing to a node is no heading", IsHeadingObs, Obs(1, 1, 11, 0, 7), false},
        {"bearing to a node", IsBearingToNodeObs, Obs(1, 1, 11, 0, 7), true},
        {"grid bearing without node", IsBearingToNodeObs, Obs(1, 1, 13), false},
        {"derived heave", IsDerivedAttitudeObs, Obs(1, 1, 48, 0, -1, -3), true},
        {"linked heave", IsDerivedAttitudeObs, Obs(1, 1, 48, 0, -1, 3), false},
        {"linked gyro", IsLinkedHeadingObs, Obs(1, 1, 11, 0, -1, 2), true},
        {"unlinked gyro", IsLinkedHeadingObs, Obs(1, 1, 11), false},
        {"linked speed", IsLinkedMotionObs, Obs(1, 1, 67, 0, -1, 1), true},
        {"yaw", IsHeadingOrYawObs, Obs(1, 1, 94, 0, 3), true},
        {"range with node", IsPositioningObs, Obs(1, 1, 1, 0, 3), true},
        {"azimuth to node", IsPositioningObs, Obs(1, 1, 8, 0, 3), true},
        {"azimuth", IsPositioningObs, Obs(1, 1, 8), false},
        {"sidescan", IsComputationObs, Obs(1, 1, 62), true},
        {"generic", IsComputationObs, Obs(1, 1, 61), false},
        {"nav range end", IsNavObs, Obs(1, 1, 109), true},
        {"nav gap", IsNavObs, Obs(1, 1, 96), false},
        {"adcp", IsAcousticDataObs, Obs(1, 1, 113), true},
        {"pps", IsPpsObs, Obs(1, 1, 111), true},
        {"attitude pitch", IsAttitudeObs, Obs(1, 1, 46, 0, 5), true},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.predicate(&row.obs) != 0, row.expected) << row.name;
        EXPECT_FALSE(row.predicate(nullptr)) << row.name;
    }
    EXPECT_TRUE(IsAzimuthObs(57));
    EXPECT_FALSE(IsSignedAngleObs(50));
    EXPECT_TRUE(IsDerivedObs(-1));

    const sObsDef lat = Obs(1, 1, 30), offset = Obs(1, 1, 37), depth = Obs(1, 1, 50), tide = Obs(1, 1, 59);
    EXPECT_EQ(GetObsGroupSize(&lat), 2);
    EXPECT_EQ(GetObsGroupSize(&offset), 3);
    EXPECT_EQ(GetObsGroupSize(&depth), 0);
    EXPECT_EQ(GetHeightObsSign(&tide), 1);
    EXPECT_EQ(GetHeightObsSign(&depth), -1);
    EXPECT_EQ(GetHeightObsSign(&lat), 0);
    EXPECT_EQ(GetHeightObsSign(nullptr), 0);
}

TEST(TypePredicates, SystemsNodesAndObjects)
{
    const sSysDef multibeam = Sys(1, 20), timing = Sys(2, 43), bundle = Sys(3, 38);
    EXPECT_TRUE(IsEchoSounderSystem(&multibeam));
    EXPECT_TRUE(IsSurveySensorSystem(&multibeam));
    EXPECT_FALSE(IsSidescanSystem(&multibeam));
    EXPECT_TRUE(IsTimingSystem(&timing));
    EXPECT_TRUE(IsNavigationSensorSystem(&bundle));
    EXPECT_TRUE(IsPositionSourceSystem(&bundle));
    EXPECT_FALSE(IsVirtualSystem(nullptr));

    const sNodeDef origin = Node(1, 1, 1, 4), fixed = Node(2, 2, 1, 5, 0.0, 0.0, 0.1);
    EXPECT_TRUE(IsNodeAtReferencePoint(&origin));
    EXPECT_TRUE(IsNodeOffReferencePoint(&fixed));
    EXPECT_FALSE(IsNodeOffReferencePoint(nullptr));
    EXPECT_TRUE(IsAdjustableNode(&origin));
    EXPECT_TRUE(IsFixedPositionNode(&fixed));
    EXPECT_FALSE(IsNetworkNode(&fixed));

    const sObjDef earth = TypedObject(1, 101), fish = TypedObject(2, 14), link = TypedObject(3, 15);
    EXPECT_FALSE(IsPhysicalObject(&earth));
    EXPECT_FALSE(IsPhysicalObject(nullptr));
    EXPECT_TRUE(IsPhysicalObject(&fish));
    EXPECT_TRUE(IsTrackedObject(&link));
    EXPECT_FALSE(IsTrackedObjectNoLinkTool(&link));
    EXPECT_TRUE(IsComputedObject(&fish));
    EXPECT_FALSE(IsNotStreamerOrBundleObject(13));
    EXPECT_FALSE(IsNotStreamerOrBundleObject(nullptr));
    sObjDef linked = TypedObject(4, 0);
    linked.parameter312 = 2;
    EXPECT_TRUE(HasObjectLink(&linked));
}

TEST(TypePredicates, BundleObservations)
{
    CNodeDefList nodes;
    Add(nodes, Node(1, 1, 5));
    Add(nodes, Node(2, 2, 6));
    CObjDefList objects;
    objects.AddTail(new sObjDef(TypedObject(5, 13)));
    objects.AddTail(new sObjDef(TypedObject(6, 0)));
    CSysDefList systems;
    Add(systems, Sys(7, 39));
    Add(systems, Sys(8, 12));
    const sObsDef onBundle = Obs(1, 8, 30, 1), onVessel = Obs(2, 8, 30, 2), bySystem = Obs(3, 7, 30, 2);
    EXPECT_TRUE(IsBundleObs(&onBundle, nodes, objects, systems));
    EXPECT_FALSE(IsBundleObs(&onVessel, nodes, objects, systems));
    EXPECT_TRUE(IsBundleObs(&bySystem, nodes, objects, systems));
    EXPECT_FALSE(IsBundleObs(nullptr, nodes, objects, systems));
    objects.DeleteAll();
    nodes.DeleteAll();
    systems.DeleteAll();
}

TEST(DefinitionRecordFunctions, ObservationDefaults)
{
    sObsDef range = Obs(1, 1, 1, 4);
    range.typeParameter[0] = eUnitMilliseconds;
    range.ratioNumerator = 0.5;
    EXPECT_EQ(FillObsDefDefaults(&range, true), 1);
    EXPECT_FLOAT_EQ(range.floatParameter1, 0.1f / 1485.0f * 1000.0f);
    EXPECT_DOUBLE_EQ(range.scale, GetUnitTypeFactor(eUnitMilliseconds) * 0.5);
    EXPECT_EQ(range.typeParameter[2], 4);
    EXPECT_DOUBLE_EQ(GetObsDefUnitFactor(&range, true, true), GetUnitTypeFactor(eUnitMilliseconds) * 0.5);

    sObsDef kept = Obs(2, 1, 11, 4);
    kept.floatParameter1 = 0.5f;
    kept.scale = 2.0;
    kept.typeParameter[0] = eUnitArcMinutes;
    kept.typeParameter[2] = 9;
    FillObsDefDefaults(&kept, true);
    EXPECT_EQ(kept.floatParameter1, 0.5f);
    EXPECT_EQ(kept.scale, 2.0);
    EXPECT_EQ(kept.typeParameter[2], 9);
    EXPECT_DOUBLE_EQ(GetObsDefUnitFactor(&kept, true, true), 0.017453292519943295 / 60.0);
    EXPECT_EQ(FillObsDefDefaults(nullptr, true), 0);
}

TEST(DefinitionRecordFunctions, UnitChanges)
{
    sObsDef values = Obs(1, 1, 1);
    values.offset1 = 0.3048;
    values.offset2 = 3.048;
    values.squareTerm = 1.0;
    values.scale = 1.0;
    values.floatParameter1 = 0.3048f;
    sObsDef destination{};
    AssignObsDef(&destination, values, eUnitFeet);
    EXPECT_EQ(destination.typeParameter[0], eUnitFeet);
    EXPECT_NEAR(destination.offset1, 1.0, 1e-12);
    EXPECT_NEAR(destination.offset2, 10.0, 1e-12);
    EXPECT_NEAR(destination.squareTerm, 1.0 / (0.3048 * 0.3048), 1e-9);
    EXPECT_NEAR(destination.floatParameter1, 1.0f, 1e-6);
    values.type = 110;
    AssignObsDef(&destination, values, eUnitFeet);
    EXPECT_EQ(destination.typeParameter[0], eUnitMeters);
    EXPECT_EQ(destination.offset1, 0.3048);

    sNodeDef node = Node(1, 1, 1, 2, 3.048, 6.096, 0.3048);
    node.accuracyZ = 0.3048f;
    node.coordinateKind = 0;
    sNodeDef converted{};
    AssignNodeDef(&converted, node, eUnitFeet);
    EXPECT_EQ(converted.unitType, eUnitFeet);
    EXPECT_EQ(converted.x, 3.048);
    EXPECT_NEAR(converted.z, 1.0, 1e-12);
    EXPECT_NEAR(converted.accuracyZ, 1.0f, 1e-6);

    sNodeDef fresh{};
    EXPECT_EQ(SetNodeDefUnitDefault(&fresh), 1);
    EXPECT_EQ(fresh.unitType, eUnitSurveyUnit);
    EXPECT_EQ(fresh.coordinateKind, 2);
    fresh.unitType = eUnitFeet;
    SetNodeDefUnitDefault(&fresh);
    EXPECT_EQ(fresh.unitType, eUnitFeet);

    sNodeDef inFeet = Node(2, 2, 1, 2, 10.0, 20.0, 1.0);
    inFeet.unitType = eUnitFeet;
    inFeet.coordinateKind = 2;
    double x = 0, y = 0, z = 0;
    GetNodePositionInSurveyUnits(x, y, z, &inFeet);
    EXPECT_NEAR(x, 3.048, 1e-12);
    EXPECT_NEAR(z, 0.3048, 1e-12);
    GetNodePositionInUnit(x, y, z, &inFeet, eUnitFeet, 0);
    EXPECT_EQ(y, 20.0);

    // A node whose X and Y are no lengths (a latitude and longitude) has only its height converted, the
    // same whichever of the two getters is asked for survey units.
    sNodeDef geographic = Node(3, 3, 1, 2, 52.5, 4.25, 10.0);
    geographic.unitType = eUnitFeet;
    geographic.coordinateKind = 0;
    for (const bool general : {false, true})
    {
        if (general)
            GetNodePositionInUnit(x, y, z, &geographic, eUnitSurveyUnit, 0);
        else
            GetNodePositionInSurveyUnits(x, y, z, &geographic);
        EXPECT_EQ(x, 52.5) << general;
        EXPECT_EQ(y, 4.25) << general;
        EXPECT_NEAR(z, 3.048, 1e-12) << general;
    }
}

TEST(DefinitionRecordFunctions, GeoidModelSelections)
{
    const struct
    {
        int32_t code;
        int32_t packed;
        int32_t geoidKind;
        int32_t levelKind;
        int32_t level;
        double value1;
    } rows[] = {
        {3, 0, 3, 3, 1000, 0.0},
        {3, MakePackedId(12, 1005), -2, -2, 1005, 1.5},
        {3, MakePackedId(1, 1005), 3, -2, 1005, 1.5},
        {3, MakePackedId(1, 1000), 3, 3, 1000, 1.5},
        {-5, 0, 5, 5, 1000, 0.0},
    };
    for (const auto& row : rows)
    {
        sGeoidModelSelection s;
        std::memset(&s, 0x5A, sizeof s);
        SetGeoidModelSelection(s, row.code, row.packed, 1.5, 2.5);
        EXPECT_EQ(s.code, row.code);
        EXPECT_EQ(s.geoidSourceKind, row.geoidKind) << row.packed;
        EXPECT_EQ(s.levelSourceKind, row.levelKind) << row.packed;
        EXPECT_EQ(s.levelModelId, row.level) << row.packed;
        EXPECT_EQ(s.value1, row.value1) << row.packed;
        EXPECT_EQ(s.geoidFileName[0], 0);
    }

    sGeoidModelSelection s{};
    s.geoidModelId = 12;
    s.levelModelId = 1000;
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 204), 0);
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 258), 1);
    s.levelModelId = 1001;
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 204), 5);
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 258), 2);
    s = {};
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 204), 4);
    EXPECT_EQ(GetGeoidModelSelectionKind(s, 258), 0);
}

TEST(DefinitionRecordFunctions, RecordHelpers)
{
    BYTE record[72] = {};
    EXPECT_TRUE(HasZeroFloatOffset(record));
    PutAt(record, 40, -0.5f);
    EXPECT_TRUE(HasNonZeroFloatOffset(record));
    EXPECT_FALSE(HasZeroFloatOffset(nullptr));

    auto put = [&](size_t offset, int day, double seconds) {
        PutAt(record, offset, MjdTime{day, 0, seconds});
    };
    const struct
    {
        int startDay;
        double time;
        bool inside;
    } rows[] = {{60000, 50.0, true}, {60000, 10.0, false}, {60000, 100.0, false}, {0, 50.0, false}};
    for (const auto& row : rows)
    {
        put(16, row.startDay, 10.0);
        put(32, 60000, 100.0);
        put(56, 60000, row.time);
        EXPECT_EQ(IsTimeInsideRecordSpan(record) != 0, row.inside) << row.time;
    }

    const int32_t unset = -1, value = 7;
    EXPECT_EQ(ValueOrZeroIfUnset(&unset), 0);
    EXPECT_EQ(ValueOrZeroIfUnset(&value), 7);
    EXPECT_EQ(ValueOrZeroIfUnset(nullptr), 0);
}
} // namespace
