// Debian's proj-data grids read whole and in windows, against GDAL's reading of the same nodes.
#include "geo2/grids/tests/grid_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::grid_tests::data_roots;

const std::filesystem::path real_proj_data = "/usr/share/proj";

// The corners, the middle, a point at one third and two thirds, and a node just inside the
// north-west corner. For 1440 columns and 721 rows, c is 1439 and r is 720, giving (719, 360),
// (479, 480) and (1, 719) for the last three. Rows count from the south, as gdal_nodes expects.
std::vector<std::array<int, 2>> sample_nodes(const grid_loader& grid)
{
    const int c = static_cast<int>(grid.columns()) - 1;
    const int r = static_cast<int>(grid.rows()) - 1;
    return {{0, 0}, {c, 0}, {0, r}, {c, r}, {c / 2, r / 2}, {c / 3, 2 * r / 3}, {1, r - 1}};
}

// Every window, around nodes near the corners and inside, holds the nodes of the whole grid.
template <class Whole, class Window>
void expect_windows_match(grid_loader& grid, Whole&& whole_at, Window&& window_read)
{
    // The counts are unsigned, so an empty grid would wrap around here; the header must be loaded
    // first.
    const uint32_t c = grid.columns() - 1;
    const uint32_t r = grid.rows() - 1;
    for (const auto& node :
         std::vector<std::array<uint32_t, 2>>{{0, 0}, {c, r}, {c, 0}, {0, r}, {c / 2, r / 3}})
    {
        SCOPED_TRACE("window around " + std::to_string(node[0]) + "," + std::to_string(node[1]));
        ASSERT_TRUE(window_read(node[0], node[1]));
        // The loaded limits describe the window just read, so they are fetched after window_read
        // and anew for each node.
        const auto& x_window = grid.x_limits_loaded();
        const auto& y_window = grid.y_limits_loaded();
        // The position of the window is worked out from its limits, not assumed to be centred on
        // the node. With a step of 0.25, a window starting 0.75 past the grid's minimum begins at
        // column 3. Rounding is needed because the division may give 2.9999999 and a plain cast
        // would cut that to 2.
        const auto first_column =
            static_cast<uint32_t>(std::lround((x_window.minimum - grid.x_limits().minimum) / x_window.step));
        const auto first_row =
            static_cast<uint32_t>(std::lround((y_window.minimum - grid.y_limits().minimum) / y_window.step));
        const uint32_t side = grid.window_side();
        // Around a corner node the window has to slide inwards to keep its full size, so it must
        // still end within the grid.
        ASSERT_LE(first_column + side, grid.columns());
        ASSERT_LE(first_row + side, grid.rows());
        // Window values lie row by row with side values to a row, so column j of row i is at j + i
        // * side. The callback gets the matching column and row of the whole grid.
        for (uint32_t i = 0; i < side; ++i)
            for (uint32_t j = 0; j < side; ++j)
                whole_at(first_column + j, first_row + i, j + i * side);
    }
}

class ntv2_grid : public testing::TestWithParam<const char*>
{
};

TEST_P(ntv2_grid, whole_and_windowed_reads_agree_with_gdal)
{
    const std::string name = GetParam();
    if (!std::filesystem::exists(real_proj_data / name))
        GTEST_SKIP() << "proj-data is not installed";
    data_roots roots({real_proj_data});
    auto grid = grid_tests::prepared("ntv2", name);
    ASSERT_TRUE(grid->is_header_loaded());
    std::vector<double> xs, ys;
    ASSERT_TRUE(grid->read_data(xs, ys));
    ASSERT_EQ(xs.size(), std::size_t{grid->columns()} * grid->rows());

    const auto nodes = sample_nodes(*grid);
    // GDAL's band 1 holds the latitude shifts and band 2 the longitude shifts, the reverse of the
    // loader's x, y order.
    const auto latitudes = grid_tests::gdal_nodes((real_proj_data / name).string(), 1, nodes);
    const auto longitudes = grid_tests::gdal_nodes((real_proj_data / name).string(), 2, nodes);
    ASSERT_EQ(latitudes.size(), nodes.size() + 2);
    EXPECT_EQ(latitudes[0], grid->rows());
    EXPECT_EQ(latitudes[1], grid->columns());
    for (std::size_t k = 0; k < nodes.size(); ++k)
    {
        // Nodes lie row by row from the south. Widening the column count first makes the product a
        // size_t, which cannot overflow 32 bits on a large grid.
        const std::size_t at = nodes[k][0] + std::size_t{grid->columns()} * nodes[k][1];
        // Shifts in arc-seconds, longitudes positive west as stored.
        EXPECT_NEAR(xs[at] * 3600.0, longitudes[k + 2], 1e-9) << "node " << k;
        // The loader keeps shifts in degrees and latitude with its sign turned: a stored shift of
        // 3.6 arc-seconds is held as -0.001.
        EXPECT_NEAR(-ys[at] * 3600.0, latitudes[k + 2], 1e-9) << "node " << k;
    }

    std::vector<double> window_x, window_y;
    // Windows are compared exactly, with no tolerance, because both reads decode the same stored
    // numbers. An assertion that fails inside the callback leaves just the callback, so the loop
    // goes on to the next node.
    expect_windows_match(
        *grid,
        [&](uint32_t c, uint32_t r, std::size_t w)
        {
            const std::size_t at = c + std::size_t{grid->columns()} * r;
            ASSERT_EQ(window_x[w], xs[at]);
            ASSERT_EQ(window_y[w], ys[at]);
        },
        [&](uint32_t c, uint32_t r) { return grid->read_data_around(c, r, window_x, window_y); });
}

