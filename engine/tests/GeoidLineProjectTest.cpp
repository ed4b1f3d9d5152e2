// Survey-line geoid data over our engine's projects: a corridor of three lines written into a working
// project, triangulated, saved and read again gives the lines' heights; projects read with two lines, with
// the point layer alone, and projects that cannot serve; the geoid model answering heights from its lines.
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "engine/geoid/EngineLineProjects.h"
#include "engine/project/CTMProjectFile.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Vek::classicgeo::LinePoint;

// Heights on the plane 5 + 0.01 x - 0.02 y.
double CorridorPlane(double x, double y)
{
    // Being linear in x and y, the plane is reproduced by linear interpolation over triangles with
    // their corners on it, however the points are triangulated, so the tests can ask for 1e-9
    // between the points too.
    return 5.0 + 0.01 * x - 0.02 * y;
}

const double kLineY[] = {0.0, 20.0, 40.0};
const double kStations[] = {0.0, 25.0, 50.0, 75.0, 100.0};

// Section i joins vertex i to vertex i + 1, and SectionEnds returning false ends the loop. A line
// of five stations has four sections and gives back five points; a line without sections gives an
// empty vector.
std::vector<LinePoint> LineVertices(const Vek::classicgeo::GeoidSurveyLine& line)
{
    std::vector<LinePoint> points;
    LinePoint start, end;
    for (int i = 0; line.SectionEnds(i, start, end); ++i)
    {
        // Only the first section adds its start; each later start is the end of the section before
        // and would be listed twice.
        if (i == 0)
            points.push_back(start);
        points.push_back(end);
    }
    return points;
}

// Every test runs with the engine's line projects installed as the process-wide provider, and the
// one found before is put back afterwards, so tests outside this fixture are not affected.
class GeoidLineProject : public ::testing::Test
{
protected:
    GeoidLineProject() : m_previous(Vek::classicgeo::SetGeoidLineProjects(&m_projects))
    {
        VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    }
    // The destructor body runs before the members are destroyed, so the global pointer stops
    // referring to m_projects while that object still exists.
    ~GeoidLineProject() override { Vek::classicgeo::SetGeoidLineProjects(m_previous); }

    // The points of each line as sets on the point layer and as the points of the line, as an import
    // leaves them.
    static void FillCorridor(CGeoidLine& line)
    {
        // The line index goes straight to AddPointToLine, so SetupLines(3) has to come before this
        // call.
        for (int i = 0; i < 3; ++i)
        {
            // A fresh pair for each line keeps the last station of one line from being joined to
            // the first station of the next.
            sGeoidPointPair pair;
            int record = -1;
            for (double x : kStations)
            {
                // The pair slides along the line: the station handled last becomes Previous before
                // Current is overwritten. At the first station Previous is therefore still the
                // default point.
                pair.Previous = pair.Current;
                // The station's x doubles as its chainage, since the lines run parallel to the x
                // axis from x = 0.
                pair.Current = {x, kLineY[i], CorridorPlane(x, kLineY[i]), x, 0.0};
                // A record starts from two points, so it waits for the second station: at x = 25
                // the pair holds 0 and 25, and 50, 75 and 100 are then appended one by one. The
                // exact comparison works because x is a copy of the same array element.
                if (x == kStations[1])
                    record = line.CreateLineRecord("KP", pair);
                else if (x > kStations[1])
                    line.AppendRecordPoint(record, pair, 0);
                // Unlike the record above, the line takes the pair at every station, the first
                // included, which gives it five vertices.
                line.AddPointToLine(i, pair, 0);
            }
        }
    }

    // A project of our engine with sets on named layers.
    std::string WriteProject(const std::string& name,
                             const std::vector<std::pair<std::string, std::vector<LinePoint>>>& sets)
    {
        const std::string path = m_folder / name;
        CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
        // EXPECT is used throughout this helper because a fatal ASSERT returns without a value and
        // does not compile in a function that returns a string.
        EXPECT_EQ(project.m_nStatus, 0);
        for (const auto& [layer, points] : sets)
        {
            // Entries naming the same layer share its id, yet each entry becomes a set of its own;
            // that is how a test puts two lines on one layer.
            const int id = project.FindOrCreateLayer(layer.c_str());
            std::vector<double> xyz;
            for (const LinePoint& p : points)
                xyz.insert(xyz.end(), {p.x, p.y, p.z});
            // An entry without points still leaves its layer in the project, which the "no
            // records" case depends on.
            if (!points.empty())
            {
                EXPECT_GT(project.NewSetFromPoints(xyz.data(), static_cast<int>(points.size()), "set", id, 1),
                          0);
            }
        }
        EXPECT_TRUE(project.SaveProject(nullptr, 1, FALSE));
        return path;
    }

