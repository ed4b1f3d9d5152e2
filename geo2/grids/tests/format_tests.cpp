// The single-grid formats and NTv2 over fixtures of make_grid_fixtures.py, with GDAL as reference.
#include "geo2/grids/tests/grid_test_support.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::grid_tests::data_roots;

// The value every fixture stores at node (c, r), counted from the west and the south.
double fixture_value(std::size_t c, std::size_t r)
{
    // Node (3, 2) holds 203.25 and node (2, 3) holds 302.25, so swapped axes or a flipped row
    // order show up. The quarter is exact in binary, which allows tight comparisons.
    return 100.0 * static_cast<double>(r) + static_cast<double>(c) + 0.25;
}

std::string fixture(const std::string& name)
{
    return (grid_tests::fixture_folder() / name).string();
}

struct one_component
{
    const char* format;
    const char* file;
    int gdal_band; // 0: GDAL has no driver for the format
    // Added to the fixture value: pair.los stores 0.5 more than pair.las, so opening the wrong
    // half of the pair fails.
    double offset;
};

class one_component_grid : public testing::TestWithParam<one_component>
{
};

TEST_P(one_component_grid, whole_and_windowed_reads_give_the_stored_nodes)
{
    const auto& p = GetParam();
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared(p.format, p.file);
    ASSERT_TRUE(grid->is_header_loaded());
    // Matters for the windowed reads below, where an edge of 2 has to give 5 by 5 nodes; read_data
    // must still return the whole grid.
    grid->set_dynamic_cell_edge(2);
    std::vector<double> values;
    ASSERT_TRUE(grid->read_data(values));
    const std::size_t columns = grid->columns();
    const std::size_t rows = grid->rows();
    ASSERT_EQ(values.size(), columns * rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            ASSERT_DOUBLE_EQ(values[c + columns * r], fixture_value(c, r) + p.offset) << c << "," << r;

    if (p.gdal_band != 0)
    {
        // The answer is the row count, the column count, then one value per requested node, hence
        // five entries for three nodes.
        const auto reference = grid_tests::gdal_nodes(fixture(p.file), p.gdal_band,
                                                      {{0, 0}, {int(columns) - 1, int(rows) - 1}, {3, 2}});
        ASSERT_EQ(reference.size(), 5u);
        EXPECT_EQ(reference[0], rows);
        EXPECT_EQ(reference[1], columns);
        EXPECT_DOUBLE_EQ(reference[2], values[0]);
        EXPECT_DOUBLE_EQ(reference[3], values.back());
        EXPECT_DOUBLE_EQ(reference[4], values[3 + 2 * columns]);
    }

    std::vector<double> window;
    // Two opposite corners and an inner node. At a corner the window cannot be centred on the
    // node, yet it has to keep its full 5 by 5 size inside the grid.
    for (const auto& node :
         std::vector<std::array<uint32_t, 2>>{{0, 0}, {uint32_t(columns) - 1, uint32_t(rows) - 1}, {4, 3}})
    {
        ASSERT_TRUE(grid->read_data_around(node[0], node[1], window));
        const uint32_t side = grid->window_side();
        ASSERT_EQ(side, 5u);
        // Taken from the window's own limits, so the test does not assume where the reader put it.
        // With a step of 0.5, a window starting 1.0 past the grid's minimum has first column 2;
        // lround absorbs the division's rounding.
        const auto first_column =
            std::lround((grid->x_limits_loaded().minimum - grid->x_limits().minimum) / grid->x_limits().step);
        const auto first_row =
            std::lround((grid->y_limits_loaded().minimum - grid->y_limits().minimum) / grid->y_limits().step);
        for (uint32_t i = 0; i < side; ++i)
            for (uint32_t j = 0; j < side; ++j)
                ASSERT_DOUBLE_EQ(
                    window[j + i * side],
                    values[std::size_t(first_column + j) + columns * std::size_t(first_row + i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    fixtures, one_component_grid,
    testing::Values(one_component{"nadcon", "pair.las", 1, 0.0}, one_component{"nadcon", "pair.los", 1, 0.5},
                    one_component{"ngs", "geoid.bin", 1, 0.0}, one_component{"gtx", "geoid_be.gtx", 1, 0.0},
                    one_component{"gtx", "geoid_le.gtx", 0, 0.0}, one_component{"dsbb", "grid.dsbb", 0, 0.0},
                    one_component{"eednnd", "grid.eednnd", 0, 0.0},
                    one_component{"lldlld", "grid.lldlld", 0, 0.0}));

TEST(gtx_grid, decides_the_byte_order_by_the_file_size)
{
    data_roots roots({grid_tests::fixture_folder()});
    // A count read in the wrong order can look plausible: 70000 is 0x00011170, and its bytes
    // reversed are 0x70110100, still a positive number. So the file size has to decide.
    for (const auto& [file, order] : {std::pair{"wide_le.gtx", 0}, std::pair{"wide_be.gtx", -1}})
    {
        auto grid = grid_tests::prepared("gtx", file);
        ASSERT_TRUE(grid->is_header_loaded()) << file;
        EXPECT_EQ(grid->order(), order) << file;
        EXPECT_EQ(grid->columns(), 70000u) << file;
        std::vector<double> values;
        ASSERT_TRUE(grid->read_data(values)) << file;
        EXPECT_DOUBLE_EQ(values[69999], fixture_value(69999, 0)) << file;
    }
}

TEST(dsbb_grid, derives_steps_and_the_value_range_from_its_header)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("dsbb", "grid.dsbb");
    EXPECT_DOUBLE_EQ(grid->x_limits().step, 1.0);
    EXPECT_DOUBLE_EQ(grid->y_limits().step, 0.5);
    EXPECT_DOUBLE_EQ(grid->z_limits().minimum, -5.0);
    EXPECT_DOUBLE_EQ(grid->z_limits().maximum, 8.0);
    auto flat = grid_tests::prepared("dsbb", "flat.dsbb");
    EXPECT_TRUE(flat->is_header_loaded());
    EXPECT_EQ(flat->z_limits().maximum, 0.0);
    // One column gives no step: refused rather than divided by zero.
    auto one_column = grid_tests::prepared("dsbb", "one_column.dsbb");
    EXPECT_FALSE(one_column->is_header_loaded());
}

TEST(nrcan_grid, scales_millimetres_and_masks_its_no_data_integer)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("nrcan", "grid.nrcan");
    ASSERT_TRUE(grid->is_header_loaded());
    EXPECT_DOUBLE_EQ(grid->mask(), 9999000.0);
    // Limits are in arc seconds here: -100 degrees is -360000.
    EXPECT_NEAR(grid->x_limits().minimum, -100.0 * 3600.0, 1e-9);
    std::vector<double> values;
    ASSERT_TRUE(grid->read_data(values));
    // Entry 9 is node (1, 1) of 8 columns. It comes back as the mask value itself, not scaled like
    // the other nodes, so a caller can compare it with mask().
    EXPECT_DOUBLE_EQ(values[1 + 8 * 1], 9999000.0);
    EXPECT_NEAR(values[3 + 8 * 4], fixture_value(3, 4), 1e-9);
}

TEST(lat_lon_grid, converts_arc_second_limits_to_radians)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("lldlld", "grid.lldlld", 0x200);
    // 180000 arc seconds are 50 degrees, or about 0.8727 radians; the factor is the radians in one
    // arc second.
    EXPECT_DOUBLE_EQ(grid->y_limits().minimum, 180000.0 * 4.84813681109536e-06);
    EXPECT_DOUBLE_EQ(grid->x_limits().step, 30.0 * 4.84813681109536e-06);
}

TEST(ntv2_grid, reads_little_and_big_endian_files_alike)
{
    data_roots roots({grid_tests::fixture_folder()});
    for (const char* file : {"two.gsb", "two_be.gsb"})
    {
        SCOPED_TRACE(file);
        auto grid = grid_tests::prepared("ntv2", file);
        ASSERT_TRUE(grid->is_header_loaded());
        EXPECT_EQ(grid->subgrid_count(), 2);
        EXPECT_EQ(grid->subgrid_name(), "GRID0");
        EXPECT_DOUBLE_EQ(grid->x_limits().minimum, -10.0);
        // The file header and the first subgrid header take 176 bytes each, so the first nodes
        // start at byte 352.
        EXPECT_EQ(grid->offset(), 352);
        EXPECT_NEAR(grid->source().semi_major_axis, 6378137.0, 1e-6);
        for (int32_t g = 0; g < 2; ++g)
        {
            grid->select_subgrid(g);
            ASSERT_TRUE(grid->prepare());
            // A subgrid is a 176-byte header plus 12 nodes of 16 bytes, 368 in all, which puts the
            // second one's nodes at byte 720.
            EXPECT_EQ(grid->offset(), 352 + g * (176 + 16 * 12));
            EXPECT_EQ(grid->parent_name(), g == 0 ? "" : "GRID0");
            std::vector<double> xs, ys;
            ASSERT_TRUE(grid->read_data(xs, ys));
            ASSERT_EQ(xs.size(), 12u);
            // Longitude shifts are stored positive west, latitude shifts come out negated.
            EXPECT_DOUBLE_EQ(xs[1 + 4 * 2] * 3600.0, -fixture_value(1, 2) - 1000 * g);
            // Node (1, 2) is entry 9 of 4 columns. The file's arc seconds come back as degrees,
            // hence the factor 3600: -201.25 for the first subgrid, -1201.25 for the second.
            EXPECT_DOUBLE_EQ(ys[1 + 4 * 2] * 3600.0, -fixture_value(1, 2) - 1000 * g);
        }
    }
}

TEST(ntv2_grid, refuses_node_counts_the_file_cannot_hold)
{
    data_roots roots({grid_tests::fixture_folder()});
    auto grid = grid_tests::prepared("ntv2", "lying_count.gsb");
    EXPECT_FALSE(grid->is_header_loaded());
    grid->select_subgrid(1);
    EXPECT_FALSE(grid->prepare());
}

// Every fixture cut short, and headers with counts or steps that make no grid, fail cleanly.
TEST(grid_headers, truncated_and_corrupt_files_fail_cleanly)
{
    Vek::TestSupport::TempFolder folder;
    data_roots roots({folder.path()});
    struct source
    {
        const char* format;
        const char* file;
        std::size_t header;
    };
    for (const auto& s : {source{"nadcon", "pair.las", 104}, source{"ngs", "geoid.bin", 44},
                          source{"gtx", "geoid_be.gtx", 40}, source{"dsbb", "grid.dsbb", 56},
                          source{"nrcan", "grid.nrcan", 80}, source{"eednnd", "grid.eednnd", 24},
                          source{"lldlld", "grid.lldlld", 24}, source{"ntv2", "two.gsb", 352}})
    {
        std::ifstream in(fixture(s.file), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With a 40-byte header the cuts leave 0, 39, 40 and 45 bytes, then half the file, so both
        // the header and the node reads meet a short file.
        for (std::size_t cut : {std::size_t{0}, s.header - 1, s.header, s.header + 5, bytes.size() / 2})
        {
            SCOPED_TRACE(std::string(s.file) + " cut at " + std::to_string(cut));
            folder.Write("cut", bytes.substr(0, cut));
            auto grid = grid_tests::prepared(s.format, "cut");
            std::vector<double> values, xs, ys;
            // A short file may still have a readable header, so the chain demands only that one
            // step fails: header, whole read or window. Both overloads are tried because ntv2
            // delivers two components and the other formats one.
            EXPECT_FALSE(grid->is_header_loaded() && grid->read_data(values) &&
                         grid->read_data_around(0, 0, values));
            EXPECT_FALSE(grid->is_header_loaded() && grid->read_data(xs, ys) &&
                         grid->read_data_around(0, 0, xs, ys));
        }
    }

    // GTX counts that describe no grid: zero, negative, and a product beyond 32 bits.
    const auto gtx = [&](double step, int32_t rows, int32_t columns)
    {
        // A 40-byte header in the machine's byte order, followed by 64 zero bytes, exactly enough
        // for 4 x 4 four-byte values.
        std::string head(40, '\0');
        const double doubles[4] = {10.0, 20.0, step, step};
        std::memcpy(head.data(), doubles, sizeof doubles);
        std::memcpy(head.data() + 32, &rows, 4);
        std::memcpy(head.data() + 36, &columns, 4);
        folder.Write("bad.gtx", head + std::string(64, '\0'));
        return grid_tests::prepared("gtx", "bad.gtx")->is_header_loaded();
    };
    // The control: the same builder gives a loadable file, so the refusals below come from the
    // changed fields alone.
    EXPECT_TRUE(gtx(0.5, 4, 4));
    EXPECT_FALSE(gtx(0.0, 4, 4));
    EXPECT_FALSE(gtx(-0.5, 4, 4));
    EXPECT_FALSE(gtx(0.5, 0, 4));
    EXPECT_FALSE(gtx(0.5, -4, 4));
    // 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32-bit arithmetic.
    EXPECT_FALSE(gtx(0.5, 65536, 65536));
    // NaN fails each ordered comparison, so a check written as step <= 0 would let it through.
    EXPECT_FALSE(gtx(std::nan(""), 4, 4));
}
} // namespace
