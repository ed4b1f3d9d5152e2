#include "classicgeo/engine/SetupTexts.h"
#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/engine/ProjectionTypeNames.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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
