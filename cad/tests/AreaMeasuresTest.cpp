/*
 * Checks area, containment and ring-arranging functions on small squares and diamonds whose
 * coordinates are exact in binary. Counter-clockwise rings measure positive, but a ring counts as
 * a hole by its flag alone, and the sum built from those flags decides whether a list stands for
 * its inside or its outside. The grouping and orienting tests then use the signed area to tell
 * which ring landed where. Expected values are literals worked out from the coordinates, so moving
 * a fixture means redoing them.
 */
#include "cad/area/area_measures.h"
#include "cad/area/area_rings.h"
#include "cad/tests/AreaFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace AreaTest;

TEST(AreaMeasures, SignedAndNetAreas)
{
    // Fewer than three points enclose nothing, and the result must be exactly zero, hence no
    // tolerance.
    EXPECT_EQ(ring_signed_area(Ring({{0, 0}, {5, 5}})), 0.0);
    EXPECT_EQ(ring_signed_area(area_ring{}), 0.0);
    EXPECT_DOUBLE_EQ(ring_signed_area(Square(0, 0, 1, 1)), 1.0);
    EXPECT_DOUBLE_EQ(ring_signed_area(Square(0, 0, 1, 1, true)), -1.0);
    // Orientation does not matter to the net area, only the flag.
    const ring_list square_with_hole = {Square(0, 0, 1, 1, true),
                                        Square(0.25, 0.25, 0.75, 0.75, false, true)};
    // 1 - 0.5 * 0.5 = 0.75; adding the signed areas instead would give -1 + 0.25 = -0.75.
    EXPECT_DOUBLE_EQ(ring_list_area(square_with_hole), 0.75);
    EXPECT_TRUE(area_is_non_negative(square_with_hole));
    // A lone hole nets -1, while the empty list below nets 0 and still passes.
    EXPECT_FALSE(area_is_non_negative({Square(0, 0, 1, 1, false, true)}));
    EXPECT_TRUE(area_is_non_negative({}));
}

