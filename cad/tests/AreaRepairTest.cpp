#include "cad/area/area_measures.h"
#include "cad/area/area_repair.h"
#include "cad/tests/AreaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using namespace AreaTest;

void ExpectBox(const area_ring& ring, double x0, double y0, double x1, double y1)
{
    ASSERT_FALSE(ring.points.empty());
    double lo_x = ring.points[0].x, hi_x = lo_x, lo_y = ring.points[0].y, hi_y = lo_y;
    for (const area_point& p : ring.points)
    {
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    }
    EXPECT_NEAR(lo_x, x0, 1e-12);
    EXPECT_NEAR(lo_y, y0, 1e-12);
    EXPECT_NEAR(hi_x, x1, 1e-12);
    EXPECT_NEAR(hi_y, y1, 1e-12);
}

TEST(AreaRepair, OffsetOfTheUnitSquare)
{
    struct Row
    {
        double distance;
        double lo;
        double hi;
    };
    for (const Row& row : {Row{1.0, -1.0, 2.0}, Row{-0.25, 0.25, 0.75}})
        for (const bool reversed : {false, true})
        {
            ring_list rings = {Square(0, 0, 1, 1, reversed)};
            offset_area(rings, row.distance);
            ASSERT_EQ(rings.size(), 1u) << row.distance;
            EXPECT_FALSE(rings[0].hole);
            EXPECT_NEAR(ring_signed_area(rings[0]), -(row.hi - row.lo) * (row.hi - row.lo), 1e-12);
            ExpectBox(rings[0], row.lo, row.lo, row.hi, row.hi);
        }
}

// A hole shrinks as its outer ring grows.
TEST(AreaRepair, OffsetShrinksHoles)
{
    ring_list rings = {Square(0, 0, 10, 10), Square(4, 4, 6, 6, false, true), area_ring{}};
    offset_area(rings, 0.5);
    EXPECT_NEAR(ring_list_area(rings), 121.0 - 1.0, 1e-9);
}

// A ring that runs out to a tip and straight back has a zero-width spike there: its mitre would lie
// at infinity. The spike and the repeated point at its foot go, and the square is offset as it is.
TEST(AreaRepair, OffsetDropsStraightBackSpikes)
{
    ring_list rings = {Ring({{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, 3}, {0.5, 1}, {0, 1}})};
    offset_area(rings, 0.5);
    ASSERT_EQ(rings.size(), 1u);
    for (const area_point& p : rings[0].points)
        EXPECT_TRUE(std::isfinite(p.x) && std::fabs(p.x) < 10 && std::fabs(p.y) < 10) << p.x << " " << p.y;
    EXPECT_NEAR(ring_list_area(rings), 4.0, 1e-12);
}

TEST(AreaRepair, InsertNearbyVertices)
{
    // Each square has a corner 0.001 beside the middle of the other's facing edge.
    ring_list rings = {Square(0, 0, 1, 1), Square(1.001, 0.5, 2, 1.5), area_ring{}};
    insert_nearby_vertices(rings, 0.01);
    ASSERT_EQ(rings[0].points.size(), 5u);
    EXPECT_EQ(rings[0].points[2].x, 1.001);
    EXPECT_EQ(rings[0].points[2].y, 0.5);
    ASSERT_EQ(rings[1].points.size(), 5u);
    EXPECT_EQ(rings[1].points[0].x, 1.0);
    EXPECT_EQ(rings[1].points[0].y, 1.0);
    EXPECT_TRUE(rings[2].points.empty());

    // Within the tolerance of an edge end: not inserted.
    ring_list near_end = {Square(0, 0, 1, 1), Square(1.001, 0.995, 2, 2)};
    insert_nearby_vertices(near_end, 0.01);
    EXPECT_EQ(near_end[0].points.size(), 4u);

    // Candidates of the closing edge go in front of the first point, nearest to the last point first.
    ring_list closing = {Ring({{0, 0}, {1, 0}, {1, 1}, {0, 3}}), Ring({{-0.001, 1}, {-5, 1}, {-5, 2}}),
                         Ring({{0.001, 2}, {-6, 2}, {-6, 3}})};
    insert_nearby_vertices(closing, 0.01);
    ASSERT_EQ(closing[0].points.size(), 6u);
    EXPECT_EQ(closing[0].points[0].y, 2.0);
    EXPECT_EQ(closing[0].points[1].y, 1.0);
    EXPECT_EQ(closing[0].points[2].y, 0.0);
}

TEST(AreaRepair, CleanAreaDropsStraightVertices)
{
    ring_list rings = {Ring({{0, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0, 1}}), area_ring{}};
    clean_area(rings, 1e-6);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].points.size(), 4u);
    EXPECT_DOUBLE_EQ(ring_signed_area(rings[0]), -1.0);

    // Three points on a line stay three, and the union then drops the empty ring.
    ring_list flat = {Ring({{0, 0}, {1, 1}, {2, 2}})};
    clean_area(flat, 1e-6);
    EXPECT_TRUE(flat.empty());
}

// A tilted square whose sides are stepped through three more points each, near the origin and on UTM
// grids: the stepped points go though the grid's digits leave them off the line by a unit of rounding.
TEST(AreaRepair, CleanAreaDropsStraightVerticesAtMapGridCoordinates)
{
    const struct
    {
        double x0, y0;
    } places[] = {{0, 0}, {512345.678, 6234567.891}, {799999.5, 9999999.5}, {-98765.4, -4321987.6}};
    const double ux = 7.3, uy = 11.9; // one step along a side
    for (const auto& at : places)
    {
        area_ring ring;
        double x = at.x0, y = at.y0;
        for (const auto& [dx, dy] : {std::pair{ux, uy}, {uy, -ux}, {-ux, -uy}, {-uy, ux}})
            for (int k = 0; k < 4; ++k)
            {
                ring.points.push_back({x, y});
                x += dx;
                y += dy;
            }
        ring_list rings = {ring};
        clean_area(rings, 1e-6);
        ASSERT_EQ(rings.size(), 1u) << at.x0;
        EXPECT_EQ(rings[0].points.size(), 4u) << at.x0;
        EXPECT_NEAR(std::fabs(ring_signed_area(rings[0])), 16 * (ux * ux + uy * uy), 1e-6) << at.x0;
    }
}
} // namespace
