// Point sets of the project object: sections that span radius points, their entries read, written,
// inserted and deleted, the line summary, and the size check of a line database file.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// Tests of sets whose entries are regular points or radius points, where a radius point stands
// between the two ends of an arc. MakeSet builds a straight line, AddArc turns one of its sections
// into an arc, and Entry and RadiusPoints read the result back. Entries are indexed from 1 and
// shift when one is inserted or deleted, so tests note record numbers before a change and compare
// afterwards. An arc is kept in three places that must agree: the radius in its start entry, the
// radius point after it and the count in the line attributes.
class ProjectSets : public ::testing::Test
{
protected:
    ProjectSets() : project((folder / "sets.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    }
    // A set of points along x at the given eastings, named "line".
    int MakeSet(const std::vector<double>& x)
    {
        const std::vector<double> zero(x.size(), 0.0);
        EXPECT_EQ(project.PutPointsAndSet(x.data(), zero.data(), zero.data(), static_cast<int>(x.size()),
                                          "line", 0),
                  1);
        // PutPointsAndSet returns 1 for success, not the record. The set is written last, so the
        // object count is its number.
        return project.GetObjectCount();
    }
    sTMPointInfo Entry(int set, int index)
    {
        // Zeroed first, so a failed read hands back zeros and not stray values.
        sTMPointInfo point{};
        EXPECT_TRUE(project.ReadSetPoint(set, point, index));
        return point;
    }
    // Gives the regular entry at index an arc of the radius and puts a radius point after it.
    void AddArc(int set, int index, double radius)
    {
        sTMPointInfo start = Entry(set, index);
        start.attr.radius1 = radius;
        ASSERT_TRUE(project.WriteSetPoint(set, start, index));
        // TRUE asks for a radius point. It goes directly behind the start entry and moves the end
        // of the arc from index + 1 to index + 2.
        ASSERT_TRUE(project.InsertSetPoint(set, index + 1, TRUE));
        sTMPointInfo centre = Entry(set, index + 1);
        centre.y = -radius;
        ASSERT_TRUE(project.WriteSetPoint(set, centre, index + 1));
        sTMLineAttr attr{};
        project.GetLineAttributes(set, attr);
        // Inserting the radius point does not raise this count, so it is done here. Segment counts
        // and deletions would otherwise work from a number that disagrees with the entries.
        ++attr.radiuspoints;
        ASSERT_TRUE(project.SetLineAttributes(set, attr));
    }
    int RadiusPoints(int set)
    {
        sTMLineAttr attr{};
        EXPECT_TRUE(project.GetLineAttributes(set, attr));
        return attr.radiuspoints;
    }

    // Declared before the project so that it exists when the project file is made in it and is
    // removed after the project is gone.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectSets, ASectionSpansTheRadiusPointOfItsArc)
{
    const int set = MakeSet({0, 100, 200});
    // The entries are now 0, RP, 100, 200.
    AddArc(set, 1, 50);
    ASSERT_EQ(project.GetPointCount(set), 4);
    sTMPointInfo centre = Entry(set, 2);
    EXPECT_TRUE(centre.isRadiusPoint);
    EXPECT_EQ(project.GetRecordName(centre.rec), "RP");
    // A radius point is told from a regular one by its negative point number.
    EXPECT_LT(project.GetSetPointNumber(set, 2), 0);

    struct Row
    {
        int index;
        bool read;
        double x1, x2, radius;
    };
    // A section is asked for by the entry it starts at, so 1 spans the radius point and runs from
    // 0 to 100 with radius 50. Entry 2 is the radius point and starts nothing. Entry 4 is the last
    // and gives the section that ends there, the same as entry 3. Indexes 0 and 5 lie outside and
    // leave the segment at zero.
    for (const Row& row : {Row{1, true, 0, 100, 50}, Row{2, false, 0, 0, 0}, Row{3, true, 100, 200, 0},
                           Row{4, true, 100, 200, 0}, Row{0, false, 0, 0, 0}, Row{5, false, 0, 0, 0}})
    {
        SCOPED_TRACE(row.index);
        sTMSegment segment{};
        ASSERT_EQ(project.GetSetSegment(set, segment, row.index), row.read);
        EXPECT_EQ(segment.x1, row.x1);
        EXPECT_EQ(segment.x2, row.x2);
        EXPECT_EQ(segment.radius, row.radius);
    }

    sTMRecInfo info{};
    int sections = 0;
    ASSERT_TRUE(project.GetSegmentCount(set, info, sections));
    // Four entries less one radius point leave three ends, hence two sections.
    EXPECT_EQ(sections, 2);
    EXPECT_STREQ(info.name, "line");
    CArray<sTMSegment, const sTMSegment&> segments;
    ASSERT_EQ(project.GetSetSegments(set, segments), 2);
    EXPECT_EQ(segments[0].x2, 100);
    EXPECT_EQ(segments[1].x1, 100);
    // The index counts entries and not sections, so the second section has 3, the entry it starts
    // at.
    EXPECT_EQ(segments[1].index, 3);
}

TEST_F(ProjectSets, AWrittenEntryBelongsToItsSet)
{
    const int set = MakeSet({0, 10});
    sTMPointInfo point = Entry(set, 2);
    // Points put in together with their set don't name it yet; writing the entry fills in the set,
    // both in the stored point and in the caller's structure.
    EXPECT_EQ(point.attr.setrec, 0);
    point.x = 12;
    point.attr.kp = 0.012;
    ASSERT_TRUE(project.WriteSetPoint(set, point, 2));
    EXPECT_EQ(point.attr.setrec, set);
    const sTMPointInfo read = Entry(set, 2);
    EXPECT_EQ(read.x, 12);
    EXPECT_EQ(read.attr.kp, 0.012);
    EXPECT_EQ(read.attr.setrec, set);
    // Index 3 is past the last entry and 0 is before the first, as entries count from 1.
    EXPECT_FALSE(project.WriteSetPoint(set, point, 3));
    EXPECT_FALSE(project.ReadSetPoint(set, point, 0));
}

TEST_F(ProjectSets, MovingASectionMovesItsEndsAndLeavesTheNextSectionStraight)
{
    const int set = MakeSet({0, 100, 200});
    sTMSegment segment{set, 1, 1, 2, 3, 101, 4, 5, 0.5, 0.6, 20, 7, 8};
    ASSERT_TRUE(project.MoveSetSegment(set, segment, 1));
    const sTMPointInfo start = Entry(set, 1), end = Entry(set, 2);
    EXPECT_EQ((std::array{start.x, start.y, start.z, start.attr.kp, start.attr.radius1, start.attr.attr1}),
              (std::array{1.0, 2.0, 3.0, 0.5, 20.0, 7.0}));
    // The end entry is also the start of the next section, so it takes the position and kp but not
    // the radius of 20, which would bend that section too.
    EXPECT_EQ((std::array{end.x, end.y, end.z, end.attr.kp, end.attr.radius1}),
              (std::array{101.0, 4.0, 5.0, 0.6, 0.0}));
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(set, info));
    std::strcpy(info.name, "moved");
    // Index 3 is the last entry and stands for the section before it, so entry 3 receives the
    // segment's end at x 101. The record information is written in the same call, which renames
    // the set.
    ASSERT_TRUE(project.MoveSetSegmentInfo(set, info, segment, 3));
    EXPECT_EQ(project.GetRecordName(set), "moved");
    // The last section: entries 2 and 3 before the radius points were rebuilt behind the moved ends.
    EXPECT_EQ(Entry(set, project.GetPointCount(set)).x, 101);
}

TEST_F(ProjectSets, DeletingTheEndOfAnArcTakesItsRadiusPointAndStraightensItsStart)
{
    const int pair = MakeSet({0, 10});
    // Removing one of two entries would leave a single point, which is no line, so the call is
    // refused and the set stays as it was.
    EXPECT_FALSE(project.DeleteSetPoints(pair, 1, 1));
    EXPECT_EQ(project.GetPointCount(pair), 2);

    const int set = MakeSet({0, 100, 200});
    AddArc(set, 1, 50);
    // The records are noted now, because after the deletion these indexes belong to other entries
    // or to none.
    const int centre = Entry(set, 2).rec, end = Entry(set, 3).rec;
    ASSERT_EQ(RadiusPoints(set), 1);
    // The entries are 0, RP, 100, 200. Deleting 100 takes the radius point before it as well,
    // which leaves 0 and 200. The radius of the first entry and the count of radius points must be
    // cleared with it, or an arc would remain without its centre.
    ASSERT_TRUE(project.DeleteSetPoints(set, 3, 0));
    EXPECT_EQ(project.GetPointCount(set), 2);
    EXPECT_EQ(RadiusPoints(set), 0);
    EXPECT_EQ(Entry(set, 1).attr.radius1, 0);
    EXPECT_EQ(Entry(set, 2).x, 200);
    EXPECT_FALSE(project.IsValidRecord(centre));
    EXPECT_FALSE(project.IsValidRecord(end));
}

TEST_F(ProjectSets, DeletingARunTakesTheRadiusPointAfterIt)
{
    const int set = MakeSet({0, 100, 200, 300});
    AddArc(set, 2, 40); // entries 0, 100, RP, 200, 300
    // The run covers 0 and 100, and the radius point after 100 goes too because its arc has lost
    // its start. That leaves 200 and 300.
    ASSERT_TRUE(project.DeleteSetPoints(set, 1, 2));
    EXPECT_EQ(project.GetPointCount(set), 2);
    EXPECT_EQ(Entry(set, 1).x, 200);
    EXPECT_EQ(RadiusPoints(set), 0);
}

TEST_F(ProjectSets, AnEntryInsertedCopiesItsNeighbourButNeverGoesBeforeARadiusPoint)
{
    // Takes the messages the project would show the user, so the refusal below can be compared
    // word for word.
    ScriptedNotifier notifier;
    const int set = MakeSet({0, 100, 200});
    // The new entry takes index 2 and the old one moves to 3. Both are at 100 and have the same
    // name but separate records, so moving one does not move the other.
    ASSERT_TRUE(project.InsertSetPoint(set, 2, FALSE));
    ASSERT_EQ(project.GetPointCount(set), 4);
    const sTMPointInfo copy = Entry(set, 2);
    EXPECT_EQ(copy.x, 100);
    EXPECT_FALSE(copy.isRadiusPoint);
    EXPECT_NE(copy.rec, Entry(set, 3).rec);
    EXPECT_EQ(project.GetRecordName(copy.rec), project.GetRecordName(Entry(set, 3).rec));

    ASSERT_TRUE(project.InsertSetPoint(set, 0, FALSE)); // outside the entries: a nameless point at the origin
    const sTMPointInfo origin = Entry(set, 1);
    EXPECT_EQ((std::array{origin.x, origin.y, origin.z}), (std::array{0.0, 0.0, 0.0}));
    EXPECT_EQ(project.GetRecordName(origin.rec), "");

    // The arc starts at entry 2 and has its radius point at 3. An insertion at 3 would part the
    // two, so it is refused with a message and the count stays the same.
    AddArc(set, 2, 30);
    const int count = project.GetPointCount(set);
    EXPECT_FALSE(project.InsertSetPoint(set, 3, FALSE));
    EXPECT_EQ(project.GetPointCount(set), count);
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{"Can not insert a new control point just before a radius point"});
    // A polyline is not a set and is refused. The temporary array lives until the end of the whole
    // expression, so its data is still there when the polyline is made.
    EXPECT_FALSE(project.InsertSetPoint(project.NewPolylineN(std::array{0.0, 0.0, 1.0, 1.0}.data(), 2, "", 0),
                                        1, FALSE));
}

TEST_F(ProjectSets, ASetWhosePointIsGoneIsReportedCorrupted)
{
    ScriptedNotifier notifier;
    const int set = MakeSet({0, 10, 20});
    // The point is deleted by its record and not through the set, so the set keeps an entry that
    // leads nowhere. The read fails, and the message gives the set, its layer and the entry, here
    // 2 of 3.
    ASSERT_TRUE(project.DeleteRecord(Entry(set, 2).rec));
    sTMPointInfo point{};
    EXPECT_FALSE(project.ReadSetPoint(set, point, 2));
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{"Corrupted SET record (" + std::to_string(set) +
                                       ") on layer 0 detected\nCan not find POINT (Cp 2/3)\n"
                                       "SET will be removed"});
}

