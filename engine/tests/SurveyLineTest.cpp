// Survey lines in engine projects: radius points from signed radii and back, KPs, reversing, closing,
// shifting and thinning.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/KpScale.h"
#include "engine/project/TMSetEntries.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using TMSetEntries::Entry;
using Vek::TestSupport::TempFolder;

// Builds survey lines in a project inside a temporary folder and checks what the line operations
// leave in their entries. The fixture makes the points, joins them into a set and writes radius
// and KP onto the entries; a test then calls the project and reads the entries again, since a list
// read earlier is a snapshot that a later change does not update. Radii are signed by the
// direction of turn, and an arc's centre can stand in the set as an entry of its own, which moves
// the indexes behind it. The last test checks the KP scale arithmetic alone, without a project.
struct LinePoint
{
    double x, y, z, radius, kp;
};

class SurveyLines : public ::testing::Test
{
protected:
    SurveyLines() : project((folder / "lines.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
        layer = project.FindOrCreateLayer("SURVEYLINES");
    }

    // The points are created first because the set is made from their numbers. Radius and KP
    // belong to the set's entries, not to the points, so they can only be written once the set
    // exists. Entry positions count from 1, hence i + 1. A radius applies to the section from its
    // point to the next.
    int MakeLine(const std::vector<LinePoint>& points, double scale = 1.0)
    {
        std::vector<int> numbers;
        for (const LinePoint& p : points)
        {
            int number = 0, record = 0;
            EXPECT_EQ(TM_NewPtRec(project.m_hContext, p.x, p.y, p.z, layer, 0, 0, &number, &record), TM_OK);
            numbers.push_back(number);
        }
        int set = 0;
        EXPECT_EQ(TM_NewSetRec(project.m_hContext, layer, 0, static_cast<int>(numbers.size()), numbers.data(),
                               &set),
                  TM_OK);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            Entry entry;
            EXPECT_TRUE(TMSetEntries::Read(project, set, static_cast<int>(i + 1), entry));
            entry.attr.radius1 = points[i].radius;
            entry.attr.kp = points[i].kp;
            EXPECT_TRUE(TMSetEntries::Write(project, set, static_cast<int>(i + 1), entry));
        }
        EXPECT_TRUE(project.SetLineAttributes(set, sTMLineAttr{0, scale, 0}));
        return set;
    }

    std::vector<Entry> Entries(int set) { return TMSetEntries::ReadAll(project, set); }

    // Declared before the project, because members are built in this order and the project's path
    // comes from the folder. Destruction runs the other way, so the project goes before its
    // folder.
    TempFolder folder;
    CTMProjectFile project;
    int layer = 0;
};

TEST_F(SurveyLines, RadiusPointsStandAtTheArcCentresAndGiveTheRadiiBack)
{
    // A quarter circle of radius 50 from (0, 0) to (50, 50), then a straight section to (100, 50).
    struct Row
    {
        const char* label;
        double radius;
        bool centre;
        double cx, cy;
    };
    // Both centres lie 50 from (0, 0) and from (50, 50); the sign picks the side. The chord is
    // about 70.7 long, so a radius of 10, which spans at most 20, has no centre and the set keeps
    // its three entries.
    for (const Row& row :
         {Row{"clockwise", 50.0, true, 50.0, 0.0}, Row{"anticlockwise", -50.0, true, 0.0, 50.0},
          Row{"chord beyond the diameter", 10.0, false, 0.0, 0.0}})
    {
        SCOPED_TRACE(row.label);
        const int set = MakeLine({{0, 0, 0, row.radius, 0}, {50, 50, 0, 0, 0}, {100, 50, 0, 0, 0}});
        ASSERT_TRUE(project.UpdateRadiusPoints(set));
        const std::vector<Entry> entries = Entries(set);
        ASSERT_EQ(entries.size(), row.centre ? 4u : 3u);
        EXPECT_EQ(project.GetRadiusPointCount(set), row.centre ? 1 : 0);
        if (!row.centre)
            continue;
        EXPECT_TRUE(entries[1].IsRadius());
        EXPECT_NEAR(entries[1].x, row.cx, 1e-9);
        EXPECT_NEAR(entries[1].y, row.cy, 1e-9);
        EXPECT_EQ(project.GetRecordName(entries[1].record), "RP");
        EXPECT_EQ(entries[1].attr.setrec, set);

        ASSERT_TRUE(project.RadiiFromRadiusPoints(set));
        EXPECT_NEAR(Entries(set)[0].attr.radius1, row.radius, 1e-9);
        EXPECT_EQ(project.GetRadiusPointCount(set), 1);
        ASSERT_TRUE(project.DeleteRadiusPoints(set));
        EXPECT_EQ(Entries(set).size(), 3u);
        // Deleting takes away the centre's record too, not just its entry in the set. The record
        // number comes from the list read before the deletion.
        EXPECT_FALSE(project.IsValidRecord(entries[1].record));
    }
}

