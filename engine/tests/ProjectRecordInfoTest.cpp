// The project object's record information, points and polylines: read and written whole, text and block
// names, layer links, and polyline sections with their KPs and control points.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

class ProjectRecordInfo : public ::testing::Test
{
protected:
    ProjectRecordInfo() : project((folder / "info.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        // Becomes layer 1, the index that the tests below pass for a second layer.
        project.FindOrCreateLayer("A");
    }
    // Returns the record, not the point number that the engine hands out with it, since the
    // project's methods take records.
    int NewPoint(double x, double y, double z, int layer = 0)
    {
        int number = 0, record = 0;
        EXPECT_EQ(TM_NewPtRec(project.m_hContext, x, y, z, layer, 0, 0, &number, &record), TM_OK);
        return record;
    }
    // Reads the link afresh from the project, so a test sees what was stored and not just what its
    // own copy holds. A record without a link gives 0.
    int Link(int record)
    {
        sTMRecInfo info{};
        EXPECT_TRUE(project.GetRecInfo(record, info));
        return info.link;
    }

    // Has to stay ahead of the project, whose path is built from it.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectRecordInfo, APointsInformationGoesBackAndForthWithOnlyTheWrittenFlag)
{
    const int point = NewPoint(1, 2, 3);
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(point, info));
    EXPECT_EQ(info.rec, point);
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.count, 1);
    EXPECT_STREQ(info.hyperlink, "");
    // The blanks at both ends are dropped when the name is stored, so it reads back as "KP 12".
    std::strcpy(info.name, "  KP 12  ");
    info.colour = 9;
    // Writing the information also moves the point, from layer 0 to layer 1.
    info.layer = 1;
    // Of the two bits given, only 0x80 is stored; 0x01 is dropped, and the flags read back as
    // 0x80.
    info.flags = 0x80 | 0x01;
    std::strcpy(info.hyperlink, "http://example.org/line");
    std::strcpy(info.comment, "checked");
    ASSERT_TRUE(project.PutRecInfo(point, info));

    sTMRecInfo read{};
    ASSERT_TRUE(project.GetRecInfo(point, read));
    EXPECT_STREQ(read.name, "KP 12");
    EXPECT_EQ(read.colour, 9);
    EXPECT_EQ(read.layer, 1);
    EXPECT_EQ(read.flags, 0x80);
    EXPECT_STREQ(read.hyperlink, "http://example.org/line");
    EXPECT_STREQ(read.comment, "checked");

    // An empty text removes the hyperlink, and the comment stored beside it stays.
    read.hyperlink[0] = '\0';
    ASSERT_TRUE(project.PutRecInfo(point, read));
    ASSERT_TRUE(project.GetRecInfo(point, read));
    EXPECT_STREQ(read.hyperlink, "");
    EXPECT_STREQ(read.comment, "checked");
    // One past the last record, where there is nothing to read.
    EXPECT_FALSE(project.GetRecInfo(project.GetObjectCount() + 1, read));
}

TEST_F(ProjectRecordInfo, OnlyTheWrittenFlagIsTakenFromTheCaller)
{
    const int point = NewPoint(0, 0, 0);
    // Set through the engine, because PutRecInfo would not take this bit from the caller.
    ASSERT_EQ(TM_SetRecInfo(project.m_hContext, point, TM_ITEM_FLAGS, 0x02), TM_OK);
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(point, info));
    // Bit 0x80 comes from the caller and the rest from the record. Given 0x81, the result is 0x80
    // with the stored 0x02, so 0x82. Given 0x01 next, 0x80 is cleared and 0x02 remains. The order
    // matters: the second pair needs the bit set by the first.
    for (const auto& [given, stored] : {std::pair{0x80 | 0x01, 0x82}, std::pair{0x01, 0x02}})
    {
        SCOPED_TRACE(given);
        info.flags = given;
        ASSERT_TRUE(project.PutRecInfo(point, info));
        sTMRecInfo read{};
        ASSERT_TRUE(project.GetRecInfo(point, read));
        EXPECT_EQ(read.flags, stored);
    }
}