    // The corridor's lines with their boundary and DTM saved as a project at path.
    static void SaveCorridor(const std::string& path)
    {
        // The ASSERTs below leave only this helper when they fail; the calling test goes on and
        // then fails at loading the file.
        CGeoidLine line((path + ".geoid").c_str());
        ASSERT_TRUE(line.CreateProject());
        ASSERT_TRUE(line.SetupLines(3));
        FillCorridor(line);
        ASSERT_EQ(line.WriteLinesToProject(), 3);
        ASSERT_EQ(line.WriteBoundary(10.0, 1.0), 1);
        ASSERT_TRUE(line.BuildDtm(1, 160, 1010, false));
        ASSERT_TRUE(line.SaveProject(path.c_str(), false));
    }

    static std::vector<LinePoint> Line(double y)
    {
        // Chainage and value stay zero because WriteProject stores only x, y and z.
        std::vector<LinePoint> points;
        for (double x : {0.0, 50.0, 100.0})
            points.push_back({x, y, CorridorPlane(x, y), 0.0, 0.0});
        return points;
    }

    Vek::TestSupport::TempFolder m_folder;
    Vek::TestSupport::LogCapture m_capture;

private:
    // Must stay declared before m_previous: members are initialised in this order, and the
    // initialiser of m_previous hands out the address of m_projects.
    const Vek::engine::EngineLineProjects m_projects;
    const Vek::classicgeo::GeoidLineProjects* m_previous;
};

TEST_F(GeoidLineProject, CorridorSavedAndReadAgainGivesTheLineHeights)
{
    const std::string saved = m_folder / "corridor.pro";
    {
        // The inner scope destroys the working project before the saved file is opened, so what is
        // read below can only come from disk.
        CGeoidLine line((m_folder / "corridor.geoid").c_str());
        ASSERT_TRUE(line.CreateProject());
        EXPECT_TRUE(line.IsOpen());
        ASSERT_TRUE(line.SetupLines(3));
        FillCorridor(line);
        EXPECT_EQ(line.WriteLinesToProject(), 3);
        EXPECT_EQ(line.WriteBoundary(10.0, 1.0), 1);
        ASSERT_TRUE(line.BuildDtm(1, 160, 1010, false));
        for (double y : kLineY)
            for (double x : kStations)
                EXPECT_NEAR(line.DtmValueAt(x, y), CorridorPlane(x, y), 1e-9) << x << " " << y;
        // This point lies between two stations and between two lines, so its height has to be
        // interpolated: 5 + 0.6 - 0.6 = 5.0.
        EXPECT_NEAR(line.DtmValueAt(60.0, 30.0), CorridorPlane(60.0, 30.0), 1e-9);
        // Outside the triangulation the answer is exactly -999, a marker to compare with and not a
        // height.
        EXPECT_EQ(line.DtmValueAt(5000.0, 5000.0), -999.0);
        ASSERT_TRUE(line.SaveProject(saved.c_str(), true));
    }
    // The working project lived in a folder of its own, gone with the object.
    EXPECT_FALSE(std::filesystem::exists("CONVERT.PRO"));

    CGeoidLine loaded(saved.c_str());
    // The option is already known before the project is opened, from the .pro extension of the
    // name.
    EXPECT_EQ(loaded.FileOption, 31);
    ASSERT_TRUE(loaded.OpenShared(nullptr, 0));
    EXPECT_EQ(loaded.LineCount, 3);
    EXPECT_TRUE(loaded.IsReady());
    EXPECT_EQ(loaded.CountLayerRecords(loaded.LineLayer), 3);
    // With -1 the count runs over all layers: three lines, three point sets and one boundary.
    EXPECT_EQ(loaded.CountLayerRecords(-1), 3 + 3 + 1);
    ASSERT_EQ(LineVertices(*loaded.Lines[1]).size(), 5u);
    EXPECT_EQ(LineVertices(*loaded.Lines[1])[0].y, kLineY[1]);
    ASSERT_TRUE(loaded.BuildDtm(1, 160, 1010, false));
    // GetValue returns Offset + Factor * height - z, where z is its third argument. At (50, 20)
    // the height is 5.1, so the result is 0.5 + 10.2 - 1 = 9.7.
    loaded.Factor = 2.0;
    loaded.Offset = 0.5;
    for (double y : kLineY)
        for (double x : kStations)
            EXPECT_NEAR(loaded.GetValue(x, y, 1.0), 0.5 + 2.0 * CorridorPlane(x, y) - 1.0, 1e-9)
                << x << " " << y;

    loaded.Close();
    EXPECT_FALSE(loaded.IsOpen());
    EXPECT_EQ(loaded.FileOption, -1);
    // The point lies inside the corridor, so -999 here comes from the closed project and not from
    // the position.
    EXPECT_EQ(loaded.GetValue(50.0, 20.0, 0.0), -999.0);
}

