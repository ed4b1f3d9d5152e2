// Grid shifts on the small fixture geoid (lon 10..12 by 0.25, lat 40..43 by 0.5, node (c, r) holding
// 100 r + c + 0.25) and on proj-data's ntf_r93.gsb, and the grid shift definitions.
#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/grids/operations/grid_height_operation.h"
#include "geo2/grids/operations/grid_position_operation.h"
#include "geo2/grids/tests/grid_test_support.h"
#include "geo2/items/models/grid_model_codes.h"
#include "geo2/items/models/grid_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace Vek::geo2
{
namespace
{
// Angles in these tests are written in degrees and multiplied by this factor, because the shifts
// keep their limits in radians.
constexpr double shift_degree = std::numbers::pi / 180.0;

// The member order matters: roots is initialised before op, so the data roots already point at the
// fixture folder when op resolves its file name. Destruction runs the other way round, and the
// settings are restored after op is gone.
class fixture_geoid : public testing::Test
{
protected:
    // Returns the shift listed in op itself, not a copy, so a test that changes it also changes
    // what op computes. GoogleTest builds a new fixture object for each test, which keeps such
    // changes from reaching the next one.
    grid_height_shift& shift() { return *op.height_shift(0); }

    grid_tests::data_roots roots{{grid_tests::fixture_folder()}};
    grid_height_operation op{0x212, 0, -1, "gtx", {}, 0.0, "geoid_le.gtx"};
};

TEST_F(fixture_geoid, a_longitude_one_turn_off_is_wrapped_before_the_limit_test)
{
    // 370.5 degrees lies far outside 10..12 until a whole turn is taken off.
    point3 p{(10.5 + 360.0) * shift_degree, 41.0 * shift_degree, 0.0};
    EXPECT_EQ(shift().source_type(), 0x1F0) << "limits and turns in radians";
    EXPECT_TRUE(shift().contains(p));
    EXPECT_EQ(op.shift_at(p), &shift());
    // prepare_at rewrites the point in place, so p holds the wrapped longitude from here on and
    // apply must be given that point.
    ASSERT_TRUE(shift().prepare_at(p));
    EXPECT_NEAR(p[0], 10.5 * shift_degree, 1e-12);
    // Longitude 10.5 is column (10.5 - 10) / 0.25 = 2 and latitude 41 is row (41 - 40) / 0.5 = 2,
    // so the node holds 202.25. The shift subtracts it from height 0.
    EXPECT_NEAR(shift().apply(p)[2], -(100.0 * 2 + 2 + 0.25), 1e-9);
}

TEST_F(fixture_geoid, a_position_just_off_the_grid_is_snapped_onto_its_edge)
{
    struct row
    {
        double lon, lat;
        bool accepted;
        const char* label;
    };
    const double x_step = 0.25, y_step = 0.5;
    // The tolerance is a share of the grid step and works per axis. The rows bracket one percent:
    // 0.00125 degrees west of the edge is accepted and 0.005 is not, while 0.0045 degrees north is
    // accepted and 0.0055 south is not. The corner row is off on both axes at once, by 0.99 % east
    // and 0.5 % south.
    for (const row& r : {row{10.0 - 0.005 * x_step, 41.0, true, "0.5 % west"},
                         row{10.0 - 0.02 * x_step, 41.0, false, "2 % west"},
                         row{11.0, 43.0 + 0.009 * y_step, true, "0.9 % north"},
                         row{11.0, 40.0 - 0.011 * y_step, false, "1.1 % south"},
                         row{12.0 + 0.01 * x_step * 0.99, 40.0 - 0.005 * y_step, true, "at a corner"}})
    {
        point3 p{r.lon * shift_degree, r.lat * shift_degree, 0.0};
        ASSERT_EQ(shift().prepare_at(p), r.accepted) << r.label;
        if (r.accepted)
        {
            // The 1e-15 radians leave room for rounding in the conversion from degrees. A point
            // that was accepted but not moved would still fail, being at least 2e-5 radians
            // outside.
            EXPECT_TRUE(p[0] >= 10.0 * shift_degree - 1e-15 && p[0] <= 12.0 * shift_degree + 1e-15)
                << r.label;
            EXPECT_TRUE(p[1] >= 40.0 * shift_degree - 1e-15 && p[1] <= 43.0 * shift_degree + 1e-15)
                << r.label;
        }
    }
    // Through the operation the edge value is carried back to the unmoved position.
    const point3 west{(10.0 - 0.005 * x_step) * shift_degree, 41.0 * shift_degree, 50.0};
    // The height comes from column 0, row 2, which holds 200.25, so 50 becomes -150.25. The
    // longitude is compared exactly: the snapped value may serve for the lookup but must not leak
    // into the result.
    const position_item& out = op.forward(position_item("", 0x112, west));
    EXPECT_EQ(out.coordinate[0], west[0]);
    EXPECT_NEAR(out.coordinate[2], 50.0 - (200.0 + 0.25), 1e-9);
}

TEST(grid_shift_snapping, an_outside_factor_of_zero_snaps_nothing)
{
    grid_tests::data_roots roots({grid_tests::fixture_folder()});
    auto& settings = current_grid_settings();
    const double saved = settings.default_outside_factor;
    // The factor has to be set before the operation is built, because the shift takes it over at
    // construction. The setting is back at its old value when prepare_at runs, and the point is
    // still refused.
    settings.default_outside_factor = 0.0;
    grid_height_operation op(0x212, 0, -1, "gtx", {}, 0.0, "geoid_le.gtx");
    settings.default_outside_factor = saved;
    // A tenth of a percent of a step off the edge, which the default factor would accept, so a
    // refusal can come only from the zero factor.
    point3 p{(10.0 - 0.001 * 0.25) * shift_degree, 41.0 * shift_degree, 0.0};
    EXPECT_FALSE(op.height_shift(0)->prepare_at(p));
}

// The lower bound in force lies between the two probes, which sit one unit either side of minus
// one million.
TEST_F(fixture_geoid, without_value_limits_the_plausible_range_is_the_check)
{
    const grid_data_check& check = shift().values().check();
    EXPECT_FALSE(check.accepts(-1000001.0));
    EXPECT_TRUE(check.accepts(-999999.0));
}

TEST_F(fixture_geoid, missing_values_take_the_no_data_value)
{
    point3 p{10.5 * shift_degree, 41.0 * shift_degree, 0.0};
    ASSERT_TRUE(shift().prepare_at(p));
    shift().no_data = {-5.0};
    // The grid has 9 columns and 7 rows, 63 nodes, but gets only 10 values. They fill row 0 and
    // the first node of row 1; the other 53 nodes take no_data.
    shift().set_values(std::vector<offset_height<double>>(10, {1.0}));
    // at takes the column first, then the row. Node (0, 1) has index 0 + 9 * 1 = 9, the tenth and
    // last value given; (1, 1) is the first one missing and (8, 6) the last node of the grid.
    EXPECT_EQ(shift().values().at(0, 1).height, 1.0);
    EXPECT_EQ(shift().values().at(1, 1).height, -5.0);
    EXPECT_EQ(shift().values().at(8, 6).height, -5.0);
}

TEST_F(fixture_geoid, copies_share_the_grid_and_the_inverse_undoes_the_shift)
{
    point3 p{10.6 * shift_degree, 41.3 * shift_degree, 20.0};
    ASSERT_TRUE(shift().prepare_at(p));
    // The clone is taken before set_values below, so it can show the new heights only if both
    // objects refer to the same grid.
    const auto copy = shift().clone();
    const point3 shifted = shift().apply(p);
    EXPECT_EQ(copy->apply(p), shifted);
    // Exact equality is possible because a height shift leaves longitude and latitude alone: the
    // inverse interpolates at the same place and adds back the same number.
    EXPECT_EQ(shift().inverse()->apply(shifted), p);
    shift().set_values(std::vector<offset_height<double>>(63, {2.0}));
    // The new grid holds 2.0 at each of its 63 nodes, so the point at height 20 comes out at 18
    // wherever it lies.
    EXPECT_EQ(copy->apply(p)[2], 18.0);
}

// For a position shift the inverse cannot just negate the value found at the shifted point, as the
// grid has a slightly different value there. The result must lead back to the starting point.
TEST(grid_shift_inverse, undoes_a_position_shift_instead_of_repeating_it)
{
    // GTEST_SKIP returns from the test body, so nothing below runs without the file.
    if (!std::filesystem::exists("/usr/share/proj/ntf_r93.gsb"))
        GTEST_SKIP() << "proj-data is not installed";
    grid_tests::data_roots roots({"/usr/share/proj"});
    grid_position_operation op(0x212, 0, -1, "ntv2", {}, 0.0, "ntf_r93.gsb", "");
    grid_position_shift& shift = *op.position_shift(0);
    for (const auto& [lon, lat] :
         std::vector<std::pair<double, double>>{{2.3, 48.8}, {-4.2, 47.9}, {9.1, 42.4}})
    {
        point3 p{lon * shift_degree, lat * shift_degree, 5.0};
        ASSERT_TRUE(shift.prepare_at(p));
        const point3 shifted = shift.apply(p);
        const point3 back = shift.inverse()->apply(shifted);
        // 1e-14 radians is well under a micrometre on the ground, so an inverse that stops at a
        // rough approximation fails.
        EXPECT_NEAR(back[0], p[0], 1e-14) << lon << ", " << lat;
        EXPECT_NEAR(back[1], p[1], 1e-14) << lon << ", " << lat;
        EXPECT_EQ(back[2], 5.0);
        // Inverting twice must give the forward shift again to the last bit, not a second
        // approximation of it.
        EXPECT_EQ(shift.inverse()->inverse()->apply(p), shifted);
    }
}

TEST(shift_definitions, operations_built_by_components)
{
    grid_tests::data_roots roots({grid_tests::fixture_folder()});
    shift_grid empty;
    // A definition without components describes no operation, and this is reported as a null
    // pointer and type 0 instead of an exception.
    EXPECT_EQ(empty.create_operation(), nullptr);
    EXPECT_EQ(empty.operation_type(), 0);

    shift_grid heights;
    heights.components = 0xF0;
    heights.type_code = 0x212;
    heights.file_format = grid_file_format_from_name("gtx");
    heights.single_file = "geoid_le.gtx";
    // The fallback is the method one below the chosen one and stops at -1: 1 gives 0, 0 gives -1,
    // and -1 stays -1. It must reach both the operation and the grid values inside its shift.
    for (const auto& [interpolation, fallback] :
         std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, -1}, {-1, -1}})
    {
        heights.interpolation = interpolation;
        auto made = heights.create_operation();
        // op only borrows the object; made keeps owning it and must outlive the checks.
        auto* op = dynamic_cast<grid_height_operation*>(made.get());
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->fallback_interpolation, fallback) << "interpolation " << interpolation;
        EXPECT_EQ(op->height_shift(0)->values().fallback_method, fallback)
            << "interpolation " << interpolation;
    }
    EXPECT_EQ(heights.operation_type(), operation_kind::grid_height);

    shift_ntv2 positions("two");
    // A name without an extension gets .gsb appended.
    EXPECT_EQ(positions.first_file, "two.gsb");
    EXPECT_EQ(positions.operation_type(), operation_kind::grid_position);
    auto made = positions.create_operation();
    auto* op = dynamic_cast<grid_position_operation*>(made.get());
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->shift_entries().size(), 1u);
    EXPECT_EQ(op->shift_entries()[0]->sub_shifts().size(), 1u) << "GRID1 hangs below GRID0";
}

