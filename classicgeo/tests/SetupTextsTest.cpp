#include "classicgeo/engine/SetupTexts.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/engine/ProjectionTypeNames.h"
#include "classicgeo/engine/SetupLists.h"
#include "classicgeo/tests/FakeGeo2Library.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "classicgeo/tests/SetupTextsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Vek::TestSupport::BuildTextsSetup;

sDatumEllipsoid Entry(const char* datum, const char* ellipsoid, int gridId = 0, int gridMethod = 0)
{
    sDatumEllipsoid entry{};
    entry.datumNumber = 1;
    std::memcpy(entry.datumName, datum, std::min(std::strlen(datum), sizeof entry.datumName));
    std::memcpy(entry.ellipsoidName, ellipsoid, std::min<size_t>(std::strlen(ellipsoid), 21));
    Vek::classicgeo::SetDatumGrid(entry, gridId, gridMethod);
    return entry;
}

sDatumShiftParams SetupShift(int id, int method)
{
    sDatumShiftParams shift{};
    shift.shiftId = id;
    shift.shiftKind = method;
    return shift;
}
} // namespace

TEST(SetupTextsTest, QualifiersStandInTheBracketsOfTheirStyle)
{
    const struct
    {
        const char* name;
        const char* qualifier;
        int style;
        const char* text;
    } cases[] = {
        {"ETRS89  ", "BETA2007 ", 1, "ETRS89 (BETA2007)"},
        {"ETRS89", "BETA2007", 2, "ETRS89 <BETA2007>"},
        {"ETRS89", "BETA2007", 3, "ETRS89 [BETA2007]"},
        {"ETRS89", "BETA2007", 0, "ETRS89 (BETA2007)"},
        {"ETRS89 ", "  ", 2, "ETRS89"},
        {"ETRS89", "", 3, "ETRS89"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNameWithQualifier(c.name, c.qualifier, c.style), c.text) << c.style;
}

TEST(SetupTextsTest, CountsStopAtTheFirstUndefinedEntry)
{
    auto setup = std::make_unique<sGeodeticSetup>();
    std::memset(setup.get(), 0, sizeof(sGeodeticSetup));
    EXPECT_EQ(CountSetupDatums(setup.get()), 0);
    for (int i = 0; i < 9; ++i)
        setup->datums[i].datumNumber = i + 1;
    EXPECT_EQ(CountSetupDatums(setup.get()), 5) << "at most five";
    setup->datums[2].datumNumber = 0;
    EXPECT_EQ(CountSetupDatums(setup.get()), 2);

    for (auto& slot : setup->shifts)
        slot.fromDatum = slot.toDatum = 1;
    EXPECT_EQ(CountSetupShifts(setup.get()), 4);
    setup->shifts[1].toDatum = 0;
    EXPECT_EQ(CountSetupShifts(setup.get()), 1);
    EXPECT_EQ(CountSetupDatums(nullptr), 0);
    EXPECT_EQ(CountShifts(nullptr), 0);
}

TEST(SetupTextsTest, ComboItemsAreFoundByTheirData)
{
    CComboBox combo;
    for (const DWORD_PTR data : {7, 3, 7})
        combo.SetItemData(combo.AddString("x"), data);
    EXPECT_EQ(FindComboItemByData(&combo, 7), 0);
    EXPECT_EQ(FindComboItemByData(&combo, 3), 1);
    EXPECT_EQ(FindComboItemByData(&combo, 4), -1);
    EXPECT_EQ(FindComboItemByData(nullptr, 7), -1);
}

class SetupModelNamesTest : public GeoidCatalogue
{
};

TEST_F(SetupModelNamesTest, VerticalModelIsTheLevelModelBeforeTheGeoidModel)
{
    AddGrid(57, "harbour.gtx", 9).name = "Harbour Geoid";
    AddGrid(1005, "tide.gtx", 9).name = "Tide Level";
    CString none;
    none.LoadString(42177);
    const struct
    {
        int geoid, level;
        CString name;
    } cases[] = {
        {57, 1005, "Tide Level"},
        {57, 1000, "Harbour Geoid"},
        {0, 1000, none},
    };
    auto setup = std::make_unique<sGeodeticSetup>();
    std::memset(setup.get(), 0, sizeof(sGeodeticSetup));
    for (const auto& c : cases)
    {
        setup->chartDatumSelection.geoidModelId = c.geoid;
        setup->chartDatumSelection.levelModelId = c.level;
        EXPECT_EQ(GetSetupVerticalModelName(setup.get()), c.name) << c.geoid << ' ' << c.level;
    }
    EXPECT_EQ(GetChartDatumGeoidName(setup.get()), "Undefined or Horizontal Datum");
    EXPECT_EQ(GetChartDatumLevelName(setup.get()), "No Height Level Correction Applied");
    EXPECT_EQ(GetSetupVerticalModelName(nullptr), none);
}

TEST(ProjectionTypeNamesTest, ListsTheTypesInListOrderWithTheirNames)
{
    CComboBox combo;
    ASSERT_TRUE(FillProjectionTypeComboBox(&combo));
    ASSERT_EQ(combo.GetCount(), 23);
    const int expected[] = {1,  2,  3,  4,  23, 7,  13, 9,  8,  5,  20, 6,
                            21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
    for (int i = 0; i < 23; ++i)
    {
        EXPECT_EQ(combo.GetItemData(i), static_cast<DWORD_PTR>(expected[i])) << i;
        CString text;
        combo.GetLBText(i, text);
        EXPECT_EQ(text, GetProjectionTypeName(expected[i]));
        EXPECT_FALSE(text.IsEmpty()) << expected[i];
    }
    EXPECT_EQ(GetProjectionTypeName(7), "Mercator");
    EXPECT_EQ(MapProjectionListIndex(0), -1);
    EXPECT_EQ(MapProjectionListIndex(24), -1);
    for (const int type : {-1, 28, 998, 1004})
        EXPECT_TRUE(GetProjectionTypeName(type).IsEmpty()) << type;
    for (const int type : {0, 24, 27, 999, 1000, 1003})
        EXPECT_FALSE(GetProjectionTypeName(type).IsEmpty()) << type;

    ASSERT_TRUE(FillLocalGridTypeComboBox(&combo));
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetItemData(0), 0u);
    EXPECT_EQ(combo.GetItemData(2), 1002u);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, "Local Grid (Point and Azimuth)");
}