TEST_F(GeoidLineProject, TwoLinesReadFromAProjectGetACentreLineBetweenThem)
{
    // Layer names match whatever their case.
    const std::string path = WriteProject(
        "two.pro", {{"SurveyLines", Line(0.0)}, {"SurveyLines", Line(40.0)}, {"GeoidPoints", Line(0.0)}});
    CGeoidLine line(path.c_str());
    ASSERT_TRUE(line.ReadProject(path.c_str(), true));
    EXPECT_EQ(line.LineCount, 2);
    // Arranging puts the new centre line at index 1 and moves the line at y = 40 to index 2. Its
    // points lie halfway between the outer ones: at x = 50 the heights 5.5 and 4.7 give 5.1, which
    // is also the plane's height at y = 20.
    ASSERT_TRUE(line.ArrangeLines());
    ASSERT_EQ(line.LineCount, 3);
    const std::vector<LinePoint> centre = LineVertices(*line.Lines[1]);
    ASSERT_EQ(centre.size(), 3u);
    for (std::size_t k = 0; k < centre.size(); ++k)
    {
        EXPECT_EQ(centre[k].x, 50.0 * static_cast<double>(k));
        EXPECT_EQ(centre[k].y, 20.0);
        EXPECT_NEAR(centre[k].z, CorridorPlane(centre[k].x, 20.0), 1e-9);
    }
    EXPECT_EQ(LineVertices(*line.Lines[2])[0].y, 40.0);
    EXPECT_EQ(line.NearestToCentre(), 1);
}

TEST_F(GeoidLineProject, PointLayerAloneOpensWithoutLinesAndAnswersFromItsDtm)
{
    const std::string path =
        WriteProject("points.pro", {{"GEOIDPOINTS", Line(0.0)}, {"GEOIDPOINTS", Line(40.0)}});
    CGeoidLine line(path.c_str());
    ASSERT_TRUE(line.OpenShared(nullptr, 0));
    // Having no lines is not a failure here: the points alone are enough to open the project and
    // build the DTM.
    EXPECT_EQ(line.LineCount, 0);
    EXPECT_TRUE(line.IsOpen());
    ASSERT_TRUE(line.BuildDtm(1, 160, 1010, false));
    // Factor and Offset are left unset, and the plain height 5 + 0.3 - 0.2 = 5.1 comes back, so
    // their defaults do not change it.
    EXPECT_NEAR(line.GetValue(30.0, 10.0, 0.0), CorridorPlane(30.0, 10.0), 1e-9);
}

