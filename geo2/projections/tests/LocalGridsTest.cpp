/*
 * Checks the geometry of the local and engineering grids: how a definition by two points, one
 * point or an origin becomes scale, rotation and height offset, and how these carry global
 * coordinates to local ones. Each test defines a grid first, then applies it and usually its
 * inverse, which must lead back to the start. The last test sends positions through the
 * engineering datum's operation over such a grid.
 */
#include "geo2/operations/datums/engineering_datum_operation.h"
#include "geo2/projections/methods/local_grids.h"
#include "geo2/projections/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
// The tolerance is absolute and applies to each axis alone; 0.0 asks for an exact match.
void expect_point(const point3& actual, const point3& expected, double tolerance, const char* label)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << label << " axis " << axis;
}

TEST(LocalGridsTest, DefaultGridIsTheIdentity)
{
    const engineering_grid plain;
    // Compared without tolerance, so an untouched grid may not lose even a rounding step at
    // coordinates in the millions.
    const point3 p{512345.25, 6543210.5, -12.5};
    EXPECT_EQ(plain.apply(p), p);
    EXPECT_EQ(plain.inverse()->apply(p), p);
}

TEST(LocalGridsTest, TwoPointExampleCarriesTheSecondPointOntoItsLocalPoint)
{
    engineering_grid grid;
    // The local baseline is {0, 100} and the global one {100, 0}: equal lengths give scale 1, and
    // the global one must turn a quarter counterclockwise to match. The offset is 50 - 0, so
    // global height 60 becomes local 10.
    grid.define_two_points({0, 0, 0}, {0, 100, 10}, {1000, 2000, 50}, {1100, 2000, 60});
    EXPECT_EQ(grid.combined_scales, (point3{1, 1, 1}));
    EXPECT_DOUBLE_EQ(grid.rotation_angle(), quarter_turn);
    EXPECT_EQ(grid.vertical_offset, 50.0);
    EXPECT_EQ(grid.mode, local_grid_mode::two_points);
    expect_point(grid.apply({1100, 2000, 60}), {0, 100, 10}, 1e-12, "point 2");
    expect_point(grid.apply({1000, 2000, 50}), {0, 0, 0}, 0.0, "point 1");
    expect_point(grid.inverse()->apply({0, 100, 10}), {1100, 2000, 60}, 1e-12, "back");
}

// Scaled, rotated and shifted definitions: the reverse returns every point, and both reference points of
// a two-point definition land on their local coordinates.
TEST(LocalGridsTest, DefinitionsRoundTripAndHitTheirReferencePoints)
{
    struct row
    {
        const char* label;
        point3 local_1, local_2, global_1, global_2;
    };
    // The first row shrinks a global baseline of about 231.05 to 120.83, a scale near 0.523. The
    // second has a scale of about 1.0004, and the third a local baseline of only 0.00001.
    const row rows[] = {
        {"scaled and turned", {10, 20, 1}, {-40, 130, 4}, {512000, 6600000, 30}, {512210.5, 6600095.25, 36}},
        {"flat heights", {0, 0, 5}, {500, 0, 5}, {400000, 100000, 0}, {400000, 100499.8, 0}},
        {"degenerate baseline", {1, 1, 0}, {1, 1.00001, 0}, {10, 10, 0}, {20, 30, 0}},
    };
    for (const row& r : rows)
    {
        engineering_grid grid;
        grid.define_two_points(r.local_1, r.local_2, r.global_1, r.global_2);
        expect_point(grid.apply(r.global_1), r.local_1, 1e-9, r.label);
        const auto back = grid.inverse();
        EXPECT_EQ(back->tag(), make_tag("reng"));
        // The third point lies off the baseline and at another height, so an error that vanishes
        // at the reference points still shows.
        for (const point3& g :
             {r.global_1, r.global_2, point3{r.global_1[0] + 321.5, r.global_1[1] - 77.25, 12}})
            expect_point(back->apply(grid.apply(g)), g, 1e-8, r.label);
        // The short baseline gives no usable scale or direction, so the grid falls back to scale 1
        // and rotation 0. Its second point then lands at {11, 21} instead of {1, 1.00001}; only
        // the first is met.
        if (std::string(r.label) != "degenerate baseline")
            expect_point(grid.apply(r.global_2), r.local_2, 1e-8, r.label);
    }
    engineering_grid degenerate;
    degenerate.define_two_points(rows[2].local_1, rows[2].local_2, rows[2].global_1, rows[2].global_2);
    EXPECT_EQ(degenerate.combined_scales, (point3{1, 1, 1}));
    EXPECT_EQ(degenerate.rotation_angle(), 0.0);
}

