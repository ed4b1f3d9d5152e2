// The project object makes points, lines and sets: survey lines of one section from a template project,
// read back as sections and summaries, sets from coordinate arrays whose points name their set, points
// appended to survey lines, and polylines turned into sets.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// Tests following survey lines from creation to reading back, in the same project and after saving
// and opening again. Creation takes a record information and a segment, and the results are read
// as entries, sections or a summary, so that each view of the data is checked against the values
// put in. Entry and Info do the reading and report a failed call themselves. A set's points name
// the set they belong to, and several tests check this link after different ways of making or
// extending a set.
class ProjectSurveyLines : public ::testing::Test
{
protected:
    ProjectSurveyLines() : project((folder / "lines.pro").c_str(), FALSE, FALSE, TRUE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    }
    sTMPointInfo Entry(int set, int index)
    {
        sTMPointInfo point{};
        EXPECT_TRUE(project.ReadSetPoint(set, point, index));
        return point;
    }
    sTMRecInfo Info(int record)
    {
        sTMRecInfo info{};
        EXPECT_TRUE(project.GetRecInfo(record, info));
        return info;
    }

    // The folder comes first because project files are made in it, and it must still exist while
    // the project is being closed.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectSurveyLines, APointTakesTheCurrentLayerForANegativeOneAndACircleOnlyWithARadius)
{
    struct Row
    {
        BOOL circle;
        double radius;
        int made;
    };
    // A circle needs both the flag and a radius above zero. With one of them missing just the
    // point is made; with both, two records are added and the returned one is still the point, at
    // objects + 1.
    for (const Row& row : {Row{TRUE, 0, 1}, Row{FALSE, 5, 1}, Row{TRUE, 5, 2}})
    {
        SCOPED_TRACE(row.made);
        const int objects = project.GetObjectCount();
        int number = 0, record = 0;
        ASSERT_TRUE(project.NewPoint(1, 2, 3, "P1", &number, &record, row.radius, row.circle, -1));
        EXPECT_EQ(project.GetObjectCount(), objects + row.made);
        EXPECT_EQ(record, objects + 1);
        EXPECT_EQ(project.GetRecordName(record), "P1");
        // Layer -1 was passed in, so the record must be on the current layer.
        EXPECT_EQ(Info(record).layer, project.m_nCurrentLayer);
        sTMPointInfo point{};
        ASSERT_TRUE(project.ReadPointInfo(record, point));
        EXPECT_EQ((std::array{point.x, point.y, point.z}), (std::array{1.0, 2.0, 3.0}));
    }
    const sTMPointInfo point{0, 7, 8, 9, {}, 0};
    ASSERT_TRUE(project.NewPoint(point, "P2", 0, FALSE, 0));
    const int last = project.GetObjectCount();
    EXPECT_EQ(project.GetRecordName(last), "P2");
    EXPECT_EQ(Info(last).layer, 0);
    EXPECT_EQ(project.LabelPoint(last), TM_OK);
    // The record after the last does not exist, so labelling it must give an error code.
    EXPECT_NE(project.LabelPoint(last + 1), TM_OK);
    // The project has no layer 99, and a point is refused there instead of being put on another
    // layer.
    EXPECT_FALSE(project.NewPoint(0, 0, 0, "bad", nullptr, nullptr, 0, FALSE, 99));
}

TEST_F(ProjectSurveyLines, ALineFromASectionTakesTheRecordsInformation)
{
    const double points[] = {0, 0, 10, 10};
    ASSERT_TRUE(project.NewPolyline(points, "", 0));
    EXPECT_EQ(project.GetRecordName(project.GetObjectCount()), "");

    sTMRecInfo info{};
    std::strcpy(info.name, "from section");
    // A negative layer stands for the current one here too, as the check on the stored record
    // shows.
    info.layer = -1;
    info.colour = 4;
    const sTMSegment segment{0, 1, 1, 2, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    const int line = project.NewLineFromSegment(info, segment);
    ASSERT_GT(line, 0);
    // The new record number is written back into the caller's information.
    EXPECT_EQ(info.rec, line);
    const sTMRecInfo read = Info(line);
    EXPECT_STREQ(read.name, "from section");
    EXPECT_EQ(read.colour, 4);
    EXPECT_EQ(read.layer, project.m_nCurrentLayer);
    sTMSegment back{};
    ASSERT_TRUE(project.GetPlineSegment(line, back, 1));
    EXPECT_EQ((std::array{back.x1, back.y1, back.x2, back.y2}), (std::array{1.0, 2.0, 3.0, 4.0}));
}

TEST_F(ProjectSurveyLines, ASetFromArraysHasEveryPointNamingItAndLeavesTheLayerColoursAsTheyWere)
{
    // The layer's colours differ from the 3 that the set is made with, so a layer left changed by
    // the creation would show in the check at the end.
    ASSERT_TRUE(project.SetLayerColours(1, 6, 7));
    const int count = 23;
    std::vector<double> x(count), y(count), z(count, 1.0);
    for (int i = 0; i < count; ++i)
        x[i] = 10.0 * i;
    const int set = project.NewSetFromArrays(x.data(), y.data(), z.data(), count, "route", 1, 3);
    ASSERT_GT(set, 0);
    const sTMRecInfo info = Info(set);
    EXPECT_EQ(info.count, count);
    EXPECT_STREQ(info.name, "route");
    EXPECT_EQ(info.colour, 3);
    // First, eleventh and last entry, so points beyond the first ten are looked at too. Entries
    // count from 1 and the array from 0, hence index - 1.
    for (const int index : {1, 11, 23})
    {
        const sTMPointInfo point = Entry(set, index);
        EXPECT_EQ(point.x, x[index - 1]);
        EXPECT_EQ(point.attr.setrec, set);
        EXPECT_EQ(Info(point.rec).colour, 3);
    }
    int colour = 0, colour2 = 0;
    ASSERT_TRUE(project.GetLayerState(1, &colour, &colour2, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(colour, 6);
    EXPECT_EQ(colour2, 7);

    // Each point takes three numbers in a row, x, y and z, so the third entry is 9, 9, 2.
    const double triples[] = {0, 0, 0, 5, 5, 1, 9, 9, 2};
    const int fromPoints = project.NewSetFromPoints(triples, 3, "triples", 0, -1);
    ASSERT_GT(fromPoints, 0);
    EXPECT_EQ(Entry(fromPoints, 3).z, 2);
    // The arrays are filled, but a count of 0 is refused with -1.
    EXPECT_EQ(project.NewSetFromArrays(x.data(), y.data(), z.data(), 0, "none", 0, -1), -1);
}

TEST_F(ProjectSurveyLines, PointsAreAddedToASetOrMakeOneOnTheCurrentLayer)
{
    const double x[] = {0, 10, 20}, y[] = {0, 0, 0}, z[] = {0, 0, 0};
    // Set 0 means that there is none yet, so one is made from the first two points.
    const int set = project.AddPointsToSet(0, x, y, z, 2);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Info(set).layer, project.m_nCurrentLayer);
    // Adding to an existing set returns the same record. The three points go behind the two
    // already there, so entry 5 is the last of them at x 20, and it names the set like the others.
    EXPECT_EQ(project.AddPointsToSet(set, x, y, z, 3), set);
    EXPECT_EQ(project.GetPointCount(set), 5);
    EXPECT_EQ(Entry(set, 5).x, 20);
    EXPECT_EQ(Entry(set, 5).attr.setrec, set);
}

TEST_F(ProjectSurveyLines, ASurveyLineFromATemplateIsReadBackAsOneSectionAndItsSummary)
{
    {
        // The template is saved and closed in a scope of its own before the survey project is made
        // in the same folder.
        CTMProjectFile templ((folder / "Template.pro").c_str(), FALSE, FALSE, TRUE);
        ASSERT_TRUE(templ.SaveProject(nullptr, 1, FALSE));
    }
    const std::string path = folder / "survey.pro";
    {
        ScriptedNotifier notifier;
        CTMProjectFile survey(path.c_str(), FALSE, TRUE, FALSE);
        ASSERT_EQ(survey.m_nStatus, 0);
        ASSERT_TRUE(survey.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        sTMRecInfo info{};
        std::strcpy(info.name, "L-101");
        info.layer = survey.FindLayer("SURVEYLINES");
        info.colour = 12;
        // In order: record, index, the start x, y and z, the end x, y and z, kp at both ends,
        // radius and two attributes. The reads after opening again expect these values.
        const sTMSegment segment{0, 1, 100, 200, -5, 400, 600, -7, 1.25, 1.75, 0, 2.5, 3.5};
        const int set = survey.NewSurveyLine(info, segment);
        ASSERT_GT(set, 0);
        EXPECT_EQ(info.rec, set);
        // Saved before the scope closes the project, as the second half of the test reads the file
        // from disk.
        ASSERT_TRUE(survey.SaveProject(nullptr, 1, FALSE));
        EXPECT_TRUE(notifier.messages.empty());
    }
    // A new project object on the same path, so what is read below has come through the file and
    // not from memory.
    CTMProjectFile survey(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(survey.m_nStatus, 0);
    ASSERT_TRUE(survey.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    const int set = survey.FindLineByName("L-101", "SURVEYLINES");
    ASSERT_GT(set, 0);
    // The count over all layers is 1, so the template brought no line of its own along.
    EXPECT_EQ(survey.CountSingleSegmentLines(nullptr, FALSE), 1);

    CArray<sTMSegment, const sTMSegment&> segments;
    ASSERT_EQ(survey.GetSetSegments(set, segments), 1);
    const sTMSegment& read = segments[0];
    EXPECT_EQ(read.rec, set);
    EXPECT_EQ(read.index, 1);
    EXPECT_EQ((std::array{read.x1, read.y1, read.z1, read.x2, read.y2, read.z2}),
              (std::array{100.0, 200.0, -5.0, 400.0, 600.0, -7.0}));
    EXPECT_EQ((std::array{read.kp1, read.kp2, read.radius, read.attr1, read.attr2}),
              (std::array{1.25, 1.75, 0.0, 2.5, 3.5}));

    sTMLineSummary summary{};
    ASSERT_TRUE(survey.GetLineSummary(set, summary));
    EXPECT_STREQ(summary.name, "L-101");
    EXPECT_EQ(summary.kind, 1);
    EXPECT_EQ(summary.colour, 12);
    // The single section has two ends, so the summary counts 2 points and gives kind 1.
    EXPECT_EQ(summary.count, 2);
    EXPECT_EQ((std::array{summary.x1, summary.y1, summary.x2, summary.y2}),
              (std::array{100.0, 200.0, 400.0, 600.0}));
    EXPECT_EQ((std::array{summary.kp1, summary.kp2}), (std::array{1.25, 1.75}));
    EXPECT_EQ(CString(summary.path), CString(path.c_str()));
}

TEST_F(ProjectSurveyLines, AnAppendedPointWaitsAtTheOriginWithTheEndKp)
{
    int number = 0, record = 0;
    ASSERT_TRUE(project.NewPoint(5, 5, 0, nullptr, &number, &record, 0, FALSE, 0));
    // A set of one point has no section to extend, so the append below returns 0 and leaves its
    // count at 1.
    ASSERT_EQ(project.NewSet(&number, 1, "single", 0), 1);
    const int single = project.GetObjectCount();
    sTMRecInfo info{};
    info.layer = 0;
    info.colour = 9;
    sTMSegment segment{};
    EXPECT_EQ(project.AppendLinePoint(single, info, segment), 0);
    EXPECT_EQ(project.GetPointCount(single), 1);
    // The set was the last record, so the number after it does not exist and gives 0 as well.
    EXPECT_EQ(project.AppendLinePoint(single + 1, info, segment), 0);

    const sTMSegment first{0, 1, 0, 0, 0, 100, 0, 0, 0, 0.1, 0, 0, 0};
    const int set = project.NewSurveyLine(info, first);
    ASSERT_GT(set, 0);
    // The append takes the kp from the segment's end. The segment has no coordinates, and the new
    // point stays at the origin until it is written with a position.
    segment.kp2 = 0.25;
    ASSERT_EQ(project.AppendLinePoint(set, info, segment), set);
    // The line had two entries, and the segment now tells the index of the third.
    EXPECT_EQ(segment.index, 3);
    sTMPointInfo added = Entry(set, 3);
    EXPECT_EQ((std::array{added.x, added.y, added.z}), (std::array{0.0, 0.0, 0.0}));
    EXPECT_EQ(added.attr.kp, 0.25);
    EXPECT_EQ(added.attr.setrec, set);
    EXPECT_EQ(Info(added.rec).colour, 9);
    // Once the point is moved, the second section runs from the old end at 100 to 250. Its kp goes
    // from the 0.1 of the first section to the appended 0.25.
    added.x = 250;
    ASSERT_TRUE(project.WriteSetPoint(set, added, 3));
    sTMSegment last{};
    ASSERT_TRUE(project.GetSetSegment(set, last, 2));
    EXPECT_EQ((std::array{last.x1, last.x2, last.kp1, last.kp2}), (std::array{100.0, 250.0, 0.1, 0.25}));
}

TEST_F(ProjectSurveyLines, APolylineBecomesANamedSetOnItsLayerOrTheConvertedLayerLockedAsBefore)
{
    const double xy[] = {0, 0, 10, 0, 20, 5};
    for (const BOOL converted : {FALSE, TRUE})
    {
        SCOPED_TRACE(converted);
        const int line = project.NewPolylineN(xy, 3, "pipe", 1);
        // The polyline is drawn first and its layer locked after that. The conversion must work on
        // the locked layer, remove the polyline from it and leave it locked.
        ASSERT_TRUE(project.SetLayerLocked(1, TRUE));
        int set = -1;
        ASSERT_TRUE(project.ConvertLineToSet(line, 0, converted, &set));
        ASSERT_GT(set, line);
        const sTMRecInfo info = Info(set);
        EXPECT_EQ(info.type, 5);
        EXPECT_EQ(info.count, 3);
        EXPECT_STREQ(info.name, "pipe");
        // With the flag the set goes to the layer for converted lines, without it to the
        // polyline's own layer 1.
        EXPECT_EQ(info.layer, converted ? project.FindLayer("CONVERTED PLINES") : 1);
        EXPECT_TRUE(project.IsLayerLocked(1));
        EXPECT_FALSE(project.IsValidRecord(line));
        // Unlocked again so that the second round starts like the first, with a layer that can be
        // drawn on.
        ASSERT_TRUE(project.SetLayerLocked(1, FALSE));
    }
    int untouched = -1;
    EXPECT_FALSE(project.ConvertLineToSet(project.GetObjectCount() + 1, 0, FALSE, &untouched));
    // A failed conversion must not write to the caller's variable, so the -1 is still there.
    EXPECT_EQ(untouched, -1);
}
} // namespace