TEST(shift_definitions, sameness_files_and_method_authority)
{
    shift_ntv2 a("x.GSB");
    // The extension is recognised whatever its case, and the name is kept as given instead of
    // becoming x.GSB.gsb.
    EXPECT_EQ(a.first_file, "x.GSB");
    shift_ntv2 b("x.GSB");
    b.name = "another name";
    // The name is a label and takes no part in either comparison. A differing single_file, set
    // below, is noticed by is_same_grid alone.
    EXPECT_TRUE(a.is_same(b));
    EXPECT_TRUE(a.is_same_grid(b));
    b.single_file = "other";
    EXPECT_TRUE(a.is_same(b));
    EXPECT_FALSE(a.is_same_grid(b));
    // NaN compares unequal to itself, so two definitions that both use it for no_data never count
    // as the same.
    a.no_data = b.no_data = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(a.is_same(b));

    const shift_nadcon nadcon("conus");
    // The longitude file comes first and the latitude file second, matching the x and y factors,
    // whose signs are opposite.
    EXPECT_EQ(nadcon.first_file, "conus.los");
    EXPECT_EQ(nadcon.second_file, "conus.las");
    EXPECT_EQ(nadcon.x_factor, 1.0 / 3600.0);
    EXPECT_EQ(nadcon.y_factor, -1.0 / 3600.0);
    // Cloning gives a plain shift_grid holding the settings; the derived type is lost, so code
    // must not cast a clone back to shift_nadcon.
    EXPECT_EQ(typeid(*nadcon.clone()), typeid(shift_grid));

    shift_rdnaptrans rd;
    EXPECT_TRUE(rd.is_rdnaptrans());
    rd.first_file = "rdnaptransx2c.grd";
    rd.second_file = "rdnaptransy2c.grd";
    EXPECT_TRUE(rd.is_rdnaptrans());
    EXPECT_EQ(rd.interpolation, 1);
    EXPECT_EQ(shift_ostn15().no_data, current_grid_settings().grid_mask_value);

    shift_grid fresh;
    EXPECT_EQ(fresh.method_name(), "");
    // An authority counts only when both its name and its code are usable. With neither, with a
    // code but no name, or with a code of -1, the answer falls back to EPSG with code 0.
    for (const authority& stored : {authority{}, authority{"", 9615}, authority{"EPSG", -1}})
    {
        fresh.method.authority = stored;
        EXPECT_EQ(fresh.method_authority().name, "EPSG");
        EXPECT_EQ(fresh.method_authority().code, 0);
    }
    fresh.method.authority = {"EPSG", 9615};
    fresh.method.name = "NTv2";
    EXPECT_EQ(fresh.method_authority().code, 9615);
    EXPECT_EQ(fresh.method_name(), "NTv2");
}
} // namespace
} // namespace Vek::geo2

