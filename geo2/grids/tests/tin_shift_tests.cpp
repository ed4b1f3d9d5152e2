/*
 * Checks the height correction from a triangle network at three levels: the bare tin_shift, the
 * tin_height_operation that loads a network and applies it to positions, and the shift_tin
 * definitions that create such operations. Reference values come from scipy. The shift has to be
 * prepared at a point before it is applied; it then subtracts the interpolated value, and its
 * inverse adds it. At the operation level a point without a usable value is reported by a validity
 * flag instead of an exception. The operation tests register a loader with a ready network first,
 * because the operation loads while it is constructed.
 */
#include "geo2/grids/definitions/shift_tin.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/grids/tests/tin_reference.h"
#include "geo2/grids/tin/tin_operations.h"
#include "geo2/operations/errors/geo_errors.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vek;
using namespace Vek::geo2;
using Vek::geo2::grid_tests::points_only;

namespace
{

// A loader that hands out the network it was given, so that operations can be built without a model file.
class fixed_tin_loader : public tin_loader
{
public:
    void register_prototype() override { register_tin_loader("fixed", *this); }
    // The copy takes the network and the boundary along, so it loads the same data as the
    // prototype.
    std::unique_ptr<tin_loader> clone() const override { return std::make_unique<fixed_tin_loader>(*this); }
    bool load(tin_mesh& mesh, std::vector<tin_area>& areas) override
    {
        // Counted in a static, so that loads through any copy of the loader add up in one place.
        ++loads;
        mesh = network;
        areas = boundary;
        return true;
    }

    tin_mesh network;
    std::vector<tin_area> boundary;
    // Shared by all tests of the process and not set back, so a test has to compare with a count
    // it took beforehand.
    static inline int loads = 0;
};

// The operation over the network, read from a file named in a data folder of the test's own.
class fixed_network
{
public:
    // Every instance registers under the same name "fixed", so a test with several networks relies
    // on the latest registration being the one in use. Build the operation before making the next
    // fixed_network.
    fixed_network(const tin_mesh& mesh, std::vector<tin_area> areas = {})
        : roots({folder.path()}), file(folder.Write("model.fixed"))
    {
        // The prototype is local and no longer exists when operation() is called.
        fixed_tin_loader prototype;
        prototype.network = mesh;
        prototype.boundary = std::move(areas);
        prototype.register_prototype();
    }

    // The file name is relative and is found through the data folder that this object set up. Call
    // it after any change to the link settings, since the network is loaded during construction.
    std::unique_ptr<tin_height_operation> operation() const
    {
        return std::make_unique<tin_height_operation>(coordinate_type::projected_metres, "fixed",
                                                      scale_point{}, 0.0, "model.fixed");
    }

private:
    // The order of these members matters: roots and file are both initialised from folder, so it
    // has to be declared first. Destruction runs the other way, and the roots go before the folder
    // they name.
    TestSupport::TempFolder folder;
    grid_tests::data_roots roots;
    std::string file;
};

// The type matches the projected_metres that the operations here are built with.
position_item at(double x, double y, double z)
{
    position_item item;
    item.set_type(coordinate_type::projected_metres);
    item.store({x, y, z});
    return item;
}

// Triangulates the points under the given link limits and returns the triangles that are left.
// Their corners are indices into the points passed in.
std::set<std::array<uint32_t, 3>> survivors(const std::vector<tin_vertex>& points, double distance,
                                            double angle)
{
    const grid_tests::data_roots guard({});
    current_grid_settings().tin_link_distance_m = distance;
    current_grid_settings().tin_link_angle_deg = angle;
    tin_shift shift;
    shift.set_mesh(points_only(points), {});
    // The argument true asks for the link rules, which take their limits from the settings, so
    // those have to be set before this call.
    shift.build_triangles(true);
    return grid_tests::triangle_set(shift.network());
}
} // namespace

TEST(tin_shift, plane_values_agree_with_scipy_linear_interpolation)
{
    struct row
    {
        const char* label;
        int seed;
        double x0, x1, y0, y1;
    };
    const row rows[] = {
        {"both hemispheres, both sides of Greenwich", 21, -180.0, 180.0, -60.0, 60.0},
        {"south and west only", 23, -170.0, -100.0, -80.0, -10.0},
        {"across the equator near the antimeridian", 29, 179.0, 180.0, -0.5, 0.5},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        const grid_tests::tin_reference reference =
            grid_tests::scipy_tin(r.seed, 300, r.x0, r.x1, r.y0, r.y1);
        tin_shift shift;
        // The reference triangles are held back, so the shift has to find its own before it can
        // interpolate.
        shift.set_mesh(points_only(reference.mesh.vertices), {});
        shift.build_triangles(false);
        int inside = 0;
        for (const grid_tests::tin_query& q : reference.queries)
        {
            // The height of 100 is arbitrary; a network value of 3 would have to give 97.
            point3 p{q.x, q.y, 100.0};
            // Outside the convex hull scipy gives NaN, and there prepare_at must refuse the point.
            // Without a successful prepare_at there is no triangle for apply to use, so the loop
            // moves on.
            if (std::isnan(q.value))
            {
                EXPECT_FALSE(shift.prepare_at(p)) << q.x << " " << q.y << " lies outside the network";
                continue;
            }
            ++inside;
            ASSERT_TRUE(shift.prepare_at(p)) << q.x << " " << q.y;
            EXPECT_NEAR(shift.apply(p)[2], 100.0 - q.value, 1e-9) << q.x << " " << q.y;
        }
        // Without this, a reference with hardly any inner points would let the test pass while
        // checking next to nothing.
        EXPECT_GT(inside, 150);
    }
}

