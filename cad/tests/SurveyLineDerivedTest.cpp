/*
 * Checks the lines that CSurveyLine builds from another line: barge tracks shifted sideways and
 * ahead, arcs broken into chords, and long sections cut into shorter ones. Each test makes a small
 * source line with the fixtures or by hand, derives a second line from it and compares sections or
 * vertices with values worked out by hand. A barge track also remembers what it was built from, so
 * the order of calls on one track object decides whether the next call rebuilds it.
 */
#include "cad/surveyline/CSurveyLine.h"
#include "cad/tests/SurveyLineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

TEST(SurveyLineDerived, BargeTrackForwardsAndMirrored)
{
    CSurveyLine source = Through({{0, 0}, {0, 100}});
    // The offsets are 5 across and 2 ahead. Heading 180 runs against the northbound line, so both
    // change sign and the track goes from (-5, -2) to (-5, 98); heading -1 gives the same track as
    // 0.
    const struct
    {
        double heading;
        double sx, sy, ex, ey;
    } rows[] = {{0, 5, 2, 5, 102}, {180, -5, -2, -5, 98}, {-1, 5, 2, 5, 102}};
    for (const auto& row : rows)
    {
        CSurveyLine track;
        ASSERT_EQ(track.MakeBargeTrack(&source, 5, 2, 0, 50, 0, row.heading), 1) << row.heading;
        EXPECT_NEAR(track.GetStartX(CSurveyLine::kFirst), row.sx, 1e-9) << row.heading;
        EXPECT_NEAR(track.GetStartY(CSurveyLine::kFirst), row.sy, 1e-9) << row.heading;
        EXPECT_NEAR(track.GetEndX(CSurveyLine::kLast), row.ex, 1e-9) << row.heading;
        EXPECT_NEAR(track.GetEndY(CSurveyLine::kLast), row.ey, 1e-9) << row.heading;
        EXPECT_EQ(track.GetEndZ(CSurveyLine::kLast), 0.0);
        // The text names the offset ahead first and the one across second, the reverse of the
        // argument order.
        EXPECT_EQ(track.secondText, "Bargetrack (2, 5)");
        EXPECT_EQ(track.firstNumber, 5);
    }
    CSurveyLine track;
    EXPECT_EQ(track.MakeBargeTrack(nullptr, 5, 2, 0, 50, 0, 0), -1);
    // A position of exactly (0, 0) is refused just like a null source, so calls meant to build
    // need a position off the origin.
    EXPECT_EQ(track.MakeBargeTrack(&source, 5, 2, 0, 0, 0, 0), -1);
}

TEST(SurveyLineDerived, BargeTrackRebuiltOnlyWhenOffsetsChange)
{
    CSurveyLine source = Through({{0, 0}, {0, 100}});
    CSurveyLine track;
    ASSERT_EQ(track.MakeBargeTrack(&source, 5, 2, 0, 50, 0, 10), 1);
    // The result 0 means the track was left as it was. Moving the position does not count as a
    // change, nor does an offset differing by 0.004, whereas 0.006 does. Turning from heading 10
    // to 190 flips the vessel against the line and forces a rebuild with the offsets mirrored.
    EXPECT_EQ(track.MakeBargeTrack(&source, 5, 2, 0, 60, 0, 10), 0);
    EXPECT_EQ(track.MakeBargeTrack(&source, 5.004, 2, 0, 60, 0, 10), 0);
    EXPECT_EQ(track.MakeBargeTrack(&source, 5.006, 2, 0, 60, 0, 10), 1);
    EXPECT_EQ(track.MakeBargeTrack(&source, 5.006, 2, 0, 60, 0, 190), 1);
    // Each track remembers its own build: a second track of other offsets leaves the first up to date.
    CSurveyLine other;
    ASSERT_EQ(other.MakeBargeTrack(&source, -8, 0, 0, 60, 0, 190), 1);
    EXPECT_EQ(track.MakeBargeTrack(&source, 5.006, 2, 0, 60, 0, 190), 0);
    EXPECT_EQ(other.MakeBargeTrack(&source, -8, 0, 0, 60, 0, 190), 0);
}

TEST(SurveyLineDerived, BargeTrackOfAnArcAndJoinedSections)
{
    // Clockwise quarter circle round (100, 0).
    CSurveyLine source = Arc(0, 0, 0, 100, 100, 0, 100);
    CSurveyLine track;
    ASSERT_EQ(track.MakeBargeTrack(&source, 10, 3, 2, 50, 0, 0), 1);
    EXPECT_NEAR(track.GetRadius(CSurveyLine::kFirst), std::sqrt(90.0 * 90.0 + 9.0), 1e-9);

    CSurveyLine corner = Through({{0, 0}, {0, 100}, {100, 100}});
    ASSERT_EQ(track.MakeBargeTrack(&corner, 5, 0, 0, 50, 0, 0), 1);
    ASSERT_EQ(track.GetSectionCount(), 2);
    const CSection* second = track.GetSectionPtr(CSurveyLine::kLast);
    // Shifted by 5 on their own, the first section would end at (5, 100) and the second start at
    // (0, 95); the track has to join them at one point.
    EXPECT_NEAR(second->StartX(), track.GetEndX(CSurveyLine::kFirst), 1e-12);
    EXPECT_NEAR(second->StartY(), track.GetEndY(CSurveyLine::kFirst), 1e-12);
    // The track keeps the source's KPs, 100 + 100, although cutting the inside of the corner makes
    // it shorter than 200.
    EXPECT_EQ(track.GetEndKp(CSurveyLine::kLast), 200.0);
}

