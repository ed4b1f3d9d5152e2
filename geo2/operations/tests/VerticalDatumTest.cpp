/*
 * Checks how a vertical datum stacks height models and turns them into one operation between
 * ellipsoidal heights and heights above its surface. A test builds a datum, adds fixed offsets,
 * creates the operation, gives it the datum index and then sends positions through it. Going
 * forward the offsets are subtracted one after another, and in reverse they are added back. Other
 * tests cover naming, searching and replacing models, and the sharing that lets an operation live
 * longer than its datum. Two local helpers stand in for a model read from a file and for an owner
 * that converts between datums.
 */
#include "geo2/operations/datums/fixed_shift_operation.h"
#include "geo2/operations/datums/vertical_datum.h"
#include "geo2/operations/datums/vertical_datum_operation.h"
#include "geo2/operations/tests/TableOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vek::geo2;

namespace
{
// Models, positions and the operation must agree on this index for an offset to apply directly; a
// model with another index needs an owner to convert the point.
constexpr int32_t wgs = 1;

// Only the height matters to the assertions; easting and northing are fixed fillers.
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
    // The index is set before the operation runs, so that it can be compared with the indices of
    // the models.
    op->set_index(wgs);
    const position_item& height = op->forward(ellipsoidal(100.0));
    EXPECT_TRUE(height.is_defined());
    EXPECT_EQ(height.type, coordinate_type::projected_vertical_height);
    // 100 loses 40 and then loses -0.5, which gives 60.5, the very height that the reverse call
    // below starts from.
    EXPECT_DOUBLE_EQ(height.coordinate[2], 100.0 - 40.0 + 0.5);
    const position_item& back = op->reverse(
        position_item("WGS 84", wgs, coordinate_type::projected_vertical_height, {500000, 6000000, 60.5}));
    EXPECT_DOUBLE_EQ(back.coordinate[2], 100.0);
    EXPECT_EQ(back.type, coordinate_type::projected_metres);

    // Without models the height passes through unchanged, yet the result is still marked as a
    // vertical height.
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
    // Held by pointer so that the datum itself can be destroyed while the operation is still in
    // use.
    auto datum = std::make_unique<vertical_datum>("MSL");
    datum->add_fixed_offset(40.0, "WGS 84", wgs);
    datum->add_fixed_offset(-0.5, "WGS 84", wgs);
    auto op = datum->create_operation();
    op->set_index(wgs);
    datum->delete_models();
    // The temporary datum has no models, so this assigns an empty list on top of the deletion.
    datum->assign_models(vertical_datum("other").models());
    datum.reset();
    // 10 - 40 + 0.5 = -29.5: both offsets still count after their datum has gone.
    EXPECT_DOUBLE_EQ(op->forward(ellipsoidal(10.0)).coordinate[2], -29.5);

    vertical_datum owner("MSL");
    // The datum keeps this operation and hands out a reference to its pointer, unlike
    // create_operation, whose result belongs to the caller. Built while the datum is empty, it has
    // to pick up the models added afterwards.
    const auto& owned = owner.rebuild_operation();
    owned->set_index(wgs);
    vertical_model* first = owner.add_fixed_offset(40.0, "WGS 84", wgs);
    owner.add_fixed_offset(-0.5, "WGS 84", wgs);
    EXPECT_DOUBLE_EQ(owned->forward(ellipsoidal(10.0)).coordinate[2], -29.5) << "added models reach it";
    // Only the -0.5 offset remains, so 20 becomes 20.5. The pointer in first must not be used
    // after this call.
    owner.remove_model(first);
    EXPECT_DOUBLE_EQ(owned->forward(ellipsoidal(20.0)).coordinate[2], 20.5) << "a removed model leaves it";
    // The owned reference is not read after the assignment; only the datum's own list is checked.
    owner = vertical_datum("replaced");
    EXPECT_EQ(owner.models().size(), 0u);
}

