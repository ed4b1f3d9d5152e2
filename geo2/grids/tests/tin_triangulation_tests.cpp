/*
 * Tests triangulate, which fills a mesh's triangles from its vertices in place, and spatial_grid,
 * which finds the triangles near a point. Random networks are compared with scipy, while the
 * harder cases are compared with the function's own result on a plainer set of points, such as the
 * same points without a distant one or at another scale. The helpers sort the corners of each
 * triangle, so neither order nor orientation counts. The grid tests need no triangulation and
 * write their triangles by hand.
 */
#include "geo2/grids/tests/tin_reference.h"
#include "geo2/grids/tin/spatial_grid.h"
#include "geo2/grids/tin/tin_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

using namespace Vek;
using namespace Vek::geo2;
using Vek::geo2::grid_tests::points_only;

TEST(tin_triangulation, triangles_agree_with_scipy_in_general_position)
{
    struct row
    {
        const char* label;
        int seed;
        int count;
        double x0, x1, y0, y1;
    };
    // Random points practically never put four on one circle, so the Delaunay triangulation is
    // unique and the index triples can be compared exactly.
    const row rows[] = {
        {"both hemispheres, both sides of Greenwich", 7, 400, -180.0, 180.0, -60.0, 60.0},
        {"all coordinates negative", 11, 300, -170.0, -100.0, -80.0, -10.0},
        {"across the equator near the antimeridian", 13, 250, 179.0, 180.0, -0.5, 0.5},
        {"projected metres, many points", 17, 3000, -50000.0, 50000.0, -20000.0, 90000.0},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        const grid_tests::tin_reference reference =
            grid_tests::scipy_tin(r.seed, r.count, r.x0, r.x1, r.y0, r.y1);
        tin_mesh mesh = points_only(reference.mesh.vertices);
        triangulate(mesh);
        EXPECT_EQ(grid_tests::triangle_set(mesh), grid_tests::triangle_set(reference.mesh));
    }
}