TEST(SetupTextsTest, DisplayNamesTakeTheQualifiersTheirGridsAndShiftsGive)
{
    const sDatumEllipsoid ed50 = Entry("ED50   ", "International 1924 ");
    const sDatumEllipsoid harn = Entry("NAD83 (1986)", "GRS 1980", 2001, 3);
    const sDatumEllipsoid ntf = Entry("NTF (Paris)", "Clarke 1880 (IGN)", 8903, 8900);
    const sDatumEllipsoid belgium = Entry("BD72", "Hayford", 157, 3);
    // Both fields full: the ellipsoid name ends before the grid fields behind it.
    const sDatumEllipsoid full = Entry("Nineteen characters", "Twenty-one characters", 2001, 3);
    const sDatumEllipsoid unnamed = Entry("", "");
    const sDatumEllipsoid wgs84 = Entry("WGS 84", "WGS 84");
    const sDatumEllipsoid realised = Entry("WGS 84 (G1762)", "WGS 84");
    const sDatumShiftParams helmert = SetupShift(0, 0);
    const sDatumShiftParams ostn = SetupShift(53, 6);
    const sDatumShiftParams harnShift = SetupShift(2001, 3);
    unsigned char projection[80] = {};
    std::strcpy(reinterpret_cast<char*>(projection) + 16, "Lambert 72  ");
    const int16_t grid[2] = {157, 15};
    std::memcpy(projection + 76, grid, sizeof grid);

    const struct
    {
        const char* what;
        CString text;
        const char* expected;
    } cases[] = {
        {"datum, trailing blanks", GetDatumDisplayName(&ed50, true, false), "ED50"},
        {"ellipsoid, trailing blank", GetEllipsoidDisplayName(&ed50, true, false), "International 1924"},
        {"HARN grid by method", GetDatumDisplayName(&harn, true, false), "NAD83 (HARN)"},
        {"HARN grid not asked for", GetDatumDisplayName(&harn, false, false), "NAD83 (1986)"},
        {"ellipsoid with HARN grid", GetEllipsoidDisplayName(&harn, true, false), "GRS 1980 (HARN)"},
        {"grid by definition", GetDatumDisplayName(&belgium, true, true),
         "BD72 (BD72/LB72 correctiegrid (Belgium))"},
        {"prime meridian", GetEllipsoidDisplayName(&ntf, true, false), "Clarke 1880 (Paris)"},
        {"full datum field", GetDatumDisplayName(&full, false, false), "Nineteen characters"},
        {"full ellipsoid field", GetEllipsoidDisplayName(&full, false, false), "Twenty-one characters"},
        {"empty name", GetDatumDisplayName(&unnamed, true, false), ""},
        {"null entry", GetEllipsoidDisplayName(nullptr, true, false), ""},
        {"pair", GetDatumPairDisplayName(&helmert, &ed50, &wgs84, 0, false), "ED50 to WGS 84"},
        {"pair with shift", GetDatumPairDisplayName(&helmert, &ed50, &wgs84, 2, false),
         "ED50 to WGS 84 <7-Parameter>"},
        {"pair with shift by definition", GetDatumPairDisplayName(&ostn, &ed50, &wgs84, 2, true),
         "ED50 to WGS 84 <ETRS89 to OSGB36 Grid (OSTN02)>"},
        {"pair, grid method takes no shift name",
         GetDatumPairDisplayName(&harnShift, &harn, &wgs84, 2, false), "NAD83 (1986) to WGS 84"},
        {"pair with datum grids", GetDatumPairDisplayName(&helmert, &harn, &wgs84, 1, false),
         "NAD83 (HARN) to WGS 84"},
        {"shift name replaces the target's brackets",
         GetDatumPairDisplayName(&helmert, &ed50, &realised, 2, false), "ED50 to WGS 84 <7-Parameter>"},
        {"shift name keeps the target after a bracketed source",
         GetDatumPairDisplayName(&helmert, &harn, &wgs84, 3, false), "NAD83 to WGS 84 <7-Parameter>"},
        {"pair with an empty name", GetDatumPairDisplayName(&helmert, &ed50, &unnamed, 0, false), ""},
        {"pair without shift", GetDatumPairDisplayName(nullptr, &ed50, &wgs84, 0, false), ""},
        {"pair without datum", GetDatumPairDisplayName(&helmert, nullptr, &wgs84, 0, false), ""},
        {"projection type", GetProjectionTypeDisplayName(7, 157, 15, false, false), "Mercator"},
        {"projection correction grid", GetProjectionTypeDisplayName(7, 157, 15, true, false),
         "Mercator (Grid Shift)"},
        {"projection correction grid by definition", GetProjectionTypeDisplayName(7, 157, 15, true, true),
         "Mercator (BD72/LB72 correctiegrid (Belgium))"},
        {"projection shift of another method", GetProjectionTypeDisplayName(7, 53, 6, true, true),
         "Mercator"},
        {"projection type without name", GetProjectionTypeDisplayName(30, 157, 15, true, true), ""},
        {"projection record", GetProjectionRecordDisplayName(projection, true, true),
         "Lambert 72 (BD72/LB72 correctiegrid (Belgium))"},
        {"projection record without grid", GetProjectionRecordDisplayName(projection, false, true),
         "Lambert 72"},
        {"null projection record", GetProjectionRecordDisplayName(nullptr, true, true), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(SetupTextsTest, SetupNamesFallBackToTheirTextForNothingDefined)
{
    sGeodeticSetup setup = BuildTextsSetup();
    sGeodeticSetup local = setup;
    local.localGridType = 1002;
    std::strcpy(local.name, "Harbour Grid");
    local.projectionShiftId = 157;
    local.projectionShiftMethod = 15;
    const struct
    {
        const char* what;
        CString text;
        const char* expected;
    } cases[] = {
        {"survey datum", GetSetupDatumName(&setup, 0), "ED50"},
        {"datum with its meridian", GetSetupDatumName(&setup, 3), "NTF (Paris)"},
        {"datum not defined", GetSetupDatumName(&setup, 2), "None"},
        {"datum beyond the five", GetSetupDatumName(&setup, 5), "None"},
        {"datum of no set-up", GetSetupDatumName(nullptr, 0), "None"},
        {"ellipsoid", GetSetupEllipsoidName(&setup, 1), "WGS 84"},
        {"ellipsoid not defined", GetSetupEllipsoidName(&setup, 2), "Undefined"},
        {"ellipsoid of a negative index", GetSetupEllipsoidName(&setup, -1), "Undefined"},
        {"shift", GetSetupShiftDisplayName(&setup, 0), "WGS 84 to ED50"},
        {"shift slot not filled", GetSetupShiftDisplayName(&setup, 1), "Undefined"},
        {"shift slot beyond the four", GetSetupShiftDisplayName(&setup, 4), "Undefined"},
        {"projection", GetSetupProjectionDisplayName(&setup, true),
         "Universal Transverse Mercator (North Hemisphere)"},
        {"projection with correction grid", GetSetupProjectionDisplayName(&local, true),
         "Universal Transverse Mercator (North Hemisphere) (Grid Shift)"},
        {"projection of no set-up", GetSetupProjectionDisplayName(nullptr, true), "Undefined"},
        {"projection name", GetSetupProjectionName(&setup, true), "UTM 31N (ED50)"},
        {"local grid name with correction grid", GetSetupProjectionName(&local, true),
         "Harbour Grid (Grid Shift)"},
        {"local grid name alone", GetSetupProjectionName(&local, false), "Harbour Grid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
    local.name[0] = 0;
    EXPECT_EQ(GetSetupProjectionName(&local, true), "Undefined") << "a correction grid alone is no name";
}

TEST(SetupTextsTest, ListsHoldTheirEntriesAndKeepTheSelection)
{
    using Entries = std::vector<std::pair<std::string, DWORD_PTR>>;
    const sGeodeticSetup setup = BuildTextsSetup();
    sGeodeticSetup local = setup;
    local.localGridType = 1002;
    std::strcpy(local.name, "Harbour Grid");
    const DWORD_PTR placeholder = static_cast<DWORD_PTR>(-1);
    const Entries geoids = {{"Undefined or Horizontal Datum", 0}, {"Harbour Geoid", 57}};
    const Entries levels = {{"No Height Level Correction Applied", 1000}, {"Tide Level", 1005}};
    const std::string utm = "Universal Transverse Mercator (North Hemisphere)";
    const struct
    {
        const char* what;
        std::function<bool(CComboBox*)> operation;
        Entries before;
        int selectedBefore;
        Entries after;
        int selectedAfter;
    } cases[] = {
        {"datums of the set-up",
         [&](CComboBox* c) { return FillDatumComboBox(c, &setup); },
         geoids,
         1,
         {{"ED50", 0}, {"WGS 84", 1}, {"NTF (Paris)", 3}},
         CB_ERR},
        {"datums of no set-up",
         [](CComboBox* c) { return FillDatumComboBox(c, nullptr); },
         geoids,
         1,
         {{"None", 0}},
         CB_ERR},
        {"projection",
         [&](CComboBox* c) { return FillProjectionComboBox(c, &setup); },
         geoids,
         1,
         {{utm, 1}},
         0},
        {"local grid and its projection",
         [&](CComboBox* c) { return FillProjectionComboBox(c, &local); },
         {},
         CB_ERR,
         {{"Harbour Grid", 1}, {utm, 9}},
         0},
        {"none replaces the model of id 0",
         Vek::classicgeo::ReplaceNoneEntry,
         geoids,
         1,
         {{"None", 0}, {"Harbour Geoid", 57}},
         1},
        {"none replaces the placeholder",
         Vek::classicgeo::ReplaceNoneEntry,
         {{"No geoid height model available", placeholder}},
         0,
         {{"None", 0}},
         0},
        {"nothing to replace", Vek::classicgeo::ReplaceNoneEntry, levels, 0, levels, 0},
        {"none inserted first",
         Vek::classicgeo::InsertNoneEntry,
         levels,
         1,
         {{"None", 0}, {"No Height Level Correction Applied", 1000}, {"Tide Level", 1005}},
         2},
        {"not used replaces and moves the selected model of id 0",
         Vek::classicgeo::InsertNotUsedEntry,
         {{"Harbour Geoid", 57}, {"Undefined or Horizontal Datum", 0}},
         1,
         {{"Not Used", 0}, {"Harbour Geoid", 57}},
         0},
        {"insert without a selection",
         Vek::classicgeo::InsertNoneEntry,
         geoids,
         CB_ERR,
         {{"None", 0}, {"Harbour Geoid", 57}},
         CB_ERR},
    };
    for (const auto& c : cases)
    {
        CComboBox combo;
        for (const auto& [text, data] : c.before)
            combo.SetItemData(combo.AddString(text.c_str()), data);
        combo.SetCurSel(c.selectedBefore);
        EXPECT_TRUE(c.operation(&combo)) << c.what;
        Entries entries;
        for (int i = 0; i < combo.GetCount(); ++i)
        {
            CString text;
            combo.GetLBText(i, text);
            entries.emplace_back(text.str(), combo.GetItemData(i));
        }
        EXPECT_EQ(entries, c.after) << c.what;
        EXPECT_EQ(combo.GetCurSel(), c.selectedAfter) << c.what;
        EXPECT_FALSE(c.operation(nullptr)) << c.what;
    }
}

TEST(SetupTextsTest, ClearingASetupClearsTheDefaultsAndStopsOnlyAGeo2StartedHere)
{
    for (const bool startedElsewhere : {false, true})
    {
        Vek::TestSupport::FakeGeo2Library library;
        library.Register(startedElsewhere);
        sGeodeticSetup setup = BuildTextsSetup();
        InstallDefaultEllipsoid(std::make_shared<CEllipsoid>("ED50", 6378388.0, 297.0, 1.0, 1.0));

        EXPECT_EQ(ClearSetup(&setup), 1);
        EXPECT_EQ(CountSetupDatums(&setup), 0);
        EXPECT_EQ(setup.surveyUnitFactor, 0.0);
        EXPECT_FALSE(GetDefaultEllipsoid());
        EXPECT_EQ(library.stops, startedElsewhere ? 0 : 1) << startedElsewhere;
        EXPECT_EQ(library.active, startedElsewhere);
    }
    EXPECT_EQ(ClearSetup(nullptr), 0);
}
