/*
 * Pins down the geometry of one CSection by comparing its answers with figures worked out by hand
 * on a straight line running north and a quarter circle of radius 100. Positions are projected to
 * a distance along and an offset, KPs are turned back into points, and sections are reversed,
 * split, offset and archived. The two builders below supply most of the sections, so a change to
 * either shifts the expected numbers of several tests. Offsets count positive to the right of
 * travel, bearings are degrees clockwise from north, and a positive radius turns clockwise. The
 * tests share no state and can run in any order.
 */
#include "cad/surveyline/CSection.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Vek::byte_vector;
using Vek::ByteVectorArchive;

namespace
{

CSection Straight(double sx, double sy, double ex, double ey, double startKp, double endKp,
                  bool openStart = false, bool openEnd = false)
{
    return CSection(sx, sy, 0, ex, ey, 0, startKp, endKp, 0, 0, 0, openStart, openEnd);
}

// A clockwise quarter circle of radius 100 round (100, 0): from (0, 0) heading north to (100, 100) heading
// east.
CSection QuarterArc(bool openEnd = false)
{
    // The KPs run from 0 to 50 * pi, a quarter of the circumference 2 * pi * 100, so a distance
    // along the arc is also its KP. The height climbs from 0 to 10, which puts the arc's midpoint
    // at 5.
    return CSection(0, 0, 0, 100, 100, 10, 0, 50 * M_PI, 100, 0, 0, false, openEnd);
}

TEST(Section, GeometryOfStraightArcAndPoint)
{
    const CSection arc = QuarterArc();
    EXPECT_TRUE(arc.IsArc());
    EXPECT_NEAR(arc.Geometry().centreX, 100.0, 1e-9);
    EXPECT_NEAR(arc.Geometry().centreY, 0.0, 1e-9);
    EXPECT_NEAR(arc.Length(), 50 * M_PI, 1e-9);
    EXPECT_NEAR(arc.StartDirection(), 0.0, 1e-9);
    EXPECT_NEAR(arc.EndDirection(), 90.0, 1e-9);
    EXPECT_NEAR(arc.KpScale(), 1.0, 1e-12);

    // Radius 100: a chord of 10 has a sagitta of about 0.125, one of 6 only 0.045.
    EXPECT_TRUE(CSection(0, 0, 0, 0, 10, 0, 0, 10, 100, 0, 0, false, false).IsArc());
    const CSection flat(0, 0, 0, 0, 6, 0, 0, 6, 100, 0, 0, false, false);
    EXPECT_FALSE(flat.IsArc());
    // A section too flat to count as an arc still keeps the radius it was given, so Radius() alone
    // does not tell whether it is treated as curved.
    EXPECT_EQ(flat.Radius(), 100.0);

    // Start and end coincide, so there is no direction or KP scale to derive; the fixed answers 0
    // and 1 stand in for a division by the zero length.
    const CSection point(3, 4, 0, 3, 4, 0, 0, 0, 0, 0, 0, false, false);
    EXPECT_EQ(point.Length(), 0.0);
    EXPECT_EQ(point.StartDirection(), 0.0);
    EXPECT_EQ(point.EndDirection(), 0.0);
    EXPECT_EQ(point.KpScale(), 1.0);
    // 5 m away in the reference direction 90: along is distance * cos(direction to the start - ref).
    EXPECT_NEAR(point.GetAlong(8, 4, 90), -5.0, 1e-9);
}

TEST(Section, ProjectionOnStraightAndArc)
{
    const CSection line = Straight(0, 0, 0, 100, 1000, 1100);
    struct Row
    {
        const char* label;
        // The rows hold references, so the line and the arc must be declared before the table and
        // outlive it.
        const CSection& section;
        double x, y, along, offset;
    };
    const CSection arc = QuarterArc();
    const Row rows[] = {
        {"right of a straight line", line, 5, 40, 40, 5},
        {"left of a straight line", line, -5, 40, 40, -5},
        {"at the start of the arc", arc, 0, 0, 0, 0},
        {"at the end of the arc", arc, 100, 100, 50 * M_PI, 0},
        {"inside the arc", arc, 100 - 90 * std::cos(M_PI / 4), 90 * std::sin(M_PI / 4), 25 * M_PI, 10},
        {"outside the arc", arc, 100 - 110 * std::cos(M_PI / 6), 110 * std::sin(M_PI / 6), 100 * M_PI / 6,
         -10},
        // Beyond the end on the far side: measured on the end tangent.
        {"past the arc's end", arc, 120, 95, 50 * M_PI + 20, 5},
    };
    // For the row inside the arc, the point lies 90 from the centre at 45 degrees: the offset is
    // 100 - 90 = 10 and the distance along is half of 50 * pi. The row past the end lies 20 east
    // of (100, 100) and 5 south of the tangent, hence 50 * pi + 20 and 5.
    for (const Row& row : rows)
    {
        EXPECT_NEAR(row.section.GetAlong(row.x, row.y), row.along, 1e-9) << row.label;
        EXPECT_NEAR(row.section.GetOffset(row.x, row.y), row.offset, 1e-9) << row.label;
    }
    EXPECT_NEAR(line.GetKp(5, 40), 1040.0, 1e-9);
    // The line's height halfway round is 5, so a point at height 7 lies 2 above it.
    EXPECT_NEAR(arc.GetHeightDifference(100 - 90 * std::cos(M_PI / 4), 90 * std::sin(M_PI / 4), 7), 2.0,
                1e-9);
}

TEST(Section, KpClampedUnlessTheEndIsOpen)
{
    const double beyond = 50 * M_PI + 20;
    EXPECT_NEAR(QuarterArc(false).GetKp(120, 100), 50 * M_PI, 1e-9);
    EXPECT_NEAR(QuarterArc(true).GetKp(120, 100), beyond, 1e-9);
    // Falling KPs clamp at both ends the same way.
    const CSection falling = Straight(0, 0, 0, 100, 500, 400);
    EXPECT_EQ(falling.GetKp(0, 150), 400.0);
    EXPECT_EQ(falling.GetKp(0, -50), 500.0);
    EXPECT_NEAR(falling.GetKp(0, 30), 470.0, 1e-9);
    // The KPs fall along the section, so the offset is signed as seen in the direction of rising
    // KPs: 3 to the right of travel becomes -3.
    EXPECT_NEAR(falling.GetKpOffset(3, 30), -3.0, 1e-9);
}

TEST(Section, PointAtKpOnStraightAndArc)
{
    double x = 0, y = 0, z = 0;
    struct Row
    {
        const char* label;
        CSection section;
        double kp, offset, x, y;
    };
    // Unlike GetKp, PointAt does not clamp on a closed section: KP 990 lands 10 before the start,
    // and KPs outside the arc run on along its tangents. With falling KPs, 1030 lies 1100 - 1030 =
    // 70 from the start, and offset 2 goes to x = -2, right of the rising direction.
    const Row rows[] = {
        {"straight, rising KPs", Straight(0, 0, 0, 100, 1000, 1100), 1030, 2, 2, 30},
        {"straight, falling KPs", Straight(0, 0, 0, 100, 1100, 1000), 1030, 2, -2, 70},
        {"straight, before the start", Straight(0, 0, 0, 100, 1000, 1100), 990, 0, 0, -10},
        {"arc midpoint", QuarterArc(), 25 * M_PI, 10, 100 - 90 * std::cos(M_PI / 4), 90 * std::sin(M_PI / 4)},
        {"arc, beyond the end", QuarterArc(), 50 * M_PI + 20, 0, 120, 100},
        {"arc, before the start", QuarterArc(), -20, 0, 0, -20},
    };
    for (const Row& row : rows)
    {
        row.section.PointAt(row.kp, row.offset, x, y, z);
        EXPECT_NEAR(x, row.x, 1e-9) << row.label;
        EXPECT_NEAR(y, row.y, 1e-9) << row.label;
    }
    QuarterArc().PointAt(25 * M_PI, 0, x, y, z);
    EXPECT_NEAR(z, 5.0, 1e-9);
}

// Equal KPs cannot place any KP: the start moved by the offset, never a division by zero.
TEST(Section, PointAtWithEqualKpsGivesTheStart)
{
    const CSection flat = Straight(10, 20, 10, 120, 300, 300);
    double x = 0, y = 0, z = 0;
    flat.PointAt(350, 0, x, y, z);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 20.0);
    EXPECT_TRUE(std::isfinite(z));
    flat.PointAt(350, 4, x, y, z);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_NEAR(y, 20.0, 1e-9);
    // Only the size of the sideways move is fixed here; which side it goes to is left open.
    EXPECT_NEAR(std::fabs(x - 10.0), 4.0, 1e-9);
}