TEST_F(ProjectRecordInfo, TextsAndBlockInsertsAreNamedByTheirFirstEightyCharacters)
{
    // Longer than the 80 characters that the name returns, so the cut shows.
    const std::string text(120, 't');
    int record = 0;
    ASSERT_EQ(TM_NewTextRec(project.m_hContext, 5, 6, 0, 3, 0, 1, 0, 2, 0, 15, 0, 0, 0, 2, 0,
                            static_cast<int>(text.size()), text.c_str(), &record),
              TM_OK);
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(record, info));
    EXPECT_EQ(std::string(info.name), std::string(80, 't'));

    // For a text record the name is the text itself, so writing a name replaces all 120 characters
    // with the new word.
    std::strcpy(info.name, "renamed");
    ASSERT_TRUE(project.PutRecInfo(record, info));
    char stored[16] = {};
    int ints[4] = {};
    double reals[7] = {};
    ASSERT_EQ(TM_GetTextRec(project.m_hContext, record, sizeof stored, &ints[0], &ints[1], &ints[2], &ints[3],
                            &reals[0], &reals[1], &reals[2], &reals[3], &reals[4], &reals[5], &reals[6],
                            stored),
              TM_OK);
    EXPECT_STREQ(stored, "renamed");
    // The 5 and the 3 given when the text was made are still there, so the renaming changed only
    // the wording.
    EXPECT_EQ(reals[0], 5);
    EXPECT_EQ(reals[3], 3);

    int insert = 0;
    ASSERT_EQ(TM_NewBlockInsert(project.m_hContext, 0, "NAVAID", 0, 5, 1, 1, 7, 8, 9, 1, 1, 1, 45, &insert),
              TM_OK);
    ASSERT_TRUE(project.GetRecInfo(insert, info));
    // An insert takes its name from the block it refers to.
    EXPECT_STREQ(info.name, "NAVAID");
}

TEST_F(ProjectRecordInfo, PointsAreReadAndWrittenWithTheirAttributes)
{
    const int point = NewPoint(1, 2, 3);
    sTMRecInfo info{};
    // The coordinates differ from the (1, 2, 3) the point was made with, so reading them back
    // proves that the write reached the record.
    sTMPointInfo written{point, 10, 20, 30, {1.5, 200, 0, 0, 4, 5}, 0};
    std::strcpy(info.name, "P");
    ASSERT_TRUE(project.WritePointRecord(point, info, written));
    sTMPointInfo read{};
    ASSERT_TRUE(project.ReadPointRecord(point, info, read));
    EXPECT_EQ(read.rec, point);
    EXPECT_EQ((std::array{read.x, read.y, read.z}), (std::array{10.0, 20.0, 30.0}));
    EXPECT_EQ((std::array{read.attr.kp, read.attr.radius1, read.attr.attr1, read.attr.attr2}),
              (std::array{1.5, 200.0, 4.0, 5.0}));
    EXPECT_STREQ(info.name, "P");
}

TEST_F(ProjectRecordInfo, ARecordLinkIsStoredAndLayersLinkToTheFirstLineOfTheOther)
{
    EXPECT_FALSE(project.SetRecLink(nullptr, 4));
    // The third point lies on the target layer itself and must stay without a link when layer 0 is
    // linked to layer 1.
    const int a = NewPoint(0, 0, 0, 0), b = NewPoint(1, 0, 0, 0), elsewhere = NewPoint(2, 0, 0, 1);
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(a, info));
    // Updates both the caller's copy and the stored record; the two checks below look at one each.
    ASSERT_TRUE(project.SetRecLink(&info, b));
    EXPECT_EQ(info.link, b);
    EXPECT_EQ(Link(a), b);

    EXPECT_FALSE(project.LinkLayerRecords(0, 1, -1)); // no line on layer 1 yet
    // Made first, so this is the line that layer 1 offers when no particular record is named.
    const int first = project.NewPolylineN(std::array{0.0, 0.0, 5.0, 5.0}.data(), 2, "first", 1);
    const int second = project.NewPolylineN(std::array{1.0, 0.0, 6.0, 5.0}.data(), 2, "second", 1);
    // A negative layer on either side is refused, and so is linking a layer to itself.
    for (const auto& [from, to] : {std::pair{-1, 1}, std::pair{0, -1}, std::pair{1, 1}})
        EXPECT_FALSE(project.LinkLayerRecords(from, to, -1));
    // With -1 as the record, the first line of the target layer is used. It replaces the link that
    // the first point already had.
    ASSERT_TRUE(project.LinkLayerRecords(0, 1, -1));
    EXPECT_EQ(Link(a), first);
    EXPECT_EQ(Link(b), first);
    EXPECT_EQ(Link(elsewhere), 0);
    // Naming a record uses that line instead of the first.
    ASSERT_TRUE(project.LinkLayerRecords(0, 1, second));
    EXPECT_EQ(Link(a), second);
    // This record is a point on layer 0, not a line on layer 1, so it can't be the target.
    EXPECT_FALSE(project.LinkLayerRecords(0, 1, a));
}