TEST(tin_shift, link_rules_drop_long_edges_and_wide_angles)
{
    // Two triangles far apart: one with edges of at most 10 (two exactly 10), one with an edge of 10.5; and
    // two slivers with apex angles of 150 and 170 degrees. The triangles linking the clusters have long
    // edges.
    const std::vector<tin_vertex> clusters = {{0, 0, 0},   {6, 8, 0},   {10, 0, 0},
                                              {100, 0, 0}, {106, 8, 0}, {110.5, 0, 0}};
    // From (0,0) to (6,8) is sqrt(36 + 64) = 10 and the base is 10 as well, while the third edge
    // is about 8.9. The other triangle has the same left edge but a base of 10.5.
    const std::array<uint32_t, 3> short_edges{0, 1, 2};
    const std::array<uint32_t, 3> long_edges{3, 4, 5};
    // With half the base at 5 and a height of 5 tan 15°, both base angles are 15°, which leaves
    // 180 - 30 = 150 at the apex. A height of 5 tan 5° leaves 170 in the same way.
    const std::vector<tin_vertex> slivers = {
        {0, 0, 0},   {10, 0, 0},  {5, 5 * std::tan(15 * M_PI / 180), 0},
        {100, 0, 0}, {110, 0, 0}, {105, 5 * std::tan(5 * M_PI / 180), 0}};
    const std::array<uint32_t, 3> apex_150{0, 1, 2};
    const std::array<uint32_t, 3> apex_170{3, 4, 5};
    // Copies just the last three points, so the 170 degree sliver has the corners 0, 1, 2 here
    // instead of 3, 4, 5.
    const std::vector<tin_vertex> one_sliver(slivers.begin() + 3, slivers.end());
    using set = std::set<std::array<uint32_t, 3>>;

    struct row
    {
        const char* label;
        // A reference to one of the vectors above, which outlive the table.
        const std::vector<tin_vertex>& points;
        double distance, angle;
        set expected;
    };
    // The sliver rows use distance 10 to keep the bases of exactly 10 while the links of about 90
    // between the clusters go. In the last two rows a limit of 1 drops the only triangle, so the
    // network is built again without that limit. The apex of 170 then fails the 160 degree rule in
    // one row and stays in the other, where the angle rule is off.
    const row rows[] = {
        {"distance 10 keeps edges of exactly 10 and drops 10.5", clusters, 10.0, 0.0, {short_edges}},
        {"distance 10.5 keeps both", clusters, 10.5, 0.0, {short_edges, long_edges}},
        {"angle 160 drops 170 and keeps 150", slivers, 10.0, 160.0, {apex_150}},
        {"angle 0 disables the angle rule", slivers, 10.0, 0.0, {apex_150, apex_170}},
        {"angle 180 disables the angle rule", slivers, 10.0, 180.0, {apex_150, apex_170}},
        {"all dropped by distance: triangulated again, angle still applies", one_sliver, 1.0, 160.0, {}},
        {"all dropped by distance: triangulated again without the distance rule",
         one_sliver,
         1.0,
         0.0,
         {{0, 1, 2}}},
    };
    for (const row& r : rows)
        EXPECT_EQ(survivors(r.points, r.distance, r.angle), r.expected) << r.label;
}