TEST(AreaMeasures, PointAgainstOneRing)
{
    // Two vertices lie at height 0, so a horizontal line through (1, 0) or (-3, 0) meets corners,
    // where a crossing is easily counted twice or missed.
    const area_ring diamond = Ring({{0, -2}, {2, 0}, {0, 2}, {-2, 0}});
    const area_ring square = Square(0, 0, 2, 2);
    struct Row
    {
        const char* label;
        // Brace initialisation of the array keeps the temporary empty ring of the last row alive
        // as long as the rows; a constructor in Row would end that.
        const area_ring& ring;
        area_point point;
        bool on_boundary;
        bool strictly_inside;
    };
    const Row rows[] = {
        {"vertex", square, {2, 2}, true, false},
        {"slanted edge", diamond, {1, 1}, true, false},
        {"horizontal edge", square, {1, 0}, true, false},
        {"vertical edge", square, {2, 1}, true, false},
        {"interior", square, {1, 1}, false, true},
        {"interior at vertex height", diamond, {1, 0}, false, true},
        {"exterior at vertex height", diamond, {-3, 0}, false, false},
        {"exterior beyond a horizontal edge", square, {3, 0}, false, false},
        {"exterior above", square, {1, 3}, false, false},
        {"empty ring", area_ring{}, {0, 0}, false, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(point_on_ring_boundary(row.point, row.ring), row.on_boundary) << row.label;
        EXPECT_EQ(point_strictly_inside_ring(row.point, row.ring), row.strictly_inside) << row.label;
    }
}

TEST(AreaMeasures, PointInAreaWithBoundaryFlags)
{
    const ring_list area = {Square(0, 0, 4, 4), Square(1, 1, 2, 2, true, true)};
    struct Row
    {
        const char* label;
        area_point point;
        bool outer_excluded;
        // Excluding the hole's edge takes it out of the hole, which puts (2, 1.5) back into the
        // area.
        bool hole_excluded;
        bool inside;
    };
    const Row rows[] = {
        {"outer edge counted", {4, 3}, false, false, true},
        {"outer edge excluded", {4, 3}, true, false, false},
        {"hole edge counted as in the hole", {2, 1.5}, false, false, false},
        {"hole edge excluded from the hole", {2, 1.5}, false, true, true},
        {"inside the hole", {1.5, 1.5}, false, false, false},
        {"between outer ring and hole", {3, 3}, true, true, true},
        {"outside", {5, 5}, false, false, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(point_in_area(row.point, area, row.outer_excluded, row.hole_excluded), row.inside)
            << row.label;
}

// A list of negative net area (a lone hole) stands for everything outside it.
TEST(AreaMeasures, NegativeNetAreaInvertsPointInAreaOnly)
{
    const ring_list lone_hole = {Square(0, 0, 1, 1, false, true)};
    // The net area is -1, so both answers here are the opposite of those from point_in_rings
    // below.
    EXPECT_FALSE(point_in_area({0.5, 0.5}, lone_hole, false, false));
    EXPECT_TRUE(point_in_area({3, 3}, lone_hole, false, false));
    EXPECT_TRUE(point_in_rings({0.5, 0.5}, lone_hole, false, false));
    EXPECT_FALSE(point_in_rings({3, 3}, lone_hole, false, false));
}

TEST(AreaRings, GroupRingsAttachesHolesToTheirOuterRing)
{
    const area_ring large = Square(0, 0, 10, 10);
    const area_ring small = Square(20, 0, 22, 2);
    const area_ring hole_in_small = Square(20.5, 0.5, 21, 1, true, true);
    const area_ring hole_in_large = Square(1, 1, 2, 2, true, true);
    // The larger counter-clockwise square sorts first, is tested and refuses the hole; the smaller,
    // last, takes it untested.
    auto groups = group_rings({small, hole_in_small, large, area_ring{{}, true}});
    // The empty hole joins no group: the two sizes add up to three of the four rings passed in.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 1u);
    ASSERT_EQ(groups[1].size(), 2u);
    // The outer ring leads its group, with its holes after it.
    EXPECT_DOUBLE_EQ(ring_signed_area(groups[1][0]), 4.0);

    // Clockwise outer rings have negative areas: the smaller sorts first and is the one tested.
    const area_ring large_cw = Square(0, 0, 10, 10, true);
    const area_ring small_cw = Square(20, 0, 22, 2, true);
    groups = group_rings({large_cw, hole_in_large, small_cw, hole_in_small});
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 2u);
    // The order is by descending signed area, so -4 comes before -100.
    EXPECT_DOUBLE_EQ(ring_signed_area(groups[0][0]), -4.0);
    // The first corner tells the holes apart: x is 20.5 for the small square's hole and 1 for the
    // large one's.
    EXPECT_DOUBLE_EQ(groups[0][1].points[0].x, 20.5);
    ASSERT_EQ(groups[1].size(), 2u);
    EXPECT_DOUBLE_EQ(groups[1][1].points[0].x, 1.0);

    // Without an outer ring to attach to, a hole is dropped.
    EXPECT_TRUE(group_rings({hole_in_large}).empty());
}

TEST(AreaRings, OrientAndReverse)
{
    ring_list rings = {Square(0, 0, 4, 4, true), Square(1, 1, 2, 2, false, true), Ring({{0, 0}, {1, 0}})};
    // Outer rings become counter-clockwise and holes clockwise, the opposite of what the boolean
    // operations return. The two-point ring has no orientation and keeps its order.
    orient_rings(rings);
    EXPECT_GT(ring_signed_area(rings[0]), 0.0);
    EXPECT_LT(ring_signed_area(rings[1]), 0.0);
    EXPECT_EQ(rings[2].points[0].x, 0.0);

    // Reversing flips the hole flags along with the point order, even for the two-point ring.
    const ring_list reversed = reverse_area(rings);
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_TRUE(reversed[0].hole);
    EXPECT_FALSE(reversed[1].hole);
    EXPECT_LT(ring_signed_area(reversed[0]), 0.0);
    EXPECT_EQ(reversed[2].points[0].x, 1.0);
    reverse_area_in_place(rings);
    EXPECT_EQ(rings[0].points[1].x, reversed[0].points[1].x);
}
} // namespace