TEST(tin_triangulation, small_sets_and_repeated_points)
{
    tin_mesh right_angle = points_only({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
    triangulate(right_angle);
    EXPECT_EQ(right_angle.triangles.size(), 1u);

    // The four corners lie on one circle, so either diagonal is correct. The test therefore asks
    // for two triangles with two corners in common and does not name them.
    tin_mesh square = points_only({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    triangulate(square);
    ASSERT_EQ(square.triangles.size(), 2u);
    const auto set = grid_tests::triangle_set(square);
    const auto first = *set.begin();
    const auto second = *set.rbegin();
    int shared = 0;
    for (uint32_t a : first)
        for (uint32_t b : second)
            shared += a == b;
    EXPECT_EQ(shared, 2) << "the two triangles share a diagonal";

    // Vertex 4 repeats the x and y of vertex 1 with another z, so height does not make a point
    // distinct. That leaves five points, four on the hull and one inside, which gives 2 * 5 - 4 -
    // 2 = 4 triangles.
    tin_mesh repeated = points_only({{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, 0.5, 0}, {2, 0, 5}, {3, 2, 0}});
    triangulate(repeated);
    EXPECT_EQ(repeated.triangles.size(), 4u);
    for (const auto& t : repeated.triangles)
        for (uint32_t corner : t)
            EXPECT_NE(corner, 4u) << "the second copy of a point is never a corner";

    tin_mesh two = points_only({{0, 0, 0}, {1, 1, 0}});
    // A triangle that no triangulation would produce, so that its survival shows the call changed
    // nothing.
    two.triangles = {{0, 1, 1}};
    triangulate(two);
    EXPECT_EQ(two.triangles.size(), 1u) << "fewer than three points leave the triangles as they were";
}

// Soundings at random over a square of the side from the origin.
std::vector<tin_vertex> scattered_soundings(int count, double origin, double side, uint64_t seed)
{
    // Seeded by the caller, so a failing case can be repeated. Each point draws x first and then
    // y, as braced values are evaluated from left to right.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<tin_vertex> points;
    for (int i = 0; i < count; ++i)
        points.push_back({origin + side * unit(random), origin + side * unit(random), 0.0});
    return points;
}

// A point far beyond the others, in any direction, at map coordinates or small ones, takes no triangle from
// them: their triangles are those they have alone, and the far point links to sides on their edge only.
TEST(tin_triangulation, a_point_far_from_the_others_takes_no_triangle_from_them)
{
    for (const double origin : {0.0, 500000.0, 6500000.0})
        for (const double away : {1e8, 1e12, 1e17, 1e20, 1e30})
            for (int direction = 0; direction < 8; ++direction)
            {
                SCOPED_TRACE(std::to_string(origin) + ", " + std::to_string(away) +
                             " sides away, direction " + std::to_string(direction));
                const std::vector<tin_vertex> near = scattered_soundings(150, origin, 10.0, 40 + direction);
                tin_mesh alone = points_only(near);
                triangulate(alone);
                // Counts how many triangles use each side, with the smaller index first so that
                // both directions meet in one key. An inner side gets 2, a side on the outer edge
                // 1.
                std::map<std::pair<uint32_t, uint32_t>, int> sides;
                for (const auto& t : alone.triangles)
                    for (std::size_t k = 0; k < 3; ++k)
                        ++sides[std::minmax(t[k], t[(k + 1) % 3])];

                // Steps of 45 degrees, begun at 0.3 radians so that no direction runs along an
                // axis.
                const double angle = 0.3 + direction * std::acos(-1.0) / 4.0;
                std::vector<tin_vertex> all = near;
                // Measured from the centre of the square, which has a side of 10, so "away" counts
                // in sides.
                all.push_back({origin + 5.0 + 10.0 * away * std::cos(angle),
                               origin + 5.0 + 10.0 * away * std::sin(angle), 0.0});
                tin_mesh with_far = points_only(all);
                triangulate(with_far);
                // The far point was added last, so its index is the number of near points, 150.
                const auto far = static_cast<uint32_t>(near.size());
                tin_mesh kept;
                int to_far = 0;
                for (const auto& t : with_far.triangles)
                {
                    const auto at = std::find(t.begin(), t.end(), far);
                    if (at == t.end())
                    {
                        kept.triangles.push_back(t);
                        continue;
                    }
                    ++to_far;
                    // The two corners after the far one, going round: if it stands at index 2,
                    // these are 3 % 3 = 0 and 4 % 3 = 1.
                    const uint32_t a = t[(at - t.begin() + 1) % 3], b = t[(at - t.begin() + 2) % 3];
                    // A pair that is no side of the lone network is added to the map with count 0
                    // and fails here as well.
                    EXPECT_EQ(sides[std::minmax(a, b)], 1) << a << " " << b << " is no side on the edge";
                }
                // The far point must not simply be left out, which would also keep the other
                // triangles unchanged.
                EXPECT_GE(to_far, 1);
                EXPECT_EQ(grid_tests::triangle_set(kept), grid_tests::triangle_set(alone));
            }
}

// Positions are one when they lie within a unit in the last place of their own coordinates, at any scale:
// the same soundings in metres, in units of 2^-200 m or of 2^40 m triangulate alike, and of a sounding and
// a copy a unit in the last place off it one is a corner, in the triangles the sounding has alone.
TEST(tin_triangulation, repeated_positions_are_known_relative_to_the_coordinates)
{
    const std::vector<tin_vertex> metres = scattered_soundings(120, 500000.0, 50.0, 9);
    tin_mesh reference = points_only(metres);
    triangulate(reference);
    // The copies of soundings 3 and 70 are appended to the 120 originals and get the indices 120
    // and 121.
    const std::size_t copied[] = {3, 70};
    // Powers of two change only the exponent of a coordinate, so scaling brings no rounding and
    // the triangles must stay the same.
    for (const double scale : {std::ldexp(1.0, -200), std::ldexp(1.0, -60), 1.0, std::ldexp(1.0, 40)})
    {
        SCOPED_TRACE(scale);
        std::vector<tin_vertex> scaled = metres;
        for (tin_vertex& v : scaled)
            v = {v.x * scale, v.y * scale, 0.0};
        // One step up in x and one step down in y is the smallest move a double allows at that
        // size, so the offset shrinks and grows with the scale.
        for (const std::size_t i : copied)
            scaled.push_back(
                {std::nextafter(scaled[i].x, HUGE_VAL), std::nextafter(scaled[i].y, -HUGE_VAL), 0.0});
        tin_mesh mesh = points_only(scaled);
        triangulate(mesh);
        std::set<uint32_t> corners;
        for (auto& t : mesh.triangles)
            for (uint32_t& corner : t)
            {
                // The index is recorded before it is mapped back, so the set still tells an
                // original from its copy.
                corners.insert(corner);
                // Maps a copy to its original, 120 to 3 and 121 to 70, to make the triangles
                // comparable with the reference.
                if (corner >= metres.size())
                    corner = static_cast<uint32_t>(copied[corner - metres.size()]);
            }
        EXPECT_EQ(corners.size(), metres.size());
        // Each count is 0 or 1, so unequal counts mean that exactly one of the pair is in use.
        // Which one is left open.
        for (std::size_t k = 0; k < std::size(copied); ++k)
            EXPECT_NE(corners.count(static_cast<uint32_t>(copied[k])),
                      corners.count(static_cast<uint32_t>(metres.size() + k)))
                << "sounding " << copied[k];
        EXPECT_EQ(grid_tests::triangle_set(mesh), grid_tests::triangle_set(reference));
    }
}

TEST(tin_triangulation, points_that_cannot_be_triangulated_throw_and_keep_the_triangles)
{
    struct row
    {
        const char* label;
        std::vector<tin_vertex> points;
        const char* message;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows stop at different stages: with NaN no first point is found, with equal points no
    // second one, and with points on a line there are enough points but no triangle.
    const row rows[] = {
        {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 0}}, "not triangulation"},
        {"coincident", {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, "could not find second point"},
        {"not a number", {{nan, 0, 0}, {nan, 1, 0}, {nan, 2, 0}}, "could not find first point"},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        tin_mesh mesh = points_only(r.points);
        // Put there beforehand, to show that a failed call does not clear or replace what the mesh
        // held.
        mesh.triangles = {{0, 1, 2}};
        try
        {
            triangulate(mesh);
            // Records the failure without throwing, so the check after the handler still runs.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), r.message);
        }
        EXPECT_EQ(mesh.triangles.size(), 1u);
    }
}

TEST(spatial_grid, cells_list_the_triangles_their_boxes_touch)
{
    // The box of triangle 0 covers x from 0 to 10 but y only from 0 to 2. The box of triangle 1 is
    // the whole square, although the triangle itself fills just the upper right half.
    tin_mesh mesh = points_only({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {2, 2, 0}});
    mesh.triangles = {{0, 1, 4}, {1, 2, 3}};
    const double bounds[4] = {0.0, 0.0, 10.0, 10.0};
    // Five strides of 2 along each axis, plus one extra column and row for points right on the
    // upper bounds: 6 * 6 = 36 cells.
    const spatial_grid<tin_mesh> grid(mesh, bounds, 5, 5);
    EXPECT_EQ(grid.columns, 6u);
    EXPECT_EQ(grid.cells.size(), 36u);

    struct row
    {
        const char* label;
        double x, y;
        std::vector<uint32_t> expected;
    };
    // Candidates go by box, so (0.5, 0.5) lists triangle 1 without lying in it. At x = 10 the
    // column is 10 / 2 = 5, the extra one; x = 12 would need column 6 and y = -2 row -1, so both
    // give an empty list, as does NaN.
    const row rows[] = {
        {"corner cell of both boxes", 0.5, 0.5, {0, 1}},
        {"only the large triangle", 7.0, 7.0, {1}},
        {"the upper corner itself, in the extra cell", 10.0, 10.0, {1}},
        {"the upper edge of x", 10.0, 1.0, {0, 1}},
        {"one stride beyond the upper x", 12.0, 5.0, {}},
        {"one stride below the lower y", 5.0, -2.0, {}},
        {"not a number", std::nan(""), 5.0, {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(grid.candidates({r.x, r.y}), r.expected) << r.label;
}

TEST(spatial_grid, a_zero_or_undefined_stride_is_refused)
{
    tin_mesh mesh;
    // Bounds are lower x, lower y, upper x, upper y. Here x runs from 1 to 1, so its stride is 0 /
    // 4 = 0; an infinite upper bound gives no finite stride either. Both must be refused in the
    // constructor, before a position is divided by the stride.
    const double flat[4] = {1.0, 0.0, 1.0, 5.0};
    const double undefined[4] = {0.0, 0.0, std::numeric_limits<double>::infinity(), 5.0};
    for (const auto* bounds : {&flat, &undefined})
        EXPECT_THROW((spatial_grid<tin_mesh>(mesh, *bounds, 4, 4)), std::invalid_argument);
}