TEST_F(ProjectRecordInfo, PolylineSectionsTakeTheHeaderStationAndElevation)
{
    // Pairs of x and y: the vertices (0, 0), (30, 40) and (30, 50) give sections 50 and 10 long.
    const double xy[] = {0, 0, 30, 40, 30, 50};
    const int line = project.NewPolylineN(xy, 3, "pline", 0);
    sTMSegment segment{};
    ASSERT_TRUE(project.GetPlineSegment(line, segment, 1));
    EXPECT_EQ(segment.z1, 0); // a new line has no elevation
    // The station is in metres and the KP in kilometres, so 1000 becomes KP 1.0. The elevation 7.5
    // holds for both ends of each section.
    ASSERT_EQ(TM_PlineSetHeader(project.m_hContext, line, 0, 1000, 7.5), TM_OK);

    struct Row
    {
        int index;
        double x1, y1, x2, y2, kp2;
    };
    // Each section's first KP is the header's, and its second adds only its own length: 1.0 +
    // 50/1000 = 1.05 and 1.0 + 10/1000 = 1.01. Index 3 is the last vertex, which gives a section
    // of no length from the point to itself.
    for (const Row& row :
         {Row{1, 0, 0, 30, 40, 1.05}, Row{2, 30, 40, 30, 50, 1.01}, Row{3, 30, 50, 30, 50, 1.0}})
    {
        SCOPED_TRACE(row.index);
        ASSERT_TRUE(project.GetPlineSegment(line, segment, row.index));
        EXPECT_EQ(segment.index, row.index);
        EXPECT_EQ(segment.x1, row.x1);
        EXPECT_EQ(segment.y1, row.y1);
        EXPECT_EQ(segment.x2, row.x2);
        EXPECT_EQ(segment.y2, row.y2);
        EXPECT_EQ(segment.z1, 7.5);
        EXPECT_EQ(segment.z2, 7.5);
        EXPECT_DOUBLE_EQ(segment.kp1, 1.0);
        EXPECT_DOUBLE_EQ(segment.kp2, row.kp2);
    }
    // Sections are counted from 1 to the number of vertices, so 0 and 4 both fall outside.
    EXPECT_FALSE(project.GetPlineSegment(line, segment, 0));
    EXPECT_FALSE(project.GetPlineSegment(line, segment, 4));

    CArray<sTMSegment, const sTMSegment&> segments;
    // Only the two real sections are listed, not the one without length at the last vertex. The
    // array counts from 0, so segments[1] is section 2.
    EXPECT_EQ(project.GetPlineSegments(line, segments), 2);
    EXPECT_EQ(segments[1].x2, 30);
    EXPECT_EQ(segments[1].y2, 50);
}

TEST_F(ProjectRecordInfo, MovingAndEditingPolylineControlPoints)
{
    const double xy[] = {0, 0, 10, 0};
    const int line = project.NewPolylineN(xy, 2, "pline", 0);
    // After the line and the section index come the two ends, (1, 2, 3) and (4, 5, 6).
    sTMSegment segment{line, 1, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0};
    ASSERT_TRUE(project.MovePlineSegment(line, segment, 1));
    sTMSegment read{};
    ASSERT_TRUE(project.GetPlineSegment(line, read, 1));
    EXPECT_EQ(read.x1, 1);
    EXPECT_EQ(read.y1, 2);
    EXPECT_EQ(read.x2, 4);
    EXPECT_EQ(read.y2, 5);
    // The line's elevation comes from the first end's 3, not from the second end's 6.
    EXPECT_EQ(read.z1, 3);

    EXPECT_FALSE(project.DeletePlineControlPoint(line, 1)); // two points stay
    ASSERT_TRUE(project.InsertPlineControlPoint(line, 2));
    ASSERT_TRUE(project.InsertPlineControlPoint(line, 4)); // after the end: a copy of the last point
    // With four points now, 9 lies beyond the place after the last one and is refused.
    EXPECT_FALSE(project.InsertPlineControlPoint(line, 9));
    EXPECT_EQ(project.GetPointCount(line), 4);
    ASSERT_TRUE(project.GetPlineSegment(line, read, 1));
    EXPECT_EQ(read.x2, 4); // the inserted copy of point 2
    EXPECT_FALSE(project.DeletePlineControlPoint(line, 5));
    ASSERT_TRUE(project.DeletePlineControlPoint(line, 2));
    // Two points, plus two inserted, less the one deleted.
    EXPECT_EQ(project.GetPointCount(line), 3);
}

