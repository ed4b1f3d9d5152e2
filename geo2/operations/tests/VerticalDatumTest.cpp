#include "geo2/operations/datums/vertical_datum.h"
#include "geo2/operations/datums/vertical_datum_operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vek::geo2;

namespace
{
constexpr int32_t wgs = 1;

position_item ellipsoidal(double h)
{
    return position_item("WGS 84", wgs, coordinate_type::projected_metres, {500000, 6000000, h});
}

// Each offset is the height of its surface: a height above it loses the offset.
TEST(VerticalDatumTest, TwoOffsetsAddUpForwardAndSubtractInReverse)
{
    vertical_datum msl("MSL");
    ASSERT_NE(msl.add_fixed_offset(40.0, "WGS 84", wgs), nullptr);
    ASSERT_NE(msl.add_fixed_offset(-0.5, "WGS 84", wgs), nullptr);
    auto op = msl.create_operation();
    op->set_index(wgs);
    const position_item& height = op->forward(ellipsoidal(100.0));
    EXPECT_TRUE(height.is_defined());
    EXPECT_EQ(height.type, coordinate_type::projected_vertical_height);
    EXPECT_DOUBLE_EQ(height.coordinate[2], 100.0 - 40.0 + 0.5);
    const position_item& back = op->reverse(
        position_item("WGS 84", wgs, coordinate_type::projected_vertical_height, {500000, 6000000, 60.5}));
    EXPECT_DOUBLE_EQ(back.coordinate[2], 100.0);
    EXPECT_EQ(back.type, coordinate_type::projected_metres);

    const vertical_datum empty("empty");
    auto none = empty.create_operation();
    none->set_index(wgs);
    EXPECT_EQ(none->forward(ellipsoidal(12.0)).coordinate[2], 12.0);
    EXPECT_EQ(none->target.type, coordinate_type::projected_vertical_height);
}

// The operation shares its model operations: deleting, reassigning or removing the datum's models
// neither leaves it pointing at freed operations nor out of step with a datum that owns it.
TEST(VerticalDatumTest, OperationOutlivesDeletedAndReassignedModels)
{
    auto datum = std::make_unique<vertical_datum>("MSL");
    datum->add_fixed_offset(40.0, "WGS 84", wgs);
    datum->add_fixed_offset(-0.5, "WGS 84", wgs);
    auto op = datum->create_operation();
    op->set_index(wgs);
    datum->delete_models();
    datum->assign_models(vertical_datum("other").models());
    datum.reset();
    EXPECT_DOUBLE_EQ(op->forward(ellipsoidal(10.0)).coordinate[2], -29.5);

    vertical_datum owner("MSL");
    const auto& owned = owner.rebuild_operation();
    owned->set_index(wgs);
    vertical_model* first = owner.add_fixed_offset(40.0, "WGS 84", wgs);
    owner.add_fixed_offset(-0.5, "WGS 84", wgs);
    EXPECT_DOUBLE_EQ(owned->forward(ellipsoidal(10.0)).coordinate[2], -29.5) << "added models reach it";
    owner.remove_model(first);
    EXPECT_DOUBLE_EQ(owned->forward(ellipsoidal(20.0)).coordinate[2], 20.5) << "a removed model leaves it";
    owner = vertical_datum("replaced");
    EXPECT_EQ(owner.models().size(), 0u);
}

TEST(VerticalDatumTest, FixedOffsetsByIndexAndTheAddRule)
{
    vertical_datum msl("MSL");
    msl.add_fixed_offset(1.5, "WGS 84", wgs);
    msl.add_fixed_offset(-0.25, "WGS 84", wgs);
    EXPECT_EQ(msl.add_fixed_offset(std::numeric_limits<double>::quiet_NaN(), "WGS 84", wgs), nullptr);
    const struct
    {
        int32_t index;
        double metres;
    } rows[] = {{0, 1.5}, {1, -0.25}, {-1, 1.25}, {2, 0.0}};
    for (const auto& row : rows)
        EXPECT_EQ(msl.fixed_offset(row.index), row.metres) << row.index;
    EXPECT_DOUBLE_EQ(msl.fixed_offset(0, unit_of_measure_foot()), 1.5 / 0.3048);
    EXPECT_NE(msl.add_fixed_offset(1.5, "WGS 84", wgs), nullptr) << "equal fixed offsets are all kept";
    EXPECT_EQ(msl.models().size(), 3u);
    msl.add_fixed_offset(10.0, unit_of_measure_foot(), "WGS 84", wgs);
    EXPECT_DOUBLE_EQ(msl.fixed_offset(3), 3.048);

    const vertical_datum copy(msl);
    EXPECT_EQ(copy.models().size(), 4u);
    EXPECT_NE(copy.models()[0].get(), msl.models()[0].get());
    msl.set_fixed_offset(2.0, "WGS 84", wgs);
    EXPECT_EQ(msl.models().size(), 1u);
    EXPECT_EQ(msl.fixed_offset(-1), 2.0);
    EXPECT_EQ(msl.operation_type(), 2);
    EXPECT_EQ(msl.unit.name, "meter");
}
} // namespace

namespace
{
TEST(VerticalDatumTest, NamesRenamesFindsAndClears)
{
    const struct
    {
        const char* datum_name;
        bool with_offset;
        const char* expected;
    } rows[] = {
        {"MSL", true, "WGS 84 to MSL height (offset)"},
        {"MSL", false, "WGS 84 to MSL height"},
        {"Chart Height", false, "WGS 84 to Chart Height"},
    };
    for (const auto& row : rows)
    {
        vertical_datum datum(row.datum_name);
        datum.geodetic_datum_name = "WGS 84";
        if (row.with_offset)
            datum.add_fixed_offset(1.0, "WGS 84", -1);
        datum.update_names();
        EXPECT_EQ(datum.transformation_reference().name, row.expected);
        datum.transformation_reference().name = "kept";
        datum.update_names();
        EXPECT_EQ(datum.transformation_reference().name, "kept");
    }

    vertical_datum msl("MSL");
    msl.geodetic_datum_name = "ED50";
    msl.add_fixed_offset(1.0, "ED50", -1);
    msl.add_fixed_offset(2.0, "Other", -1);
    msl.rename_geodetic_datum("ED50", "ED 50");
    EXPECT_EQ(msl.geodetic_datum_name, "ED 50");
    EXPECT_EQ(msl.models()[0]->geodetic_datum_name, "ED 50");
    EXPECT_EQ(msl.models()[1]->geodetic_datum_name, "Other");
    EXPECT_EQ(msl.find_fixed_offset(1.00005, "ED 50", -1), msl.models()[0].get());
    EXPECT_EQ(msl.find_fixed_offset(1.0, "Other", -1), nullptr);
    msl.replace_fixed_offset(3.0, 2.0, "Other", -1);
    EXPECT_EQ(msl.fixed_offset(-1), 4.0);

    msl.transformation_reference().name = "ED 50 to MSL height";
    msl.clear();
    EXPECT_EQ(msl.name, "MSL");
    EXPECT_EQ(msl.unit.name, "meter");
    EXPECT_TRUE(msl.models().empty());
    EXPECT_TRUE(msl.transformation_reference().name.empty());
    EXPECT_TRUE(msl.geodetic_datum_name.empty());
}
} // namespace
