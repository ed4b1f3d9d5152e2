/*
 * Checks a polygon class against hand-worked shapes, against copies of the same shape shifted to
 * the origin, and against an outside hull program. Small helpers build polygons from x and y pairs
 * and compare the points read back, leaving z to the tests that care about it. The tests treat the
 * points as an open chain for length and crossings, but as a closed ring for area and containment.
 * Random tests use fixed seeds, and the archive tests fix the byte layout before they rely on it
 * to build damaged input.
 */
#include "cad/polygon/CRealPolygon.h"
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

namespace
{
using Vek::byte_vector;
using Vek::ByteVectorArchive;

// Keeps the order given, so the caller's list decides the orientation. The first point is not
// repeated at the end.
CRealPolygon Polygon(std::initializer_list<std::pair<double, double>> points)
{
    CRealPolygon polygon;
    for (const auto& [x, y] : points)
        polygon.AddPoint(x, y, 0.0);
    return polygon;
}

// Listed counter-clockwise, which this class counts as positive area.
CRealPolygon UnitSquare()
{
    return Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// The count is asserted first so that GetAt stays within the polygon. A failed assertion leaves
// only this helper; the calling test goes on.
void ExpectPoints(const CRealPolygon& polygon, std::initializer_list<std::pair<double, double>> points)
{
    ASSERT_EQ(polygon.GetCount(), points.size());
    size_t i = 0;
    for (const auto& [x, y] : points)
    {
        EXPECT_NEAR(polygon.GetAt(i).x, x, 1e-12) << "point " << i;
        EXPECT_NEAR(polygon.GetAt(i).y, y, 1e-12) << "point " << i;
        ++i;
    }
}

TEST(RealPolygon, AreaOrientationAndLength)
{
    CRealPolygon square = UnitSquare();
    EXPECT_DOUBLE_EQ(square.GetArea(), 1.0);
    EXPECT_FALSE(square.IsClockwise());
    // Three and not four: the edge from (0, 1) back to (0, 0) is left out of the length, though
    // the area above treats the ring as closed.
    EXPECT_DOUBLE_EQ(square.GetLength(), 3.0);
    CRealPolygon reversed;
    reversed.AppendPoints(square, true);
    EXPECT_DOUBLE_EQ(reversed.GetArea(), -1.0);
    EXPECT_TRUE(reversed.IsClockwise());
    // Two points enclose nothing, and an area of zero counts as not clockwise.
    EXPECT_EQ(Polygon({{0, 0}, {1, 1}}).GetArea(), 0.0);
    EXPECT_FALSE(Polygon({{0, 0}, {1, 1}}).IsClockwise());
    EXPECT_EQ(CRealPolygon().GetLength(), 0.0);
}

TEST(RealPolygon, EditingOperations)
{
    // The count given to the constructor creates that many points at zero, so index 1 exists
    // already and index 2 does not.
    CRealPolygon polygon(2);
    EXPECT_EQ(polygon.GetAt(1).z, 0.0);
    EXPECT_TRUE(polygon.SetPoint(1, 1, 2, 3));
    EXPECT_FALSE(polygon.SetPoint(2, 0, 0, 0));
    EXPECT_FALSE(polygon.SetPoint(-1, 0, 0, 0));
    polygon.SetRectangle(0, 0, 4, 2);
    ExpectPoints(polygon, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    // SetRectangle changes x and y but leaves z: point 1 keeps the 3 set above, while point 2 was
    // added by the call and starts at 0.
    EXPECT_EQ(polygon.GetAt(1).z, 3.0);
    EXPECT_EQ(polygon.GetAt(2).z, 0.0);

    EXPECT_TRUE(polygon.Assign(polygon));
    // Source and target are the same object, so the append must stop at the four original points
    // rather than follow its own growth. The last point therefore appears twice in the middle.
    polygon.AppendPoints(polygon, true);
    ExpectPoints(polygon, {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 2}, {4, 2}, {4, 0}, {0, 0}});
    CRealPolygon empty;
    // Assigning an empty polygon reports false yet still empties the target.
    EXPECT_FALSE(polygon.Assign(empty));
    EXPECT_EQ(polygon.GetCount(), 0u);
    polygon.AddPoint(1, 1, 1);
    polygon.Clear();
    EXPECT_EQ(polygon.GetCount(), 0u);
}

TEST(RealPolygon, BoxCentroidAndZRange)
{
    CRealPolygon polygon;
    double a = 0, b = 0, c = 0, d = 0;
    EXPECT_FALSE(polygon.GetBoundingBox(a, b, c, d));
    polygon.GetCentroid(a, b, c);
    EXPECT_EQ(a + b + c, 0.0);
    // With no points the minimum stays at the largest double and the maximum at the lowest one.
    // Their difference, maximum less minimum, overflows to minus infinity.
    EXPECT_EQ(polygon.GetZRange(a, b), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(a, std::numeric_limits<double>::max());
    EXPECT_EQ(b, std::numeric_limits<double>::lowest());

    polygon.AddPoint(1, 5, -2);
    polygon.AddPoint(-3, 2, 4);
    polygon.AddPoint(2, -1, 1);
    ASSERT_TRUE(polygon.GetBoundingBox(a, b, c, d));
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 5);
    // The mean of the three corners, height included: x is (1 - 3 + 2) / 3 = 0, y is (5 + 2 - 1) /
    // 3 = 2 and z is (-2 + 4 + 1) / 3 = 1.
    polygon.GetCentroid(a, b, c);
    EXPECT_DOUBLE_EQ(a, 0.0);
    EXPECT_DOUBLE_EQ(b, 2.0);
    EXPECT_DOUBLE_EQ(c, 1.0);
    EXPECT_EQ(polygon.GetZRange(a, b), 6.0);
}

TEST(RealPolygon, ContainmentAndCrossings)
{
    const CRealPolygon square = UnitSquare();
    // One point inside is enough, even when an earlier one lies outside.
    EXPECT_TRUE(square.ContainsAnyPointOf(Polygon({{5, 5}, {0.5, 0.5}})));
    EXPECT_FALSE(square.ContainsAnyPointOf(Polygon({{5, 5}, {-0.5, 0.5}})));
    // The square's own corners lie on its boundary and do not count as contained.
    EXPECT_FALSE(square.ContainsAnyPointOf(square));
    // Two points have no inside, so even a point on the segment between them is not contained.
    EXPECT_FALSE(Polygon({{0, 0}, {2, 2}}).ContainsAnyPointOf(Polygon({{1, 1}})));

    // Only the open chain counts: the closing edge from (0, 1) to (0, 0) is not crossed.
    EXPECT_FALSE(square.IntersectsSegment(-1, 0.5, 0.5, 0.5));
    // Runs upwards through the bottom edge at (0.5, 0), which belongs to the open chain.
    EXPECT_TRUE(square.IntersectsSegment(0.5, -1, 0.5, 0.5));

    struct Row
    {
        const char* label;
        double c[8];
        bool meet;
    };
    // The eight numbers are the two ends of the first segment, then those of the second. In the
    // third row the endless lines would meet at (2, 0), but the first segment stops at x = 1. In
    // the last row a gap of 1e-9 between parallels is enough for no meeting.
    const Row rows[] = {
        {"crossing", {0, 0, 2, 2, 0, 2, 2, 0}, true},
        {"touching at an end", {0, 0, 1, 0, 1, 0, 1, 1}, true},
        {"apart", {0, 0, 1, 0, 2, -1, 2, 1}, false},
        {"parallel", {0, 0, 1, 0, 0, 1e-9, 1, 1e-9}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(
            CRealPolygon::SegmentsIntersect(r.c[0], r.c[1], r.c[2], r.c[3], r.c[4], r.c[5], r.c[6], r.c[7]),
            r.meet)
            << r.label;
}

// The angle grows counter-clockwise from the positive x axis and stays below 360. The rows test
// multiples of 45, where it equals the true angle in degrees, and say nothing of the values in
// between. Two equal points give 0 instead of an error.
TEST(RealPolygon, PseudoAngle)
{
    const CRealPolygon::sRealPoint origin;
    struct Row
    {
        double x, y, angle;
    };
    for (const Row& r : {Row{1, 0, 0}, Row{1, 1, 45}, Row{0, 1, 90}, Row{-1, 0, 180}, Row{0, -1, 270},
                         Row{1, -1, 315}, Row{0, 0, 0}})
        EXPECT_DOUBLE_EQ(CRealPolygon::PseudoAngle(origin, {r.x, r.y, 0}), r.angle) << r.x << "," << r.y;
}

TEST(RealPolygon, ConvexHull)
{
    const CRealPolygon points = Polygon({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}});
    CRealPolygon hull;
    points.GetConvexHull(hull);
    // The hull runs counter-clockwise and ends with (0, 0), the point the directions are taken
    // from. The inner point (1, 1) is gone.
    ExpectPoints(hull, {{2, 0}, {2, 2}, {0, 2}, {0, 0}});

    // A collinear boundary point stays unless it lies in the direction of a farther point from the
    // pivot; the polygon may be its own output.
    CRealPolygon self = Polygon({{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}});
    self.GetConvexHull(self);
    // Seen from (0, 0), the point (1, 0) lies in the direction of (2, 0) and (1, 1) in that of (2,
    // 2), so both go. The point (1, 2) lies on the top edge but has a direction of its own, so it
    // stays.
    ExpectPoints(self, {{2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 0}});

    const CRealPolygon three = Polygon({{0, 0}, {1, 1}, {2, 0}});
    three.GetConvexHull(hull);
    // Three points come back in the order given, here clockwise, so a caller cannot count on a
    // counter-clockwise hull for a triangle.
    ExpectPoints(hull, {{0, 0}, {1, 1}, {2, 0}});
}

TEST(RealPolygon, CollinearRemovalAndBlockAveraging)
{
    CRealPolygon chain = Polygon({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 3}});
    // The result is the number of points removed, here (1, 0) and (2, 1). The ends of the chain
    // stay, as they have no neighbour on one side.
    EXPECT_EQ(chain.RemoveCollinearPoints(), 2);
    ExpectPoints(chain, {{0, 0}, {2, 0}, {2, 2}, {3, 3}});
    CRealPolygon two = Polygon({{0, 0}, {1, 0}});
    EXPECT_EQ(two.RemoveCollinearPoints(), 0);

    CRealPolygon five = Polygon({{0, 0}, {2, 0}, {2, 2}, {4, 2}, {7, 5}});
    // Blocks of one point leave the polygon as it is.
    five.AverageBlocks(1);
    EXPECT_EQ(five.GetCount(), 5u);
    five.AverageBlocks(2);
    // Pairs are replaced by their mean: (0, 0) and (2, 0) give (1, 0), then (2, 2) and (4, 2) give
    // (3, 2). The fifth point has no partner and forms a block by itself.
    ExpectPoints(five, {{1, 0}, {3, 2}, {7, 5}});
}

// Points stepped along straight runs and turned at one corner, near the origin and on UTM grids: the runs'
// inner points go, whatever rounding the grid's digits leave in them, and the corner and a point set off
// by a centimetre stay.
TEST(RealPolygon, CollinearRemovalAtMapGridCoordinates)
{
    const struct
    {
        double x0, y0, dx, dy;
    } rows[] = {{0, 0, 7.3, 11.9},
                {512345.678, 6234567.891, 7.3, 11.9},
                {512345.678, 6234567.891, 0.1, 0.3},
                {799999.5, 9999999.5, -2.5, 0.7},
                {-98765.4, -4321987.6, 13.1, -4.9}};
    for (const auto& row : rows)
    {
        CRealPolygon chain;
        for (int k = 0; k <= 20; ++k)
            chain.AddPoint(row.x0 + k * row.dx, row.y0 + k * row.dy, 0.0);
        // Turned by a right angle at the last point of the first run.
        for (int k = 1; k <= 20; ++k)
            chain.AddPoint(row.x0 + 20 * row.dx - k * row.dy, row.y0 + 20 * row.dy + k * row.dx, 0.0);
        const double length = std::hypot(row.dx, row.dy);
        // The second run goes along (-dy, dx), so this step along (dx, dy) leaves it at a right
        // angle. That makes point 40 a corner a centimetre from the end.
        chain.AddPoint(chain.GetAt(40).x + 0.01 * row.dx / length, chain.GetAt(40).y + 0.01 * row.dy / length,
                       0.0);
        // The chain has 21 + 20 + 1 = 42 points. Each run loses its 19 inner points, which leaves
        // the start, the turn, point 40 and the last point.
        EXPECT_EQ(chain.RemoveCollinearPoints(), 38) << row.x0 << " " << row.dx;
        ASSERT_EQ(chain.GetCount(), 4u);
        // Exact equality: the points that remain must be the original ones, not recalculated.
        EXPECT_EQ(chain.GetAt(1).x, row.x0 + 20 * row.dx);
    }
}

// Random star polygons of metres and centimetres on UTM grids answer as the same polygons near the origin.
// The near copy holds every far coordinate less the origin, which subtraction gives exactly.
TEST(RealPolygon, MapGridPolygonsAnswerAsTheSameNearTheOrigin)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Two units of rounding of a northing of 1e7.
    constexpr double kRounding = 4e-9;
    const struct
    {
        double x0, y0, size;
    } places[] = {{512345.678, 6234567.891, 1.0}, {799999.5, 9999999.5, 0.01}, {-98765.4, -4321987.6, 0.05}};
    for (const auto& at : places)
        for (int k = 0; k < 50; ++k)
        {
            CRealPolygon far, near, farProbe, nearProbe;
            // Gives polygons of 5 to 24 points.
            const int n = 5 + k % 20;
            for (int i = 0; i < n; ++i)
            {
                // The random part covers at most 0.8 of a point's sector, so the angles rise
                // strictly with i. The polygon then runs counter-clockwise around its place
                // without crossing itself, whatever the radii are.
                const double angle = 2 * std::numbers::pi * (i + 0.8 * unit(random)) / n;
                const double radius = at.size * (0.5 + unit(random));
                const double x = at.x0 + radius * std::cos(angle), y = at.y0 + radius * std::sin(angle);
                far.AddPoint(x, y, -10 * unit(random));
                near.AddPoint(x - at.x0, y - at.y0, far.GetAt(static_cast<size_t>(i)).z);
            }
            const std::string label = std::to_string(at.x0) + " polygon " + std::to_string(k);
            // Shoelace products of a UTM coordinate and a centimetre, against areas of square centimetres.
            EXPECT_NEAR(far.GetArea(), near.GetArea(), 1e-7 * std::fabs(near.GetArea())) << label;
            EXPECT_EQ(far.IsClockwise(), near.IsClockwise()) << label;
            for (int j = 0; j < 20; ++j)
            {
                // Probes fall up to 1.5 sizes to either side of the place, as far as the largest
                // radius reaches, so both inside and outside can come up.
                const double x = at.x0 + 3 * at.size * (unit(random) - 0.5);
                const double y = at.y0 + 3 * at.size * (unit(random) - 0.5);
                // The probes are reused, so they must be emptied first; otherwise an earlier point
                // inside would decide the answer.
                farProbe.Clear();
                nearProbe.Clear();
                farProbe.AddPoint(x, y, 0);
                nearProbe.AddPoint(x - at.x0, y - at.y0, 0);
                EXPECT_EQ(far.ContainsAnyPointOf(farProbe), near.ContainsAnyPointOf(nearProbe)) << label;
            }
            CRealPolygon farHull, nearHull;
            far.GetConvexHull(farHull);
            near.GetConvexHull(nearHull);
            // Only the number of hull points is compared, which is where a point wrongly taken as
            // collinear would show.
            EXPECT_EQ(farHull.GetCount(), nearHull.GetCount()) << label;
            // Offset changes the polygon in place, so it comes after the checks that need the
            // original shape.
            far.Offset(0.1 * at.size);
            near.Offset(0.1 * at.size);
            for (size_t i = 0; i < near.GetCount(); ++i)
            {
                EXPECT_NEAR(far.GetAt(i).x - at.x0, near.GetAt(i).x, kRounding) << label << " point " << i;
                EXPECT_NEAR(far.GetAt(i).y - at.y0, near.GetAt(i).y, kRounding) << label << " point " << i;
            }
        }
}

TEST(RealPolygon, OffsetMovesEdgesOutward)
{
    // Outward must not depend on the winding, so the same square is moved in both orders.
    for (const bool reversed : {false, true})
    {
        CRealPolygon square;
        square.AppendPoints(UnitSquare(), reversed);
        square.Offset(1.0);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(square.GetBoundingBox(x0, y0, x1, y1));
        EXPECT_NEAR(x0, -1, 1e-9);
        EXPECT_NEAR(y0, -1, 1e-9);
        EXPECT_NEAR(x1, 2, 1e-9);
        EXPECT_NEAR(y1, 2, 1e-9);
        // The side grows from 1 to 3 because both opposite edges move by 1, and the area of 9
        // needs full square corners. The absolute value is taken because the reversed ring has a
        // negative area.
        EXPECT_NEAR(std::fabs(square.GetArea()), 9.0, 1e-9);
    }
    // A vertex on a straight edge moves with the edge instead of to the origin.
    CRealPolygon straight = Polygon({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
    straight.Offset(1.0);
    // Both edges at (1, 0) move to the same line y = -1, so they have no single crossing point to
    // place the vertex at. It goes straight down to (1, -1).
    EXPECT_NEAR(straight.GetAt(1).x, 1.0, 1e-9);
    EXPECT_NEAR(straight.GetAt(1).y, -1.0, 1e-9);
}

// The archive writes into the vector it is built on, so the bytes are there once serialize_to
// returns.
byte_vector Serialized(const CRealPolygon& polygon)
{
    byte_vector bytes;
    ByteVectorArchive archive(bytes);
    polygon.serialize_to(archive, 0);
    return bytes;
}

TEST(RealPolygon, ArchiveRoundTripAndCountForms)
{
    CRealPolygon three;
    three.AddPoint(1.5, -2.25, 3.0);
    // A very large value and a negative zero check that the raw doubles are kept. EXPECT_EQ takes
    // -0.0 and 0.0 as equal, so a lost sign shows only in the byte comparison at the end of the
    // test.
    three.AddPoint(1e300, -0.0, 7);
    three.AddPoint(0, 1, 2);
    const byte_vector bytes = Serialized(three);
    // Four bytes of version, two of count and three doubles for each point: 4 + 2 + 72 = 78. The
    // low byte comes first in both numbers.
    ASSERT_EQ(bytes.size(), 4u + 2u + 3u * 24u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[5], 0);

    CRealPolygon large;
    for (int i = 0; i < 70000; ++i)
        large.AddPoint(i, -i, i * 0.5);
    const byte_vector large_bytes = Serialized(large);
    // A count of 70000 does not fit into two bytes. The short field then holds 0xFFFF as a mark
    // and the real count follows in four bytes, low byte first: 0x70, 0x11, 0x01, 0x00.
    ASSERT_EQ(large_bytes.size(), 4u + 2u + 4u + 70000u * 24u);
    EXPECT_EQ(large_bytes[4], 0xFF);
    EXPECT_EQ(large_bytes[5], 0xFF);
    EXPECT_EQ(large_bytes[6] | large_bytes[7] << 8 | large_bytes[8] << 16, 70000);

    for (const CRealPolygon* original : {&three, &large})
    {
        byte_vector copy = Serialized(*original);
        ByteVectorArchive archive(copy);
        // Starts with five points of its own, so a read that added to them instead of replacing
        // them would fail the count.
        CRealPolygon read(5);
        read.serialize_from(archive);
        ASSERT_EQ(read.GetCount(), original->GetCount());
        for (size_t i = 0; i < read.GetCount(); ++i)
        {
            EXPECT_EQ(read.GetAt(i).x, original->GetAt(i).x);
            EXPECT_EQ(read.GetAt(i).y, original->GetAt(i).y);
            EXPECT_EQ(read.GetAt(i).z, original->GetAt(i).z);
        }
        EXPECT_EQ(Serialized(read), Serialized(*original));
    }
}

// A failed read leaves the points as they were; a count larger than the bytes fails at their end
// instead of making room for all it claims.
TEST(RealPolygon, FailedReadsKeepThePoints)
{
    const byte_vector good = Serialized(UnitSquare());
    byte_vector version_two = good;
    version_two[0] = 2;
    // One byte short cuts into the z of the last point, so the failure comes although the version
    // and the count are in order.
    byte_vector truncated(good.begin(), good.end() - 1);
    // Version 1, the 0xFFFF mark and a count of 4294967295, followed by just eight bytes, room for
    // a single coordinate.
    byte_vector huge_count = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Row
    {
        const char* label;
        byte_vector bytes;
        const char* text;
    };
    const Row rows[] = {{"version 2", version_two, "Real Polygon"},
                        {"truncated", truncated, "Tried to serialize outside block"},
                        {"count beyond the bytes", huge_count, "Tried to serialize outside block"}};
    for (const Row& row : rows)
    {
        byte_vector bytes = row.bytes;
        ByteVectorArchive archive(bytes);
        // A single point unlike those in the data, so that leftovers of a partial read can be told
        // from the old content.
        CRealPolygon polygon = Polygon({{7, 8}});
        try
        {
            polygon.serialize_from(archive);
            // Reached only if the read succeeds. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << row.label << ": no error";
        }
        catch (const Vek::IArchiveException& e)
        {
            // The three failures share one code, so the message has to tell a refused version from
            // data that ends too early.
            EXPECT_EQ(e.code(), 7) << row.label;
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos)
                << row.label << ": " << e.what();
        }
        ASSERT_EQ(polygon.GetCount(), 1u) << row.label;
        EXPECT_EQ(polygon.GetAt(0).x, 7.0) << row.label;
    }
}

// Random point sets against Qhull through scipy (cad/tests/hull_reference.py): the same hull vertices in
// the same counter-clockwise order.
TEST(RealPolygon, ConvexHullAgreesWithScipy)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    // At least four points, because GetConvexHull returns three in their given order, which may be
    // clockwise.
    std::uniform_int_distribution<int> count(4, 200);
    std::vector<CRealPolygon> sets(100);
    std::ostringstream text;
    // Seventeen digits carry a double through text unchanged, which the exact comparisons below
    // depend on.
    text.precision(17);
    for (CRealPolygon& set : sets)
    {
        const int n = count(random);
        for (int i = 0; i < n; ++i)
        {
            set.AddPoint(coordinate(random), coordinate(random), 0.0);
            // Written from the stored point rather than from the random draws, since the order in
            // which the two coordinates are drawn is not fixed. Each set takes one line, with x
            // and y alternating.
            text << (i ? " " : "") << set.GetAt(i).x << ' ' << set.GetAt(i).y;
        }
        text << '\n';
    }
    Vek::TestSupport::TempFolder folder;
    std::istringstream reference(Vek::TestSupport::run_python(VEK_SOURCE_DIR "/cad/tests/hull_reference.py",
                                                              {folder.Write("points.txt", text.str())}));
    for (size_t k = 0; k < sets.size(); ++k)
    {
        std::string line;
        // The reference answers with one line per set in the same order, so k pairs the hull with
        // its line.
        ASSERT_TRUE(std::getline(reference, line));
        std::istringstream values(line);
        std::vector<std::pair<double, double>> want;
        // Reads pairs until the line runs out, so the number of hull points need not be known
        // beforehand.
        for (double x = 0, y = 0; values >> x >> y;)
            want.emplace_back(x, y);
        CRealPolygon hull;
        sets[k].GetConvexHull(hull);
        ASSERT_EQ(hull.GetCount(), want.size()) << "set " << k;
        size_t start = 0;
        // The two hulls may begin at different vertices. This finds the place in the reference
        // where the hull's first point stands, and the loop below goes round from there with a
        // modulo, so another direction or another vertex still fails.
        while (start < want.size() && want[start] != std::make_pair(hull.GetAt(0).x, hull.GetAt(0).y))
            ++start;
        // Without a common start the comparison would report a mismatch at nearly every vertex, so
        // the test stops here.
        ASSERT_LT(start, want.size()) << "set " << k;
        for (size_t i = 0; i < want.size(); ++i)
        {
            EXPECT_EQ(hull.GetAt(i).x, want[(start + i) % want.size()].first)
                << "set " << k << " vertex " << i;
            EXPECT_EQ(hull.GetAt(i).y, want[(start + i) % want.size()].second)
                << "set " << k << " vertex " << i;
        }
    }
}
} // namespace
