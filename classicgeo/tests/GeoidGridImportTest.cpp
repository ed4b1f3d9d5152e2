// Import of the text layouts of grid geoid models, with the questions and progress the import reports.
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/log/VLog.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Given to the model as its mask, and expected back from nodes that no record fills.
constexpr double kImportNoValue = -999.0;
constexpr int kImportText = 16384;

// The logger's lines, with the logger writing to its signal alone while it lives.
class LogLines
{
public:
    // The capture member is built before this body runs, so it exists by the time the logger is
    // configured.
    LogLines() { VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false); }
    ~LogLines() { VLog::Stop(); }
    std::vector<std::string> Lines() const { return m_capture.Texts(); }

private:
    // Destroyed after the destructor body has stopped the logger, so the capture outlives the
    // logging.
    Vek::TestSupport::LogCapture m_capture;
};

// Each test gets a fresh folder and model. Source prepares the model, the test calls
// ImportGridFile, and At reads the nodes that came out.
class GeoidGridImport : public ::testing::Test
{
protected:
    // A model whose entry names the layout of a source file written with the given text.
    CGeoidModel& Source(const std::string& name, const std::string& text, int option, int unit = 0)
    {
        // The model is not cleared here, so a second call in one test starts from whatever the
        // previous import left behind.
        model.ModelPath = folder.Write(name, text).c_str();
        model.Info.DataOption = option;
        model.Info.DataType = kImportText;
        model.Info.DataUnit = unit;
        model.Info.DataField = 3;
        model.Info.Mask = kImportNoValue;
        return model;
    }
    // Reads a single node without interpolating. GridData must exist, so call it after an import
    // that succeeded.
    double At(double a, double b) { return model.GridData->GetNodeValue(model.GridData->NodeIndexAt(a, b)); }

    // Declared before the model so that the model, destroyed first, is gone before the folder its
    // files lie in.
    Vek::TestSupport::TempFolder folder;
    CGeoidModel model;
};