TEST_F(ProjectSets, TheLineSummaryTellsPointsLinesAndRoutes)
{
    const int line = MakeSet({0, 100});
    const int route = MakeSet({0, 100, 250});
    sTMPointInfo start = Entry(route, 1);
    start.attr.kp = 1.25;
    start.attr.attr1 = 3;
    ASSERT_TRUE(project.WriteSetPoint(route, start, 1));
    const int point = start.rec;

    struct Row
    {
        int record, kind, pointFlag, count;
        double x2, kp1;
    };
    // Two points make a line of kind 1 and three a route of kind 2, whose x2 is the end of its
    // first section, 100 and not 250. The point is the route's first entry, so it has kind 0, a
    // flag of -1 and the kp of 1.25 written above.
    for (const Row& row :
         {Row{line, 1, 0, 2, 100, 0}, Row{route, 2, 0, 3, 100, 1.25}, Row{point, 0, -1, 1, 0, 1.25}})
    {
        SCOPED_TRACE(row.record);
        sTMLineSummary summary{};
        ASSERT_TRUE(project.GetLineSummary(row.record, summary));
        EXPECT_EQ(summary.kind, row.kind);
        EXPECT_EQ(summary.pointFlag, row.pointFlag);
        EXPECT_EQ(summary.count, row.count);
        EXPECT_EQ(summary.x1, 0);
        EXPECT_EQ(summary.x2, row.x2);
        EXPECT_EQ(summary.kp1, row.kp1);
        EXPECT_EQ(summary.rec, row.record);
        EXPECT_EQ(CString(summary.path), project.GetProjectPath(FALSE));
    }
    sTMLineSummary summary{};
    ASSERT_TRUE(project.GetLineSummary(route, summary));
    EXPECT_STREQ(summary.name, "line");
    EXPECT_EQ(summary.attr1, 3);
    EXPECT_FALSE(project.GetLineSummary(project.NewPolylineN(std::array{0.0, 0.0, 1.0, 1.0}.data(), 2, "", 0),
                                        summary));
}

TEST_F(ProjectSets, ALineDatabaseAboveTwoAndAHalfMegabytesNeedsTheUsersConsent)
{
    struct Row
    {
        std::uintmax_t size;
        std::deque<bool> answers;
        bool result;
        std::size_t messages;
    };
    const std::string path = folder / "lines.pro";
    // The limit is 2.5 * 1024 * 1024 = 2621440 bytes and is itself still accepted without a
    // question. One byte more asks once, and the user's answer becomes the result.
    for (const Row& row :
         {Row{2621440, {}, true, 0}, Row{2621441, {true}, true, 1}, Row{2621441, {false}, false, 1}})
    {
        SCOPED_TRACE(row.size);
        // The file has to exist before it can be resized; resizing then gives it the wanted length
        // without writing the contents.
        std::ofstream(path).close();
        std::filesystem::resize_file(path, row.size);
        ScriptedNotifier notifier(row.answers);
        EXPECT_EQ(project.CheckLineDatabaseSize(path.c_str()), row.result);
        ASSERT_EQ(notifier.messages.size(), row.messages);
    }
    // A file that does not exist has no size to ask about and passes.
    EXPECT_TRUE(project.CheckLineDatabaseSize((folder / "missing.pro").c_str()));
}
} // namespace
