// The grid height and position operations on Debian's proj-data grids and on a nested NTv2 file made
// from one of them, against PROJ's cct vgridshift and hgridshift, forward and in reverse.
#include "geo2/grids/operations/grid_height_operation.h"
#include "geo2/grids/operations/grid_position_operation.h"
#include "geo2/grids/tests/grid_test_support.h"

#include "testsupport/LogCapture.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using grid_tests::convert;
using grid_tests::expect_like_cct;
using grid_tests::lon_lat;
using grid_tests::world_points;

const std::filesystem::path operation_proj_data = "/usr/share/proj";
constexpr double degree = std::numbers::pi / 180.0;
constexpr coordinate_type_t height_type = 0x112;
constexpr coordinate_type_t position_type = 0x112;

// Skips its tests when the installed grids are absent, taking egm96_15.gtx as the sign that they
// are present. The data roots are a member, so they are in place before the test body builds an
// operation.
class proj_data_grids : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(operation_proj_data / "egm96_15.gtx"))
            GTEST_SKIP() << "proj-data is not installed";
    }
    grid_tests::data_roots roots{{operation_proj_data}};
};

TEST_F(proj_data_grids, geoid_heights_agree_with_vgridshift_both_ways)
{
    // Method 0 is bilinear, the interpolation PROJ uses in its grid shifts, so both sides can be
    // compared value by value.
    grid_height_operation op(0x212, 0, -1, "gtx", {}, 0.0, "egm96_15.gtx");
    ASSERT_EQ(op.shift_entries().size(), 1u);
    EXPECT_EQ(op.type_code, 0x2F0);
    EXPECT_EQ(op.source.type, height_type);
    expect_like_cct(op, height_type,
                    "+proj=vgridshift +grids=" + (operation_proj_data / "egm96_15.gtx").string(),
                    world_points);
}

TEST_F(proj_data_grids, positions_in_the_southern_hemisphere_agree_with_hgridshift_both_ways)
{
    // The second file name is empty because one NTv2 file carries both the latitude and the
    // longitude shifts.
    grid_position_operation op(0x212, 0, -1, "ntv2", {}, 0.0, "nzgd2kgrid0005.gsb", "");
    expect_like_cct(op, position_type,
                    "+proj=hgridshift +grids=" + (operation_proj_data / "nzgd2kgrid0005.gsb").string(),
                    {{174.76, -36.85},
                     {172.63, -43.53},
                     {166.3, -46.2},
                     {178.02, -37.7},
                     {170.5, -45.87},
                     {179.9, -47.9},
                     {166.05, -34.1}});
}

TEST_F(proj_data_grids, nested_ntv2_grids_use_the_child_that_holds_the_point_as_hgridshift_does)
{
    // Declared before the operation that reads from it, so the folder is removed only after that
    // operation is gone.
    const TestSupport::TempFolder folder;
    const std::string nested = (folder.path() / "nested.gsb").string();
    TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/geo2/grids/tests/scripts/make_nested_ntv2.py",
                            {(operation_proj_data / "ntf_r93.gsb").string(), nested});
    // The roots must include the temporary folder, because the operation below names its grid by
    // file name alone.
    grid_tests::data_roots with_fixture({operation_proj_data, folder.path()});
    grid_position_operation op(0x212, 0, -1, "ntv2", {}, 0.0, "nested.gsb", "");
    ASSERT_EQ(op.shift_entries().size(), 1u);
    // Only the top-level grid appears among the shift entries; its children hang below it as
    // sub-shifts.
    const bounded_shift& parent = *op.shift_entries()[0];
    EXPECT_EQ(parent.name, "FRANCE");
    ASSERT_EQ(parent.sub_shifts().size(), 2u);
    EXPECT_EQ(parent.sub_shifts()[0]->name, "PARIS");
    EXPECT_EQ(parent.sub_shifts()[1]->name, "SUDOUEST");
    // shift_at() takes radians and returns the innermost grid holding the point. At 2.3, 47.0 no
    // child matches and the parent answers; at 20.0, 47.0 the parent does not match either and the
    // result is null.
    EXPECT_EQ(op.shift_at({2.3 * degree, 48.8 * degree, 0.0})->name, "PARIS");
    EXPECT_EQ(op.shift_at({-0.3 * degree, 43.5 * degree, 0.0})->name, "SUDOUEST");
    EXPECT_EQ(op.shift_at({2.3 * degree, 47.0 * degree, 0.0})->name, "FRANCE");
    EXPECT_EQ(op.shift_at({20.0 * degree, 47.0 * degree, 0.0}), nullptr);
    // These points are in degrees, unlike the ones above. They cover both children and the part of
    // the parent outside them.
    expect_like_cct(op, position_type, "+proj=hgridshift +grids=" + nested,
                    {{2.3, 48.8},
                     {1.61, 49.41},
                     {3.37, 48.13},
                     {-0.3, 43.5},
                     {-0.93, 43.07},
                     {0.41, 43.96},
                     {2.3, 47.0},
                     {-4.9, 48.3},
                     {7.7, 48.6},
                     {9.4, 42.1},
                     {-1.51, 46.2}});
}

