// The geoid model's survey-line import and write over our engine's projects: a generated three-line corridor
// imported from its source text, written as an engine project and loaded again answers the lines' heights;
// sources the import reads differently or not at all; writes that cannot save.
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "engine/geoid/EngineLineProjects.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kTextSource = 16384;
const double kCorridorY[] = {0.0, 20.0, 40.0};
const double kCorridorX[] = {0.0, 25.0, 50.0, 75.0, 100.0};

// Heights that lie on no plane, so that a height between the lines' points comes from the right triangle.
double CorridorHeight(int line, int station)
{
    return 5.0 + 0.01 * kCorridorX[station] - 0.02 * kCorridorY[line] + 0.3 * ((station * 7 + line * 3) % 4);
}

std::string Format(const char* format, double a, double b, double c, double d)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Easting, northing, height and chainage, a line after the other and each walked back from where the one
// before ended, under a header and with a blank line between the lines.
std::string CorridorText()
{
    std::string text = "East North Height KP\n";
    for (int line = 0; line < 3; ++line)
    {
        for (int n = 0; n < 5; ++n)
        {
            const int station = line == 1 ? 4 - n : n;
            text += Format("%.3f %.3f %.4f %.3f\n", kCorridorX[station], kCorridorY[line],
                           CorridorHeight(line, station), kCorridorX[station]);
        }
        text += "\n";
    }
    return text;
}

// Simrad rows, station by station across the lines numbered 2 to 4: two values, chainage, line number, two
// values, easting, northing, height.
std::string CorridorSimrad()
{
    std::string text;
    for (int station = 0; station < 5; ++station)
        for (int line = 0; line < 3; ++line)
            text += "7 0 " + Format("%.3f %.0f 0 0 ", kCorridorX[station], line + 2.0, 0, 0) +
                    Format("%.3f %.3f %.4f\n", kCorridorX[station], kCorridorY[line],
                           CorridorHeight(line, station), 0);
    return text;
}

class GeoidLineImport : public ::testing::Test
{
protected:
    GeoidLineImport() : m_previous(Vek::classicgeo::SetGeoidLineProjects(&m_projects))
    {
        VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    }
    ~GeoidLineImport() override { Vek::classicgeo::SetGeoidLineProjects(m_previous); }

    // A verbose line model of a catalogue entry whose source is the file with the text, read by the option.
    CGeoidModel& Source(const std::string& name, const std::string& text, int option)
    {
        m_model.Clear();
        m_model.ModelId = 5;
        m_model.CalcKind = 30;
        m_model.Verbose = 1;
        m_model.ModelPath = m_folder.Write(name, text).c_str();
        m_model.Info.DataOption = option;
        m_model.Info.DataType = kTextSource;
        return m_model;
    }

    // Every height on the corridor's lines: at their points and half way between them.
    static void ExpectLineHeights(CGeoidModel& model)
    {
        for (int line = 0; line < 3; ++line)
            for (int station = 0; station < 5; ++station)
            {
                const double y = kCorridorY[line], x = kCorridorX[station];
                EXPECT_NEAR(model.GetGeoidHeight(x, y, 0.0), CorridorHeight(line, station), 1e-9)
                    << x << " " << y;
                if (station == 4)
                    continue;
                const double mid = (x + kCorridorX[station + 1]) / 2;
                const double between =
                    (CorridorHeight(line, station) + CorridorHeight(line, station + 1)) / 2;
                EXPECT_NEAR(model.GetGeoidHeight(mid, y, 0.0), between, 1e-9) << mid << " " << y;
            }
    }

    Vek::TestSupport::TempFolder m_folder;
    CGeoidModel m_model;

private:
    const Vek::engine::EngineLineProjects m_projects;
    const Vek::classicgeo::GeoidLineProjects* m_previous;
};