TEST_F(ProjectRecordInfo, ControlPointsAreAppendedToAProfileOrReplaceItsList)
{
    const double xy[] = {0, 0, 10, 0, 10, 5};
    const int line = project.NewPolylineN(xy, 3, "pline", 0);
    sTMProfile profile;
    // TRUE replaces the profile's list and FALSE adds to it, which is why the size goes from 3 to
    // 6 and back to 3.
    ASSERT_TRUE(project.GetPlineControlPoints(line, profile, TRUE));
    ASSERT_EQ(profile.points.GetSize(), 3);
    EXPECT_EQ(profile.points[2].record, line);
    // The stored index counts the line's points from 1, while the array counts from 0.
    EXPECT_EQ(profile.points[2].index, 3);
    EXPECT_EQ(profile.points[2].x, 10);
    EXPECT_EQ(profile.points[2].y, 5);
    ASSERT_TRUE(project.GetPlineControlPoints(line, profile, FALSE));
    EXPECT_EQ(profile.points.GetSize(), 6);
    ASSERT_TRUE(project.GetPlineControlPoints(line, profile, TRUE));
    EXPECT_EQ(profile.points.GetSize(), 3);
    // An invalid record is refused before the list is cleared, so the three points remain although
    // TRUE asks for replacement.
    EXPECT_FALSE(project.GetPlineControlPoints(line + 1000, profile, TRUE));
    EXPECT_EQ(profile.points.GetSize(), 3);
}

// A quarter circle of radius 10 turning clockwise from (0, 0) to (10, 10), 5 m higher at its end.
TEST_F(ProjectRecordInfo, SectionLengthsAndDirectionsAlongTheArcOrTheChord)
{
    const sTMSegment quarter{0, 1, 0, 0, 0, 10, 10, 5, 0, 0, 10, 0, 0};
    // A quarter of the circle is 2 * pi * 10 / 4 = 5 * pi, about 15.71. The chord is the root of
    // 10 * 10 + 10 * 10, about 14.14.
    const double arc = 5 * std::numbers::pi, chord = std::sqrt(200.0);
    const struct
    {
        BOOL use3D, useArc;
        double length, direction;
    } rows[] = {
        {FALSE, FALSE, chord, 45},
        {FALSE, TRUE, arc, 0},
        {TRUE, TRUE, std::hypot(arc, 5.0), 0},
        {TRUE, FALSE, std::sqrt(225.0), 45},
    };
    for (const auto& row : rows)
    {
        const std::string label = "3D " + std::to_string(row.use3D) + " arc " + std::to_string(row.useArc);
        EXPECT_NEAR(CTMProjectFile::GetSegmentLength(quarter, row.use3D, row.useArc), row.length, 1e-9)
            << label;
        EXPECT_NEAR(CTMProjectFile::GetSegmentDirection(quarter, row.useArc), row.direction, 1e-9) << label;
        double length = 0, direction = 0;
        CTMProjectFile::GetSegmentLengthAndDirection(quarter, length, direction, row.use3D, row.useArc);
        EXPECT_NEAR(length, row.length, 1e-9) << label;
        // The combined call reports the chord's direction, 45, even where the length follows the
        // arc. GetSegmentDirection gives 0 in those rows.
        EXPECT_NEAR(direction, 45, 1e-9) << label;
    }
}

TEST_F(ProjectRecordInfo, SectionArraysOfTheWrongKindAreRefusedWithAMessage)
{
    ScriptedNotifier notifier;
    const int line = project.NewPolylineN(std::array{0.0, 0.0, 5.0, 5.0}.data(), 2, "base", 0);
    CArray<sTMSegment, const sTMSegment&> segments;
    // A polyline is not a set, so no sections come back and the notifier receives a message.
    EXPECT_EQ(project.GetSetSegments(line, segments), 0);
    const int point = NewPoint(0, 0, 0);
    EXPECT_EQ(project.GetPlineSegments(point, segments), 0);
    // The messages give the record's name and number. The point has no name, which leaves two
    // blanks before its bracket.
    EXPECT_EQ(notifier.messages,
              (std::vector<std::string>{"Current record base (" + std::to_string(line) + ") is not a SET",
                                        "Current record  (" + std::to_string(point) + ") is not a PLINE"}));
}
} // namespace