TEST_F(SurveyLines, KpsRunAlongArcsAndSectionsAndRescaleToTheWantedEnds)
{
    const int set = MakeLine({{0, 0, 0, 50, 0}, {50, 50, 30, 0, 0}, {100, 50, 30, 0, 0}}, 0.0);
    const double arc = std::numbers::pi / 2 * 50;
    ASSERT_TRUE(project.ComputeKp(set, 1.0, -1, -1, FALSE));
    std::vector<Entry> e = Entries(set);
    // The KP runs along the arc, not the chord, in thousandths of the coordinate unit: the quarter
    // circle is about 78.54 long, so the second point gets about 1.07854.
    EXPECT_NEAR(e[1].attr.kp, 1.0 + arc * 0.001, 1e-12);
    EXPECT_NEAR(e[2].attr.kp, 1.0 + (arc + 50) * 0.001, 1e-12);
    EXPECT_EQ(project.GetKpScaleFactor(set), 1.0);
    EXPECT_EQ(project.GetKpDirection(set), 1);
    ASSERT_TRUE(project.ComputeKp(set, 0.0, -1, -1, TRUE));
    // With the last argument TRUE the height difference counts: an arc of 78.54 rising 30 gives
    // about 84.07, so KP 0.08407.
    EXPECT_NEAR(Entries(set)[1].attr.kp, std::hypot(arc, 30.0) * 0.001, 1e-12);
    // A range that starts and ends at the same entry holds no section and is refused.
    EXPECT_FALSE(project.ComputeKp(set, 0.0, 2, 2, FALSE));

    const double length = (arc + 50) * 0.001;
    struct Row
    {
        const char* label;
        double start, end, scale;
    };
    // The scale is the wanted KP span over the line's length, about 0.12854 here. A span only 4e-6
    // too long counts as the same length, so the scale is exactly 1 and the last KP becomes start
    // plus length, not the wanted end.
    for (const Row& row :
         {Row{"stretched", 2.0, 2.0 + 2 * length, 2.0}, Row{"same length", 5.0, 5.0 + length + 4e-6, 1.0},
          Row{"same length backwards", 5.0, 5.0 - length, -1.0}, Row{"no length from 0", 0.0, 0.0, 0.0}})
    {
        SCOPED_TRACE(row.label);
        ASSERT_TRUE(project.RescaleKp(set, row.start, row.end, -1, -1, FALSE));
        e = Entries(set);
        EXPECT_DOUBLE_EQ(project.GetKpScaleFactor(set), row.scale);
        EXPECT_NEAR(e[0].attr.kp, row.start, 1e-12);
        EXPECT_NEAR(e[2].attr.kp, row.start + row.scale * length, 1e-12);
    }

    const double kps[] = {10.0, 10.1, 10.3};
    ASSERT_TRUE(project.AssignKp(set, kps, 3, -1, -1));
    e = Entries(set);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(e[i].attr.kp, kps[i]);

    ASSERT_TRUE(project.ApplyKpScale(set, 3.0));
    e = Entries(set);
    // The first KP stays as the origin and the rest are recomputed from the geometry, replacing
    // the assigned 10.1 and 10.3: the end is 10 + 3 * 0.12854, about 10.3856.
    EXPECT_NEAR(e[2].attr.kp, 10.0 + 3 * length, 1e-12);
    EXPECT_EQ(project.GetKpScaleFactor(set), 3.0);

    const int still = MakeLine({{7, 7, 0, 0, 4}, {7, 7, 0, 0, 4}, {7, 7, 0, 0, 4}});
    ASSERT_TRUE(project.ComputeKp(still, 0.0, -1, -1, FALSE));
    // Points on one spot give a line without length, so scale and direction both become 0,
    // although the set was made with scale 1.
    EXPECT_EQ(project.GetKpScaleFactor(still), 0.0);
    EXPECT_EQ(project.GetKpDirection(still), 0);
}

TEST_F(SurveyLines, ReversingTurnsTheArcsAndEitherRenumbersOrKeepsTheKps)
{
    for (const BOOL keep : {FALSE, TRUE})
    {
        SCOPED_TRACE(keep);
        const int set = MakeLine({{0, 0, 0, 50, 0.0}, {50, 50, 0, 0, 0.2}, {100, 50, 0, 0, 0.3}}, 1.0);
        ASSERT_TRUE(project.UpdateRadiusPoints(set));
        ASSERT_TRUE(project.ReverseLine(set, keep));
        const std::vector<Entry> e = Entries(set);
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(e[0].x, 100.0);
        EXPECT_EQ(e[1].x, 50.0);
        EXPECT_TRUE(e[2].IsRadius());
        EXPECT_EQ(e[3].x, 0.0);
        EXPECT_EQ(e[0].attr.radius1, 0.0);
        // The arc now starts at (50, 50), so the radius moves to that entry, and its sign flips
        // because the arc is run the other way.
        EXPECT_EQ(e[1].attr.radius1, -50.0);
        EXPECT_EQ(e[3].attr.radius1, 0.0);
        const std::vector<double> kps{e[0].attr.kp, e[1].attr.kp, e[3].attr.kp};
        // Without keep, the KP values stay at their positions and the points change under them;
        // with keep, each point takes its own KP along and the scale turns negative. The middle
        // point has 0.2 either way.
        EXPECT_EQ(kps, keep ? (std::vector<double>{0.3, 0.2, 0.0}) : (std::vector<double>{0.0, 0.2, 0.3}));
        EXPECT_EQ(project.GetKpScaleFactor(set), keep ? -1.0 : 1.0);
        // The arc still has its centre where the rebuild puts it.
        ASSERT_TRUE(project.UpdateRadiusPoints(set));
        EXPECT_NEAR(Entries(set)[2].x, 50.0, 1e-9);
        EXPECT_NEAR(Entries(set)[2].y, 0.0, 1e-9);
    }
}

