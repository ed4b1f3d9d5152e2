#include "cad/area/area_binary_operation.h"
#include "cad/area/area_contours.h"
#include "cad/area/area_measures.h"
#include "cad/tests/AreaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace
{
using namespace AreaTest;

struct Expected
{
    const char* label;
    area_operation op;
    ring_list subject;
    ring_list clip;
    size_t rings;
    double net_area;
};

// Rings are counted and measured after the operation; every result ring must carry the orientation of
// its hole flag.
TEST(AreaBinaryOperation, ResultsOfSmallOperands)
{
    const area_ring unit = Square(0, 0, 1, 1);
    const area_ring other = Square(0.5, 0.5, 1.5, 1.5, true);
    const Expected rows[] = {
        {"intersection with an empty list", area_op_intersection, {unit}, {}, 0, 0.0},
        {"intersection of an empty list", area_op_intersection, {}, {unit}, 0, 0.0},
        {"difference from an empty subject", area_op_difference, {}, {unit}, 0, 0.0},
        {"union of two empty lists", area_op_union, {}, {}, 0, 0.0},
        {"union of an empty subject", area_op_union, {}, {unit}, 1, 1.0},
        {"difference minus an empty clip", area_op_difference, {unit}, {}, 1, 1.0},
        {"exclusive or with an empty clip", area_op_xor, {unit}, {}, 1, 1.0},
        {"union of equal squares", area_op_union, {unit}, {unit}, 1, 1.0},
        {"intersection of equal squares", area_op_intersection, {unit}, {unit}, 1, 1.0},
        {"difference of equal squares", area_op_difference, {unit}, {unit}, 0, 0.0},
        {"exclusive or of equal squares", area_op_xor, {unit}, {unit}, 0, 0.0},
        {"union of overlapping squares", area_op_union, {unit}, {other}, 1, 1.75},
        {"intersection of overlapping squares", area_op_intersection, {unit}, {other}, 1, 0.25},
        {"difference of overlapping squares", area_op_difference, {unit}, {other}, 1, 0.75},
        {"exclusive or of overlapping squares", area_op_xor, {unit}, {other}, 2, 1.5},
        {"union of disjoint squares", area_op_union, {unit}, {Square(2, 0, 3, 1)}, 2, 2.0},
        {"intersection of disjoint squares", area_op_intersection, {unit}, {Square(2, 0, 3, 1)}, 0, 0.0},
        {"difference punching a hole",
         area_op_difference,
         {Square(0, 0, 4, 4)},
         {Square(1, 1, 2, 2)},
         2,
         15.0},
        {"degenerate rings of one and two points",
         area_op_union,
         {Ring({{0, 0}}), Ring({{0, 0}, {1, 1}})},
         {},
         0,
         0.0},
        {"an empty ring beside a square", area_op_union, {area_ring{}, unit}, {area_ring{}}, 1, 1.0},
    };
    for (const Expected& row : rows)
    {
        ring_list result;
        area_binary_operation(row.op, row.subject, row.clip, result);
        EXPECT_EQ(result.size(), row.rings) << row.label;
        EXPECT_NEAR(ring_list_area(result), row.net_area, 1e-12) << row.label;
        for (const area_ring& ring : result)
            EXPECT_EQ(ring_signed_area(ring) > 0.0, ring.hole) << row.label;
    }
}

TEST(AreaBinaryOperation, UnionWithEmptySubjectGivesTheClockwiseSquare)
{
    const ring_list result = area_union({}, {Square(0, 0, 1, 1)});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_FALSE(result[0].hole);
    EXPECT_EQ(result[0].points.size(), 4u);
    EXPECT_DOUBLE_EQ(ring_signed_area(result[0]), -1.0);
}

// Even-odd: a square inside a square is a hole whatever the input orientation and flags say.
TEST(AreaBinaryOperation, NestedSquaresBecomeOuterRingAndHole)
{
    for (const bool reversed : {false, true})
        for (const bool flagged : {false, true})
        {
            const ring_list subject = {Square(0, 0, 4, 4, reversed, flagged),
                                       Square(1, 1, 3, 3, reversed, flagged)};
            ring_list result;
            area_binary_operation(area_op_union, subject, {}, result);
            ASSERT_EQ(result.size(), 2u) << reversed << flagged;
            const area_ring& outer = result[0].hole ? result[1] : result[0];
            const area_ring& hole = result[0].hole ? result[0] : result[1];
            EXPECT_FALSE(outer.hole);
            EXPECT_TRUE(hole.hole);
            EXPECT_DOUBLE_EQ(ring_signed_area(outer), -16.0);
            EXPECT_DOUBLE_EQ(ring_signed_area(hole), 4.0);
        }
}

// Two squares meeting at one corner make one contour that passes the corner twice; it leaves as two
// rings, each holding the corner once.
TEST(AreaBinaryOperation, RingTouchingItselfIsSplitAtTheRepeatedVertex)
{
    const ring_list result = area_union({Square(0, 0, 1, 1)}, {Square(1, 1, 2, 2)});
    ASSERT_EQ(result.size(), 2u);
    for (const area_ring& ring : result)
    {
        EXPECT_EQ(ring.points.size(), 4u);
        EXPECT_FALSE(ring.hole);
        EXPECT_DOUBLE_EQ(ring_signed_area(ring), -1.0);
        int corners = 0;
        for (const area_point& p : ring.points)
            corners += p.x == 1.0 && p.y == 1.0;
        EXPECT_EQ(corners, 1);
    }
}

// A clip edge within 1e-9 of a subject edge in position and slope travels with it as one bundle, so
// the union gains no sliver.
TEST(AreaBinaryOperation, NearlyCoincidentEdgesAreOneBundle)
{
    const ring_list result = area_union({Square(0, 0, 1, 1)}, {Square(1 + 4e-10, 0, 2, 1)});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(ring_list_area(result), 2.0, 1e-9);
}

TEST(AreaBinaryOperation, ResultMayBeAnOperand)
{
    ring_list rings = {Square(0, 0, 2, 2, false, true)};
    area_binary_operation(area_op_union, rings, rings, rings);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_FALSE(rings[0].hole);
    EXPECT_DOUBLE_EQ(ring_signed_area(rings[0]), -4.0);

    // The even-odd reading of overlapping squares leaves their common square out.
    ring_list overlapping = {Square(0, 0, 2, 2), Square(1, 1, 3, 3)};
    area_binary_operation(area_op_union, overlapping, overlapping, overlapping);
    EXPECT_DOUBLE_EQ(ring_list_area(overlapping), 6.0);

    ring_list subject = {Square(0, 0, 2, 2)};
    area_binary_operation(area_op_difference, subject, {Square(1, 0, 2, 2)}, subject);
    ASSERT_EQ(subject.size(), 1u);
    EXPECT_DOUBLE_EQ(ring_list_area(subject), 2.0);
}

TEST(AreaBinaryOperation, AreasIntersect)
{
    EXPECT_FALSE(areas_intersect({}, {Square(0, 0, 1, 1)}));
    EXPECT_FALSE(areas_intersect({Square(0, 0, 1, 1)}, {}));
    EXPECT_FALSE(areas_intersect({Square(0, 0, 1, 1)}, {Square(2, 2, 3, 3)}));
    EXPECT_TRUE(areas_intersect({Square(0, 0, 1, 1)}, {Square(0.5, 0.5, 3, 3)}));
}

// Self-crossing rings on a quarter grid, found by fuzzing: crossings taken in an order that swapped edges
// that were not neighbours left two edges out of order, and their next crossing came out at (9, 12), far
// outside both operands.
TEST(AreaBinaryOperation, CrossingsStayInsideTheirScanbeam)
{
    const ring_list subject = {
        Ring({{1, 1}, {0.25, 1}, {0, 0.25}, {2.5, 1.5}, {3, 3.75}}),
        Ring({{3.75, 3.75}, {3.75, 3.75}, {0.5, 0.25}, {0.75, 2.5}, {3.5, 3.5}}),
        Ring({{0.5, 1.5}, {1, 2}, {1.5, 0.5}, {0.5, 0.5}}),
        Ring({{0, 1}, {0, 1}, {2.5, 3.5}, {0.75, 2.5}, {0, 0.25}, {2.5, 0.5}}),
        Ring({{1.5, 2}, {0, 0}, {0, 0}, {0, 0}, {3, 1}, {3, 3}, {2.25, 1.5}}),
        Ring({{0, 1}, {0.5, 2.25}, {1, 1}, {0, 1.25}}),
        Ring({{0.5, 0.25}, {1, 2}, {1.5, 0.5}, {0.5, 0.5}, {1, 1}, {0, 0.75}, {0.75, 0.5}}),
        Ring({{1, 2}, {0.75, 1.5}}),
    };
    ring_list result;
    area_binary_operation(area_op_difference, subject, {}, result);
    EXPECT_FALSE(result.empty());
    for (const area_ring& ring : result)
        for (const area_point& p : ring.points)
        {
            EXPECT_TRUE(p.x >= -1e-9 && p.x <= 3.75 + 1e-9) << p.x;
            EXPECT_TRUE(p.y >= -1e-9 && p.y <= 3.75 + 1e-9) << p.y;
        }
}

// Operands that cannot be swept report it instead of giving an empty or stale result, and the result
// keeps what it held.
TEST(AreaBinaryOperation, MalformedOperandsThrowAndLeaveTheResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char* label;
        area_operation op;
        ring_list subject;
        ring_list clip;
    };
    const Row rows[] = {
        {"NaN coordinate", area_op_union, {Ring({{0, 0}, {1, nan}, {1, 1}})}, {Square(0, 0, 1, 1)}},
        {"infinite coordinate", area_op_union, {Ring({{0, 0}, {inf, 0}, {1, 1}})}, {Square(0, 0, 1, 1)}},
    };
    for (const Row& row : rows)
    {
        ring_list result = {Square(5, 5, 6, 6)};
        try
        {
            area_binary_operation(row.op, row.subject, row.clip, result);
            ADD_FAILURE() << row.label << ": no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "malformed area given as input to area binary operation") << row.label;
        }
        ASSERT_EQ(result.size(), 1u) << row.label;
        EXPECT_DOUBLE_EQ(ring_list_area(result), 1.0) << row.label;
    }
    ring_list result;
    EXPECT_THROW(area_binary_operation(4, {Square(0, 0, 1, 1)}, {}, result), std::invalid_argument);
}

