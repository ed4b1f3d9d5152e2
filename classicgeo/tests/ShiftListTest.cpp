#include "classicgeo/shifts/ShiftList.h"
#include "classicgeo/shifts/ClassicShiftCode.h"
#include "classicgeo/shifts/SpheroidList.h"
#include "classicgeo/tests/ShiftCatalogueFixture.h"

#include <gtest/gtest.h>

namespace
{
using Vek::classicgeo::ShiftModelDescription;
using Vek::classicgeo::ShiftModelEllipsoid;

std::string ListText(const CString& text)
{
    return text.GetString();
}

const ShiftModelEllipsoid kGrs80Model{"GRS 1980", 6378137.0, 1 / 298.257222101, 7019};
const ShiftModelEllipsoid kWgs84Model{"WGS 84", 6378137.0, 1 / 298.257223563, 7030};
const ShiftModelEllipsoid kClarke{"Clarke 1866", 6378206.4, 1 / 294.9786982, 7008};

TEST(ShiftList, BuiltInDefinitionsAreCreatedOnceAndKept)
{
    CShiftList list;
    EXPECT_FALSE(list.Load()) << "no catalogue";
    CShiftInfo* belgium = list.Find(157);
    ASSERT_NE(belgium, nullptr);
    EXPECT_EQ(belgium->method, 15);
    EXPECT_EQ(belgium->shiftKind, 2);
    EXPECT_EQ(ListText(belgium->fileName), "BD72LB72");
    EXPECT_EQ(belgium->gridProjectionType, 6);
    EXPECT_EQ(belgium->localEllipsoidId, 7);
    EXPECT_EQ(belgium->parameter, 0.01);
    EXPECT_EQ(list.Find(157), belgium);
    EXPECT_EQ(list.GetCount(), 1);

    const CShiftInfo* ostn = list.Find(55);
    ASSERT_NE(ostn, nullptr);
    EXPECT_EQ(ListText(ostn->name), "ETRS89 to OSGB36 Grid (OSTN15)");
    EXPECT_EQ(ostn->method, 16);
    EXPECT_EQ(ostn->shiftKind, 1);
    EXPECT_EQ(ostn->referenceEllipsoidId, 24);
    EXPECT_EQ(ostn->gridProjectionType, 0);
}

TEST(ShiftList, PrimeMeridiansCarryTheirLongitudeInDegrees)
{
    CShiftList list;
    const CShiftInfo* paris = list.Find(8903);
    ASSERT_NE(paris, nullptr);
    EXPECT_EQ(paris->method, 8900);
    EXPECT_EQ(paris->parameterCount, 1);
    EXPECT_EQ(ListText(paris->name), "Paris");
    EXPECT_NEAR(paris->parameter, 2.33722917, 1e-12);
    EXPECT_NEAR(list.Find(8909)->parameter, -17.666666666666668, 1e-12);
    EXPECT_TRUE(IsGreenwichMeridianShift(list.Find(8901)->method, 8901));
    EXPECT_EQ(list.Find(8920), nullptr) << "no EPSG prime meridian has that code";
    EXPECT_EQ(GetPrimeMeridianShift(8900).id, -1);
}

TEST(ShiftList, UnknownIdsGiveNothing)
{
    CShiftList list;
    EXPECT_EQ(list.Find(9999), nullptr);
    EXPECT_TRUE(list.IsEmpty());
    int32_t method = 0, kind = 0, count = 0;
    EXPECT_EQ(list.GetCodes(9999, method, kind, count), 0);
    EXPECT_EQ(method, -1);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(count, 7);
    int16_t id16 = 0, method16 = 0;
    EXPECT_EQ(list.GetIdAndMethod(53, id16, method16), 1);
    EXPECT_EQ(id16, 53);
    EXPECT_EQ(method16, 6);
}

TEST(ShiftMethods, NamesCountsAndKinds)
{
    const struct
    {
        int method;
        const char* name;
        int count;
        bool supported;
    } rows[] = {
        {0, "7-Parameter", 7, true},  {3, "HARN", 0, false},       {4, "RDNAPTRANS", 10, true},
        {11, "Molodensky", 3, true},  {12, "NTv2 Shift", 0, true}, {15, "Grid Shift", 0, false},
        {16, "OSTN15", 7, true},      {17, "", 7, false},          {30, "10-Parameter", 10, true},
        {8900, "Meridian", 1, false}, {-1, "", 7, false},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(ListText(GetShiftMethodName(row.method)), row.name) << row.method;
        EXPECT_EQ(GetShiftMethodParameterCount(row.method), row.count) << row.method;
        EXPECT_EQ(IsSupportedShiftMethod(row.method), row.supported) << row.method;
    }
    EXPECT_TRUE(IsEllipsoidGridShift(3) && IsEllipsoidGridShift(8900) && !IsEllipsoidGridShift(2));
    EXPECT_TRUE(IsProjectionGridShift(15) && !IsProjectionGridShift(13));
    EXPECT_TRUE(IsTimeDependentShift(20) && IsTimeDependentShift(30) && !IsTimeDependentShift(0));
    EXPECT_FALSE(IsGreenwichMeridianShift(8900, 8903));
}

TEST(ClassicShiftCode, MethodsAndIdsOfEpsgMethods)
{
    const struct
    {
        int epsg;
        const char* file;
        int method;
        int id;
    } rows[] = {
        {1033, "", 0, 0},
        {1061, "", 10, 100},
        {9648, "", 7, 54},
        {9613, "conus", 2, -1},
        {9613, "WOHPGN", 3, -1},
        {9615, "ntv2_0.gsb", 12, -1},
        {9633, "OSTN02_NTv2", 6, 53},
        {9633, "OSTN15_NTv2", 16, 55},
        {15740, "", 5, 52},
        {9999, "", -1, -1},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(GetClassicShiftCode(row.epsg, row.file, true), row.method) << row.epsg << row.file;
        EXPECT_EQ(GetClassicShiftCode(row.epsg, row.file, false), row.id) << row.epsg << row.file;
    }
}

TEST_F(Catalogue, ModelsBecomeDefinitionsOnFirstUse)
{
    ShiftModelDescription world;
    world.code = 1500;
    world.areaOfUseName = "World";
    world.epsgMethodCode = 9615;
    world.source = kClarke;
    world.target = kWgs84Model;
    world.dataFileName = "C:\\grids\\ntv2_0.gsb";
    world.defaultAccuracy = 1.5;
    models[1500] = world;
    ShiftModelDescription harn = world;
    harn.code = 1501;
    harn.name = "Florida HARN";
    harn.epsgMethodCode = 9613;
    harn.dataFileName = "flhpgn";
    harn.source = kClarke;
    harn.defaultAccuracy.reset();
    models[1501] = harn;

    Vek::TestSupport::TempFolder folder;
    const CString previous = GetSpheroidFileName();
    SetSpheroidFileName(
        folder.Write("SPHEROID.DAT", "V1\n5*Clarke 1866*6378206.4*294.9786982*7008\n").c_str());
    const std::string grid = Put(25, "Shift", "ntv2_0.gsb");

    CShiftList list;
    EXPECT_TRUE(list.Load());
    EXPECT_TRUE(list.IsEmpty());
    const CShiftInfo* info = list.Find(1500);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->method, 12);
    EXPECT_EQ(info->shiftKind, 2);
    EXPECT_EQ(info->parameterCount, 0);
    EXPECT_EQ(info->localEllipsoidId, 5) << "from the spheroid list by code";
    EXPECT_EQ(info->referenceEllipsoidId, 23);
    EXPECT_EQ(ListText(info->fileName), grid);
    EXPECT_EQ(ListText(info->name), "ntv2_0 (World)");
    EXPECT_EQ(info->parameter, 1.5);
    EXPECT_EQ(list.Find(1500), info);
    EXPECT_EQ(lookUps, 1);

