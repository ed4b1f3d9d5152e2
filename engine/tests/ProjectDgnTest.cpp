// DGN exchange of the project object: an export that GDAL reads element for element and that opens as a
// project again, a drawing ogr2ogr made opened as a project, and files and drawings DGN cannot take refused
// with the cause named.
#include "engine/api/tm_layers.h"
#include "engine/api/tm_results.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Vek::TestSupport::TempFolder;

// GDAL's reading of a DGN file, one element a line.
std::vector<std::string> GdalElements(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(Vek::TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/dgn_ogr.py", {"read", path}));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The engine's account of the layer's records, one a line.
std::vector<std::string> LayerRecords(CTMProjectFile& project, const char* layer)
{
    CArray<int, int> records;
    project.SelectLayerRecords(layer, 4, records);
    std::vector<std::string> dumps;
    for (int i = 0; i < records.GetSize(); ++i)
        dumps.push_back(EngineTest::dump_record(project.m_hContext, records[i]));
    return dumps;
}

TEST(ProjectDgn, AnExportReadsInGdalWithTheSameElementsAndOpensAsAProjectAgain)
{
    TempFolder folder;
    const std::string path = folder / "Site.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    const int soundings = project.FindOrCreateLayer("SOUNDINGS");
    ASSERT_TRUE(
        project.NewPoint(500000.5, 6000000.25, -12.75, nullptr, nullptr, nullptr, 0.0, FALSE, soundings));
    // Stored to the nearest millimetre, not cut to the one below.
    ASSERT_TRUE(
        project.NewPoint(500010.0016, 6000020.4994, -13.5, nullptr, nullptr, nullptr, 0.0, FALSE, soundings));
    const double route[] = {500000.0, 6000000.0, 500100.5, 6000050.25, 500200.0, 6000000.0};
    const int line = project.NewPolylineN(route, 3, "Route A", project.FindOrCreateLayer("7"));
    sTMSegment first;
    ASSERT_TRUE(project.GetPlineSegment(line, first, 1));
    first.z1 = -4.5;
    ASSERT_TRUE(project.MovePlineSegment(line, first, 1));
    const int notes = project.FindOrCreateLayer("NOTES");
    ASSERT_TRUE(project.NewText(500050.0, 6000025.0, -2.0, "Wreck, 12.5 m", notes));
    int insert = 0;
    ASSERT_EQ(TM_NewBlockInsert(project.m_hContext, 0, "BUOY_RED", notes, 3, 0, 1, 500060.0, 6000030.0, 0.0,
                                2.0, 3.0, 1.0, std::numbers::pi / 2, &insert),
              TM_OK);
    // Longer than one DGN line string holds: written as a complex chain, read as one polyline again.
    std::vector<double> survey;
    std::string chain;
    for (int i = 0; i < 50; ++i)
    {
        survey.insert(survey.end(), {500300.0 + i, 6000000.0 + (i % 2) * 0.25});
        chain += (i ? ";" : "") + std::to_string(500300 + i) + ".000," +
                 (i % 2 ? "6000000.250" : "6000000.000") + ",0.000";
    }
    ASSERT_GT(project.NewPolylineN(survey.data(), 50, "Survey", project.FindOrCreateLayer("ROUTE")), 0);

    ScriptedNotifier notifier;
    const std::string exported = folder / "Export.dgn";
    ASSERT_TRUE(project.ExportDgn(exported.c_str(), "", "")) << project.m_strMessage.str();
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{
                  "Successfully exported to DGN File " + exported +
                  "\n1 block inserts not written: DGN as GDAL writes it has no form for them"});

    // SOUNDINGS takes level 1, the layer named 7 level 7, NOTES level 2 and ROUTE level 3. A DGN point is a
    // line of length zero; GDAL reads no text angle from a 3D file.
    const std::vector<std::string> elements = GdalElements(exported);
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[0], "3 1 3D LINESTRING 500000.500,6000000.250,-12.750;500000.500,6000000.250,-12.750");
    EXPECT_EQ(elements[1], "3 1 3D LINESTRING 500010.002,6000020.499,-13.500;500010.002,6000020.499,-13.500");
    EXPECT_EQ(elements[2], "4 7 3D LINESTRING 500000.000,6000000.000,-4.500;500100.500,6000050.250,-4.500;"
                           "500200.000,6000000.000,-4.500");
    EXPECT_EQ(elements[3], "17 2 3D POINT 500050.000,6000025.000,-2.000 / Wreck, 12.5 m 3.000 0");
    EXPECT_THAT(elements[4], StartsWith("12 3 3D MULTILINESTRING 500300.000,6000000.000,0.000;"));

    CTMProjectFile reopened(exported.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(reopened.m_nStatus, 0) << reopened.m_strMessage.str();
    EXPECT_EQ(reopened.GetProjectPath(FALSE), CString(folder / "Export.pro"));
    const std::vector<std::string> points = LayerRecords(reopened, "1");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_THAT(points[0], HasSubstr("xyz=500000.5,6000000.25,-12.75"));
    const std::vector<std::string> lines = LayerRecords(reopened, "7");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(",-4.5 cp=500000,6000000 cp=500100.5,6000050.25 cp=500200,6000000"));
    const std::vector<std::string> texts = LayerRecords(reopened, "2");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], HasSubstr("text='Wreck, 12.5 m'"));
    const std::vector<std::string> chains = LayerRecords(reopened, "3");
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_THAT(chains[0], HasSubstr("count=50"));

    // Exported again, the project gives the same elements.
    const std::string again = folder / "Again.dgn";
    ASSERT_TRUE(reopened.ExportDgn(again.c_str(), "", "")) << reopened.m_strMessage.str();
    EXPECT_EQ(GdalElements(again), elements);
    EXPECT_THAT(GdalElements(again)[4], HasSubstr(chain.substr(chain.size() - 60)));
}