TEST_F(GeoidGridImport, LayoutsOfLimitsAndValues)
{
    struct Case
    {
        // Its first four characters also name the source file.
        const char* what;
        int option;
        int unit;
        std::string text;
        // Minimum, maximum and step of the first axis, then the same of the second.
        double limits[6];
        // Three nodes: first coordinate, second coordinate, value.
        double nodes[3][3];
    };
    // The first two cases describe the same grid: 180000 / 3600 = 50 and 1800 / 3600 = 0.5, and
    // their values run from the north-west, so the fourth one belongs to (50.5, 6). Point lists
    // have no limits line; limits come from the points. In the longitude-first list 120.5 cannot
    // be a latitude. The IGN header puts longitudes before latitudes, and each 9 there is a
    // precision to be skipped.
    const Case cases[] = {
        {"lldlld",
         10,
         0,
         "50 51 0.5 5 6 1\n1 2\n3 4\n5 6\n",
         {50, 51, 0.5, 5, 6, 1},
         {{51, 5, 1}, {50.5, 6, 4}, {50, 5, 5}}},
        {"lllldd in arc-seconds",
         11,
         1,
         "180000 183600 18000 21600 1800 3600\n1 2 3 4 5 6",
         {50, 51, 0.5, 5, 6, 1},
         {{51, 5, 1}, {50.5, 6, 4}, {50, 5, 5}}},
        {"llh latitude first, comma-separated",
         14,
         0,
         "4.5, 52.1, 7\n4.5, 53.1, 8\n5.5, 52.1, 9\n5.5, 53.1, 10\n",
         {4.5, 5.5, 1, 52.1, 53.1, 1},
         {{4.5, 52.1, 7}, {5.5, 52.1, 9}, {5.5, 53.1, 10}}},
        {"llh longitude first",
         14,
         0,
         "120.5 -10 7\n121.5 -10 8\n120.5 -9 9\n121.5 -9 10\n",
         {-10, -9, 1, 120.5, 121.5, 1},
         {{-10, 120.5, 7}, {-10, 121.5, 8}, {-9, 121.5, 10}}},
        {"enh",
         22,
         0,
         "1000 2000 1.5\n1010 2000 2.5\n1000 2010 3.5\n1010 2010 4.5\n",
         {1000, 1010, 10, 2000, 2010, 10},
         {{1000, 2000, 1.5}, {1010, 2000, 2.5}, {1010, 2010, 4.5}}},
        {"AUSGeoid",
         15,
         0,
         "header line that is no record\n"
         "GEO    12.500 S10 30 0.000 E130  0 0.000              \n"
         "GEO    13.500 S10 30 0.000 E130 15 0.000              \n"
         "GEO    14.500 S10  0 0.000 E130  0 0.000              \n"
         "GEO    15.500 S10  0 0.000 E130 15 0.000              \n",
         {-10.5, -10, 0.5, 130, 130.25, 0.25},
         {{-10.5, 130, 12.5}, {-10.5, 130.25, 13.5}, {-10, 130.25, 15.5}}},
        {"IGN, values beside their precisions",
         18,
         0,
         "5 6 50 51 1 0.5 2 0 1 1 0.25\n1 9 2 9\n3 9 4 9\n5 9 6 9\n",
         {50, 51, 0.5, 5, 6, 1},
         {{51, 5, 1}, {50.5, 6, 4}, {50, 5, 5}}},
        {"OSGM02",
         24,
         0,
         "OSGM02 heights\n1,0,0,45.5,1\n2,1000,0,46.5,1\n3,0,1000,47.5,1\n4,1000,1000,48.5,1\n",
         {0, 1000, 1000, 0, 1000, 1000},
         {{0, 0, 45.5}, {1000, 0, 46.5}, {1000, 1000, 48.5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the grid of the case before, so its limits and nodes cannot satisfy this one.
        model.Clear();
        // The extension tells nothing about the layout; the option alone selects it. A shorter
        // name such as enh is taken whole.
        Source(std::string(c.what).substr(0, 4) + ".src", c.text, c.option, c.unit);
        ASSERT_TRUE(model.ImportGridFile(nullptr));
        const CGeoidGrid& grid = *model.GridData;
        const double limits[6] = {grid.Min1, grid.Max1, grid.Step1, grid.Min2, grid.Max2, grid.Step2};
        // A tolerance is needed because some limits are computed, from arc-seconds or from the
        // distances between points.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(limits[i], c.limits[i], 1e-6) << i;
        for (const auto& node : c.nodes)
            EXPECT_NEAR(At(node[0], node[1]), node[2], 1e-5) << node[0] << " " << node[1];
    }
}

// The limits are read across line ends until six are found, and the rest of that line is dropped.
// If 77 were taken as a value, it would land on the north-west node and push all the others on by
// one.
TEST_F(GeoidGridImport, SixLimitsOverTwoLinesLoseTheSeventhNumber)
{
    std::string values;
    // (54 - 50) / 0.5 + 1 = 9 rows of (10 - 5) / 1 + 1 = 6 columns need 54 values; each is its own
    // position in the file.
    for (int i = 0; i < 54; ++i)
        values += std::to_string(i) + (i % 6 == 5 ? "\n" : " ");
    Source("split.lllldd", "50 54 5\n10 0.5 1 77\n" + values, 11);
    ASSERT_TRUE(model.ImportGridFile(nullptr));
    const CGeoidGrid& grid = *model.GridData;
    EXPECT_EQ(grid.Rows, 9);
    EXPECT_EQ(grid.Columns, 6);
    EXPECT_DOUBLE_EQ(At(54, 5), 0) << "the first value is the north-west node";
    // One row further south is six values on, and the south-east corner holds the last value, 53.
    EXPECT_DOUBLE_EQ(At(53.5, 5), 6);
    EXPECT_DOUBLE_EQ(At(50, 10), 53);
}

TEST_F(GeoidGridImport, StepsOfAScannedListTakeTheirMeanWithinTenPercent)
{
    std::string text;
    // The gaps are 10 and 10.4 in turn. Each easting comes with two northings so that the second
    // axis has a step as well.
    for (double e : {0.0, 10.0, 20.4, 30.4, 40.8, 50.8})
        text += std::to_string(e) + " 0 1\n" + std::to_string(e) + " 10 1\n";
    Source("steps.enh", text, 22);
    ASSERT_TRUE(model.ImportGridFile(nullptr));
    // 10.2 is the middle of the two gap sizes that occur; the whole span over its five gaps would
    // give 10.16, outside the tolerance.
    EXPECT_NEAR(model.GridData->Step1, 10.2, 0.01);

    // The first coordinate jumps from 20 to 40. The last line alone has another second coordinate,
    // which gives that axis its extent.
    Source("gap.enh", "0 0 1\n10 0 1\n20 0 1\n40 0 1\n50 0 1\n50 10 1\n", 22);
    ASSERT_TRUE(model.ImportGridFile(nullptr));
    EXPECT_DOUBLE_EQ(model.GridData->Step1, 10) << "a gap of twice the step is no step";
    // 50 / 10 + 1 = 6 rows, so the grid has a row at 30 although no point lies there.
    EXPECT_EQ(model.GridData->Rows, 6);
    EXPECT_DOUBLE_EQ(At(30, 0), kImportNoValue) << "the node in the gap has no value";
}

TEST_F(GeoidGridImport, ShiftRecordsAreWrittenBesideTheSourceWithMissingNodesMarked)
{
    // After the number and the two coordinates come the east shift, the north shift, the height
    // and a flag. The corner (1000, 1000) has no record.
    Source("ostn.txt",
           "OSTN02 header\n1,0,0,100.5,-80.25,45.5,1\n2,1000,0,101.5,-81.25,46.5,1\n"
           "3,0,1000,102.5,-82.25,47.5,1\n",
           23);
    ASSERT_TRUE(model.ImportGridFile(nullptr));
    // The model itself keeps the heights; the shifts go to the two files checked below.
    EXPECT_DOUBLE_EQ(At(0, 1000), 47.5);
    EXPECT_DOUBLE_EQ(At(1000, 1000), kImportNoValue);
    // 24 bytes of header and four 4-byte nodes: the missing corner takes up its place too.
    for (const char* name : {"OSTNyyE.BIN", "OSTNyyN.BIN"})
        ASSERT_EQ(std::filesystem::file_size(folder / name), 24u + 4 * 4) << name;
    // A separate model reads the file back, so the check covers the written bytes and not what the
    // import held in memory.
    CGeoidModel east;
    east.ModelPath = (folder / "OSTNyyE.BIN").c_str();
    ASSERT_TRUE(east.LoadGridData(20));
    const CGeoidGrid& shifts = *east.GridData;
    EXPECT_DOUBLE_EQ(east.GridData->GetNodeValue(shifts.NodeIndexAt(1000, 0)), 101.5);
    EXPECT_DOUBLE_EQ(east.GridData->GetNodeValue(shifts.NodeIndexAt(0, 1000)), 102.5);
    EXPECT_DOUBLE_EQ(east.GridData->GetNodeValue(shifts.NodeIndexAt(1000, 1000)), kImportNoValue)
        << "no record: missing, not undefined";
}

TEST_F(GeoidGridImport, AShiftWrittenAsNanIsMissing)
{
    // Just the east shift of the second record is nan; its height and north shift are ordinary
    // numbers.
    Source("ostn.txt",
           "OSTN02 header\n1,0,0,100.5,-80.25,45.5,1\n2,1000,0,nan,-81.25,46.5,1\n"
           "3,0,1000,102.5,-82.25,47.5,1\n4,1000,1000,103.5,-83.25,48.5,1\n",
           23);
    ASSERT_TRUE(model.ImportGridFile(nullptr));
    // The working file holds its own no-value there, for every reader of it.
    std::ifstream file(folder / "OSTNyyE.BIN", std::ios::binary);
    // Skips the header; the nodes follow it directly.
    file.seekg(24);
    std::vector<float> nodes(4);
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(nodes.data()), 16));
    // Sorting frees the check from the storage order. A nan left in the file would fail the
    // comparison below, as it equals nothing.
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes, (std::vector<float>{-999.0f, 100.5f, 102.5f, 103.5f}));
}