TEST_F(GeoidLineImport, ACorridorSourceIsWrittenAsAProjectWhoseLinesGiveTheirHeights)
{
    const struct
    {
        const char* name;
        std::string text;
        int option;
        int sets;
        int lines;
    } sources[] = {
        {"corridor.txt", CorridorText(), 30, 1, 1},
        {"corridor.geoid", CorridorSimrad(), 33, 5, 3},
    };
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        CGeoidModel& model = Source(source.name, source.text, source.option);
        std::vector<int> ranges;
        std::vector<std::string> summaries;
        Vek::classicgeo::GridProgress progress;
        progress.report = [&](int, int rangeMax, int)
        {
            if (rangeMax >= 0)
                ranges.push_back(rangeMax);
        };
        progress.confirm = [&](const CString& text)
        {
            summaries.emplace_back(text.GetString());
            return true;
        };
        ASSERT_TRUE(model.ImportLineFile(&progress));
        // The header and blank lines are no points.
        char summary[160];
        std::snprintf(summary, sizeof summary,
                      "Number of points :     15 \n\nNumber of sets   : %6d \nNumber of lines  : %6d \n\n",
                      source.sets, source.lines);
        EXPECT_EQ(summaries, std::vector<std::string>{summary});
        // Sources above 100 bytes count their progress in bytes.
        EXPECT_EQ(ranges, (std::vector<int>{static_cast<int>(source.text.size())}));
        EXPECT_EQ(model.LineData->FileOption, source.option);

        const std::string project = m_folder / (std::string(source.name) + ".pro");
        ASSERT_TRUE(model.WriteModelData(project.c_str(), nullptr, -1, nullptr));
        EXPECT_EQ(model.LineData, nullptr) << "the written lines are loaded again before they answer";
        EXPECT_EQ(model.GetGeoidHeight(50.0, 20.0, 0.0), -999.0);
        EXPECT_GT(std::filesystem::file_size(project), 0u);

        CGeoidModel reloaded;
        reloaded.ModelId = 5;
        reloaded.CalcKind = 31;
        reloaded.ModelPath = project.c_str();
        ASSERT_TRUE(reloaded.LoadLineData(-1));
        EXPECT_EQ(reloaded.LineData->LineCount, source.lines);
        ExpectLineHeights(reloaded);
        EXPECT_EQ(reloaded.GetGeoidHeight(5000.0, 20.0, 0.0), -999.0);
        reloaded.Factor = 2.0;
        reloaded.Offset = 0.5;
        ASSERT_TRUE(reloaded.LoadLineData(-1));
        EXPECT_NEAR(reloaded.GetGeoidHeight(50.0, 20.0, 1.0), 0.5 + 2.0 * CorridorHeight(1, 2) - 1.0, 1e-9);
    }
}

