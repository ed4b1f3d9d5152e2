// The fixed height offset as a vertical model: units, validity, its operation, equality, accuracy and
// method fallbacks.
#include "geo2/items/models/grid_settings.h"
#include "geo2/operations/datums/vertical_model.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Vek::geo2;

namespace
{
// The value is converted once, on construction: 2.5 * 0.3048 = 0.762. Forward turns 10 into 9.238,
// and reverse brings it back.
TEST(VerticalModelTest, AnOffsetInFeetIsStoredInMetresAndLoweredHeightsByIt)
{
    const fixed_vertical_offset offset(2.5, unit_of_measure_foot(), "WGS 84", 1);
    EXPECT_DOUBLE_EQ(offset.offset_metres(), 0.762);
    EXPECT_EQ(offset.model_type(), vertical_model_kind::fixed_height_offset);
    // The unit reads as metres, not feet, because it describes the stored value.
    EXPECT_EQ(offset.second_unit.name, "meter");
    EXPECT_EQ(offset.operation_type(), operation_kind::fixed_shift);
    auto op = offset.create_operation();
    ASSERT_NE(op, nullptr);
    const position_item& out =
        op->forward(position_item("WGS 84", 1, coordinate_type::projected_metres, {1, 2, 10}));
    EXPECT_DOUBLE_EQ(out.coordinate[2], 10.0 - 0.762);
    EXPECT_DOUBLE_EQ(op->reverse(out).coordinate[2], 10.0);
}

TEST(VerticalModelTest, WithoutAnOffsetNothingIsBuilt)
{
    // A default-made offset holds no value, which is different from an offset of 0; callers must
    // expect a null operation from it.
    fixed_vertical_offset offset;
    EXPECT_FALSE(offset.is_valid());
    EXPECT_EQ(offset.create_operation(), nullptr);
    EXPECT_EQ(offset.operation_type(), 0);
    // Infinity counts as a given value, so is_valid does not promise a finite offset.
    EXPECT_TRUE(fixed_vertical_offset(std::numeric_limits<double>::infinity(), "", -1).is_valid());

    fixed_vertical_offset given(1.0, "WGS 84", 1);
    // Clearing resets the kind and the datum reference along with the offset.
    given.clear();
    EXPECT_FALSE(given.is_valid());
    EXPECT_EQ(given.model_type(), 0);
    EXPECT_EQ(given.geodetic_datum_index, -1);
    EXPECT_TRUE(given.geodetic_datum_name.empty());
}

TEST(VerticalModelTest, EqualityNeedsTheSameDatumAndOffsetsWithinATenthOfAMillimetre)
{
    struct row
    {
        const char* label;
        fixed_vertical_offset a;
        fixed_vertical_offset b;
        bool same;
    };
    // Equal indices are enough without names, as in the first row, and equal names are enough
    // without indices. With neither, two identical offsets differ because nothing shows that they
    // share a datum. 10.00005 is 0.05 mm away and passes; 10.001 is 1 mm away and does not.
    const row rows[] = {
        {"within 0.1 mm", {10.0, "", 3}, {10.00005, "", 3}, true},
        {"1 mm apart", {10.0, "", 3}, {10.001, "", 3}, false},
        {"names without index", {1.0, "ED50", -1}, {1.0, "ED50", -1}, true},
        {"no name, no index", {1.0, "", -1}, {1.0, "", -1}, false},
        {"other datum", {1.0, "ED50", 2}, {1.0, "WGS 84", 3}, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.a.equals(r.b), r.same) << r.label;
}

TEST(VerticalModelTest, AccuracyAndMethodFallBackToDefaults)
{
    fixed_vertical_offset offset(1.0, "WGS 84", 1);
    grid_settings& settings = current_grid_settings();
    // The settings are shared by the whole process, so the old value is put back below; otherwise
    // later tests would see 0.5.
    const double saved = settings.grid_default_accuracy_m;
    settings.grid_default_accuracy_m = 0.5;
    // The offset was made before the setting changed, so the default is looked up when asked for,
    // not stored at construction.
    EXPECT_EQ(offset.default_accuracy(), 0.5) << "a model claiming none takes the setting of the day";
    offset.set_default_accuracy(0.02, false);
    EXPECT_EQ(offset.default_accuracy(), 0.02);
    settings.grid_default_accuracy_m = saved;

    // Until a method is assigned, the name is empty and the authority is EPSG with code 0.
    EXPECT_EQ(offset.method_name(), "");
    EXPECT_EQ(offset.method_authority().name, "EPSG");
    EXPECT_EQ(offset.method_authority().code, 0);
    offset.method.name = "Vertical Offset";
    offset.method.authority = authority("EPSG", 9616);
    EXPECT_EQ(offset.method_name(), "Vertical Offset");
    EXPECT_EQ(offset.method_authority().code, 9616);
}
} // namespace