TEST(LocalGridsTest, OnePointAndOriginDefinitions)
{
    local_grid one;
    // The combined scale is local over global: 2 / 1 and 4 / 2 both give 2, and the zero global z
    // is replaced by 1 before dividing.
    one.define_one_point({100, 200, 0}, {5000, 6000, 10}, {2, 4, 1}, {1, 2, 0}, 0.0, 0.1);
    EXPECT_NEAR(one.rotation[0], 0.1, 1e-15);
    EXPECT_NEAR(one.rotation[1], 0.1, 1e-15);
    EXPECT_EQ(one.combined_scales, (point3{2, 2, 1})) << "the near-zero global z scale reads as 1";
    EXPECT_EQ(one.vertical_offset, 10.0);
    EXPECT_EQ(one.tag(), make_tag("floc"));
    EXPECT_EQ(one.inverse()->method_name(), "Local Grid");

    engineering_grid origin;
    origin.define_origin_scales({1000, 2000, 3}, {0.5, 0.0, 0.0}, 0.25);
    EXPECT_EQ(origin.combined_scales, (point3{0.5, 0.5, 1})) << "a zero y scale takes x, a zero z is 1";
    EXPECT_DOUBLE_EQ(origin.rotation_angle(), 0.25);
    origin.define_origin_scale({1000, 2000, 3}, 2.0, -0.5);
    EXPECT_EQ(origin.combined_scales, (point3{2, 2, 1}));
    EXPECT_EQ(origin.rotation_angle(), -0.5);
    const point3 g{1100, 1900, 4};
    const point3 local = origin.apply(g);
    // The point lies 100 east and 100 south of the origin, so its distance grows from about 141.42
    // to 282.84. Distance does not depend on the rotation, which leaves the scale as the one thing
    // tested here.
    EXPECT_NEAR(std::hypot(local[0], local[1]), 2.0 * std::hypot(100, 100), 1e-9);
    expect_point(origin.inverse()->apply(local), g, 1e-9, "origin and scale");
}

// The engineering datum's operation over a grid takes projected positions to the site and back unchanged.
TEST(LocalGridsTest, ProjectedToEngineeringToProjectedReturnsTheInput)
{
    engineering_grid grid;
    grid.define_two_points({10, 20, 1}, {-40, 130, 4}, {512000, 6600000, 30}, {512210.5, 6600095.25, 36});
    engineering_datum_operation site(&grid);
    site.set_index(3);
    const position_item projected("", 3, coordinate_type::projected_metres, {512345.5, 6600123.75, 41});
    const position_item& local = site.forward(projected);
    // Stops the test here if the operation failed, before the coordinate is read.
    ASSERT_TRUE(local.is_defined());
    // An exact match shows that the operation adds no arithmetic of its own to the grid's.
    EXPECT_EQ(local.coordinate, grid.apply(projected.coordinate));
    // Builds a separate input from the type and coordinate that forward produced, so the way back
    // starts from an engineering position.
    const position_item engineering("", 3, local.type, local.coordinate);
    expect_point(site.reverse(engineering).coordinate, projected.coordinate, 1e-8, "round trip");
}
} // namespace
