#include "classicgeo/geoid/ModelSelectionLists.h"
#include "classicgeo/geoid/ModelNames.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "core/survey/GeoidModelSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<std::string, long long>>;

Entries EntriesOf(const CComboBox& box)
{
    Entries entries;
    for (int i = 0; i < box.GetCount(); ++i)
    {
        CString text;
        box.GetLBText(i, text);
        entries.emplace_back(text.str(), static_cast<long long>(static_cast<INT_PTR>(box.GetItemData(i))));
    }
    return entries;
}

std::string Resource(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.str();
}

class ModelSelectionListsTest : public GeoidCatalogue
{
protected:
    ModelSelectionListsTest()
    {
        AddGrid(57, "harbour.gtx", 9).name = "Harbour - Geoid";
        AddGrid(1005, "tide.gtx", 9).name = "Tide Level";
    }
    CComboBox box;
};

TEST_F(ModelSelectionListsTest, ModelListsCarryTheIdsAsItemData)
{
    ASSERT_TRUE(FillGeoidModelComboBox(&box, 2, -1, 0, true));
    EXPECT_EQ(EntriesOf(box),
              (Entries{{"Harbour - Geoid", 57}, {"Geoid Height - VGF Vertical Offset Model", 900}}));

    ASSERT_TRUE(FillAllModelsComboBox(&box, 1, -1, 0, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{"Manual Offset", 1},
                                       {"harbour", 57},
                                       {"VGF Vertical Offset Model", 900},
                                       {"tide", 1005},
                                       {"VGF Vertical Offset Model", 1900}}));

    ASSERT_TRUE(FillModelComboBoxByFileOption(&box, 42, -1, 0, true));
    EXPECT_EQ(EntriesOf(box), (Entries{{"Geoid Height - VGF Vertical Offset Model", 900},
                                       {"Height Level - VGF Vertical Offset Model", 1900}}));

    ASSERT_TRUE(FillNoLevelModelComboBox(&box, true));
    EXPECT_EQ(EntriesOf(box), (Entries{{"No Height Level Correction Applied", 1000}}));
    ASSERT_TRUE(FillNoGeoidModelComboBox(&box, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{"Horizontal Datum", 0}}));
    EXPECT_FALSE(FillGeoidModelComboBox(nullptr, 0, -1, 0, true));
}

TEST_F(ModelSelectionListsTest, EmptyListsHoldOnePlaceholder)
{
    ASSERT_TRUE(FillModelComboBoxByFileOption(&box, 99, -1, 0, true));
    EXPECT_EQ(EntriesOf(box), (Entries{{Resource(43011), -1}}));
    ASSERT_TRUE(FillModelComboBoxByFileOption(&box, 99, -1, 0, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{Resource(42718), -1}}));
}

TEST_F(ModelSelectionListsTest, PackedIdsWithALevelGroupEndWithTheLevelModels)
{
    ASSERT_TRUE(FillModelComboBoxes(&box, MakePackedId(2, 1105), MakePackedId(2, 1000), 0, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{"tide", 1005}, {"VGF Vertical Offset Model", 1900}}));
    ASSERT_TRUE(FillModelComboBoxes(&box, MakePackedId(2, 1000), MakePackedId(57, 1000), 0, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{"harbour", 57}, {"VGF Vertical Offset Model", 900}}));
}

TEST_F(ModelSelectionListsTest, FileListsNumberTheFilesOfEachExtensionInTurn)
{
    for (const char* name : {"b.vgfvom", "a.vgfvom", "c.gtx", "a.gtx", "d.gtx", "e.txt"})
        Put(25, "Models", name);
    const std::string folder = DataFolder(25) + "/Models";
    std::filesystem::create_directories(folder + "/sub.gtx");
    CStringArray extensions;
    extensions.Add("vgfvom");
    extensions.Add("gtx");
    const auto before = std::filesystem::current_path();

    ASSERT_TRUE(FillModelFileComboBox(&box, folder.c_str(), extensions, false));
    EXPECT_EQ(EntriesOf(box),
              (Entries{{"a.vgfvom", 1}, {"b.vgfvom", 2}, {"a.gtx", 3}, {"c.gtx", 4}, {"d.gtx", 5}}));
    ASSERT_TRUE(FillModelFileComboBox(&box, folder.c_str(), extensions, true));
    EXPECT_EQ(EntriesOf(box)[4], (std::pair<std::string, long long>{folder + "/d.gtx", 5}));
    EXPECT_EQ(std::filesystem::current_path(), before);

    CStringArray none;
    none.Add("las");
    none.Add("../Models/*");
    ASSERT_TRUE(FillModelFileComboBox(&box, folder.c_str(), none, true));
    EXPECT_EQ(EntriesOf(box), (Entries{{Resource(43010), -1}}));
    ASSERT_TRUE(FillModelFileComboBox(&box, folder.c_str(), none, false));
    EXPECT_EQ(EntriesOf(box), (Entries{{Resource(42756), -1}}));
}

TEST_F(ModelSelectionListsTest, LabelsNameTheModelFile)
{
    const struct
    {
        int id;
        const char* path;
        bool datumNames;
        const char* label;
    } cases[] = {
        {900, "C:\\Models\\harbour.vgfvom", true, "Geoid Height - harbour.vgfvom"},
        {900, "C:\\Models\\harbour.vgfvom", false, "harbour.vgfvom"},
        {900, "/models/quay.vgfvom", true, "Geoid Height - quay.vgfvom"},
        {900, "", true, "Geoid Height - VGF Vertical Offset Model"},
        {57, "", false, "harbour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetModelLabel(c.id, c.path, c.datumNames), c.label) << c.id << ' ' << c.path;
}

TEST_F(ModelSelectionListsTest, PackedIdsNameTheirLevelModelBeforeTheirGeoidModel)
{
    EXPECT_EQ(GetPackedModelName(MakePackedId(57, 1005), true), "Tide Level");
    EXPECT_EQ(GetPackedModelName(MakePackedId(57, 1000), false), "harbour");
    EXPECT_EQ(GetPackedModelName(0, true), Resource(42177).c_str());
}
} // namespace