TEST(Section, SideCodesAndBisector)
{
    const CSection north = Straight(0, 0, 0, 100, 0, 100);
    EXPECT_EQ(north.GetSideCode(5, 50), 1);
    EXPECT_EQ(north.GetSideCode(-5, 50), 2);
    // A millimetre off the line counts as being on it and gives 0.
    EXPECT_EQ(north.GetSideCode(0.001, 50), 0);
    const CSection east = Straight(0, 0, 100, 0, 0, 100);
    // The codes name compass sides, not left and right of travel: 1 is east, 2 west, 3 north and 4
    // south. A point north of this eastbound line is on its left and gives 3.
    EXPECT_EQ(east.GetSideCode(50, 5), 3);
    EXPECT_EQ(east.GetSideCode(50, -5), 4);
    const CSection point(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false);
    EXPECT_EQ(point.GetSideCode(0, 5), 3);
    EXPECT_EQ(point.GetSideCode(5, 0), 1);

    EXPECT_NEAR(north.CornerBisector(Straight(0, 100, 0, 200, 100, 200)), 90.0, 1e-9);
    // The bisector is the mean of the two headings turned 90 degrees to the right: (0 + 90) / 2 +
    // 90 = 135.
    EXPECT_NEAR(north.CornerBisector(Straight(0, 100, 100, 100, 100, 200)), 135.0, 1e-9);
}