TEST_F(SurveyLines, ClosingDropsEndPointsOnTheStartAndJoinsTheEnds)
{
    const int square = MakeLine({{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {0, 0.005, 0, 0, 0}});
    EXPECT_FALSE(project.IsClosed(square, FALSE));
    ASSERT_TRUE(project.CloseLine(square));
    const std::vector<Entry> e = Entries(square);
    // The last point, 0.005 from the start, is dropped and the start point's own number is added,
    // so the count stays at four.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[3].number, e[0].number);
    EXPECT_TRUE(project.IsClosed(square, TRUE));

    // A set is never trimmed below two entries.
    const int still = MakeLine({{5, 5, 0, 0, 0}, {5, 5, 0, 0, 0}, {5, 5, 0, 0, 0}});
    project.CloseLine(still);
    const std::vector<Entry> s = Entries(still);
    // Trimming stops at two entries, then the start is added again as the third.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].number, s[0].number);
    EXPECT_NE(s[1].number, s[0].number);
}

TEST_F(SurveyLines, ThinningCollapsesRunsOfClosePointsOntoTheirLastPoint)
{
    const int set = MakeLine({{0, 0, 0, 0, 0},
                              {0.5, 0, 0, 0, 0},
                              {10, 0, 0, 0, 0},
                              {10.5, 0, 0, 0, 0},
                              {10.9, 0, 0, 0, 0},
                              {20, 0, 0, 0, 0}});
    EXPECT_EQ(project.RemoveSmallSections(set, 1.0, -1, -1), 1);
    std::vector<double> xs;
    for (const Entry& e : Entries(set))
        xs.push_back(e.x);
    // The run 10, 10.5, 10.9 leaves its last point, but the line's first point stays, so 0.5 goes
    // instead of 0.
    EXPECT_EQ(xs, (std::vector<double>{0, 10.9, 20}));
    EXPECT_EQ(project.RemoveSmallSections(set, 1.0, 2, 2), 0);
}

TEST_F(SurveyLines, ShiftingMovesTheRegularPointsAndRebuildsTheCentres)
{
    const int set = MakeLine({{0, 0, 0, 50, 0}, {50, 50, 0, 0, 0}, {100, 50, 0, 0, 0}});
    ASSERT_TRUE(project.UpdateRadiusPoints(set));
    ASSERT_TRUE(project.ShiftLine(set, 5, -2));
    std::vector<Entry> e = Entries(set);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].x, 5.0);
    EXPECT_EQ(e[0].y, -2.0);
    EXPECT_NEAR(e[1].x, 55.0, 1e-9);
    EXPECT_NEAR(e[1].y, -2.0, 1e-9);
    ASSERT_TRUE(project.ShiftPoint(e[3].record, 1, 1));
    e = Entries(set);
    EXPECT_EQ(e[3].x, 106.0);
    // The moved point is not an end of the arc, so the centre stays where it was.
    EXPECT_NEAR(e[1].x, 55.0, 1e-9);
    EXPECT_TRUE(project.ShiftLine(set, 0, 0));
    EXPECT_FALSE(project.ShiftLine(e[0].record, 1, 0)); // a point is no line
}

TEST(KpScale, FactorsAndRatiosTreatNearUnitsAsUnits)
{
    struct Row
    {
        double a, b, ratio;
        bool factor; // of a alone
    };
    // A zero divisor gives ratio 0 instead of a division. 1.5 over 1.500004 is about 0.9999973 and
    // snaps to exactly 1, with the sign kept for -1.5. A value 5e-7 from 1 is not a scale factor,
    // and neither is 0.
    for (const Row& row : {Row{0.0, 2.0, 0.0, false}, Row{2.0, 0.0, 0.0, true}, Row{3.0, 1.5, 2.0, true},
                           Row{1.5, 1.5 + 4e-6, 1.0, true}, Row{-1.5, 1.5 + 4e-6, -1.0, true},
                           Row{1.0 + 5e-7, 1.0, 1.0, false}, Row{-1.0 - 2e-6, 1.0, -1.0, true}})
    {
        SCOPED_TRACE(testing::Message() << row.a << " " << row.b);
        EXPECT_DOUBLE_EQ(KpScaleRatio(row.a, row.b), row.ratio);
        EXPECT_EQ(IsScaleFactor(row.a), row.factor);
    }
}
} // namespace
