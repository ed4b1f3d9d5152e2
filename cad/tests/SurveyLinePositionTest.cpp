/*
 * Checks how a CSurveyLine relates positions to itself: which section is nearest, the KP and
 * offset there, the way back from a KP to a point, and the steering figures built on these.
 * Finding a section leaves it as the line's current one, so the result of a call can depend on
 * those before it, above all when the full search is switched off. Most tests use short lines with
 * hand-worked answers. The last one places points on random lines and has a Python script measure
 * them independently.
 */
#include "cad/surveyline/CSurveyLine.h"
#include "cad/tests/SurveyLineFixtures.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace
{

TEST(SurveyLinePosition, SectionKpAndOffsetAroundACorner)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {100, 100}});
    const struct
    {
        double x, y;
        int section;
        // The last two rows lie beyond the ends, where the KP is not clamped but runs on: 205 on a
        // line of 200, and -20 before the start.
        double kp, offset;
    } rows[] = {{-5, 50, 0, 50, -5}, {50, 105, 1, 150, -5}, {105, 105, 1, 205, -5}, {5, -20, 0, -20, 5}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(line.FindSection(row.x, row.y), row.section) << row.x << " " << row.y;
        EXPECT_NEAR(line.GetKp(row.x, row.y), row.kp, 1e-9) << row.x << " " << row.y;
        EXPECT_NEAR(line.GetOffset(row.x, row.y), row.offset, 1e-9) << row.x << " " << row.y;
    }
    EXPECT_NEAR(line.GetDistanceFromStart(50, 105), 150.0, 1e-9);
    EXPECT_NEAR(line.GetDistanceToGo(50, 105), 50.0, 1e-9);
    // The position is north of the eastbound second section, which is code 3.
    EXPECT_EQ(line.GetSideCode(50, 105), 3);
    // The position already asked answers from the current section even when it is elsewhere now.
    line.FindSection(50, 105);
    EXPECT_EQ(line.FindSection(50, 105), 1);
}

TEST(SurveyLinePosition, TrackedSearchFallsBackToTheWholeLine)
{
    CSurveyLine line;
    for (int i = 0; i <= 30; ++i)
        line.AddPoint(0, 20.0 * i, 0, 0, 0);
    // With the flag cleared, the search may start from the section found last, so the order of the
    // calls below matters.
    line.flags &= ~CSurveyLine::kAlwaysFullSearch;
    EXPECT_EQ(line.FindSection(1, 30), 1);
    EXPECT_EQ(line.FindSection(1, 31), 1);
    // Sections are 20 long, so 231 falls in section 11, from 220 to 240. That is ten sections on
    // from the current one, and the search must still reach it.
    EXPECT_EQ(line.FindSection(1, 231), 11);
    EXPECT_NEAR(line.GetKp(1, 231), 231.0, 1e-9);
    EXPECT_EQ(line.CheckCorridor(3, 231, 5), 0);
    // An offset of 7 is outside the width of 5. The line then also gives up its current section,
    // as the index of -1 below shows.
    EXPECT_EQ(line.CheckCorridor(7, 231, 5), -1);
    EXPECT_EQ(line.GetCurrentIndex(), -1);
    line.flags |= CSurveyLine::kAlwaysFullSearch;
    // With the full search on, even an offset of 700 gives 1, which is neither the 0 of a position
    // inside the corridor nor the -1 of one outside.
    EXPECT_EQ(line.CheckCorridor(700, 231, 5), 1);
}