TEST(Section, ReverseTwiceRestores)
{
    CSection arc(0, 0, 1, 100, 100, 2, 10, 20, 100, 7, 8, true, false);
    const sSectionRecord before = arc.GetRecord();
    arc.Reverse();
    EXPECT_EQ(arc.StartX(), 100.0);
    EXPECT_EQ(arc.StartKp(), 20.0);
    // Reversing swaps ends, KPs and open flags and negates the radius, but the start value 7 stays
    // at the start.
    EXPECT_EQ(arc.StartValue(), 7.0);
    EXPECT_EQ(arc.Radius(), -100.0);
    EXPECT_TRUE(arc.IsOpenEnd());
    EXPECT_FALSE(arc.IsOpenStart());
    arc.Reverse();
    const sSectionRecord after = arc.GetRecord();
    EXPECT_EQ(after.startX, before.startX);
    EXPECT_EQ(after.endY, before.endY);
    EXPECT_EQ(after.startKp, before.startKp);
    EXPECT_EQ(after.radius, before.radius);
    EXPECT_TRUE(arc.IsOpenStart());

    CSection point(1, 1, 0, 1, 1, 0, 5, 6, 0, 0, 0, true, false);
    // A section without length has no direction to turn, so its KPs and open flags stay as they
    // were.
    point.Reverse();
    EXPECT_EQ(point.StartKp(), 5.0);
    EXPECT_TRUE(point.IsOpenStart());
}