TEST_F(GeoidGridImport, ASummaryIsAskedAndCancelFails)
{
    std::string text = "50 54 5 10 0.5 1\n";
    for (int node = 0; node < 54; ++node)
        text += "0 ";
    Source("grid.lllldd", text, 11);
    // Verbose makes the import show its summary through confirm; the answer false cancels it.
    model.Verbose = 1;
    std::vector<std::string> asked;
    Vek::classicgeo::GridProgress progress;
    progress.confirm = [&](const CString& text)
    {
        asked.emplace_back(text.GetString());
        return false;
    };
    EXPECT_FALSE(model.ImportGridFile(&progress));
    ASSERT_EQ(asked.size(), 1u);
    // The whole text is compared, padding and trailing blanks included, so a change of a format
    // width shows up here. The 54 values are 9 rows of 6.
    EXPECT_EQ(asked[0], "Minimum latitude  :    50.000000 \nMaximum latitude  :    54.000000 \n"
                        "Spacing latitude  :     0.500000 \nMinimum longitude :     5.000000 \n"
                        "Maximum longitude :    10.000000 \nSpacing longitude :     1.000000 \n"
                        "\nNumber of values  :           54   \n\n[north-west to south-east]  \n");
    // After a cancel the grid object still exists, but its file is closed.
    EXPECT_FALSE(model.GridData->IsOpen());

    std::vector<std::pair<int, int>> reports;
    // The same model is imported again without a Clear, so a cancel must leave it fit for another
    // try.
    progress.confirm = [](const CString&) { return true; };
    progress.report = [&](int position, int rangeMax, int) { reports.emplace_back(position, rangeMax); };
    EXPECT_TRUE(model.ImportGridFile(&progress));
    ASSERT_FALSE(reports.empty());
    // The first report has position -1, before any position in the range up to 100.
    EXPECT_EQ(reports.front(), std::make_pair(-1, 100));
}