TEST(tin_shift, a_triangle_without_a_plane_or_with_coincident_corners_gives_no_value)
{
    // The first triangle has its corners on the line y = x. The second has the corner (4,0) twice,
    // with heights 5 and 6.
    tin_mesh mesh = points_only({{0, 0, 1}, {2, 2, 2}, {4, 4, 3}, {4, 0, 5}, {4, 0, 6}, {0, 0, 9}});
    mesh.triangles = {{0, 1, 2}, {3, 4, 5}};
    tin_shift shift;
    shift.set_mesh(mesh, {});
    // The point is found in the collinear triangle, but three points on a line define no plane, so
    // the failure only comes out in apply.
    point3 on_line{1, 1, 0};
    ASSERT_TRUE(shift.prepare_at(on_line)) << "the collinear triangle holds its own line";
    EXPECT_THROW(shift.apply(on_line), undefined_result);
    // (2,0) lies on the segment from (0,0) to (4,0), yet a triangle with two equal corners must
    // not claim it.
    point3 on_zero_edge{2, 0, 0};
    EXPECT_FALSE(shift.prepare_at(on_zero_edge));

    // The same two points go through the operation, where the refusal and the exception both have
    // to end as a flag with a finite height.
    const fixed_network network(mesh);
    auto operation = network.operation();
    for (const point3& p : {on_line, on_zero_edge})
    {
        const position_item& result = operation->forward(at(p[0], p[1], 10.0));
        EXPECT_TRUE(result.validity & validity::vertical_model_failed) << p[0] << " " << p[1];
        EXPECT_TRUE(std::isfinite(result.coordinate[2]));
    }
}

TEST(tin_shift, the_inverse_adds_what_the_shift_subtracts)
{
    const grid_tests::tin_reference reference = grid_tests::scipy_tin(31, 60, -20.0, 20.0, -10.0, 10.0);
    tin_shift shift;
    shift.set_mesh(points_only(reference.mesh.vertices), {});
    shift.build_triangles(false);
    // Inverting twice must lead back to the forward kind, as the tags show.
    const auto inverse = shift.inverse();
    const auto back = inverse->inverse();
    EXPECT_EQ(inverse->tag(), make_tag("rtin"));
    EXPECT_EQ(back->tag(), make_tag("ftin"));
    auto* reverse = dynamic_cast<bounded_shift*>(inverse.get());
    auto* forward = dynamic_cast<bounded_shift*>(back.get());
    ASSERT_TRUE(reverse && forward);
    for (const grid_tests::tin_query& q : reference.queries)
    {
        point3 p{q.x, q.y, 7.5};
        // Queries without a value are skipped. For the others prepare_at also readies the shift
        // for the apply call below.
        if (std::isnan(q.value) || !shift.prepare_at(p))
            continue;
        // Both derived shifts need their own preparation; preparing the original does nothing for
        // this check of them. The point passed to reverse later differs from p in height.
        ASSERT_TRUE(reverse->prepare_at(p) && forward->prepare_at(p));
        const point3 shifted = shift.apply(p);
        EXPECT_NEAR(reverse->apply(shifted)[2], 7.5, 1e-9);
        // The doubly inverted shift is given the same point as the original, so the tolerance is
        // much tighter than for the round trip.
        EXPECT_NEAR(forward->apply(p)[2], shifted[2], 1e-12);
    }
}

TEST(tin_operation, forward_and_reverse_round_trip_across_both_hemispheres)
{
    const grid_tests::tin_reference reference = grid_tests::scipy_tin(37, 200, -180.0, 180.0, -60.0, 60.0);
    const fixed_network network(points_only(reference.mesh.vertices));
    // Every triangle of the scipy network stays, the slivers along its hull too.
    current_grid_settings().tin_link_distance_m = 0.0;
    // Both limits are set before the operation is built, because the network is triangulated while
    // it is constructed.
    current_grid_settings().tin_link_angle_deg = 0.0;
    auto operation = network.operation();
    EXPECT_EQ(operation->kind, operation_kind::tin_height);
    ASSERT_TRUE(operation->network_shift().has_triangles());
    int checked = 0;
    for (const grid_tests::tin_query& q : reference.queries)
    {
        // Held by value, so the reverse call below cannot alter the result it starts from.
        const position_item forward = operation->forward(at(q.x, q.y, 25.0));
        if (std::isnan(q.value))
        {
            EXPECT_TRUE(forward.validity & validity::vertical_model_failed) << q.x << " " << q.y;
            continue;
        }
        EXPECT_EQ(forward.validity & validity::vertical_model_failed, 0);
        ++checked;
        EXPECT_NEAR(forward.coordinate[2], 25.0 - q.value, 1e-9);
        // Exact equality is meant: the correction touches the height and must leave x as it was.
        EXPECT_EQ(forward.coordinate[0], q.x);
        // With a network value of 4, 25 becomes 21 on the way forward and 25 again here.
        const position_item& back = operation->reverse(forward);
        EXPECT_NEAR(back.coordinate[2], 25.0, 1e-9);
        EXPECT_EQ(back.validity & validity::vertical_model_failed, 0);
    }
    EXPECT_GT(checked, 100);

    // The copy has to bring a working network along, so it is compared with the original at the
    // same point.
    const auto copy = operation->clone();
    EXPECT_NEAR(copy->forward(at(reference.queries[0].x, reference.queries[0].y, 25.0)).coordinate[2],
                operation->forward(at(reference.queries[0].x, reference.queries[0].y, 25.0)).coordinate[2],
                1e-12);
}

