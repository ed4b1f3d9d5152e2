// The two-component facade over one NTv2 file and over a NADCON latitude and longitude pair.
#include "geo2/grids/grid_2d_loader.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/operations/errors/geo_errors.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::grid_tests::data_roots;

// Node values in the fixture follow 100 * row + column, with .75 added for x and .25 for y, so a
// swapped pair or swapped axes would show. Nodes run row by row, 25 to a row: column 3 of row 2
// has index 3 + 25 * 2 and must give 203.75 and 203.25.
TEST(grid_2d_loader, reads_a_nadcon_pair_as_x_and_y_components)
{
    data_roots roots({grid_tests::fixture_folder()});
    grid_2d_loader pair;
    pair.create("nadcon", "pair.los", "pair.las");
    ASSERT_TRUE(pair.initialize(0, scale_point{}, 0.0));
    std::vector<grid_point> points;
    ASSERT_TRUE(pair.read_data(points));
    ASSERT_EQ(points.size(), 25u * 12u);
    EXPECT_DOUBLE_EQ(points[3 + 25 * 2][0], 203.75);
    EXPECT_DOUBLE_EQ(points[3 + 25 * 2][1], 203.25);
    EXPECT_TRUE(pair.is_loaded());
    std::vector<double> xs, ys;
    // Node (24, 11) is the last of the 25 x 12 nodes, so the window ends on it and back() is that
    // node: 100 * 11 + 24 gives 1124.
    ASSERT_TRUE(pair.read_data(24, 11, xs, ys));
    EXPECT_DOUBLE_EQ(xs.back(), 1124.75);
    EXPECT_DOUBLE_EQ(ys.back(), 1124.25);
}

TEST(grid_2d_loader, pairs_of_different_node_counts_give_no_points)
{
    data_roots roots({grid_tests::fixture_folder()});
    grid_2d_loader pair;
    pair.create("nadcon", "pair.las", "short.los");
    pair.initialize(0, scale_point{}, 0.0);
    // The vector starts with one point so that the empty check proves a refused read clears what
    // the caller passed in.
    std::vector<grid_point> points{{1.0, 2.0}};
    EXPECT_FALSE(pair.read_data(points));
    EXPECT_TRUE(points.empty());
}

TEST(grid_2d_loader, reads_one_ntv2_file_and_its_ellipsoids)
{
    data_roots roots({grid_tests::fixture_folder()});
    grid_2d_loader shift;
    shift.create("ntv2", "two.gsb");
    ASSERT_TRUE(shift.initialize(0, scale_point{}, 0.0));
    EXPECT_EQ(shift.subgrid_count(), 2);
    // The minor axis is given to the millimetre only, hence the tolerance. The same ellipsoid must
    // fit the source and not the target, which catches the two being exchanged.
    EXPECT_TRUE(shift.matches_source_ellipsoid(ellipsoid_from_axes(6378137.0, 6356752.314), 1e-3));
    EXPECT_FALSE(shift.matches_target_ellipsoid(ellipsoid_from_axes(6378137.0, 6356752.314), 1e-3));
    std::vector<grid_point> points;
    ASSERT_TRUE(shift.read_data(points));
    EXPECT_EQ(points.size(), 12u);
    // The copy is made after loading and is const, so it must answer the limits from what the copy
    // constructor carried over.
    const grid_2d_loader copy(shift);
    EXPECT_DOUBLE_EQ(copy.x_limits().minimum, -10.0);
}

TEST(grid_2d_loader, without_a_loader_answers_defaults_or_throws)
{
    grid_2d_loader none;
    // An empty first name gives no loader even though the second name is set. State queries then
    // answer false or 0, while limits and reads throw geo_error.
    none.create("nadcon", "", "pair.las");
    EXPECT_FALSE(none.has_loader());
    EXPECT_FALSE(none.is_loaded());
    EXPECT_EQ(none.columns(), 0u);
    std::vector<double> xs, ys;
    try
    {
        (void)none.x_limits();
        // Without this line a call that returned normally would pass, because the message is
        // compared only in the handler.
        FAIL() << "no exception";
    }
    catch (const geo_error& error)
    {
        EXPECT_STREQ(error.what(), "grid_2d_loader::x_limits - No loader exists for grid file!");
    }
    EXPECT_THROW(none.read_data(xs, ys), geo_error);
    EXPECT_THROW(none.read_data_around({0.0, 0.0}, xs, ys), geo_error);
    EXPECT_THROW(none.create("NADCON", "pair.las"), geo_error);
}

TEST(grid_2d_loader, one_named_file_of_a_pair_makes_one_loader)
{
    data_roots roots({grid_tests::fixture_folder()});
    grid_2d_loader single;
    // The reverse of the case above: a first name alone is enough. The column count comes from
    // that file, and y_z_maximum() stays 0.0.
    single.create("nadcon", "pair.las", "");
    EXPECT_TRUE(single.has_loader());
    single.initialize(0, scale_point{}, 0.0);
    EXPECT_EQ(single.y_z_maximum(), 0.0);
    EXPECT_EQ(single.columns(), 25u);
}
} // namespace