namespace Vek::geo2
{
namespace
{
// An operation whose list the test fills with shifts of chosen bounds.
struct listed_operation : grid_height_operation
{
    using grid_height_operation::grid_height_operation;
    using grid_shift_operation::add_shift;
    using grid_shift_operation::shifts;
};

TEST(grid_shift_operation, of_overlapping_grids_the_first_holding_the_point_strictly_wins)
{
    grid_tests::data_roots roots({grid_tests::fixture_folder()});
    listed_operation op(0x212, 0, -1, "gtx", {}, 0.0, "geoid_le.gtx");
    // The model must be copied out before the list is cleared, since clearing destroys the shift
    // it is taken from.
    const grid_height_shift model(dynamic_cast<const grid_height_shift&>(*op.shifts.at(0)));
    // A copy takes its bounds from its loader, so the bounds are set on the listed shifts.
    op.shifts.clear();
    for (const auto& [name, west, east] : std::vector<std::tuple<const char*, double, double>>{
             {"west", 10.0, 12.0}, {"east", 12.0, 14.0}, {"wide", 9.0, 15.0}})
    {
        grid_height_shift shift(model);
        shift.name = name;
        op.add_shift(shift, "");
        // The qualified call runs the base class version of set_bounds on the entry just added, so
        // just the bounds used by the search change.
        op.shifts.back()->bounded_shift::set_bounds(west * shift_degree, east * shift_degree, 0.0,
                                                    40.0 * shift_degree, 43.0 * shift_degree, 0.0);
    }
    struct row
    {
        double lon;
        const char* expected;
    };
    // Longitude 11 is inside both west and wide, and west is listed first. At 12 and 10 the point
    // is merely on an edge of the earlier grids, so wide wins by holding it strictly inside. At 9
    // it is on the edge of wide and outside the others, and an edge is still enough when nothing
    // better exists.
    for (const row& r :
         {row{11.0, "west"}, row{13.0, "east"}, row{12.0, "wide"}, row{9.0, "wide"}, row{10.0, "wide"}})
    {
        const bounded_shift* found = op.shift_at({r.lon * shift_degree, 41.0 * shift_degree, 0.0});
        ASSERT_NE(found, nullptr) << r.lon;
        EXPECT_EQ(found->name, r.expected) << r.lon;
    }
    // Without wide, no grid holds longitude 12 strictly inside, and list order decides between the
    // two edges.
    op.shifts.pop_back();
    EXPECT_EQ(op.shift_at({12.0 * shift_degree, 41.0 * shift_degree, 0.0})->name, "west")
        << "on both edges: the first";
    EXPECT_EQ(op.shift_at({16.0 * shift_degree, 41.0 * shift_degree, 0.0}), nullptr);
}
} // namespace
} // namespace Vek::geo2