    const CShiftInfo* florida = list.Find(1501);
    ASSERT_NE(florida, nullptr);
    EXPECT_EQ(florida->method, 3);
    EXPECT_EQ(florida->localEllipsoidId, 24) << "a HARN grid belongs to a GRS 1980 datum";
    EXPECT_EQ(florida->referenceEllipsoidId, 0);
    EXPECT_EQ(ListText(florida->fileName), "flhpgn") << "not in any data folder";
    EXPECT_EQ(ListText(florida->name), "Florida HARN");
    EXPECT_EQ(florida->parameter, 0.0);
    EXPECT_EQ(list.Find(9999), nullptr);
    SetSpheroidFileName(previous);
}

TEST_F(Catalogue, EllipsoidIdsOfModels)
{
    Vek::TestSupport::TempFolder folder;
    const CString previous = GetSpheroidFileName();
    SetSpheroidFileName(folder.Write("SPHEROID.DAT", "V1\n9*Clarke*6378206.4*294.9786982\n").c_str());
    ShiftModelDescription model;
    model.code = 4000;
    model.epsgMethodCode = 9615;
    const struct
    {
        ShiftModelEllipsoid ellipsoid;
        int id;
    } rows[] = {
        {kGrs80Model, 24},
        {kWgs84Model, 23},
        {{"GRS 1980", 6378137.0, 1 / 298.257223563, 0}, -1},
        {{"Clarke", 6378206.4, 1 / 294.9786982, 0}, 9},
        {{"Bad", 0.0, 0.0, 0}, 0},
        {{"Bad", 6378137.0, -0.1, 0}, 0},
    };
    for (const auto& row : rows)
    {
        model.source = row.ellipsoid;
        model.target = row.ellipsoid;
        CShiftInfo info;
        FromShiftModel(info, model);
        EXPECT_EQ(info.localEllipsoidId, row.id) << row.ellipsoid.name << " " << row.ellipsoid.semiMajorAxis;
        EXPECT_EQ(info.referenceEllipsoidId, row.id) << row.ellipsoid.name;
        EXPECT_EQ(info.shiftKind, 1) << "no data file";
    }
    model.code = 53;
    CShiftInfo builtIn;
    FromShiftModel(builtIn, model);
    EXPECT_EQ(ListText(builtIn.name), "ETRS89 to OSGB36 Grid (OSTN02)")
        << "a built-in code keeps the built-in";
    SetSpheroidFileName(previous);
}
} // namespace