TEST(Section, SplitIntoChords)
{
    std::vector<CSection> pieces;
    const CSection line(0, 0, 0, 0, 100.000004, 10, 1000, 1100, 0, 3, 4, false, false);
    ASSERT_TRUE(line.Split(pieces, 10));
    // The 0.000004 beyond 100 must not produce an eleventh sliver.
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_NEAR(pieces[3].Length(), 10.0, 1e-9);
    EXPECT_NEAR(pieces[3].StartY(), 30.0, 1e-9);
    EXPECT_NEAR(pieces[3].StartZ(), 3.0, 1e-9);
    EXPECT_NEAR(pieces[3].StartKp(), 1030.0, 1e-9);
    // Values are not interpolated: three tenths of the way from 3 to 4 would be 3.3.
    EXPECT_EQ(pieces[3].StartValue(), 3.0);
    ASSERT_TRUE(line.Split(pieces, 90));
    EXPECT_EQ(pieces.size(), 1u);
    ASSERT_TRUE(QuarterArc().Split(pieces, 10));
    // Each successful split replaces the contents of the vector, and an arc comes out as a single
    // arc however short the chord asked for.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].IsArc());
    // A default section cannot be split, and the piece from the call before is still there.
    EXPECT_FALSE(CSection().Split(pieces, 10));
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(Section, OffsetCopies)
{
    CSection copy;
    copy.MakeOffsetCopy(Straight(0, 0, 0, 100, 0, 100), 5, 2, false);
    EXPECT_NEAR(copy.StartX(), 5, 1e-9);
    EXPECT_NEAR(copy.StartY(), 2, 1e-9);
    EXPECT_NEAR(copy.EndY(), 102, 1e-9);
    // The last argument mirrors both offsets, as for a vessel lying the other way round: (5, 2)
    // becomes (-5, -2).
    copy.MakeOffsetCopy(Straight(0, 0, 0, 100, 0, 100), 5, 2, true);
    EXPECT_NEAR(copy.StartX(), -5, 1e-9);
    EXPECT_NEAR(copy.StartY(), -2, 1e-9);
    // Across to the right of a clockwise arc moves towards its centre.
    copy.MakeOffsetCopy(QuarterArc(), 10, 0, false);
    EXPECT_NEAR(copy.Radius(), 90.0, 1e-9);
    EXPECT_NEAR(copy.StartX(), 10.0, 1e-9);
    EXPECT_NEAR(copy.EndY(), 90.0, 1e-9);
    copy.MakeOffsetCopy(QuarterArc(), 10, 3, false);
    // A point 10 across and 3 ahead lies 90 from the centre radially and 3 along the tangent, so
    // it runs on a circle of radius sqrt(90^2 + 3^2), about 90.05.
    EXPECT_NEAR(copy.Radius(), std::sqrt(90.0 * 90.0 + 9.0), 1e-9);
}

TEST(Section, ArchiveRoundTripAndBadVersion)
{
    const CSection arc(1, 2, 3, 101, 102, 4, 10, 160, 100, 7, 8, true, false);
    byte_vector bytes;
    ByteVectorArchive out(bytes);
    arc.serialize_to(out, 0);
    // Four bytes of version come first, then eleven doubles, then four bytes more; changing this
    // size breaks the reading of stored sections.
    ASSERT_EQ(bytes.size(), 4u + 11u * 8u + 4u);
    ByteVectorArchive in(bytes);
    CSection read;
    read.serialize_from(in);
    EXPECT_EQ(read, arc);

    // The first byte is the low byte of the version, so this turns the record into version 2.
    bytes[0] = 2;
    ByteVectorArchive bad(bytes);
    // Caught by hand because the code and the text of the exception are checked as well as its
    // type.
    try
    {
        read.serialize_from(bad);
        ADD_FAILURE() << "version 2 read";
    }
    catch (const Vek::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("Section"), std::string::npos);
    }
}

} // namespace
