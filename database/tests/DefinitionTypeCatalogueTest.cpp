#include "database/DefinitionTypeCatalogue.h"

#include "core/survey/SurveyUnits.h"

#include <gtest/gtest.h>

namespace
{
TEST(DefinitionTypeCatalogue, Texts)
{
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"survey datum", GetDatumChoiceName(0, false), "Survey"},
        {"numbered datum is one-based", GetDatumChoiceName(4, false), "Datum5"},
        {"numbered datum upper case", GetDatumChoiceName(4, true), "DATUM5"},
        {"numbered height", GetHeightChoiceName(4, false), "Height4"},
        {"setup height", GetHeightChoiceName(9, false), "Setup"},
        {"projection upper case", GetCoordTypeName(9, true), "PROJECTION"},
        {"unknown coordinate abbreviation", GetCoordTypeAbbr(3, false), "???"},
        {"unknown coordinate name", GetCoordTypeName(-1, false), "Undefined"},
        {"filter", GetFilterTypeName(1), "Median Filter"},
        {"vessel choice", GetVesselObjectChoiceName(-2), "Mean of All Objects"},
        {"object type", GetObjectTypeName(11), "ROV, AUV, Towhead"},
        {"unknown object type", GetObjectTypeName(4), "Undefined"},
        {"first system type", GetSystemTypeName(1), "Singlebeam Echosounder"},
        {"last system type", GetSystemTypeName(46), "Computed Height"},
        {"system type 0", GetSystemTypeName(0), "Undefined"},
        {"system past the end", GetSystemTypeName(47), "Undefined"},
        {"node type", GetNodeTypeName(5), "Satellite Vehicle"},
        {"node past the end", GetNodeTypeName(6), "Undefined"},
        {"component", GetObsTypeName(31, 0, 0), "Longitude"},
        {"its group", GetObsTypeName(31, 1, 0), "Position"},
        {"ungrouped type ignores the group flag", GetObsTypeName(56, 1, 0), "Speed"},
        {"hopper level of a dredging sensor", GetObsTypeName(52, 0, 36), "Hopper Level"},
        {"ROV altitude elsewhere", GetObsTypeName(52, 0, 20), "ROV Altitude"},
        {"nameless type", GetObsTypeName(15, 0, 0), "Undefined"},
        {"last type", GetObsTypeName(113, 0, 0), "ADCP Speed"},
        {"past the last type", GetObsTypeName(114, 0, 0), "Undefined"},
        {"tide gauge label", GetTideMethodName(1), "Gauge"},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;
    EXPECT_EQ(GetTideMethodName(7), GetTideMethodName(99));
    EXPECT_FALSE(GetOptionName(5).IsEmpty());
    EXPECT_NE(GetOptionName(5), GetOptionName(6));
}

TEST(DefinitionTypeCatalogue, ObservationDefaults)
{
    struct Row
    {
        const char* label;
        int type;
        float stdDev;
        float timeout;
        int unitType;
    } rows[] = {
        {"no type", -1, 999.0f, 10.0f, -1},
        {"undefined", 0, 0.0f, 0.0f, -1},
        {"range", 1, 0.1f, 5.0f, eUnitMeters},
        {"bearing", 11, 0.5f, 5.0f, eUnitDegrees},
        {"nameless", 16, 1.0f, 10.0f, -1},
        {"GPS carrier phase", 22, 1.0f, 5.0f, eUnitCycles},
        {"heave", 48, 0.05f, 1.0f, eUnitMeters},
        {"tide", 59, 0.1f, 60.0f, eUnitMeters},
        {"layback old", 60, 2.0f, 10.0f, eUnitMeters},
        {"density", 82, 0.02f, 0.0f, eUnitTonsPerCubicMeter},
        {"rate of turn z", 107, 0.001f, 1.0f, eUnitDegreesPerSecond},
        {"ADCP speed", 113, 0.1f, 0.0f, eUnitMetersPerSecond},
        {"above the last type", 200, 1.0f, 10.0f, -1},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(GetDefaultObsStdDev(r.type), r.stdDev) << r.label;
        EXPECT_EQ(GetDefaultObsTimeout(r.type), r.timeout) << r.label;
        EXPECT_EQ(GetDefaultObsUnitType(r.type), r.unitType) << r.label;
        EXPECT_EQ(GetDefaultObsExtrapolation(r.type), 0.0f) << r.label;
    }
}

TEST(DefinitionTypeCatalogue, StandardDeviationInAUnit)
{
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(1, eUnitMilliseconds, 0), 0.1f / 1485.0f * 1000.0f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(1, eUnitSeconds, 1500), 0.1f / 1500.0f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(50, eUnitSeconds, 0), 0.1f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(1, eUnitFeet, 0), 0.1f / 0.3048f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(11, eUnitArcMinutes, 0), 30.0f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(91, eUnitPascal, 0), 1000.0f);
    EXPECT_FLOAT_EQ(GetDefaultObsStdDevInUnit(91, eUnitBar, 0), 0.01f);
}

TEST(DefinitionTypeCatalogue, Images)
{
    EXPECT_EQ(GetObsTypeImage(32), 14);
    EXPECT_EQ(GetObsTypeImage(93), 20);
    EXPECT_EQ(GetObsTypeImage(90), 63);
    EXPECT_EQ(GetObsTypeImage(25), 0);
    EXPECT_EQ(GetObsTypeImage(500), 0);
    for (int t = 0; t <= 113; ++t)
    {
        EXPECT_GE(GetObsTypeImage(t), 0) << t;
        EXPECT_LE(GetObsTypeImage(t), 81) << t;
    }
    EXPECT_EQ(GetNodeTypeImage(2, false, true), 6);
    EXPECT_EQ(GetNodeTypeImage(4, true, false), 5);
    EXPECT_EQ(GetObjectTypeImage(10, 1), 7);
    EXPECT_EQ(GetObjectTypeImage(0, 2), 3);
    EXPECT_EQ(GetObjectTypeImage(102, 0), 2);
}
} // namespace