// A drawing from GDAL itself: ogr2ogr converts features with their levels and a text into a 3D DGN file, and
// GDAL's API writes a flat one with a rotated text; each opens as a project beside it.
TEST(ProjectDgn, DrawingsGdalWroteOpenAsProjectsWithTheirLevelsAsLayers)
{
    TempFolder folder;
    const std::string features = folder.Write("features.geojson",
                                              R"({"type": "FeatureCollection", "features": [
  {"type": "Feature", "properties": {"Level": 3}, "geometry": {"type": "Point", "coordinates": [1000.125, 2000.5, -3.25]}},
  {"type": "Feature", "properties": {"Level": 9},
   "geometry": {"type": "LineString", "coordinates": [[1000, 2000, 5.5], [1020.5, 2000, 5.5], [1020.5, 2030.25, 5.5]]}},
  {"type": "Feature", "properties": {"Level": 9},
   "geometry": {"type": "Polygon", "coordinates": [[[0, 0, 1], [10, 0, 1], [10, 10, 1], [0, 0, 1]]]}},
  {"type": "Feature", "properties": {"Level": 4, "Text": "Jetty 4"},
   "geometry": {"type": "Point", "coordinates": [1010.25, 2010.75, 0]}}
]})");
    const std::string drawing = folder / "Harbour.DGN";
    Vek::TestSupport::run_program({"ogr2ogr", "-f", "DGN", "-dsco", "3D=YES", "-dsco", "ORIGIN=0,0,0",
                                   "-dsco", "SUB_UNITS_PER_MASTER_UNIT=1000", "-dsco", "UOR_PER_SUB_UNIT=1",
                                   drawing, features});

    CTMProjectFile project(drawing.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0) << project.m_strMessage.str();
    EXPECT_EQ(project.GetProjectPath(FALSE), CString(folder / "Harbour.pro"));
    const std::vector<std::string> points = LayerRecords(project, "3");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_THAT(points[0], HasSubstr("xyz=1000.125,2000.5,-3.25"));
    const std::vector<std::string> lines = LayerRecords(project, "9");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr(",5.5 cp=1000,2000 cp=1020.5,2000 cp=1020.5,2030.25"));
    EXPECT_THAT(lines[1], HasSubstr(",1 cp=0,0 cp=10,0 cp=10,10 cp=0,0")) << "the shape, closed";
    const std::vector<std::string> texts = LayerRecords(project, "4");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], HasSubstr("text='Jetty 4'"));

    const std::string flat = folder / "Flat.dgn";
    Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/dgn_ogr.py",
                                 {"write2d", flat});
    CTMProjectFile plan(flat.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(plan.m_nStatus, 0) << plan.m_strMessage.str();
    const std::vector<std::string> labels = LayerRecords(plan, "4");
    ASSERT_EQ(labels.size(), 1u);
    // Height 2.5 and 30 degrees in radians after the characters and the four numbers and the position.
    EXPECT_THAT(labels[0], HasSubstr("text='Jetty 4'"));
    EXPECT_THAT(labels[0], HasSubstr(" 1010.25 2010.75 0 2.5 0.52359877559829"));

    // A flat drawing is written flat, and its text keeps its angle.
    ScriptedNotifier notifier;
    const std::string again = folder / "FlatAgain.dgn";
    ASSERT_TRUE(plan.ExportDgn(again.c_str(), "", "")) << plan.m_strMessage.str();
    EXPECT_EQ(GdalElements(again),
              (std::vector<std::string>{
                  "3 3 2D LINESTRING 1000.125,2000.500,0.000;1000.125,2000.500,0.000",
                  "17 4 2D POINT 1010.250,2010.750,0.000 / Jetty 4 2.500 30",
                  "4 9 2D LINESTRING 1000.000,2000.000,0.000;1020.500,2000.000,0.000;1020.500,2030.250,0.000",
              }));
}