TEST(SurveyLinePosition, KpAndOffsetConversionsByLineType)
{
    CSurveyLine line = Through({{0, 0}, {0, 1000}, {0, 2000}});
    double a = 0, b = 0, x = 0, y = 0;
    EXPECT_EQ(line.KpFromPosition(3, 1250, a, b), 2);
    // These conversions use thousandths of the line's own KP: 1250 along the line is given as
    // 1.25, and PositionFromKp takes the same scale back.
    EXPECT_NEAR(a, 1.25, 1e-12);
    EXPECT_NEAR(b, 3.0, 1e-9);
    EXPECT_EQ(line.PositionFromKp(1.25, 10, x, y), 2);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 1250, 1e-9);
    // The flag flips the sign of the offset on the way in, so the same call lands on the other
    // side of the line.
    line.flags |= CSurveyLine::kNegateOffsets;
    line.PositionFromKp(1.25, 10, x, y);
    EXPECT_NEAR(x, -10, 1e-9);

    CSurveyLine point;
    point.AddPoint(100, 100, 0, 0, 0);
    // On a line of one point the pair becomes a distance and a bearing towards the point. From
    // (100, 90) the point is 10 away, due north, so the results are 10 and 0.
    EXPECT_EQ(point.KpFromPosition(100, 90, a, b), 0);
    EXPECT_NEAR(a, 10, 1e-12);
    EXPECT_NEAR(b, 0, 1e-12);
    // The bearing is again the one towards the point: with the point due east at distance 10, the
    // position is 10 to its west, at (90, 100).
    point.PositionFromKp(10, 90, x, y);
    EXPECT_NEAR(x, 90, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
    std::string first, second;
    point.GetLabels(first, second);
    EXPECT_EQ(first, "DtP");
    // The degree sign is the single byte B0, not its two-byte UTF-8 form, so a change of encoding
    // would break the comparison.
    EXPECT_EQ(second, "BtP (\xB0)");
}

// KPs held equal along the whole line: positions come back finite at the start, not from a division by 0.
TEST(SurveyLinePosition, PointAtKpOnALineOfEqualKps)
{
    CSurveyLine line;
    line.SetSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
    line.AssignKpRange(40, 40);
    ASSERT_EQ(line.GetEndKp(CSurveyLine::kFirst), 40.0);
    // Starting from -1 shows that the zeros below were really written by the call.
    double x = -1, y = -1, z = -1;
    ASSERT_TRUE(line.PointAtKp(60, 0, &x, &y, &z));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
}

TEST(SurveyLinePosition, SteeringBackAlongTheLine)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {0, 200}});
    double along = 0, across = 0, time = 0;
    // Heading 180 at speed 2 goes back along the line, so the speed along is -2 and the time is to
    // the start: 150 / 2 = 75.
    ASSERT_TRUE(line.GetSteering(0, 150, 2, 180, along, across, time, 0));
    EXPECT_NEAR(along, -2.0, 1e-12);
    EXPECT_NEAR(time, 75.0, 1e-9);
    // Sailing forwards, the time is to the end ahead: (200 - 150) / 2 = 25.
    ASSERT_TRUE(line.GetSteering(0, 150, 2, 0, along, across, time, 1));
    EXPECT_NEAR(time, 25.0, 1e-9);
    // From 30 before the start the run-in counts too: (200 + 30) / 2 = 115.
    ASSERT_TRUE(line.GetSteering(0, -30, 2, 0, along, across, time, 0));
    EXPECT_NEAR(time, 115.0, 1e-9);
    EXPECT_FALSE(CSurveyLine().GetSteering(0, 0, 2, 0, along, across, time, 0));
}

TEST(SurveyLinePosition, NearestPointOnTheChords)
{
    CSurveyLine line = Through({{0, 0}, {0, 100}, {100, 100}});
    double x = 0, y = 0, z = 0;
    // The foot of the perpendicular is on the second section at (50, 100), and the return value is
    // the distance to it.
    EXPECT_NEAR(line.NearestPoint(50, 110, 0, x, y, z), 10.0, 1e-9);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
}

