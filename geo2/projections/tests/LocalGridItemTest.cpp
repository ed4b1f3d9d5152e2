// The parameter layer of the local and engineering grids: values, flags, texts, announcements, equality.
#include "geo2/projections/methods/engineering_datum.h"
#include "geo2/projections/methods/local_grids.h"
#include "geo2/projections/tests/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vek::geo2;

namespace
{
using id = local_grid_parameter_id_t;

// Sets one parameter per row and reads it back as value, kind, text and flag. Number of decimals
// is not fixed by kind alone: lengths print four and angles ten, while the local and combined
// scales print fifteen but the extra scales only four.
TEST(LocalGridItemTest, EveryIdHasItsKindAndTextForm)
{
    struct row
    {
        id parameter;
        double value;
        int32_t kind;
        const char* text;
    };
    const row rows[] = {
        {id::local_x_1, 12.5, unit_kind::length, "12.5000"},
        {id::global_z_2, -3.25, unit_kind::length, "-3.2500"},
        {id::local_scale_x, 0.5, unit_kind::scale, "0.500000000000000"},
        {id::combined_scale, 2.0, unit_kind::scale, "2.000000000000000"},
        {id::global_azimuth_2, 0.25, unit_kind::angle, "0.2500000000"},
        {id::rotation, 0.125, unit_kind::angle, "0.1250000000"},
        {id::extra_scale_1, 1.5, unit_kind::scale, "1.5000"},
        {id::extra_scale, 0.75, unit_kind::scale, "0.7500"},
        {id::vertical_offset, 4.0, unit_kind::length, "4.0000"},
        {id::extra_length, 7.0, unit_kind::length, "7.0000"},
    };
    for (const row& r : rows)
    {
        // A new grid for each row keeps a flag set by an earlier row from making has_value true.
        engineering_grid grid;
        grid.set_value(r.parameter, r.value, true);
        const std::string label = "id " + std::to_string(static_cast<int>(r.parameter));
        EXPECT_EQ(grid.value(r.parameter), r.value) << label;
        EXPECT_EQ(grid.kind(r.parameter), r.kind) << label;
        EXPECT_EQ(grid.text(r.parameter), r.text) << label;
        EXPECT_TRUE(grid.has_value(r.parameter)) << label;
        // Scales and angles feed the precomputed transform and so affect it; lengths do not, which
        // matches the points taking effect without an update in AnnouncedChangesReachTheTransform.
        EXPECT_EQ(grid.affects(r.parameter), r.kind != unit_kind::length) << label;
    }
    const engineering_grid plain;
    // Ids without a parameter, the end marker and a value below the range must all end in the
    // fallback text.
    for (id none : {id::unused_6, id::unused_7, id::count, static_cast<id>(-1)})
        EXPECT_EQ(plain.text(none), "unknown parameter") << static_cast<int>(none);
    // A unit factor and the mode are neither length, scale nor angle, so they report no unit kind.
    EXPECT_EQ(plain.kind(id::length_unit_factor), unit_kind::unknown);
    EXPECT_EQ(plain.kind(id::mode), unit_kind::unknown);
    EXPECT_EQ(plain.text(id::length_unit_name), "meter");
    // The default angle unit is the degree: pi / 180 printed to fifteen decimals.
    EXPECT_EQ(plain.text(id::angle_unit_factor), "0.017453292519943");
    EXPECT_EQ(plain.area.authority.code, 1262);
}

TEST(LocalGridItemTest, ModesReadAsTheirTextsAndCannotBeSetFromText)
{
    // The last row casts a number that is no named mode, which must read like none.
    const std::pair<local_grid_mode, const char*> modes[] = {
        {local_grid_mode::none, "default"},          {local_grid_mode::one_point, "ONE POINT"},
        {local_grid_mode::two_points, "TWO POINTS"}, {local_grid_mode::p6_right, "P6 RIGHT"},
        {local_grid_mode::p6_left, "P6 LEFT"},       {static_cast<local_grid_mode>(7), "default"},
    };
    local_grid grid;
    for (const auto& [mode, text] : modes)
    {
        grid.set_mode(mode, false);
        EXPECT_EQ(grid.text(id::mode), text);
    }
    grid.set_mode(local_grid_mode::p6_left, false);
    // Neither the text nor the numeric setter may touch the mode; set_mode is the way to change
    // it. Reading it as a number still works and gives 12 for p6_left.
    grid.set_text(id::mode, "1", true);
    grid.set_value(id::mode, 1.0, true);
    EXPECT_EQ(grid.mode, local_grid_mode::p6_left);
    EXPECT_EQ(grid.value(id::mode), 12.0);
}

TEST(LocalGridItemTest, FlagsFollowTheSettersAndTheFixedRules)
{
    engineering_grid grid;
    // The x and y of the first points count as set even in a new grid, while their heights do not
    // until a setter marks them.
    for (id always : {id::local_x_1, id::local_y_1, id::global_x_1, id::global_y_1})
        EXPECT_TRUE(grid.has_value(always)) << static_cast<int>(always);
    EXPECT_FALSE(grid.has_value(id::local_z_1));
    EXPECT_FALSE(grid.has_value(id::vertical_offset));
    EXPECT_TRUE(grid.has_value(id::length_unit_name)) << "a named unit with a factor";
    EXPECT_FALSE(grid.has_value(id::authority_code));

    grid.set_value(id::local_y_2, 5.0, false);
    for (id set : {id::local_x_2, id::local_y_2, id::local_z_2})
        EXPECT_TRUE(grid.has_value(set)) << "a point component marks the whole point";

    // The offset is stored as the height of the first local point, with the global point left at
    // zero, and the heights of both first points become marked.
    grid.set_value(id::vertical_offset, 3.0, false);
    EXPECT_EQ(grid.local_point_1[2], 3.0);
    EXPECT_EQ(grid.global_point_1, (point3{0, 0, 0}));
    EXPECT_TRUE(grid.has_value(id::local_z_1));
    EXPECT_TRUE(grid.has_value(id::global_z_1));

    grid.set_text(id::length_unit_name, "", false);
    EXPECT_FALSE(grid.has_value(id::length_unit_factor)) << "an unnamed unit";
}

TEST(LocalGridItemTest, ScaleTriplesNormaliseAndReadAsOneValue)
{
    engineering_grid grid;
    // The two calls leave the local scales at {2, 0, 1}, a copy of what was set, while the
    // combined scales read as {2, 2, 1}. With global scales of 1, local divided by global gives
    // the combined scale.
    grid.set_value(id::combined_scale_x, 2.0, true);
    grid.set_value(id::combined_scale_y, 0.0, true);
    EXPECT_EQ(grid.value(id::combined_scale_y), 2.0) << "a zero y scale reads as x";
    EXPECT_EQ(grid.local_scales, (point3{2, 0, 1})) << "the local scales follow the combined ones as set";
    EXPECT_EQ(grid.global_scales, (point3{1, 1, 1}));
    // Writing the field directly skips the setter, so the zero stays until update normalises it.
    grid.combined_scales[2] = 0.0;
    grid.update();
    EXPECT_EQ(grid.combined_scales[2], 1.0) << "a zero z scale reads as 1";

    // Fills x and y with the same number and sets z to 1. Storage keeps the zeros, so the
    // component reads 0 while the one-value form reads 1.
    grid.set_value(id::local_scale, 0.0, false);
    EXPECT_EQ(grid.local_scales, (point3{0, 0, 1})) << "the one-value form stores as given";
    EXPECT_EQ(grid.value(id::local_scale), 1.0) << "and reads normalised";
    EXPECT_EQ(grid.value(id::local_scale_x), 0.0);
    grid.set_value(id::global_scale_x, 3.0, false);
    grid.set_value(id::global_scale_y, 4.0, false);
    // The one value for unequal x and y is their root mean square: the square root of (9 + 16) /
    // 2, about 3.536, and not the mean of 3.5.
    EXPECT_DOUBLE_EQ(grid.value(id::global_scale), std::sqrt(12.5));
}

TEST(LocalGridItemTest, AnglePairsReadAsTheSmallerValue)
{
    local_grid grid;
    // One azimuth fills a pair: the second member takes the value and the first lies a quarter
    // turn further on. The smaller member is therefore the azimuth that was set.
    grid.set_value(id::local_azimuth, 0.3, false);
    EXPECT_EQ(grid.value(id::local_azimuth), 0.3);
    EXPECT_EQ(grid.value(id::local_azimuth_1), 0.3 + quarter_turn);
    // Setting the members one by one breaks the quarter-turn spacing; the pair {0.5, 0.2} then
    // simply reads as its minimum.
    grid.set_value(id::local_azimuth_1, 0.5, false);
    grid.set_value(id::local_azimuth_2, 0.2, false);
    EXPECT_EQ(grid.value(id::local_azimuth), 0.2);

    // Replaces the azimuths set above. The local pair goes back to its zero direction and the
    // global pair carries the whole turn, so global minus local is 0.4 in both members.
    grid.set_value(id::rotation, 0.4, false);
    EXPECT_EQ(grid.local_azimuths, (value_pair{quarter_turn, 0.0}));
    EXPECT_EQ(grid.global_azimuths, (value_pair{0.4 + quarter_turn, 0.4}));
    EXPECT_EQ(grid.rotation, (value_pair{0.4, 0.4}));
    grid.set_value(id::extra_scale, 1.25, false);
    EXPECT_EQ(grid.extra_scales, (value_pair{1.25, 1.25}));
}

// A scale or angle set with the announce flag takes effect at once; without it, at the next update.
TEST(LocalGridItemTest, AnnouncedChangesReachTheTransform)
{
    const point3 east{100, 0, 0};
    engineering_grid grid;
    // The angle is stored but the transform keeps its earlier coefficients, so apply still returns
    // its input.
    grid.set_value(id::rotation, quarter_turn, false);
    EXPECT_EQ(grid.apply(east), east) << "not announced";
    grid.set_value(id::rotation, quarter_turn, true);
    // A positive rotation turns counterclockwise: {100, 0} goes to {0, 100}.
    EXPECT_NEAR(grid.apply(east)[1], 100.0, 1e-12);
    EXPECT_NEAR(grid.apply(east)[0], 0.0, 1e-12);

    // The local point is read when apply runs, so this change shows without a recalculation.
    grid.set_value(id::local_x_1, 10.0, true);
    EXPECT_NEAR(grid.apply({0, 0, 0})[0], 10.0, 1e-12) << "points need no update";
    grid.set_text(id::combined_scale, "2", true);
    // The parsed scale doubles the turned point from 100 to 200. The local x of 10 set above
    // shifts only the other axis.
    EXPECT_NEAR(grid.apply(east)[1], 200.0, 1e-12);
    // The fallback differs by kind: a scale of 0 would collapse the grid to a point, while 0 is a
    // harmless length.
    grid.set_text(id::combined_scale, "not a number", true);
    EXPECT_EQ(grid.combined_scales, (point3{1, 1, 1})) << "a scale that does not parse is 1";
    grid.set_text(id::local_x_1, "???", true);
    EXPECT_EQ(grid.local_point_1[0], 0.0) << "a length that does not parse is 0";
}

TEST(LocalGridItemTest, SharedFieldsTakeTexts)
{
    engineering_grid grid;
    grid.set_text(id::name, "site grid", false);
    grid.set_text(id::authority_name, "VEK", false);
    grid.set_text(id::authority_code, "17", false);
    grid.set_text(id::length_unit_name, "foot", false);
    // The text is parsed to a number and printed anew, so it reads back with fifteen decimals and
    // not as it was typed.
    grid.set_text(id::length_unit_factor, "0.3048", false);
    EXPECT_EQ(grid.name, "site grid");
    EXPECT_EQ(grid.text(id::authority_code), "17");
    EXPECT_TRUE(grid.has_value(id::authority_name));
    EXPECT_EQ(grid.length_unit.factor, 0.3048);
    EXPECT_EQ(grid.text(id::length_unit_factor), "0.304800000000000");
}

TEST(LocalGridItemTest, MethodNamesAreTheStoredOnesElseTheGridsOwn)
{
    engineering_grid grid;
    // With no stored method the grid answers with its own name and code, and its inverse reports
    // the negated code.
    EXPECT_EQ(grid.stored_method_name(), "Engineering Grid");
    EXPECT_EQ(grid.method_authority().name, "EPSG");
    EXPECT_EQ(grid.method_authority().code, 9621);
    const auto back = grid.inverse();
    // The inverse comes back as a more general type, so the cast is needed to reach
    // method_authority.
    EXPECT_EQ(static_cast<const local_grid_base&>(*back).method_authority().code, -9621);
    grid.method.name = "Site calibration";
    grid.method.authority = authority("VEK", 5);
    EXPECT_EQ(grid.stored_method_name(), "Site calibration");
    EXPECT_EQ(grid.method_name(), "Engineering Grid") << "the transform keeps its fixed name";
    EXPECT_EQ(grid.method_authority().name, "VEK");
    EXPECT_EQ(local_grid().stored_method_name(), "Local Grid");
}

// Equality sees every stored value; copies, clones, inverses and assignment carry them all.
TEST(LocalGridItemTest, EqualityComparesEveryValueAndCopiesKeepThem)
{
    // The points go local 1, local 2, global 1, global 2, the same order as in define_two_points.
    const engineering_grid base({10, 20, 1}, {-40, 130, 4}, {512000, 6600000, 30},
                                {512210.5, 6600095.25, 36});
    engineering_grid defined;
    defined.define_two_points({10, 20, 1}, {-40, 130, 4}, {512000, 6600000, 30}, {512210.5, 6600095.25, 36});
    EXPECT_TRUE(base == defined) << "the constructor runs the define operation";

    // Walks the numeric ids so that a parameter left out of the comparison shows up by number. The
    // unit ids are skipped because 0.5 cannot be added to a name; units, mode and area get their
    // own checks below. A new parameter outside 8 to 48 needs this range widened.
    for (int32_t n = 8; n <= 48; ++n)
    {
        const auto parameter = static_cast<id>(n);
        if (parameter >= id::length_unit_name && parameter <= id::scale_unit_factor)
            continue;
        engineering_grid changed(base);
        ASSERT_TRUE(changed == base);
        // Adding to the present value ensures a difference whatever the grid held, and the copy
        // made in each pass means one parameter is tested at a time.
        changed.set_value(parameter, changed.value(parameter) + 0.5, true);
        EXPECT_FALSE(changed == base) << "id " << n;
    }
    engineering_grid other_mode(base);
    other_mode.set_mode(local_grid_mode::p6_right, false);
    EXPECT_FALSE(other_mode == base);
    engineering_grid other_unit(base);
    other_unit.length_unit = unit_of_measure_foot();
    EXPECT_FALSE(other_unit == base);
    engineering_grid other_area(base);
    other_area.area.name = "Site";
    EXPECT_FALSE(other_area == base);

    engineering_grid marked;
    marked.set_value(id::extra_length, 2.0, false);
    // Not announced, so the source itself has not recalculated. The turned point below, about
    // 19.87 in y, can only come from the update that assignment runs.
    marked.set_rotations({0.2, 0.3}, false);
    engineering_grid assigned;
    assigned = marked;
    EXPECT_TRUE(assigned == marked);
    EXPECT_TRUE(assigned.has_value(id::extra_length)) << "assignment copies the flags";
    EXPECT_NEAR(assigned.apply({100, 0, 0})[1], 100.0 * std::sin(0.2), 1e-12) << "and runs update";

    const auto reverse = base.inverse();
    // The reference cast throws if inverse returns another type. The comparison then looks at the
    // parameter layer alone, as forward and reverse are different classes.
    const auto& reversed = dynamic_cast<const reverse_engineering_grid&>(*reverse);
    EXPECT_TRUE(static_cast<const local_grid_item&>(reversed) == base);
    const auto copy = base.clone();
    EXPECT_TRUE(dynamic_cast<const engineering_grid&>(*copy) == base);
}

TEST(LocalGridItemTest, ConstructorsRunTheDefineOperations)
{
    // The last two arguments are the local and global azimuth, and the rotation is global minus
    // local: 0.1 - 0.0.
    local_grid one({100, 200, 0}, {5000, 6000, 10}, {2, 4, 1}, {1, 2, 0}, 0.0, 0.1);
    EXPECT_EQ(one.mode, local_grid_mode::one_point);
    EXPECT_NEAR(one.rotation[0], 0.1, 1e-15);
    EXPECT_NEAR(one.rotation[1], 0.1, 1e-15);
    EXPECT_TRUE(one.has_value(id::mode));

    // The zero y scale takes the x value and the zero z scale becomes 1, so {0.5, 0, 0} is held as
    // {0.5, 0.5, 1}.
    const engineering_grid scales({1000, 2000, 3}, point3{0.5, 0.0, 0.0}, 0.25);
    EXPECT_EQ(scales.combined_scales, (point3{0.5, 0.5, 1}));
    EXPECT_EQ(scales.mode, local_grid_mode::none) << "the origin forms keep the mode";
    const engineering_grid scale({1000, 2000, 3}, 2.0, -0.5);
    EXPECT_EQ(scale.combined_scales, (point3{2, 2, 1}));
    EXPECT_EQ(scale.rotation_angle(), -0.5);
    // The height of the origin becomes the vertical offset.
    EXPECT_EQ(scale.vertical_offset, 3.0);
}

TEST(LocalGridItemTest, AnEngineeringDatumTakesTheGridsName)
{
    engineering_grid grid({0, 0, 0}, {0, 100, 10}, {1000, 2000, 50}, {1100, 2000, 60});
    grid.name = "pier grid";
    // The datum keeps a grid of its own, equal to the one passed but at another address, so later
    // changes to the argument do not reach it.
    const engineering_datum site(grid);
    EXPECT_EQ(site.name, "pier grid");
    EXPECT_EQ(site.identity.name, "pier grid");
    ASSERT_NE(site.held_grid(), nullptr);
    EXPECT_NE(site.held_grid(), &grid);
    EXPECT_TRUE(*site.held_grid() == grid);
}
} // namespace