// A whole-grid and a windowed reading of the same geoid give the same heights along a path that leaves
// the window again and again.
TEST_F(proj_data_grids, windowed_reading_gives_the_whole_grid_heights)
{
    for (int32_t method : {0, 1})
    {
        grid_height_operation whole(0x212, method, 0, "gtx", {}, 0.0, "egm96_15.gtx");
        auto& settings = current_grid_settings();
        const int saved = settings.geoid_max_size_mb;
        // At a quarter of a degree per node, the global grid takes about 4 MB as floats, so a
        // budget of 1 MB forces windowed reading.
        settings.geoid_max_size_mb = 1;
        // The registry has to be emptied first, or the second operation could be handed the loader
        // that already holds the whole grid.
        release_grid_loader_registry();
        grid_height_operation windowed(0x212, method, 0, "gtx", {}, 0.0, "egm96_15.gtx");
        // The budget matters while the operation is being built, so it can be restored before the
        // conversions. Emptying the registry again keeps the windowed loader from reaching
        // operations built later.
        settings.geoid_max_size_mb = saved;
        release_grid_loader_registry();
        // Without these two checks the comparison could pass by setting one kind of reading
        // against itself.
        ASSERT_TRUE(windowed.height_shift(0)->is_dynamic());
        ASSERT_FALSE(whole.height_shift(0)->is_dynamic());
        for (int k = 0; k < 2000; ++k)
        {
            // The path runs diagonally from (-170, -80) to about (169.8, 79.9), so it crosses many
            // windows in both directions.
            const lon_lat p{-170.0 + 0.17 * k, -80.0 + 0.08 * k};
            const point3 a = convert(whole, height_type, p, false);
            const point3 b = convert(windowed, height_type, p, false);
            ASSERT_NEAR(a[2], b[2], 1e-9) << "method " << method << " at " << p.lon << ", " << p.lat;
        }
    }
}