// Reading an offset by index, with -1 for the sum of them all, and the rule that a new offset is
// appended even if an equal one exists.
TEST(VerticalDatumTest, FixedOffsetsByIndexAndTheAddRule)
{
    vertical_datum msl("MSL");
    msl.add_fixed_offset(1.5, "WGS 84", wgs);
    msl.add_fixed_offset(-0.25, "WGS 84", wgs);
    // NaN is refused with a null result and leaves the list alone: the count of 3 below includes
    // only the two earlier offsets and the repeated 1.5.
    EXPECT_EQ(msl.add_fixed_offset(std::numeric_limits<double>::quiet_NaN(), "WGS 84", wgs), nullptr);
    const struct
    {
        // -1 asks for the total, 1.5 - 0.25 = 1.25, and 2 lies past the end of two offsets, which
        // reads as 0 rather than failing.
        int32_t index;
        double metres;
    } rows[] = {{0, 1.5}, {1, -0.25}, {-1, 1.25}, {2, 0.0}};
    // Exact comparison works because 1.5, 0.25 and their sum have exact binary forms.
    for (const auto& row : rows)
        EXPECT_EQ(msl.fixed_offset(row.index), row.metres) << row.index;
    EXPECT_DOUBLE_EQ(msl.fixed_offset(0, unit_of_measure_foot()), 1.5 / 0.3048);
    EXPECT_NE(msl.add_fixed_offset(1.5, "WGS 84", wgs), nullptr) << "equal fixed offsets are all kept";
    EXPECT_EQ(msl.models().size(), 3u);
    // Given in feet but stored in metres: 10 * 0.3048 = 3.048, at index 3 behind the three offsets
    // already there.
    msl.add_fixed_offset(10.0, unit_of_measure_foot(), "WGS 84", wgs);
    EXPECT_DOUBLE_EQ(msl.fixed_offset(3), 3.048);

    const vertical_datum copy(msl);
    EXPECT_EQ(copy.models().size(), 4u);
    // A copied datum owns its own model objects, so the later change to msl cannot reach them.
    EXPECT_NE(copy.models()[0].get(), msl.models()[0].get());
    // Setting, unlike adding, discards the four existing offsets and leaves the new one alone.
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
    // The name ends in "height" unless the datum's own name already says so, and "(offset)" marks
    // a datum with a fixed offset.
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
        // update_names fills in an empty name only, so one that was set by hand survives.
        datum.transformation_reference().name = "kept";
        datum.update_names();
        EXPECT_EQ(datum.transformation_reference().name, "kept");
    }

    vertical_datum msl("MSL");
    msl.geodetic_datum_name = "ED50";
    msl.add_fixed_offset(1.0, "ED50", -1);
    msl.add_fixed_offset(2.0, "Other", -1);
    // The rename reaches the datum's own reference and the models carrying the old name; the model
    // on "Other" keeps its name.
    msl.rename_geodetic_datum("ED50", "ED 50");
    EXPECT_EQ(msl.geodetic_datum_name, "ED 50");
    EXPECT_EQ(msl.models()[0]->geodetic_datum_name, "ED 50");
    EXPECT_EQ(msl.models()[1]->geodetic_datum_name, "Other");
    // 1.00005 differs from the stored 1.0 by 0.05 mm, which still counts as the same offset.
    EXPECT_EQ(msl.find_fixed_offset(1.00005, "ED 50", -1), msl.models()[0].get());
    // The value 1.0 exists, but on "ED 50"; the offset on "Other" is 2.0, so nothing is found.
    EXPECT_EQ(msl.find_fixed_offset(1.0, "Other", -1), nullptr);
    // The new value comes first and the one to replace second: 2.0 becomes 3.0, and the total is 1
    // + 3 = 4.
    msl.replace_fixed_offset(3.0, 2.0, "Other", -1);
    EXPECT_EQ(msl.fixed_offset(-1), 4.0);

    msl.transformation_reference().name = "ED 50 to MSL height";
    // Clearing drops the models, the reference name and the geodetic datum name, but the datum
    // keeps its own name and is in metres.
    msl.clear();
    EXPECT_EQ(msl.name, "MSL");
    EXPECT_EQ(msl.unit.name, "meter");
    EXPECT_TRUE(msl.models().empty());
    EXPECT_TRUE(msl.transformation_reference().name.empty());
    EXPECT_TRUE(msl.geodetic_datum_name.empty());
}
} // namespace

