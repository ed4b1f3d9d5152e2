// Working grid files, the text listing and the Surfer file of a model library.
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/ModelLibrary.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double kNo = -999.0;

class WorkingGridFiles : public ::testing::Test
{
protected:
    // A 9 x 6 grid in memory, latitudes 50 to 54 by 0.5, longitudes 5 to 10 by 1, imported rows from
    // the south (node order 1); node (r, c) holds 10 r + c.
    WorkingGridFiles()
    {
        model.ModelId = 2;
        model.CalcKind = 10;
        model.GridData = new CGeoidGrid("memory");
        CGeoidGrid& grid = *model.GridData;
        grid.FileOption = 10;
        grid.NodeOrder = 1;
        // Minimum, maximum and step of latitude, then of longitude. The counts passed with the
        // values follow from them: (54 - 50) / 0.5 + 1 = 9 rows and (10 - 5) / 1 + 1 = 6 columns.
        const double limits[6] = {50, 54, 0.5, 5, 10, 1};
        std::vector<float> values;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 6; ++c)
                values.push_back(static_cast<float>(10 * r + c));
        grid.SetValues(limits, values.data(), 9, 6);
    }

    bool Load(CGeoidModel& loaded, const std::string& path, int option)
    {
        loaded.ModelId = 2;
        loaded.CalcKind = 10;
        loaded.ModelPath = path.c_str();
        return loaded.LoadGridData(option);
    }

    Vek::TestSupport::TempFolder folder;
    CGeoidModel model;
};

TEST_F(WorkingGridFiles, PartsOfTheGridAreWrittenOnlyInsideIt)
{
    const std::string part = folder / "part.wrk";
    model.ModelPath = part.c_str();
    // A step of 0 takes over the grid's spacing. Latitudes 51 to 52 and longitudes 6 to 8 give 3 x
    // 3 nodes, hence 24 header bytes and 36 bytes of floats, 60 in all.
    const double inside[6] = {51, 52, 0, 6, 8, 0};
    ASSERT_EQ(model.WriteGridData(inside, 10, nullptr), 24 + 4 * 3 * 3);
    CGeoidModel loaded;
    ASSERT_TRUE(Load(loaded, part, 10));
    const CGeoidGrid& grid = *loaded.GridData;
    EXPECT_DOUBLE_EQ(grid.Step1, 0.5) << "the grid's own spacing";
    EXPECT_EQ(grid.Rows, 3);
    EXPECT_EQ(grid.Columns, 3);
    // Latitude 51 and longitude 6 are row 2 and column 1 of the source grid, so the height must be
    // 21; the opposite corner is row 4, column 3, so 43.
    EXPECT_DOUBLE_EQ(loaded.GetGeoidHeight(51, 6, 0), 10 * 2 + 1);
    EXPECT_DOUBLE_EQ(loaded.GetGeoidHeight(52, 8, 0), 10 * 4 + 3);
    loaded.CloseModel(1);

    // Half a degree past the northern limit of 54. The earlier 60 bytes are replaced by a bare
    // header, so a return of 0 does not mean that the file was left alone.
    const double beyond[6] = {51, 54.5, 0, 6, 8, 0};
    EXPECT_EQ(model.WriteGridData(beyond, 10, nullptr), 0);
    EXPECT_EQ(std::filesystem::file_size(part), 24u) << "the header only";
}

TEST_F(WorkingGridFiles, ShortAndUnreadWorkingFiles)
{
    const std::string whole = folder / "whole.wrk";
    model.ModelPath = whole.c_str();
    ASSERT_EQ(model.WriteGridData(nullptr, 10, nullptr), 240);

    // Shorter than the 24 bytes of the header: option 10 refuses it, while option 11 loads it with
    // no nodes, so a successful load alone does not promise heights.
    std::filesystem::resize_file(whole, 20);
    CGeoidModel shortFile;
    EXPECT_FALSE(Load(shortFile, whole, 10));
    EXPECT_EQ(shortFile.GridData, nullptr);

    CGeoidModel other;
    ASSERT_TRUE(Load(other, whole, 11)) << "a layout that holds no limits of its own";
    EXPECT_EQ(other.GridData->NodeCount, 0);
}

TEST_F(WorkingGridFiles, TheTextListingHasTheLimitsThenEveryNode)
{
    const std::string path = folder / "grid";
    model.ModelPath = path.c_str();
    model.GridData->Values[7] = 1.5f;
    model.GridData->Values[8] = static_cast<float>(kNo);
    // The count returned covers the nodes only; with the six limits before them the listing has 60
    // lines. Numbering starts again at 1 after the limits, so the node at index 7 is listed as
    // number 8.
    ASSERT_EQ(model.WriteGridText(nullptr), 54);
    std::ifstream listing(path + ".txt");
    std::vector<std::string> lines;
    // Text files end their lines as the suite's files always have, with a carriage return.
    for (std::string line; std::getline(listing, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0], "000000000001    50.000000000000");
    EXPECT_EQ(lines[5], "000000000006     1.000000000000");
    EXPECT_EQ(lines[6 + 7], "000000000008     1.500000");
    EXPECT_EQ(lines[6 + 8], "000000000009  -999.000000");
}

class DllSurferFile : public WorkingGridFiles
{
protected:
    // The switch lies outside the fixture, so the destructor turns it off again for the tests that
    // follow.
    DllSurferFile() { Vek::classicgeo::EnableModelLibraries(true); }
    ~DllSurferFile() override { Vek::classicgeo::EnableModelLibraries(false); }
};

TEST_F(DllSurferFile, TheLibrarysHeightsAreSampledIntoASurferGrid)
{
    model.DllData = new CGeoidDLL("TestGeoidModel.so", "TestGeoidHeight");
    ASSERT_TRUE(model.DllData->Open(nullptr, 0));
    CGeoidDLL& dll = *model.DllData;
    dll.FileOption = 1;
    dll.Min1 = 51;
    dll.Max1 = 52;
    dll.Step1 = 0.5;
    dll.Min2 = 5;
    dll.Max2 = 8;
    dll.Step2 = 1;
    const std::string path = folder / "library.grd";
    model.ModelPath = path.c_str();
    // Latitudes 51 to 52 by 0.5 and longitudes 5 to 8 by 1 give 3 x 4 nodes: 48 bytes of floats
    // after Surfer's 56-byte header make 104.
    ASSERT_EQ(model.WriteDllData(0, 19, nullptr), 104);
    EXPECT_EQ(std::filesystem::file_size(path), 104u);

    CGeoidModel loaded;
    ASSERT_TRUE(Load(loaded, path, 19));
    EXPECT_EQ(loaded.GridData->Rows, 3);
    EXPECT_EQ(loaded.GridData->Columns, 4);
    EXPECT_DOUBLE_EQ(loaded.GetGeoidHeight(51.5, 7, 0), 10 + 1.5 + 2 * 2);

    // Gives 40001 columns at a step of 1, above 32767, the largest signed 16-bit count.
    dll.Max2 = 5 + 40000;
    EXPECT_EQ(model.WriteDllData(0, 19, nullptr), 0) << "more columns than the layout's 16 bits hold";
}
} // namespace