// Random lines of straight and arc sections with KPs as true distances: a point placed at a KP and
// offset, and the KP and offset read back from it, agree with shapely's distance along and from the line.
TEST(SurveyLinePosition, AgreesWithShapely)
{
    // The fixed seed makes a failing case come back on the next run; adding or removing a draw
    // changes all the cases after it.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case
    {
        CSurveyLine line;
        std::vector<std::pair<double, double>> wanted;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<Case> cases;
    for (int k = 0; k < 60; ++k)
    {
        std::vector<sSectionRecord> records;
        double x = 1000 * unit(random), y = 1000 * unit(random), heading = 360 * unit(random);
        // The cases rotate through four straight sections, a single arc, and an arc between two
        // straight sections.
        const int kind = k % 3;
        const int count = kind == 0 ? 4 : kind == 1 ? 1 : 3;
        for (int i = 0; i < count; ++i)
        {
            const bool arc = kind == 1 || (kind == 2 && i == 1);
            double radius = 0, length = 50 + 150 * unit(random);
            if (arc)
            {
                radius = (50 + 450 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
                const double sweep = (20 + 150 * unit(random)) * std::numbers::pi / 180;
                // Sections are laid out by their end points, so an arc needs its chord: 2 * R *
                // sin(sweep / 2). A sweep between 20 and 170 degrees stays below a half circle,
                // which keeps the arc unambiguous from its ends and signed radius.
                length = 2 * std::fabs(radius) * std::sin(sweep / 2);
            }
            AppendVertex(records, radius, x, y, 0, 0, 0);
            heading += 90 * (unit(random) - 0.5);
            x += length * std::sin(heading * std::numbers::pi / 180);
            y += length * std::cos(heading * std::numbers::pi / 180);
        }
        AppendVertex(records, x, y, 0, 0, 0);
        Case c{CSurveyLine(records), {}, {}};
        // The shortest section of the whole line has to be known before any offset is drawn, hence
        // two passes over the sections.
        double shortest = 1e300, start = 0;
        for (int i = 0; i < c.line.GetSectionCount(); ++i)
        {
            sSectionRecord r;
            c.line.GetSectionRecord(i, r);
            const double length = r.endKp - r.startKp;
            shortest = std::min(shortest, length);
        }
        for (int i = 0; i < c.line.GetSectionCount(); ++i)
        {
            sSectionRecord r;
            c.line.GetSectionRecord(i, r);
            start = r.startKp;
            const double length = r.endKp - r.startKp;
            for (int j = 0; j < 5; ++j)
            {
                // Keeping to the middle 60 percent of a section, with an offset of at most 5
                // percent of the shortest one, holds the point away from the corners, where a
                // neighbouring section could be nearer.
                const double kp = start + length * (0.2 + 0.6 * unit(random));
                const double offset = shortest * 0.05 * (2 * unit(random) - 1);
                double px = 0, py = 0;
                c.line.PointAtKp(kp, offset, &px, &py, nullptr);
                c.wanted.emplace_back(kp, offset);
                c.points.emplace_back(px, py);
            }
        }
        cases.push_back(std::move(c));
    }
    std::ostringstream json;
    // Seventeen significant digits carry a double through text unchanged; fewer would add rounding
    // errors to the comparison.
    json.precision(17);
    json << "[";
    for (size_t k = 0; k < cases.size(); ++k)
    {
        json << (k ? "," : "") << "{\"sections\":[";
        for (int i = 0; i < cases[k].line.GetSectionCount(); ++i)
        {
            sSectionRecord r;
            cases[k].line.GetSectionRecord(i, r);
            json << (i ? "," : "") << "[" << r.startX << "," << r.startY << "," << r.endX << "," << r.endY
                 << "," << r.radius << "]";
        }
        json << "],\"queries\":[";
        for (size_t j = 0; j < cases[k].points.size(); ++j)
            json << (j ? "," : "") << "[" << cases[k].points[j].first << "," << cases[k].points[j].second
                 << "]";
        json << "]}";
    }
    json << "]";
    // The folder must live until the script has read its input file.
    Vek::TestSupport::TempFolder folder;
    std::istringstream reference(Vek::TestSupport::run_python(
        VEK_SOURCE_DIR "/cad/tests/surveyline_reference.py", {folder.Write("cases.json", json.str())}));
    // The answers come back as plain pairs without labels, so these loops must follow the order in
    // which the queries were written.
    for (size_t k = 0; k < cases.size(); ++k)
    {
        Case& c = cases[k];
        for (size_t j = 0; j < c.points.size(); ++j)
        {
            const std::string label = "case " + std::to_string(k) + " query " + std::to_string(j);
            double along = 0, offset = 0;
            // A missing answer ends the test at once, since later reads would fail as well.
            ASSERT_TRUE(reference >> along >> offset) << label;
            const auto [x, y] = c.points[j];
            // Off the line, the foot on a chord of the reference's arc can stray by the offset times half
            // the chord's angle (below 1e-4 rad).
            const double alongTolerance = 1e-6 + 1e-4 * std::fabs(offset);
            // The reference is first held against the KP and offset used to place the point, then
            // GetKp and GetOffset against the reference, so a failure shows whether placing or
            // reading back went wrong.
            EXPECT_NEAR(along, c.wanted[j].first, alongTolerance) << label;
            // The chords of the reference's arcs lie up to about 2e-6 inside them.
            EXPECT_NEAR(offset, c.wanted[j].second, 1e-5) << label;
            EXPECT_NEAR(c.line.GetKp(x, y), along, alongTolerance) << label;
            EXPECT_NEAR(c.line.GetOffset(x, y), offset, 1e-5) << label;
        }
    }
}

} // namespace