// What DGN cannot hold and files that are no DGN drawings: refused with the cause, nothing left behind, and
// an import leaves the project's records as they were.
TEST(ProjectDgn, FilesAndDrawingsItCannotTakeAreRefusedWithTheCause)
{
    TempFolder folder;
    const std::string path = folder / "held.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);

    struct Row
    {
        const char* label;
        std::string file;
    };
    const Row rows[] = {
        {"missing", folder / "missing.dgn"},
        {"empty", folder.Write("empty.dgn", "")},
        {"folder", (std::filesystem::create_directory(folder.path() / "folder.dgn"), folder / "folder.dgn")},
        {"text", folder.Write("text.dgn", "not a drawing\n")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(project.ImportDgn(row.file.c_str(), "", 1, 0, 1, 0));
        EXPECT_NE(project.m_nStatus, TM_OK);
        EXPECT_THAT(project.m_strMessage.str(), StartsWith("Could not read DGN file " + row.file));
    }
    // A DGN file's first bytes before garbage: GDAL finds no element in it, and nothing comes in.
    const std::string hostile = folder.Write("bytes.dgn", std::string("\x08\x09\xfe\x02\xff\xff\xff\xff", 8) +
                                                              std::string(1000, '\xff'));
    project.ImportDgn(hostile.c_str(), "", 1, 0, 1, 0);
    int layers = 0;
    ASSERT_EQ(TM_NumLayers(project.m_hContext, &layers), TM_OK);
    for (int i = 0; i < layers; ++i)
    {
        char name[17] = {};
        ASSERT_EQ(TM_GetLayerName(project.m_hContext, i, name), TM_OK);
        EXPECT_TRUE(LayerRecords(project, name).empty()) << name;
    }

    const int layer = project.FindOrCreateLayer("FAR");
    ASSERT_TRUE(project.NewPoint(0.0, 0.0, 0.0, nullptr, nullptr, nullptr, 0.0, FALSE, layer));
    ASSERT_TRUE(project.NewPoint(5.0e6, 0.0, 0.0, nullptr, nullptr, nullptr, 0.0, FALSE, layer));
    ScriptedNotifier notifier;
    const std::string far = folder / "far.dgn";
    EXPECT_FALSE(project.ExportDgn(far.c_str(), "", ""));
    EXPECT_EQ(
        notifier.messages,
        std::vector<std::string>{"Could not write DGN file " + far +
                                 "\n(Status 5)\nThe drawing spans more than DGN's 2147 km on either side of "
                                 "its centre at 1 mm resolution"});
    EXPECT_FALSE(std::filesystem::exists(far));

    notifier.messages.clear();
    const std::string nowhere = folder / "no/such/folder/out.dgn";
    EXPECT_FALSE(project.ExportDgn(nowhere.c_str(), "", ""));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_THAT(notifier.messages[0], StartsWith("Could not write DGN file " + nowhere + "\n(Status 5)\n"));

    // A file of that name outlives a failed export: the drawing is written beside it and renamed when whole.
    const std::string kept = folder.Write("kept.dgn", "the drawing before");
    EXPECT_FALSE(project.ExportDgn(kept.c_str(), "", ""));
    EXPECT_EQ(folder.Read("kept.dgn"), "the drawing before");

    // A folder of that name stays a folder, and no part of a drawing is left beside it.
    CTMProjectFile near((folder / "near.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(near.m_nStatus, 0);
    ASSERT_TRUE(
        near.NewPoint(1.0, 2.0, 3.0, nullptr, nullptr, nullptr, 0.0, FALSE, near.FindOrCreateLayer("NEAR")));
    const std::filesystem::path taken = folder.path() / "taken.dgn";
    std::filesystem::create_directory(taken);
    EXPECT_FALSE(near.ExportDgn(taken.c_str(), "", ""));
    EXPECT_EQ(near.m_nStatus, TM_ERR_FILE);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("taken.dgn."), std::string::npos) << entry.path();
}

// A project of one point on its own layer, whose export GDAL reads as one element at that place.
class PlanProject
{
public:
    PlanProject(const std::string& path, double x) : project(path.c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.NewPoint(x, 6000000.0, -5.0, nullptr, nullptr, nullptr, 0.0, FALSE,
                                     project.FindOrCreateLayer("PLAN")));
    }
    CTMProjectFile project;
};

// An export to a link writes the file the link points to; a link planted at a name the export might take
// for its work leads nowhere.
TEST(ProjectDgn, AnExportWritesThroughALinkAndNeverThroughAPlantedName)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    PlanProject plan(folder / "plan.pro", 500000.0);
    std::filesystem::create_directory(folder.path() / "real");
    const std::string real = folder.Write("real/plan.dgn", "the old drawing");
    const std::string link = folder / "plan.dgn";
    std::filesystem::create_symlink("real/plan.dgn", link);
    ASSERT_TRUE(plan.project.ExportDgn(link.c_str(), "", "")) << plan.project.m_strMessage.str();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_THAT(GdalElements(real), ::testing::ElementsAre(HasSubstr("500000.000,6000000.000,-5.000")));

    const std::string victim = folder.Write("victim.txt", "keep me");
    const std::string target = folder / "plan2.dgn";
    std::vector<std::string> planted{target + ".part", target + ".~tmp" + std::to_string(::getpid())};
    for (int i = 0; i < 10; ++i)
        planted.push_back(planted[1] + "." + std::to_string(i));
    for (const std::string& name : planted)
        std::filesystem::create_symlink(victim, name);
    ASSERT_TRUE(plan.project.ExportDgn(target.c_str(), "", "")) << plan.project.m_strMessage.str();
    EXPECT_EQ(folder.Read("victim.txt"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_THAT(GdalElements(target), ::testing::ElementsAre(HasSubstr("500000.000,6000000.000,-5.000")));
}

// Processes that export different projects to one name at once: whichever ends last, the file is one whole
// drawing of those that reported success.
TEST(ProjectDgn, ConcurrentExportsToOneNameLeaveOneWholeDrawing)
{
    TempFolder folder;
    const std::string shared = folder / "shared.dgn";
    constexpr int kWriters = 4;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                ScriptedNotifier notifier;
                PlanProject plan(folder / ("p" + std::to_string(w) + ".pro"), 500000.0 + 100.0 * w);
                const std::string own = folder / ("own" + std::to_string(w) + ".dgn");
                bool ok = plan.project.ExportDgn(own.c_str(), "", "");
                for (int i = 0; ok && i < 5; ++i)
                    ok = plan.project.ExportDgn(shared.c_str(), "", "");
                ::_exit(ok ? 0 : 1);
            }
            writers.push_back(child);
        }
        for (const pid_t child : writers)
        {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every export reports success";
        }
        const std::vector<std::string> elements = GdalElements(shared);
        int same = 0;
        for (int w = 0; w < kWriters; ++w)
            same += elements == GdalElements(folder / ("own" + std::to_string(w) + ".dgn"));
        EXPECT_EQ(same, 1) << "the shared file is one writer's drawing, whole";
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".~tmp"), std::string::npos) << entry.path();
}