TEST_F(GeoidGridImport, FailuresWithoutNodesOrWithAnUnsupportedLayout)
{
    LogLines log;
    // Equal latitudes with a step of 0 give no rows, so there is nothing to allocate.
    Source("none.lllldd", "50 50 5 10 0 1\n", 11);
    EXPECT_FALSE(model.ImportGridFile(nullptr)) << "limits without nodes";
    Source("grid.nvt2", "1 2 3", 27);
    EXPECT_FALSE(model.ImportGridFile(nullptr));
    // The layout option is still the unsupported one from above, yet the log checked below holds a
    // single line.
    model.ModelPath = (folder / "missing.txt").c_str();
    EXPECT_FALSE(model.ImportGridFile(nullptr)) << "no file";
    // Unlike after a cancelled import, no grid object is left.
    EXPECT_EQ(model.GridData, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << "only the layout error is logged when not verbose";
    EXPECT_NE(log.Lines()[0].find("Grid file format not yet supported"), std::string::npos);
}

// Six limits that promise 25 million nodes from a file of a few bytes are refused before the nodes are
// allocated; limits the file can fill are taken.
TEST_F(GeoidGridImport, LimitsPromisingMoreNodesThanTheFileHoldsAreRefused)
{
    // The first limits promise 50 / 0.01 + 1 = 5001 lines each way, 25010001 nodes, against three
    // values. The second ones need 2 * 2 = 4 nodes and the text has exactly four.
    const struct
    {
        const char* text;
        bool imported;
    } cases[] = {
        {"0 50 0.01 0 50 0.01\n1 2 3\n", false},
        {"50 51 1 5 6 1\n1 2 3 4\n", true},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so that the count of lines starts from zero.
        LogLines log;
        Source("limits.lldlld", c.text, 10);
        EXPECT_EQ(model.ImportGridFile(nullptr), c.imported) << c.text;
        if (!c.imported)
        {
            ASSERT_EQ(log.Lines().size(), 1u) << c.text;
            EXPECT_NE(log.Lines()[0].find("Number of grid lines invalid"), std::string::npos);
        }
    }
}

TEST_F(GeoidGridImport, ALineWithoutAPointIsAskedAboutOrEndsTheImport)
{
    // The third line has two numbers instead of three. The corner it names comes again on the last
    // line with the value 4.
    const std::string text = "50 5 1\n50 6 2\n51 6\n51 5 3\n51 6 4\n";
    Source("points.llh", text, 14);
    std::vector<std::string> asked;
    Vek::classicgeo::GridProgress progress;
    progress.confirm = [&](const CString& question)
    {
        asked.emplace_back(question.GetString());
        // Agreeing skips the bad line and lets the import go on.
        return true;
    };
    ASSERT_TRUE(model.ImportGridFile(&progress));
    ASSERT_EQ(asked.size(), 1u);
    // The position given is that of the last complete point, on the second line, not that of the
    // line in error.
    EXPECT_EQ(asked[0],
              "Geoid height data error at\n( 50.000000 ; 6.000000 ).\nPlease fix the geoid data file.");
    EXPECT_DOUBLE_EQ(At(51, 6), 4);

    // Created after the first import, so it holds the lines of the second one alone.
    LogLines log;
    EXPECT_FALSE(model.ImportGridFile(nullptr)) << "nobody to ask";
    ASSERT_EQ(log.Lines().size(), 1u);
    // With nobody to ask, the question itself becomes the log line.
    EXPECT_EQ(log.Lines()[0], asked[0]);
}
} // namespace