// The sweep's contours report a missing contour, which only an inconsistent sweep hands them, with the
// same error.
TEST(AreaBinaryOperation, MissingContoursAreReportedAsMalformed)
{
    using namespace Vek::cad::detail;
    contour_store store;
    const int32_t contour = store.start_contour(0, 0);
    const std::function<void()> uses[] = {
        [&] { store.add_vertex_left(no_contour, 1, 1); },
        [&] { store.add_vertex_right(no_contour, 1, 1); },
        [&] { store.merge_contour_left(no_contour, contour); },
        [&] { store.merge_contour_left(contour, no_contour); },
        [&] { store.merge_contour_right(no_contour, contour); },
        [&] { store.merge_contour_right(contour, no_contour); },
    };
    for (const auto& use : uses)
    {
        try
        {
            use();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "malformed area given as input to area binary operation");
        }
    }
}
} // namespace

namespace
{

// Three triangles and a square against a square and two triangles: one crossing is computed twice a unit of
// rounding apart, which closed a ring of three points around nothing, and only near the origin.
TEST(AreaBinaryOperation, NoRingIsLeftAroundARoundingSpot)
{
    const ring_list subject = {Square(2, 0, 3, 1), Ring({{0, 0}, {4, 0}, {0, 3}}),
                               Ring({{0, 4}, {2, 4}, {0, 0}})};
    const ring_list clip = {Ring({{5, 1}, {6, 2}, {5, 2}}), Ring({{1, 1}, {2, 1}, {2, 0}, {1, 0}}),
                            Ring({{4, 0}, {2, 0}, {4, 3}})};
    const ring_list result = area_intersection(subject, clip);
    ASSERT_EQ(result.size(), 3u);
    for (const area_ring& ring : result)
        EXPECT_GT(std::fabs(ring_signed_area(ring)), 0.04);
    EXPECT_NEAR(ring_list_area(result), 0.375 + 1 + 1.0 / 24, 1e-12);
}

} // namespace