// A DGN file cut anywhere before its end is refused with where it ends, and nothing of it comes in.
TEST(ProjectDgn, ADgnFileCutShortIsRefusedWithWhereItEnds)
{
    TempFolder folder;
    ScriptedNotifier notifier;
    PlanProject plan(folder / "plan.pro", 500000.0);
    for (int i = 0; i < 30; ++i)
        ASSERT_GT(plan.project.NewPolylineN(
                      std::vector<double>{500000.0 + i, 6000000.0, 500010.0 + i, 6000005.0}.data(), 2,
                      nullptr, plan.project.FindOrCreateLayer("PLAN")),
                  0);
    const std::string whole = folder / "whole.dgn";
    ASSERT_TRUE(plan.project.ExportDgn(whole.c_str(), "", "")) << plan.project.m_strMessage.str();
    const std::string bytes = folder.Read("whole.dgn");
    ASSERT_EQ(GdalElements(whole).size(), 31u);

    CTMProjectFile reader((folder / "reader.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_TRUE(reader.ImportDgn(whole.c_str(), "", 1, 0, 1, 0)) << reader.m_strMessage.str();
    // Every cut from the end of the design file's first element on: GDAL reads most of them quietly.
    int early = 0;
    for (std::size_t size = 1536; size < bytes.size(); size += (size + 2 >= bytes.size() ? 1 : 41))
    {
        SCOPED_TRACE(size);
        const std::string cut = folder.Write("cut.dgn", bytes.substr(0, size));
        CTMProjectFile project((folder / ("cut" + std::to_string(size) + ".pro")).c_str(), FALSE, FALSE,
                               FALSE);
        EXPECT_FALSE(project.ImportDgn(cut.c_str(), "", 1, 0, 1, 0));
        EXPECT_NE(project.m_nStatus, TM_OK);
        EXPECT_THAT(project.m_strMessage.str(), StartsWith("Could not read DGN file " + cut));
        early += project.m_strMessage.str().find("ends early") != std::string::npos;
        int count = 0;
        ASSERT_EQ(TM_GetObjectCount(project.m_hContext, &count), TM_OK);
        EXPECT_EQ(count, 0);
    }
    EXPECT_GT(early, 10);
}

// Without the DGN module beside the program, opening a DGN file says which module could not be loaded and
// why: the test program runs again from a folder that holds no module.
TEST(ProjectDgn, OpeningADgnWithoutTheModuleNamesTheModule)
{
    if (const char* drawing = std::getenv("VEK_TEST_OPEN_DGN"))
    {
        ScriptedNotifier notifier;
        CTMProjectFile project(drawing, FALSE, TRUE, FALSE);
        for (const std::string& message : notifier.messages)
            std::printf("MESSAGE %s\nEND\n", message.c_str());
        return;
    }
    TempFolder folder;
    const std::filesystem::path program = folder.path() / "alone";
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::error_code error;
    std::filesystem::create_hard_link(self, program, error);
    if (error)
        std::filesystem::copy_file(self, program);
    const std::string drawing = folder.Write("plan.dgn", "");
    const std::string output = Vek::TestSupport::run_program(
        {"env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "-u", "GTEST_SHARD_STATUS_FILE", "-u",
         "GTEST_OUTPUT", "VEK_TEST_OPEN_DGN=" + drawing, program.string(),
         "--gtest_filter=ProjectDgn.OpeningADgnWithoutTheModuleNamesTheModule"});
    EXPECT_THAT(output, HasSubstr("MESSAGE Could not open project file "));
    EXPECT_THAT(output, HasSubstr("DGN files cannot be exchanged: the DGN module " + folder.path().string() +
                                  "/libvek_dgn.so could not be loaded"));
}

} // namespace
