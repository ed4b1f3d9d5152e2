// Interpolation in a grid and the data checks, against numpy references from interpolation_reference.py.
#include "geo2/grids/interpolation/grid.h"
#include "geo2/grids/interpolation/grid_values.h"
#include "geo2/grids/interpolation/offset_grid.h"

#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

namespace Vek::geo2
{
namespace
{
using height_grid = grid_interpolate<offset_height<double>>;
using vertex_grid = grid_interpolate<vertex<double>>;
// The reference document spells this value out as -999.0, so the two must be changed together.
constexpr double mask = -999.0;

// A grid of the given values (row after row from the south) with a mask check on -999.
template <class G>
G make_grid(uint32_t columns, const std::vector<double>& values, int32_t method, int32_t fallback)
{
    // Origin, step and mask are fixed here and repeated as text in reference(); a change on one
    // side alone makes both sides compute different grids.
    G g;
    g.set_origin(10.0, -5.0);
    g.set_step(0.5, 0.25);
    // The row count is an integer division, so values must hold whole rows: 9 values in 3 columns
    // give 3 rows. A remainder would be dropped here while the loop below still writes each value.
    g.resize(columns, static_cast<uint32_t>(values.size() / columns));
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        // y is a linear function of x, and interpolation weights that sum to one preserve such a
        // relation. evaluate() can therefore check y from x alone, without a second reference.
        if constexpr (std::is_same_v<G, height_grid>)
            g.cells[k].height = values[k];
        else
            // The y component is another function of the node, masked where x is.
            g.cells[k] = {values[k], values[k] == mask ? mask : 3.0 - 2.0 * values[k]};
    }
    g.set_check(grid_mask_check(1.0, mask));
    // The tests pair method 0 with "bilinear" and 1 with "spline" in the reference; fallback 0 is
    // bilinear and -1 is none.
    g.method = method;
    g.fallback_method = fallback;
    return g;
}

// numpy's answer for each point; nullopt where it forms no value.
std::vector<std::optional<double>> reference(uint32_t columns, const std::vector<double>& values,
                                             const char* method, const char* fallback,
                                             const std::vector<grid_xy>& points)
{
    std::ostringstream doc;
    // Seventeen significant digits carry a double through text unchanged, so numpy works on the
    // same numbers as the grid.
    doc.precision(17);
    doc << R"({"columns": )" << columns
        << R"(, "origin": [10.0, -5.0], "step": [0.5, 0.25], "mask": -999.0, )"
        << R"("method": ")" << method << R"(", "fallback": ")" << fallback << R"(", "values": [)";
    for (std::size_t k = 0; k < values.size(); ++k)
        doc << (k ? ", " : "") << values[k];
    doc << R"(], "points": [)";
    for (std::size_t k = 0; k < points.size(); ++k)
        doc << (k ? ", " : "") << "[" << points[k][0] << ", " << points[k][1] << "]";
    doc << "]}";
    // The whole grid and the points travel as one JSON argument, and the script answers with one
    // line per point in the order given.
    std::istringstream lines(TestSupport::run_python(
        std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/interpolation_reference.py", {doc.str()}));
    std::vector<std::optional<double>> out;
    // Only the word "error" stands for an undefined result. Other text that is no number makes
    // std::stod throw, which fails the test instead of passing as a missing value.
    for (std::string line; std::getline(lines, line);)
        out.push_back(line == "error" ? std::nullopt : std::optional<double>(std::stod(line)));
    return out;
}

// Turns undefined_result into nullopt so that a failure can be compared with the reference like a
// value. Other exceptions are not caught and fail the calling test.
template <class G> std::optional<double> evaluate(const G& g, const grid_xy& point)
{
    try
    {
        const auto value = g.interpolate(point);
        if constexpr (std::is_same_v<G, height_grid>)
            return value.height;
        else
        {
            EXPECT_NEAR(value.y, 3.0 - 2.0 * value.x, 1e-12) << "y must weigh its nodes as x does";
            return value.x;
        }
    }
    catch (const undefined_result& error)
    {
        EXPECT_STREQ(error.what(), "geo2::error: result not defined");
        // NaN is unequal to itself, so a NaN position needs the second condition. The third
        // coordinate is expected as 0 because the query has only x and y.
        EXPECT_TRUE(error.point[0] == point[0] || std::isnan(point[0]));
        EXPECT_EQ(error.point[2], 0.0);
        return std::nullopt;
    }
}

template <class G>
void expect_reference(const G& g, const std::vector<std::optional<double>>& expected,
                      const std::vector<grid_xy>& points, const std::string& label)
{
    // The assertion leaves this helper on a mismatch, which keeps expected[k] below within its
    // range.
    ASSERT_EQ(expected.size(), points.size()) << label;
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        const auto got = evaluate(g, points[k]);
        // Both sides must agree on whether a value exists before the values are compared; this is
        // also what makes dereferencing expected[k] valid below.
        ASSERT_EQ(got.has_value(), expected[k].has_value())
            << label << " at (" << points[k][0] << ", " << points[k][1] << ")";
        if (got)
        {
            EXPECT_NEAR(*got, *expected[k], 1e-12)
                << label << " at (" << points[k][0] << ", " << points[k][1] << ")";
        }
    }
}

// Positions in the first cell, (tx, ty) in steps: both sides of every half-cell and diagonal rule.
std::vector<grid_xy> cell_points()
{
    // The pairs are fractions of a step, scaled with the origin and step of make_grid(): (0.25,
    // 0.75) becomes (10.125, -4.8125).
    std::vector<grid_xy> points;
    for (const auto& [tx, ty] : std::vector<std::pair<double, double>>{{0.25, 0.25},
                                                                       {0.75, 0.25},
                                                                       {0.25, 0.75},
                                                                       {0.75, 0.75},
                                                                       {0.4, 0.4},
                                                                       {0.6, 0.6},
                                                                       {0.3, 0.55},
                                                                       {0.55, 0.3},
                                                                       {0.1, 0.7},
                                                                       {0.7, 0.1},
                                                                       {0.9, 0.8},
                                                                       {0.2, 0.05}})
        points.push_back({10.0 + 0.5 * tx, -5.0 + 0.25 * ty});
    return points;
}

TEST(grid_interpolation, every_bilinear_corner_mask_agrees_with_numpy)
{
    const auto points = cell_points();
    // Each bit that is set keeps one corner, so the loop covers all 16 combinations. With corners
    // = 5, bits 0 and 2 keep cells 0 and 3, and cells 1 and 4 are masked.
    for (unsigned corners = 0; corners < 16; ++corners)
    {
        // A 3 x 3 grid whose first cell keeps the corners of the mask.
        std::vector<double> values{1.5, 4.0, 2.0, -3.0, 7.25, 1.0, 0.5, 2.5, 3.0};
        // Cells 0, 1, 3 and 4 are the corners of the first cell because a row has 3 columns: the
        // second row starts at index 3.
        const std::array<std::size_t, 4> corner_cells{0, 1, 3, 4};
        for (std::size_t bit = 0; bit < 4; ++bit)
            if (!(corners & (1u << bit)))
                values[corner_cells[bit]] = mask;
        const auto expected = reference(3, values, "bilinear", "none", points);
        const std::string label = "mask " + std::to_string(corners);
        // Fallback -1 leaves the bilinear method to deal with masked corners on its own, so
        // nothing else can hide a wrong rule.
        expect_reference(make_grid<height_grid>(3, values, 0, -1), expected, points, label + " heights");
        expect_reference(make_grid<vertex_grid>(3, values, 0, -1), expected, points, label + " vertices");
    }
}

TEST(grid_interpolation, the_spline_and_its_fallback_agree_with_numpy)
{
    std::vector<double> values;
    // Six rows of seven columns, pushed row by row from the south as make_grid() expects. The
    // values vary in both directions, so exchanged axes would change the result.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            values.push_back(std::sin(0.7 * c) * std::cos(0.4 * r) + 0.1 * c * r);
    std::vector<grid_xy> points;
    // Positions are in steps from the origin. They take in the outermost cells (0.3 and 5.5 of
    // columns 0 to 6), grid lines such as fx = 1.0, and the exact node (1.0, 2.0).
    for (double fx : {0.3, 1.0, 1.4, 2.75, 3.5, 4.2, 4.9, 5.5})
        for (double fy : {0.6, 1.2, 2.0, 2.5, 3.9, 4.4})
            points.push_back({10.0 + 0.5 * fx, -5.0 + 0.25 * fy});
    auto masked = values;
    // Index 17 is row 2, column 3, a node inside the grid, so cells on each side of it meet the
    // mask.
    masked[2 * 7 + 3] = mask;
    struct row
    {
        // A pointer avoids copying the grid into each case; both vectors outlive the loop.
        const std::vector<double>* values;
        int32_t fallback;
        const char* label;
    };
    // The full and the masked grid each run with and without a fallback, which separates points
    // the spline handles itself from those that need bilinear.
    for (const row& r : {row{&values, 0, "bilinear fallback"}, row{&values, -1, "no fallback"},
                         row{&masked, 0, "masked node, bilinear fallback"}, row{&masked, -1, "masked node"}})
    {
        // One reference serves both cell types, since the x component of a vertex holds the same
        // values as the heights.
        const auto expected =
            reference(7, *r.values, "spline", r.fallback == 0 ? "bilinear" : "none", points);
        expect_reference(make_grid<height_grid>(7, *r.values, 1, r.fallback), expected, points, r.label);
        expect_reference(make_grid<vertex_grid>(7, *r.values, 1, r.fallback), expected, points, r.label);
    }
}

TEST(grid_interpolation, an_exact_node_is_its_value_whatever_its_neighbours_hold)
{
    // Index 4 of a 3 x 3 grid is column 1, row 1, at (10.5, -4.75). The comparison is exact
    // because a position on a node must return the stored value without weighing the masked
    // neighbours.
    for (int32_t method : {0, 1})
    {
        const auto g =
            make_grid<height_grid>(3, {mask, mask, mask, mask, 6.5, mask, mask, mask, mask}, method, -1);
        EXPECT_EQ(evaluate(g, {10.5, -4.75}), 6.5) << "method " << method;
        // Lying exactly on a node does not help when that node is itself masked: the result is
        // undefined, not -999.
        EXPECT_EQ(evaluate(g, {10.0, -5.0}), std::nullopt) << "a masked node, method " << method;
    }
}

TEST(grid_interpolation, positions_off_the_grid_fail_instead_of_reading_other_nodes)
{
    // Columns lie at x = 10, 10.5 and 11, and the upper limit is one step further at 11.5. At x =
    // 11.25 only the last column counts, halfway between its first two rows: 3 + 3 * 0.5 = 4.5.
    const auto bilinear = make_grid<height_grid>(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, -1);
    // The band past the last column holds no right-hand corners; the upper limit itself holds none.
    EXPECT_EQ(evaluate(bilinear, {11.25, -4.875}), 3.0 + (6.0 - 3.0) * 0.5);
    EXPECT_EQ(evaluate(bilinear, {11.5, -4.875}), std::nullopt);
    EXPECT_EQ(evaluate(bilinear, {9.99, -4.875}), std::nullopt);
    // Comparisons with NaN are false, so a range test that merely looks for "too small" or "too
    // large" would let it through to the index calculation.
    EXPECT_EQ(evaluate(bilinear, {std::nan(""), -4.875}), std::nullopt);
    const auto spline = make_grid<height_grid>(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, -1);
    // Left of the grid, right of it, exactly on the upper x limit, and below it. The third point
    // has a valid y, so its x alone must cause the failure.
    for (const grid_xy& p : std::vector<grid_xy>{{9.0, -5.0}, {12.0, -5.0}, {11.5, -4.5}, {10.0, -6.0}})
        EXPECT_EQ(evaluate(spline, p), std::nullopt) << p[0] << ", " << p[1];
    // The fallback stands in for a known method that forms no value; it must not replace a method
    // code the grid does not know.
    auto other = make_grid<height_grid>(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 0);
    EXPECT_EQ(evaluate(other, {10.25, -4.875}), std::nullopt) << "an unknown method";
}

TEST(grid_interpolation, at_checks_column_and_row_on_their_own)
{
    // Six values in 3 columns make 2 rows, so (2, 1) is the last cell.
    auto g = make_grid<height_grid>(3, {1, 2, 3, 4, 5, 6}, 0, -1);
    EXPECT_EQ(g.at(2, 1).height, 6.0);
    // Column 3 of row 0 would land on index 3, an existing cell of the next row, so a check of the
    // combined index alone would accept it. UINT32_MAX covers an index whose arithmetic may wrap.
    for (const auto& [c, r] : std::vector<std::pair<uint32_t, uint32_t>>{{3, 0}, {0, 2}, {UINT32_MAX, 0}})
    {
        EXPECT_THROW(g.at(c, r), geo_error) << c << ", " << r;
        EXPECT_THROW(g.set(c, r, {1.0}), geo_error) << c << ", " << r;
    }
    // Only the message is tested here; the loop above already requires (3, 0) to throw.
    try
    {
        g.at(3, 0);
    }
    catch (const geo_error& error)
    {
        EXPECT_STREQ(error.what(), "geo2::grid has invalid index");
    }
}

TEST(grid_interpolation, limits_follow_every_setter)
{
    height_grid g;
    // A grid that was never resized already holds one cell.
    EXPECT_EQ(g.cells.size(), 1u);
    g.resize(4, 3);
    // Size is set before origin and step here, the reverse of make_grid(), so the limits must be
    // right whichever setter runs last.
    g.set_origin(-2.0, 1.0);
    g.set_step(0.5, 2.0);
    EXPECT_EQ(g.lower_limit, (grid_xy{-2.0, 1.0}));
    // The upper limit is origin plus count times step, one step past the last node: -2 + 4 * 0.5 =
    // 0 and 1 + 3 * 2 = 7.
    EXPECT_EQ(g.upper_limit, (grid_xy{0.0, 7.0}));
    g.resize(0, 0);
    EXPECT_EQ(g.row_count(), 0u);
}

TEST(grid_data_checks, mask_and_range_checks)
{
    // The mask is matched with a tolerance: a value 0.00005 away is refused and one 0.1 away is
    // accepted. For a vertex, one masked component is enough to refuse it.
    const grid_mask_check masked(1.0, -999.0);
    EXPECT_FALSE(masked.accepts(-999.00005));
    EXPECT_TRUE(masked.accepts(-998.9));
    EXPECT_FALSE(masked.accepts(vertex<double>{1.0, -999.0}));
    // The base check accepts even NaN; filtering comes from the derived checks.
    EXPECT_TRUE(grid_data_check().accepts(std::numeric_limits<double>::quiet_NaN()));

    // normalise() replaces a scale of 0 by 1 and leaves the mask value as it was.
    grid_mask_check scaled(0.0, -2.0);
    scaled.normalise();
    EXPECT_EQ(scaled.scale(), 1.0);
    EXPECT_EQ(scaled.mask(), -2.0);

    // normalise() turns the zero scale into 1, multiplies the bounds by the scale and puts them in
    // order. The second component starts as 3 to 1 with scale 2, becomes 6 to 2, and ends as 2 to
    // 6.
    grid_min_max_check range({0.0, 2.0}, {-1.0, 3.0}, {1.0, 1.0});
    range.normalise();
    EXPECT_EQ(range.scale(), (grid_min_max_check::pair{1.0, 2.0}));
    EXPECT_EQ(range.minimum(), (grid_min_max_check::pair{-1.0, 2.0}));
    EXPECT_EQ(range.maximum(), (grid_min_max_check::pair{1.0, 6.0}));
    EXPECT_TRUE(range.accepts(vertex<double>{0.5, 5.0}));
    EXPECT_FALSE(range.accepts(vertex<double>{0.5, 7.0}));
    // A single value is tested against the first range, -1 to 1. The second range, 2 to 6, would
    // refuse 1.0.
    EXPECT_TRUE(range.accepts(1.0));
    EXPECT_FALSE(range.accepts(1.5));
}

TEST(offset_grid, clones_share_the_grid_and_subtract_its_offset)
{
    offset_grid<offset_height<double>> heights;
    heights.values().resize(2, 2);
    // Equal cells make the interpolated offset independent of the position, so the results below
    // depend only on the subtraction.
    heights.values().cells = {{1.0}, {1.0}, {1.0}, {1.0}};
    const auto copy = heights.clone();
    EXPECT_EQ(copy->apply({0.5, 0.5, 10.0}), (point3{0.5, 0.5, 9.0}));
    // The original is changed after cloning and the clone must follow, 10 - 4 = 6, because both
    // use one set of cells.
    heights.values().cells = {{4.0}, {4.0}, {4.0}, {4.0}};
    EXPECT_EQ(copy->apply({0.5, 0.5, 10.0}), (point3{0.5, 0.5, 6.0}));
    EXPECT_EQ(copy->tag(), make_tag("cgrd"));
    EXPECT_EQ(copy->inverse(), nullptr);

    offset_grid<vertex<double>> positions;
    positions.values().resize(2, 2);
    positions.values().cells.assign(4, {0.25, -0.5});
    // Both components are subtracted and the height is untouched: 0.5 - 0.25 = 0.25 and 0.5 -
    // (-0.5) = 1.0.
    EXPECT_EQ(positions.apply({0.5, 0.5, 10.0}), (point3{0.25, 1.0, 10.0}));
}

TEST(grid_values, nan_tests)
{
    // Infinity must not count as NaN, and a vertex counts as NaN as soon as one component is.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(is_nan(nan));
    EXPECT_FALSE(is_nan(inf));
    EXPECT_TRUE(is_nan(vertex<double>{1.0, nan}));
    EXPECT_FALSE(is_nan(offset_height<double>{-inf}));
}
} // namespace
} // namespace Vek::geo2