TEST_F(GeoidLineProject, ProjectsThatCannotServeFailWithTheirMessage)
{
    const std::string noLayer = WriteProject("other.pro", {{"OTHER", Line(0.0)}});
    const std::string empty = WriteProject("empty.pro", {{"GEOIDPOINTS", {}}});
    const struct
    {
        const char* label;
        std::string path;
        std::string message;
    } rows[] = {
        {"empty path", "", ""},
        {"missing file", m_folder / "missing.pro",
         "Could not find or open project file " + (m_folder / "missing.pro") + "\n"},
        {"no layer", noLayer,
         "Could not find layer GEOIDPOINTS\nPlease check or select another project file"},
        {"no records", empty,
         "Could not find (enough) objects on layer GEOIDPOINTS\nPlease check or select another project file"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A capture for each row keeps the errors of earlier rows out of the comparison, which is
        // with the whole list of messages.
        Vek::TestSupport::LogCapture capture;
        CGeoidLine line(row.path.c_str());
        EXPECT_FALSE(line.ReadProject(row.path.c_str(), true));
        EXPECT_EQ(line.LineCount, 0);
        const std::vector<std::string> errors = capture.Texts(VLog::Error);
        // An empty path fails like the others but logs no error.
        if (row.message.empty())
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(errors, std::vector<std::string>{row.message});
        // The shared open reads without messages.
        Vek::TestSupport::LogCapture quiet;
        EXPECT_FALSE(line.OpenShared(nullptr, 0));
        EXPECT_TRUE(quiet.Texts(VLog::Error).empty());
    }
}

// A request for five lines still succeeds and gives three. The option depends on the extension
// after the last backslash, whatever its case; a dot in a folder name does not count, and an
// unknown or absent extension gives -1.
TEST_F(GeoidLineProject, LinesAreSetUpByTheirCountAndOptionsComeFromTheExtension)
{
    const struct
    {
        int requested, count;
        std::vector<std::string> descriptions;
    } setups[] = {
        {1, 1, {"Center Line "}},
        {3, 3, {"Left / Right", "Center Line ", "Right / Left"}},
        {5, 3, {"Left / Right", "Center Line ", "Right / Left"}},
    };
    for (const auto& row : setups)
    {
        CGeoidLine line("lines.txt");
        EXPECT_TRUE(line.SetupLines(row.requested));
        EXPECT_EQ(line.LineCount, row.count);
        for (std::size_t i = 0; i < row.descriptions.size(); ++i)
            EXPECT_EQ(line.Lines[i]->Description(), row.descriptions[i]) << row.requested;
    }
    const std::pair<const char*, int> options[] = {
        {"lines.DAT", 30}, {"lines.txt", 30}, {"a\\lines.pro", 31}, {"lines.vek", 32}, {"lines.geoid", 33},
        {"lines.sz", 34},  {"lines.csv", 35}, {"lines.xyz", -1},    {"", -1},          {"a.b\\lines", -1},
    };
    for (const auto& [name, option] : options)
        EXPECT_EQ(CGeoidLine::LineOptionFromName(name), option) << name;
}

TEST_F(GeoidLineProject, ParsersFillTheirPointPair)
{
    sGeoidPointPair pair;
    CGeoidLine::ParseLinePoint("100.5 200.25 3.5 12 7", pair);
    // The second parse moves the first point to Previous. Here fields 3 and 4 are chainage and
    // value, fields 7 to 9 are x, y and z, and the 9s are filler that must not show up in the
    // result.
    CGeoidLine::ParseSimradPoint("9 9 250 3 9 9 110.5 220.5 4.25", pair);
    EXPECT_EQ(pair.Count, 2);
    const LinePoint& a = pair.Previous;
    EXPECT_EQ((std::vector<double>{a.x, a.y, a.z, a.chainage, a.value}),
              (std::vector<double>{100.5, 200.25, 3.5, 12, 7}));
    const LinePoint& b = pair.Current;
    EXPECT_EQ((std::vector<double>{b.x, b.y, b.z, b.chainage, b.value}),
              (std::vector<double>{110.5, 220.5, 4.25, 250, 3}));

    CGeoidLine line("lines.sz");
    sGeoidPointPair sz;
    const char* records[] = {"SZ0001 PIPE A", "SZ0003 7", "SZ2051 150000", "SZ2060 1000 2000 3000 4000",
                             "XX9999 1"};
    // These records only store what they carry, or are passed over, and return false. The pair is
    // complete, and true returned, only at the SZ2070 record, so the order matters.
    for (const char* record : records)
        EXPECT_FALSE(line.ParseSzRecord(record, sz)) << record;
    EXPECT_TRUE(line.ParseSzRecord("SZ2070 1 250", sz));
    EXPECT_EQ(line.SzName, "SZ0001 PIPE A");
    EXPECT_EQ(line.SzSetting, 7);
    // Units are scaled on the way in: 150000 becomes chainage 1.5, 1000 becomes x = 10 and 250
    // becomes a height of 2.5 for both points.
    EXPECT_NEAR(sz.Previous.chainage, 1.5, 1e-12);
    EXPECT_EQ((std::vector<double>{sz.Previous.x, sz.Previous.y, sz.Current.x, sz.Current.y}),
              (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(sz.Previous.value, 2.0);
    EXPECT_EQ(sz.Current.value, 4.0);
    EXPECT_EQ(sz.Previous.z, 2.5);
    EXPECT_EQ(sz.Current.z, 2.5);
}

// The model of a line project: its lines loaded and triangulated with the model's scaling, heights inside
// and outside the corridor, closing and reloading, and a project that is not there.
TEST_F(GeoidLineProject, TheModelLoadsItsLinesAndAnswersHeights)
{
    const std::string saved = m_folder / "corridor.pro";
    SaveCorridor(saved);
    CGeoidModel model;
    model.ModelId = 1;
    model.CalcKind = 31;
    model.Verbose = 1;
    model.Factor = 2.0;
    model.Offset = 0.5;
    model.ModelPath = saved.c_str();
    model.Info.FileOption = 31;
    // With -1 the option is taken from Info.FileOption; the later call with 30 overrides it
    // although the file is the same.
    ASSERT_TRUE(model.LoadLineData(-1));
    EXPECT_TRUE(model.IsReady());
    EXPECT_EQ(model.GetDataFileName(), "corridor.pro");
    EXPECT_EQ(model.LineData->FileOption, 31) << "the entry's option";
    EXPECT_EQ(model.LineData->LineCount, 3);

    const auto heightsOnTheLines = [&]
    {
        for (double y : kLineY)
            for (double x : kStations)
                EXPECT_NEAR(model.GetGeoidHeight(x, y, 1.0), 0.5 + 2.0 * CorridorPlane(x, y) - 1.0, 1e-9)
                    << x << " " << y;
    };
    heightsOnTheLines();
    EXPECT_NEAR(model.GetGeoidHeight(60.0, 30.0, 0.0), 0.5 + 2.0 * CorridorPlane(60.0, 30.0), 1e-9);
    EXPECT_EQ(model.GetGeoidHeight(5000.0, 5000.0, 0.0), -999.0) << "outside the DTM, without a message";
    EXPECT_EQ(model.LastHeight, -999.0);

    model.CloseModel(0);
    EXPECT_FALSE(model.IsReady());
    EXPECT_TRUE(model.IsValid()) << "closing keeps the object";
    // Asking a closed model is logged as an error, unlike the point outside the DTM above; this
    // gives the first message in the list at the end.
    EXPECT_EQ(model.GetGeoidHeight(50.0, 20.0, 0.0), -999.0);

    model.CalcKind = 30;
    ASSERT_TRUE(model.LoadLineData(30));
    EXPECT_EQ(model.LineData->FileOption, 30);
    heightsOnTheLines();

    model.ModelPath = (m_folder / "missing.pro").c_str();
    EXPECT_FALSE(model.LoadLineData(-1));
    // A failed load drops the line object, so the model is no longer valid, whereas closing left
    // it valid but not ready.
    EXPECT_EQ(model.LineData, nullptr);
    EXPECT_FALSE(model.IsValid());
    model.ModelPath.Empty();
    EXPECT_FALSE(model.LoadLineData(-1));

    m_capture.Stop();
    // The list is compared whole and in order, so it also shows that the last load, with an empty
    // path, added no message.
    EXPECT_EQ(m_capture.Texts(VLog::Error),
              (std::vector<std::string>{
                  "Unable to interpolate geoid height",
                  std::string("Unable to open file: ") + static_cast<const char*>(CGeoidModel::AbbreviatePath(
                                                             (m_folder / "missing.pro").c_str())),
              }));
}
} // namespace