// Each file name becomes its own test, so a file that is not installed skips that test and leaves
// the rest running.
INSTANTIATE_TEST_SUITE_P(real_proj_data, ntv2_grid,
                         testing::Values("BETA2007.gsb", "ntf_r93.gsb", "CHENYX06.gsb",
                                         "nzgd2kgrid0005.gsb"));

// The parameterised tests run under the name real_proj_data/ntv2_grid, so this plain test forms a
// separate suite despite the shared name.
TEST(ntv2_grid, walks_to_every_subgrid_of_a_multi_grid_file)
{
    if (!std::filesystem::exists(real_proj_data / "nzgd2kgrid0005.gsb"))
        GTEST_SKIP() << "proj-data is not installed";
    data_roots roots({real_proj_data});
    auto grid = grid_tests::prepared("ntv2", "nzgd2kgrid0005.gsb");
    ASSERT_TRUE(grid->is_header_loaded());
    ASSERT_GE(grid->subgrid_count(), 1);
    for (int32_t index = 0; index < grid->subgrid_count(); ++index)
    {
        // Selecting a subgrid does not load it; prepare has to run again before the name and data
        // of that subgrid are read.
        grid->select_subgrid(index);
        ASSERT_TRUE(grid->prepare());
        EXPECT_FALSE(grid->subgrid_name().empty());
        std::vector<double> xs, ys;
        EXPECT_TRUE(grid->read_data(xs, ys));
    }
}

TEST(gtx_grid, big_endian_geoid_reads_whole_and_windowed_as_gdal_does)
{
    if (!std::filesystem::exists(real_proj_data / "egm96_15.gtx"))
        GTEST_SKIP() << "proj-data is not installed";
    data_roots roots({real_proj_data});
    auto grid = grid_tests::prepared("gtx", "egm96_15.gtx");
    ASSERT_TRUE(grid->is_header_loaded());
    EXPECT_EQ(grid->order(), -1);
    EXPECT_EQ(grid->columns(), 1440u);
    EXPECT_EQ(grid->rows(), 721u);
    // 1440 columns of 0.25 degrees start at -180 and end at 179.75, so the first meridian is not
    // repeated at the eastern side. The 721 rows include both poles, as 720 * 0.25 = 180.
    EXPECT_DOUBLE_EQ(grid->x_limits().minimum, -180.0);
    EXPECT_DOUBLE_EQ(grid->y_limits().maximum, 90.0);
    std::vector<double> heights;
    ASSERT_TRUE(grid->read_data(heights));

    const auto nodes = sample_nodes(*grid);
    const auto reference = grid_tests::gdal_nodes((real_proj_data / "egm96_15.gtx").string(), 1, nodes);
    ASSERT_EQ(reference.size(), nodes.size() + 2);
    // Heights are compared exactly: they are read without scaling, unlike the arc-second shifts
    // above.
    for (std::size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(heights[nodes[k][0] + std::size_t{1440} * nodes[k][1]], reference[k + 2]) << "node " << k;

    std::vector<double> window;
    // The same window walk as for ntv2, with one value per node. The window vector is captured by
    // reference, so the comparison sees what the latest read put there.
    expect_windows_match(
        *grid,
        [&](uint32_t c, uint32_t r, std::size_t w)
        { ASSERT_EQ(window[w], heights[c + std::size_t{1440} * r]); },
        [&](uint32_t c, uint32_t r) { return grid->read_data_around(c, r, window); });
}
} // namespace