// The layout comes from the extension whatever its case; another extension reads nothing; a saved project
// is read whole and answers at once; a cancelled summary fails the import but keeps what it read.
TEST_F(GeoidLineImport, TheSourceIsReadByItsExtension)
{
    {
        CGeoidModel& model = Source("corridor.geoid", CorridorSimrad(), 33);
        ASSERT_TRUE(model.ImportLineFile(nullptr));
        ASSERT_TRUE(model.WriteModelData((m_folder / "saved.pro").c_str(), nullptr, -1, nullptr));
    }
    const std::string saved = m_folder.Read("saved.pro");
    const struct
    {
        const char* name;
        std::string text;
        bool confirm;
        bool imported;
        std::string summary;
    } rows[] = {
        {"capitals.DAT", CorridorText(), true, true,
         "Number of points :     15 \n\nNumber of sets   :      1 \nNumber of lines  :      1 \n\n"},
        {"corridor.xyz", CorridorText(), true, false, "Number of values :      0 \n"},
        {"cancelled.txt", CorridorText(), false, false,
         "Number of points :     15 \n\nNumber of sets   :      1 \nNumber of lines  :      1 \n\n"},
        {"project.pro", saved, true, true,
         "Number of points :      0 \n\nNumber of sets   :      0 \n"
         "Number of lines  :      3 \n\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGeoidModel& model = Source(row.name, row.text, 30);
        std::vector<std::string> summaries;
        Vek::classicgeo::GridProgress progress;
        progress.confirm = [&](const CString& text)
        {
            summaries.emplace_back(text.GetString());
            return row.confirm;
        };
        EXPECT_EQ(model.ImportLineFile(&progress), row.imported);
        EXPECT_EQ(summaries, std::vector<std::string>{row.summary});
        ASSERT_NE(model.LineData, nullptr);
    }
    // The project read whole has its DTM: the model answers without writing it again.
    ExpectLineHeights(m_model);
}

// A project read whole, or loaded, already holds its lines and its boundary: written again it holds each
// of them once, and answers the same heights.
TEST_F(GeoidLineImport, AProjectReadWholeIsWrittenWithoutDoublingItsRecords)
{
    {
        CGeoidModel& model = Source("corridor.geoid", CorridorSimrad(), 33);
        ASSERT_TRUE(model.ImportLineFile(nullptr));
        ASSERT_TRUE(model.WriteModelData((m_folder / "saved.pro").c_str(), nullptr, -1, nullptr));
    }
    // The sets on the survey-line layer and on the point layer.
    const auto records = [](const std::string& path)
    {
        CGeoidLine project(path.c_str());
        EXPECT_TRUE(project.ReadProject(path.c_str(), false)) << path;
        return std::pair{project.CountLayerRecords(project.LineLayer),
                         project.CountLayerRecords(project.PointLayer)};
    };
    const std::string saved = m_folder / "saved.pro";
    // Three lines; five sections and the boundary.
    ASSERT_EQ(records(saved), std::pair(3, 6));

    const struct
    {
        const char* name;
        bool loaded;
    } rows[] = {{"whole.pro", false}, {"loaded.pro", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGeoidModel& model = Source(row.name, m_folder.Read("saved.pro"), 31);
        ASSERT_TRUE(row.loaded ? model.LoadLineData(-1) : model.ImportLineFile(nullptr));
        const std::string written = m_folder / (std::string("written-") + row.name);
        ASSERT_TRUE(model.WriteModelData(written.c_str(), nullptr, -1, nullptr));
        EXPECT_EQ(records(written), records(saved));

        CGeoidModel reloaded;
        reloaded.ModelId = 5;
        reloaded.CalcKind = 31;
        reloaded.ModelPath = written.c_str();
        ASSERT_TRUE(reloaded.LoadLineData(-1));
        EXPECT_EQ(reloaded.LineData->LineCount, 3);
        ExpectLineHeights(reloaded);
    }
}

// Sources of cross sections: an SZ line file gives the two outer lines, a river cross-section table the
// area of its profiles; both are written and loaded again, and their sections give their heights.
TEST_F(GeoidLineImport, CrossSectionSourcesGiveTheHeightsOfTheirSections)
{
    // The river table's reader keeps its settings in the registry.
    const Vek::TestSupport::TempHive hive;
    const double szHeights[] = {2.0, 2.6, 2.1, 3.4, 2.9};
    std::string sz = "SZ0001 CORRIDOR\n";
    for (int station = 0; station < 5; ++station)
    {
        const double x = kCorridorX[station];
        sz += Format("SZ2051 %.0f\nSZ2060 %.0f 0 %.0f %.0f\n", x * 100000, x * 100, x * 100, 4000);
        sz += Format("SZ2070 0 %.0f\n", szHeights[station] * 100, 0, 0, 0);
    }
    std::vector<std::array<double, 3>> szExpected;
    for (int station = 0; station < 5; ++station)
        for (const double y : {0.0, 20.0, 40.0})
            szExpected.push_back({kCorridorX[station], y, szHeights[station]});
    szExpected.push_back({12.5, 0.0, (szHeights[0] + szHeights[1]) / 2});
    szExpected.push_back({87.5, 40.0, (szHeights[3] + szHeights[4]) / 2});
    const std::string river = "Typ;Name;Rechtsw;Hochw;Hoehe;StromKm\r\n"
                              "2;P1;100,5;200;1;10,000\r\n4;P1;110,5;200;1;10,010\r\n"
                              "2;P2;100,5;250;3;10,050\r\n4;P2;110,5;250;3;10,060\r\n"
                              "2;P3;100,5;300;2;10,100\r\n4;P3;110,5;300;2;10,110\r\n";
    const struct
    {
        const char* name;
        std::string text;
        std::string summary;
        std::vector<std::array<double, 3>> heights;
    } sources[] = {
        {"corridor.sz", sz,
         "Number of points :     10 \n\nNumber of sets   :      5 \nNumber of lines  :      3 \n\n",
         szExpected},
        {"river.csv",
         river,
         "Number of cross lines decode: 3 \n",
         {{100.5, 200, 1},
          {110.5, 200, 1},
          {105.5, 250, 3},
          {100.5, 300, 2},
          {100.5, 225, 2},
          {110.5, 275, 2.5}}},
    };
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        CGeoidModel& model = Source(source.name, source.text, 30);
        std::vector<std::string> summaries;
        Vek::classicgeo::GridProgress progress;
        progress.confirm = [&](const CString& text)
        {
            summaries.emplace_back(text.GetString());
            return true;
        };
        ASSERT_TRUE(model.ImportLineFile(&progress));
        EXPECT_EQ(summaries, std::vector<std::string>{source.summary});
        const std::string project = m_folder / (std::string(source.name) + ".pro");
        ASSERT_TRUE(model.WriteModelData(project.c_str(), nullptr, -1, nullptr));

        CGeoidModel reloaded;
        reloaded.ModelId = 5;
        reloaded.CalcKind = 31;
        reloaded.ModelPath = project.c_str();
        ASSERT_TRUE(reloaded.LoadLineData(-1));
        EXPECT_EQ(reloaded.LineData->LineCount, 3);
        for (const auto& [x, y, height] : source.heights)
            EXPECT_NEAR(reloaded.GetGeoidHeight(x, y, 0.0), height, 1e-9) << x << " " << y;
    }
}

TEST_F(GeoidLineImport, ImportsAndWritesThatFailSayWhy)
{
    Vek::TestSupport::LogCapture capture;
    CGeoidModel& model = Source("written.txt", "", 30);
    model.ModelPath = (m_folder / "missing.txt").c_str();
    // An entry without its open flags gives all of them: the missing source is still not made.
    model.Info.DataType = -1;
    EXPECT_FALSE(model.ImportLineFile(nullptr));
    EXPECT_EQ(model.LineData, nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing.txt"));
    EXPECT_EQ(model.WriteLineData(0, 0, nullptr), 0) << "nothing to write";

    // A source without points, short enough to count its progress in lines.
    Source("header.txt", "East North Height\n\n", 30);
    std::vector<std::pair<int, int>> reports;
    Vek::classicgeo::GridProgress progress;
    progress.report = [&](int position, int rangeMax, int) { reports.emplace_back(position, rangeMax); };
    EXPECT_FALSE(model.ImportLineFile(&progress));
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{-1, 100}, {0, -1}, {1, -1}, {2, -1}, {100, -1}}));

    // Its empty project is not saved: an older file at the path is no success and stays as it was.
    const std::string older = m_folder.Write("older.pro", "older");
    EXPECT_FALSE(model.WriteModelData(older.c_str(), nullptr, -1, nullptr));
    EXPECT_EQ(model.LineData, nullptr);
    EXPECT_EQ(m_folder.Read("older.pro"), "older");

    capture.Stop();
    EXPECT_EQ(capture.Texts(VLog::Error),
              std::vector<std::string>{
                  std::string("Unable to open file: ") +
                  CGeoidModel::AbbreviatePath((m_folder / "missing.txt").c_str()).GetString()});
}