std::vector<CRealPolygon::sRealPoint> Vertices(const CSurveyLine& line)
{
    // Goes through the polygon because it gives each joint once, so n chords come back as n + 1
    // points with their heights.
    CRealPolygon polygon;
    line.ToPolygon(polygon, false);
    std::vector<CRealPolygon::sRealPoint> points;
    for (size_t i = 0; i < polygon.GetCount(); ++i)
        points.push_back(polygon.GetAt(i));
    return points;
}

TEST(SurveyLineDerived, ArcsToChords)
{
    // A clockwise 45 degree arc of radius 100 round the origin, from north to north-east.
    const double r = 100, s = std::sin(std::numbers::pi / 4);
    CSurveyLine clockwise = Arc(0, r, 0, r * s, r * s, 0, r);
    CSurveyLine chords;
    ASSERT_TRUE(clockwise.ArcsToChords(chords, 10));
    auto points = Vertices(chords);
    // Steps of 10 degrees put vertices at 0, 10, 20 and 30, then at the end at 45: the 5 degrees
    // left over are added to the last chord instead of making a short one.
    ASSERT_EQ(points.size(), 5u);
    for (int j = 0; j < 4; ++j)
    {
        const double bearing = 10.0 * j * std::numbers::pi / 180;
        EXPECT_NEAR(points[j].x, r * std::sin(bearing), 1e-9) << j;
        EXPECT_NEAR(points[j].y, r * std::cos(bearing), 1e-9) << j;
    }
    EXPECT_NEAR(points[4].x, r * s, 1e-9);

    CSurveyLine counter = Arc(r * s, r * s, 0, 0, r, 10, -r);
    ASSERT_TRUE(counter.ArcsToChords(chords, 10));
    points = Vertices(chords);
    ASSERT_EQ(points.size(), 5u);
    // Heights are shared out by vertex count, 10 / 4 = 2.5 per chord, even though the first chord
    // spans 15 degrees and the others 10.
    const double heights[] = {0, 2.5, 5, 7.5, 10};
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(points[j].z, heights[j], 1e-9) << j;
    // The steps are counted from the end: 30, 20 and 10 degrees.
    EXPECT_NEAR(points[1].x, r * std::sin(30 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(points[3].x, r * std::sin(10 * std::numbers::pi / 180), 1e-9);
}

// The densified line keeps the source's KPs and its arcs.
TEST(SurveyLineDerived, DensifyKeepsKpsAndArcs)
{
    CSurveyLine line;
    line.SetSection(0, 0, 0, 0, 25, 0, 1000, 1025, 0, 0, 0);
    CSurveyLine dense;
    ASSERT_TRUE(line.Densify(dense, 10));
    // 25 does not divide by 10, so it is cut into three equal pieces of 8.33, none longer than the
    // step, and not into 10, 10 and 5.
    ASSERT_EQ(dense.GetSectionCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        sSectionRecord r;
        dense.GetSectionRecord(i, r);
        EXPECT_NEAR(r.endY - r.startY, 25.0 / 3, 1e-9) << i;
        EXPECT_NEAR(r.startKp, 1000 + 25.0 / 3 * i, 1e-9) << i;
        EXPECT_NEAR(r.endKp, 1000 + 25.0 / 3 * (i + 1), 1e-9) << i;
    }
    EXPECT_EQ(dense.lineType, 2);

    CSurveyLine arc = Arc(0, 0, 0, 100, 100, 0, 100);
    arc.AddPoint(200, 100, 0, 0, 0);
    ASSERT_TRUE(arc.Densify(dense, 20));
    // The arc stays one section and the 100 of straight line becomes five of 20, six in all.
    ASSERT_EQ(dense.GetSectionCount(), 6);
    EXPECT_TRUE(dense.IsArc(CSurveyLine::kFirst));
    EXPECT_NEAR(dense.GetEndKp(CSurveyLine::kLast), 50 * std::numbers::pi + 100, 1e-9);

    CSurveyLine point;
    point.AddPoint(1, 2, 0, 0, 0);
    // A line of a single point has no length to divide, and an empty line has no sections; both
    // report failure.
    EXPECT_FALSE(point.Densify(dense, 10));
    EXPECT_FALSE(CSurveyLine().Densify(dense, 10));
}

} // namespace