namespace
{
// A model read from a data file: its code and file name are what find_model compares.
class file_model : public vertical_model
{
public:
    file_model(int32_t code_value, std::string file, const std::string& datum_name, int32_t datum_index)
        : vertical_model(vertical_model_kind::geoid_model, datum_name, datum_index), model_code(code_value),
          file(std::move(file))
    {
    }
    int32_t operation_type() const override { return model_type(); }
    // Copies the derived object, so the code and file name survive when the model is held through
    // a base pointer.
    std::unique_ptr<vertical_model> clone() const override { return std::make_unique<file_model>(*this); }
    bool is_valid() const override { return true; }
    bool equals(const vertical_model& other) const override
    {
        // The cast gives null for another class of model, which then compares unequal. Datum name
        // and index are left out of the comparison.
        const auto* same = dynamic_cast<const file_model*>(&other);
        return same && same->model_code == model_code && same->file == file;
    }
    std::unique_ptr<operation> create_operation() const override
    {
        // A shift of 1 along the third axis; no expectation depends on its size.
        return std::make_unique<fixed_shift_operation>(point3{0, 0, 1}, geodetic_datum_name,
                                                       geodetic_datum_index);
    }
    std::string file_name() const override { return file; }
    int32_t code() const override { return model_code; }

private:
    int32_t model_code;
    std::string file;
};

TEST(VerticalDatumTest, OffsetsInAUnitStatusAndFindingModelsByCodeOrFile)
{
    const unit_of_measure foot = unit_of_measure_foot();
    vertical_datum msl("MSL");
    msl.add_fixed_offset(10.0, foot, "WGS 84", wgs);
    // The value searched for is converted from feet before it is compared with the stored metres.
    EXPECT_EQ(msl.find_fixed_offset(10.0, foot, "WGS 84", wgs), msl.models()[0].get());
    msl.replace_fixed_offset(20.0, 10.0, foot, "WGS 84", wgs);
    ASSERT_EQ(msl.models().size(), 1u);
    EXPECT_DOUBLE_EQ(msl.fixed_offset(-1, foot), 20.0) << "the old offset is found in the unit too";
    msl.add_fixed_offset(1.0, "WGS 84", wgs);
    // Both offsets give way to a single one of 5 * 0.3048 = 1.524 m.
    msl.set_fixed_offset(5.0, foot, "WGS 84", wgs);
    ASSERT_EQ(msl.models().size(), 1u);
    EXPECT_DOUBLE_EQ(msl.fixed_offset(0), 1.524);

    msl.add_model(file_model(5773, "egm96_15.gtx", "WGS 84", wgs));
    msl.add_model(file_model(0, "harbour.PRO", "WGS 84", wgs));
    // The status given to the datum is passed on to each model, whether a fixed offset or a file
    // model.
    msl.set_status(7);
    EXPECT_EQ(msl.status, 7);
    for (const auto& model : msl.models())
        EXPECT_EQ(model->status, 7);

    // The fixed offset sits at position 0 and the file models at 1 and 2. Code 5773 matches
    // whatever the file is called, and code 0 stops at the first model even with a file name
    // given. A negative code falls back to the file name, so -5 finds "harbour.PRO". The datum
    // name and index must both fit.
    const struct
    {
        int32_t code;
        const char* file;
        const char* datum;
        int32_t index;
        int found;
    } rows[] = {
        {0, "", "WGS 84", wgs, 0},
        {5773, "other.gtx", "WGS 84", wgs, 1},
        {5773, "egm96_15.gtx", "ED50", wgs, -1},
        {5773, "egm96_15.gtx", "WGS 84", 2, -1},
        {0, "harbour.PRO", "WGS 84", wgs, 0},
        {-5, "harbour.PRO", "WGS 84", wgs, 2},
        {1, "harbour.pro", "WGS 84", wgs, -1},
    };
    for (const auto& row : rows)
    {
        // A found value of -1 means that no model may match.
        const vertical_model* expected = row.found < 0 ? nullptr : msl.models()[row.found].get();
        EXPECT_EQ(msl.find_model(row.code, row.file, row.datum, row.index), expected)
            << row.code << " " << row.file << " " << row.datum << " " << row.index;
    }
}

// Converts into another datum by raising the height 2 m, as a datum change of the owner would.
class shifting_owner : public fixtures::table_owner
{
public:
    void convert_position(position_item& item, int32_t datum_index, coordinate_type_t wanted_type) override
    {
        item.index = datum_index;
        item.set_type(wanted_type);
        item.coordinate[2] += 2.0;
        // Counting the calls shows whether models on the operation's own datum are left
        // unconverted.
        ++conversions;
    }
    int conversions = 0;
};

TEST(VerticalDatumTest, ModelsOnAnotherDatumGoThroughTheOwner)
{
    constexpr int32_t ed50 = 7;
    vertical_datum msl("MSL");
    msl.add_fixed_offset(40.0, "WGS 84", wgs);
    msl.add_fixed_offset(-0.5, "ED50", ed50);
    auto op = msl.create_operation();
    op->set_index(wgs);

    // Without an owner the ED50 model cannot be reached. The result is the full input height, not
    // the 60 that the first model alone would give.
    const position_item& alone = op->forward(ellipsoidal(100.0));
    // Masking first lets other validity bits be set without upsetting the check.
    EXPECT_EQ(alone.validity & validity::vertical_model_failed, validity::vertical_model_failed);
    EXPECT_EQ(alone.coordinate[2], 100.0) << "a failed model leaves the input height";

    shifting_owner owner;
    op->set_owner(&owner);
    const position_item& converted = op->forward(ellipsoidal(200.0));
    EXPECT_TRUE(converted.is_defined());
    // 200 - 40 = 160, the conversion raises it to 162, and losing -0.5 makes 162.5. A conversion
    // back afterwards would bring the count below to 2.
    EXPECT_DOUBLE_EQ(converted.coordinate[2], 200.0 - 40.0 + 2.0 + 0.5);
    EXPECT_EQ(owner.conversions, 1) << "only the model on the other datum is converted";
}

TEST(VerticalDatumTest, OperationNodesLookUpsAndEndpoints)
{
    vertical_datum msl("MSL");
    msl.add_fixed_offset(40.0, "WGS 84", wgs);
    msl.add_fixed_offset(-0.5, "WGS 84", wgs);
    auto op = msl.create_operation();
    // The argument is the first free node and the result the next free one: 4 and 9 are the ends,
    // and 5 to 8 belong to the two models, two each.
    EXPECT_EQ(op->number_nodes(4), 10);
    EXPECT_EQ(op->first_node, 4);
    EXPECT_EQ(op->second_node, 9) << "the models' nodes lie between the two";
    auto none = vertical_datum("empty").create_operation();
    // With no models the ends are neighbours, 4 and 5, so 6 is the next free node.
    EXPECT_EQ(none->number_nodes(4), 6);
    EXPECT_EQ(none->second_node, 5);

    op->set_index(wgs);
    op->set_name("WGS 84");
    EXPECT_EQ(op->find(operation_kind::vertical_datum, 0x0112, wgs), op.get()) << "the type is not looked at";
    EXPECT_EQ(op->find(operation_kind::vertical_datum, 0x1014, 2), nullptr);
    // The models are fixed shifts, but the search does not return them from inside the vertical
    // datum operation.
    EXPECT_EQ(op->find(operation_kind::fixed_shift, 0x1014, wgs), nullptr);
    EXPECT_EQ(op->find_by_name(operation_kind::vertical_datum, 0x0112, "WGS 84"), op.get());
    EXPECT_EQ(op->find_by_name(operation_kind::vertical_datum, 0x0112, "ED50"), nullptr);
    EXPECT_EQ(op->find_by_kind_index(operation_kind::vertical_datum, wgs), op.get());

    // This position and the next share name, index and coordinates, so only the type can decide
    // which end they match.
    const position_item vertical("WGS 84", wgs, coordinate_type::projected_vertical_height, {0, 0, 1});
    const position_item geographic("WGS 84", wgs, 0x1012, {0, 0, 1});
    EXPECT_FALSE(op->matches_source(vertical));
    EXPECT_TRUE(op->matches_source(geographic)) << "any type without the vertical-height bit";
    EXPECT_TRUE(op->matches_target(vertical));
    EXPECT_FALSE(op->matches_target(geographic));
    EXPECT_FALSE(op->matches_source(position_item("ED50", 7, 0x1014, {0, 0, 1})));
}
} // namespace