// A river table as other programs write it: at map-grid coordinates, with any line end, a byte-order mark,
// and a profile whose height is missing or not a number. The profiles that hold their heights make the model;
// a profile without a height is left out rather than read as one at height 0.
TEST_F(GeoidLineImport, RiverTablesWithOtherLineEndsAndMissingHeights)
{
    const Vek::TestSupport::TempHive hive;
    const auto table = [](const std::string& end, const std::string& thirdHeight)
    {
        return "Typ;Name;Rechtsw;Hochw;Hoehe;StromKm" + end + "2;P1;512300,25;5823400;1,5;10,000" + end +
               "4;P1;512310,25;5823400;1,5;10,010" + end + "2;P2;512300,25;5823450;3,25;10,050" + end +
               "4;P2;512310,25;5823450;3,25;10,060" + end + "2;P3;512300,25;5823500;" + thirdHeight +
               ";10,100" + end + "4;P3;512310,25;5823500;" + thirdHeight + ";10,110" + end;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const struct
    {
        const char* name;
        std::string text;
        int profiles;
    } sources[] = {
        {"lf", table("\n", "2"), 3},
        {"crlf", table("\r\n", "2"), 3},
        {"cr", table("\r", "2"), 3},
        {"bom", bom + table("\r\n", "2"), 3},
        {"bom-cr", bom + table("\r", "2"), 3},
        {"empty-height", table("\r\n", ""), 2},
        {"nan-height", table("\r\n", "nan"), 2},
        {"text-height", table("\r\n", "n/a"), 2},
    };
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        CGeoidModel& model = Source(std::string(source.name) + ".csv", source.text, 30);
        std::vector<std::string> summaries;
        Vek::classicgeo::GridProgress progress;
        progress.confirm = [&](const CString& text)
        {
            summaries.emplace_back(text.GetString());
            return true;
        };
        if (!model.ImportLineFile(&progress))
        {
            ADD_FAILURE() << "not imported";
            continue;
        }
        EXPECT_EQ(summaries, std::vector<std::string>{
                                 "Number of cross lines decode: " + std::to_string(source.profiles) + " \n"});
        const std::string project = m_folder / (std::string(source.name) + ".pro");
        if (!model.WriteModelData(project.c_str(), nullptr, -1, nullptr))
        {
            ADD_FAILURE() << "not written";
            continue;
        }

        CGeoidModel reloaded;
        reloaded.ModelId = 5;
        reloaded.CalcKind = 31;
        reloaded.ModelPath = project.c_str();
        if (!reloaded.LoadLineData(-1))
        {
            ADD_FAILURE() << "not loaded";
            continue;
        }
        EXPECT_NEAR(reloaded.GetGeoidHeight(512300.25, 5823400, 0.0), 1.5, 1e-9);
        EXPECT_NEAR(reloaded.GetGeoidHeight(512305.25, 5823425, 0.0), 2.375, 1e-9);
        EXPECT_NEAR(reloaded.GetGeoidHeight(512310.25, 5823450, 0.0), 3.25, 1e-9);
        if (source.profiles == 3)
        {
            EXPECT_NEAR(reloaded.GetGeoidHeight(512300.25, 5823500, 0.0), 2.0, 1e-9);
        }
    }
}
} // namespace