TEST(grid_operation, a_missing_file_is_logged_once_and_marks_every_position_failed)
{
    // Logging has to be running before the operations are built, because the missing file is
    // reported during construction.
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    TestSupport::LogCapture log;
    grid_height_operation heights(0x212, 0, -1, "gtx", {}, 0.0, "missing_geoid_for_test.gtx");
    grid_height_operation again(0x212, 0, -1, "gtx", {}, 0.0, "missing_geoid_for_test.gtx");
    grid_position_operation positions(0x212, 0, -1, "ntv2", {}, 0.0, "missing_shift_for_test.gsb", "");
    log.Stop();
    VLog::Stop();
    const auto lines = log.Texts(VLog::Warning);
    // Three operations give two lines: the second geoid operation asks for a name that was already
    // reported. The file names are peculiar to this test, since an earlier report of the same name
    // would suppress the line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("missing_geoid_for_test.gtx"), std::string::npos);
    EXPECT_NE(lines[1].find("missing_shift_for_test.gsb"), std::string::npos);
    // The function returns false for a name it has already noted, which is what holds back the
    // repeated warning.
    EXPECT_FALSE(note_missing_grid_file("missing_geoid_for_test.gtx"));

    const point3 p{0.1, 0.8, 100.0};
    struct row
    {
        grid_shift_operation* op;
        coordinate_type_t type;
        validity_t mark;
    };
    // The mark depends on the kind of operation: a failed height marks the vertical model, a
    // failed position rejects the point. In both directions the coordinate must come back
    // unchanged.
    for (const row& r : {row{&heights, height_type, validity::vertical_model_failed},
                         row{&positions, position_type, validity::rejected}})
        for (bool inverse : {false, true})
        {
            const position_item input("", r.type, p);
            const position_item& out = inverse ? r.op->reverse(input) : r.op->forward(input);
            EXPECT_EQ(out.coordinate, p);
            EXPECT_EQ(out.validity & validity::invalid_marks, r.mark) << (inverse ? "reverse" : "forward");
        }
    // Under this policy only the component the operation would have changed becomes NaN; x keeps
    // its value.
    heights.calculation_policy.set_mode(policy_mode::not_a_number);
    const position_item& nan_height = heights.forward(position_item("", height_type, {0.2, 0.8, 100.0}));
    EXPECT_TRUE(std::isnan(nan_height.coordinate[2]));
    EXPECT_EQ(nan_height.coordinate[0], 0.2);
    // The same failure now has to surface as an exception instead of a mark.
    heights.calculation_policy.set_mode(policy_mode::raise);
    EXPECT_THROW(heights.forward(position_item("", height_type, {0.3, 0.8, 100.0})), geo_error);
}

TEST(grid_operation, a_format_without_loader_gives_no_shifts)
{
    // An unknown format does not throw on construction. The operation simply has no shifts,
    // shift(0) answers null, and each conversion has to be marked as rejected.
    grid_position_operation op(0x212, 0, -1, "no such format", {}, 0.0, "a.gsb", "");
    EXPECT_TRUE(op.shift_entries().empty());
    EXPECT_EQ(op.shift(0), nullptr);
    const position_item& out = op.forward(position_item("", position_type, {0.1, 0.8, 0.0}));
    EXPECT_EQ(out.validity & validity::invalid_marks, validity::rejected);
}
} // namespace
} // namespace Vek::geo2

namespace Vek::geo2
{
namespace
{
// The fixture's two.gsb: GRID0 spans one minute of latitude and three of longitude, with shifts of over
// a minute, so the iteration for any of its points leaves it.
TEST(grid_operation, a_reverse_that_leaves_the_grid_returns_the_wanted_point_marked)
{
    grid_tests::data_roots roots({grid_tests::fixture_folder()});
    grid_position_operation op(0x212, 0, -1, "ntv2", {}, 0.0, "two.gsb", "");
    // Longitude and latitude are turned into radians; the height of 3.0 is there to show that the
    // third coordinate also comes back unchanged.
    const point3 wanted{-9.975 * degree, 50.0167 * degree, 3.0};
    // The forward direction needs the shift at the point itself and so succeeds, which proves that
    // the reverse failure below is not caused by the starting position.
    const position_item& forward = op.forward(position_item("", position_type, wanted));
    EXPECT_EQ(forward.validity & validity::invalid_marks, 0) << "the point itself is on the grid";
    const position_item& reverse = op.reverse(position_item("", position_type, wanted));
    // When the search leaves the grid, the result must be the input and not the last estimate,
    // which would look like a plausible position.
    EXPECT_EQ(reverse.coordinate, wanted);
    EXPECT_EQ(reverse.validity & validity::invalid_marks, validity::rejected);
}
} // namespace
} // namespace Vek::geo2