TEST(tin_operation, a_network_that_cannot_be_used_fails_every_position)
{
    const int before = fixed_tin_loader::loads;
    struct row
    {
        const char* label;
        tin_mesh mesh;
        const char* format;
        const char* file;
    };
    // The last two rows use points that do form a triangle, so only the format or the path can be
    // the reason for their failure.
    const row rows[] = {
        {"points that cannot be triangulated", points_only({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}), "fixed",
         "model.fixed"},
        {"no loader for the format", points_only({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), "unknown",
         "model.fixed"},
        {"a file outside the data folders", points_only({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), "fixed",
         "/etc/hosts"},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        // The loader and its file are set up for every row, including those whose format or path
        // does not lead to them.
        const fixed_network network(r.mesh);
        std::unique_ptr<tin_height_operation> operation;
        // An unusable network must not make the constructor throw; it shows as a missing
        // triangulation and as a flag on each result in both directions.
        ASSERT_NO_THROW(operation = std::make_unique<tin_height_operation>(
                            coordinate_type::projected_metres, r.format, scale_point{}, 0.0, r.file));
        EXPECT_FALSE(operation->network_shift().has_triangles());
        EXPECT_TRUE(operation->forward(at(0.2, 0.2, 3.0)).validity & validity::vertical_model_failed);
        EXPECT_TRUE(operation->reverse(at(0.2, 0.2, 3.0)).validity & validity::vertical_model_failed);
    }
    // The first row loads its points and fails later in the triangulation. The second finds no
    // loader, and the third is turned away before its loader is called, so the count rises by one.
    EXPECT_EQ(fixed_tin_loader::loads, before + 1) << "only the readable file is read";
}

TEST(tin_operation, boundary_areas_limit_the_network_and_empty_ones_are_dropped)
{
    // The two triangles fill the square from 0 to 10, so a failure at any point tested below comes
    // from the boundary and not from a gap in the network.
    tin_mesh mesh = points_only({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}});
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
    // An outer ring from 2 to 8 with a hole from 4 to 6.
    const tin_area square = {{{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, false},
                             {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}, true}};
    struct row
    {
        const char* label;
        std::vector<tin_area> areas;
        double x, y;
        bool corrected;
    };
    // (2,5) lies on the outer ring and still counts as inside. (1,1) is in a triangle but outside
    // the ring, so it fails there; with just an empty area it is corrected, since that area is
    // dropped and nothing limits the network.
    const row rows[] = {
        {"inside the area", {square}, 3, 3, true},
        {"on the area's boundary", {square}, 2, 5, true},
        {"inside the bounds, outside the area", {square}, 1, 1, false},
        {"in the hole", {square}, 5, 5, false},
        {"an empty area is no boundary", {tin_area{}}, 1, 1, true},
    };
    for (const row& r : rows)
    {
        const fixed_network network(mesh, r.areas);
        auto operation = network.operation();
        const bool failed = operation->forward(at(r.x, r.y, 4.0)).validity & validity::vertical_model_failed;
        EXPECT_EQ(!failed, r.corrected) << r.label;
    }
}

TEST(shift_tin, definitions_build_the_tin_height_operation)
{
    struct row
    {
        const char* label;
        std::unique_ptr<shift_tin> definition;
        const char* format;
    };
    row rows[] = {{"pro", std::make_unique<shift_pro>(), "pro"},
                  {"vgf", std::make_unique<shift_vgf>(), "vgf"}};
    for (row& r : rows)
    {
        SCOPED_TRACE(r.label);
        r.definition->set_file("model." + std::string(r.format));
        EXPECT_EQ(r.definition->operation_type(), operation_kind::tin_height);
        EXPECT_EQ(r.definition->shift_kind, shift_kind::tin);
        EXPECT_EQ(r.definition->interpolation, 2);
        const auto copy = r.definition->clone();
        // clone returns a more general type, hence the cast before the comparison.
        EXPECT_TRUE(r.definition->is_same_tin(dynamic_cast<const shift_tin&>(*copy)));
        const auto operation = r.definition->create_operation();
        auto* tin = dynamic_cast<tin_height_operation*>(operation.get());
        ASSERT_NE(tin, nullptr);
        EXPECT_EQ(tin->format_name, r.format);
        EXPECT_EQ(tin->kind, operation_kind::tin_height);
        EXPECT_EQ(tin->flags & 0xFF, 0xF0);
        // A network corrects heights, so with position as the only component there is nothing to
        // create: the result is null and the type 0. This changes the definition and therefore
        // comes after the other checks.
        r.definition->components = shift_components::position;
        EXPECT_EQ(r.definition->create_operation(), nullptr);
        EXPECT_EQ(r.definition->operation_type(), 0);
    }
}
