// Window geometry, node rounding, unit factors and the no-data mask of the grid loader.
#include "geo2/grids/formats/gtx_loader.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::grid_tests::data_roots;

TEST(grid_loader, windows_stay_inside_the_grid)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("gtx", "geoid_le.gtx");
    std::vector<double> values;
    // The default edge of 16 is larger than the 9 x 7 grid: the side shrinks to the smaller count.
    ASSERT_TRUE(grid->read_data_around(0, 0, values));
    // The side is the smallest of 16, 9 and 7, and the window is square, so it spans all rows but
    // not all columns.
    EXPECT_EQ(grid->window_side(), 7u);
    EXPECT_DOUBLE_EQ(grid->x_limits_loaded().minimum, grid->x_limits().minimum);
    // (8, 6) is the last node in both directions. The window cannot be centred on it and is pushed
    // back to end there, covering columns 2 to 8.
    ASSERT_TRUE(grid->read_data_around(8, 6, values));
    EXPECT_DOUBLE_EQ(grid->x_limits_loaded().maximum, grid->x_limits().maximum);
    EXPECT_DOUBLE_EQ(grid->y_limits_loaded().maximum, grid->y_limits().maximum);
    // A node far outside is clamped onto the grid, never read beyond it.
    ASSERT_TRUE(grid->read_data_around(grid_point{1e300, -1e300}, values));
    // Converting 1e300 to an integer type is undefined in C++, so the clamp has to act while the
    // position is still a floating-point number.
    EXPECT_DOUBLE_EQ(grid->x_limits_loaded().maximum, grid->x_limits().maximum);
    EXPECT_DOUBLE_EQ(grid->y_limits_loaded().minimum, grid->y_limits().minimum);
}

TEST(grid_loader, without_a_size_budget_works_node_by_node)
{
    data_roots roots({grid_tests::fixture_folder()});
    // The budget has to be set before prepare(), which decides on it whether the grid is read in
    // windows. With a budget of 0 the window edge is 0, and a read yields just the requested node.
    current_grid_settings().geoid_max_size_mb = 0;
    gtx_loader grid;
    grid.set_file("geoid_le.gtx");
    ASSERT_TRUE(grid.prepare());
    EXPECT_TRUE(grid.is_dynamic());
    EXPECT_EQ(grid.dynamic_cell_edge(), 0u);
    std::vector<double> values;
    ASSERT_TRUE(grid.read_data_around(3, 2, values));
    ASSERT_EQ(values.size(), 1u);
    // Column 3 of row 2 holds 100 * 2 + 3 + 0.25.
    EXPECT_DOUBLE_EQ(values[0], 203.25);
}

TEST(grid_loader, rounds_positions_half_away_from_zero_and_converts_units)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("gtx", "geoid_le.gtx");
    const double step = grid->x_limits().step;
    // Half a step above the minimum gives 0.5 and rounds to 1; half a step below gives -0.5 and
    // rounds to -1. Rounding by floor(x + 0.5) would give 0 for the second.
    EXPECT_EQ(grid->column_of(grid->x_limits().minimum + step / 2), 1);
    EXPECT_EQ(grid->column_of(grid->x_limits().minimum - step / 2), -1);
    grid->set_units(0x200, scale_point{}, 0.0);
    EXPECT_EQ(grid->value_unit_factor(1), 1.0);
    // Positions in degrees need pi / 180 to become radians; the factor in the second setting below
    // is radians per arc second.
    EXPECT_EQ(grid->position_unit_factor(1), 0.017453292519943295);
    grid->set_units(0x201, scale_point{}, 0.0);
    EXPECT_EQ(grid->value_unit_factor(2), 4.84813681109536e-06);
}

TEST(grid_loader, masked_nodes_keep_the_mask_value_unscaled)
{
    Vek::TestSupport::TempFolder folder;
    data_roots roots({folder.path()});
    // The header takes 40 bytes, four doubles and two 32-bit counts, followed by three floats. The
    // counts are rows then columns, so the three nodes form a single row.
    std::string bytes(40 + 3 * 4, '\0');
    const double head[4] = {0.0, 0.0, 1.0, 1.0};
    const int32_t counts[2] = {1, 3};
    // The first node is close enough to the mask to count as no data. The second differs by 0.0002
    // and must remain an ordinary value.
    const float nodes[3] = {-88.88881f, -88.8886f, 2.0f};
    std::memcpy(bytes.data(), head, sizeof head);
    std::memcpy(bytes.data() + 32, counts, sizeof counts);
    std::memcpy(bytes.data() + 40, nodes, sizeof nodes);
    folder.Write("mask.gtx", bytes);
    auto grid = grid_tests::prepared("gtx", "mask.gtx");
    // A scale of 2 makes the difference visible: 2.0 becomes 4.0, while a masked node must come
    // back as exactly gtx_mask, or later mask checks would no longer recognise it.
    grid->set_units(0, scale_point{2.0, 2.0, 2.0}, 0.0);
    std::vector<double> values;
    ASSERT_TRUE(grid->read_data(values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], gtx_loader::gtx_mask);
    // The tolerance allows for -88.8886 having been rounded to a float in the file.
    EXPECT_NEAR(values[1], 2.0 * -88.8886, 1e-4);
    EXPECT_DOUBLE_EQ(values[2], 4.0);
}
} // namespace
