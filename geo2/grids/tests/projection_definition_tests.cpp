// The projection definition: its operation is the map projection followed by its grid correction, here
// the projected fixture grid (x 1000..1800, y 5000..5500 by 100, node (c, r) holding 100 r + c + 0.25).
#include "geo2/grids/definitions/projection.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr double definition_degree = std::numbers::pi / 180.0;

shift_projected fixture_shift()
{
    shift_projected grid;
    // The x and y corrections both come from one file, so the same name is given twice.
    grid.first_file = grid.second_file = "grid.eednnd";
    return grid;
}

TEST(projection_definition, builds_the_projection_followed_by_its_grid_correction)
{
    grid_tests::data_roots roots({grid_tests::fixture_folder()});
    projection definition("test grid");
    // Without a map projection the definition describes nothing: type 0 and no operation.
    EXPECT_EQ(definition.operation_type(), 0);
    EXPECT_EQ(definition.create_operation(), nullptr);

    transverse_mercator tm(datum_ellipsoid(), {0.0, 0.0}, {1400.0, 0.0}, 1.0);
    // With true the definition stores its own copy, which a projection on the stack requires. With
    // false, as in the next test, it takes over the pointer it is given.
    definition.set_map_projection(&tm, true);
    EXPECT_NE(definition.map(), &tm);
    EXPECT_EQ(definition.operation_type(), operation_kind::map_projection);

    // The operation is named after the projection's ellipsoid.
    const std::string wgs84 = datum_ellipsoid().name;
    // The point is chosen to land inside the small grid: 0.001 degrees of longitude is about 111
    // m, giving x near 1511 with the offset of 1400, and 0.0475 degrees of latitude gives y near
    // 5252. The assertion below guards this, as a point off the grid would not test the
    // correction.
    const point3 geographic{0.001 * definition_degree, 0.0475 * definition_degree, 12.0};
    const point3 projected = tm.apply(geographic);
    ASSERT_TRUE(projected[0] > 1000.0 && projected[0] < 1800.0 && projected[1] > 5000.0 &&
                projected[1] < 5500.0);
    auto plain = definition.create_operation();
    EXPECT_EQ(
        plain->forward(position_item(wgs84, coordinate_type::geographic_radians, geographic)).coordinate,
        projected);

    const shift_projected grid = fixture_shift();
    definition.set_grid_shift(&grid);
    auto corrected = definition.create_operation();
    const position_item& out =
        corrected->forward(position_item(wgs84, coordinate_type::geographic_radians, geographic));
    // The expected value comes from running the two steps separately, the projection above and
    // then the grid operation on its result. Exact equality shows that the combined operation does
    // the same in the same order.
    auto correction = grid.create_operation();
    const point3 expected =
        correction->forward(position_item("", coordinate_type::projected_metres, projected)).coordinate;
    EXPECT_EQ(out.validity & validity::invalid_marks, 0);
    EXPECT_EQ(out.coordinate, expected);
    // At y near 5252 the nodes hold roughly 250, so a skipped correction cannot pass as a small
    // difference.
    EXPECT_GT(std::abs(out.coordinate[0] - projected[0]), 100.0) << "the correction was applied";

    // In reverse the grid correction has to be undone before the projection; the tolerance of
    // 1e-12 radians is a few micrometres on the ground.
    const point3 back =
        corrected->reverse(position_item(wgs84, coordinate_type::projected_metres, out.coordinate))
            .coordinate;
    EXPECT_NEAR(back[0], geographic[0], 1e-12);
    EXPECT_NEAR(back[1], geographic[1], 1e-12);
}

TEST(projection_definition, copies_own_their_parts_and_moves_take_them)
{
    projection definition("copied");
    // Passing false hands over ownership, so the definition deletes this object.
    definition.set_map_projection(new transverse_mercator(datum_ellipsoid(), {0.1, 0.0}, {0.0, 0.0}, 0.9996),
                                  false);
    const shift_projected grid = fixture_shift();
    definition.set_grid_shift(&grid);

    const projection copy(definition);
    ASSERT_NE(copy.map(), nullptr);
    // Different addresses show that the copy has its own parts; sharing them would lead to a
    // double deletion.
    EXPECT_NE(copy.map(), definition.map());
    EXPECT_NE(copy.grid_shift(), definition.grid_shift());
    EXPECT_TRUE(copy.grid_shift()->is_same_grid(grid));
    EXPECT_EQ(copy.name, "copied");

    projection moved(std::move(definition));
    EXPECT_NE(moved.map(), nullptr);
    // The source is read after the move on purpose: it must have given up its pointer, or both
    // objects would own the same projection.
    EXPECT_EQ(definition.map(), nullptr);
    moved.clear_grid_shift();
    EXPECT_EQ(moved.grid_shift(), nullptr);
    // The definition is handed the pointer it already owns. It must not delete the old projection
    // before storing the new one, as here they are the same object.
    moved.set_map_projection(moved.map(), false);
    EXPECT_NE(moved.map(), nullptr) << "storing the held projection again keeps it";
    moved.clear();
    EXPECT_EQ(moved.operation_type(), 0);
}
} // namespace
} // namespace Vek::geo2
