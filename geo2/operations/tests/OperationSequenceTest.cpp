// Operation sequences: linking a conversion chain (and the gap it fills), the passes through it, the
// datum transformation walk and the two tables.
#include "OffsetOperation.h"
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/sequences/conversion_tables.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using fixtures::offset_operation;

// Both endpoints are named d, so names cannot keep two steps apart and joining them comes down to
// types and index. The shared pointer lets a test read the counter of a step that a chain also
// holds.
std::shared_ptr<offset_operation> step(coordinate_type_t from, coordinate_type_t to, int32_t kind,
                                       int32_t index, point3 offset = {1, 2, 3})
{
    auto op = std::make_shared<offset_operation>(from, to, "d", "d", offset, kind);
    op->set_index(index);
    return op;
}

TEST(DatumConversion, KindStepsAndPasses)
{
    EXPECT_EQ(datum_conversion::kind_step(0x112, 0x1014), 2);
    EXPECT_EQ(datum_conversion::kind_step(0x1014, 0x1024), 0x10);
    // Without an operation the answer is false rather than a failure.
    EXPECT_FALSE(datum_conversion::applies_forward(0x112, 0x1014, nullptr));

    datum_conversion chain(5);
    auto projection = step(0x112, 0x1014, operation_kind::map_projection, 5, {100, 200, 0});
    auto engineering = step(0x1014, 0x1018, operation_kind::engineering_datum, 5, {10, 20, 0});
    chain.add(projection);
    chain.add(engineering);
    EXPECT_TRUE(chain.prepare());
    EXPECT_EQ(engineering->first_node, 2);

    // The projection alone gives 1+100 and 2+200, and the pass ends there because 0x1014 is
    // reached. The engineering step must not run, as its counter shows.
    const position_item projected = chain.convert_point({1, 2, 3}, 5, 0x112, 0x1014);
    EXPECT_EQ(projected.type, 0x1014);
    EXPECT_EQ(projected.coordinate, (point3{101, 202, 3}));
    EXPECT_EQ(engineering->computed, 0);

    // Runs the chain backwards: 111-10-100 is 1 and 222-20-200 is 2. Undoing the steps needs the
    // opposite order to the types on the way.
    const position_item geographic = chain.convert_point({111, 222, 3}, 5, 0x1018, 0x112);
    EXPECT_EQ(geographic.type, 0x112);
    EXPECT_EQ(geographic.coordinate, (point3{1, 2, 3})) << "engineering, then projection, reversed";

    // No step of this chain has an endpoint of type 0x1011. The item then stays as it was, type
    // included, and nothing is thrown, so a caller has to check the type afterwards.
    position_item geocentric({}, 5, 0x1011, {7, 8, 9});
    chain.convert(geocentric, 0x1014);
    EXPECT_EQ(geocentric.coordinate, (point3{7, 8, 9}));
    EXPECT_EQ(geocentric.type, 0x1011);
}

// Two neighbours that share no endpoint: the geodetic datum step of the chain joins them, or link fails.
TEST(DatumConversion, LinkInsertsTheMissingStep)
{
    // The shift has 0x1011 at both ends and the projection has 0x112 and 0x1014, so no type is
    // common to them.
    auto shift = step(0x1011, 0x1011, operation_kind::transformation_matrix, 2);
    auto projection = step(0x112, 0x1014, operation_kind::map_projection, 2);
    datum_conversion without(2);
    without.add(shift);
    without.add(projection);
    EXPECT_THROW(without.link(), invalid_sequence);
    EXPECT_FALSE(without.insert_missing(shift.get(), projection.get()));

    // Has one end at 0x112 and the other at 0x1011, which is just what closes the gap between the
    // shift and the projection.
    auto datum = step(0x112, 0x1011, operation_kind::geodetic_datum, 2);
    datum_conversion with(2);
    with.add(shift);
    with.add(projection);
    with.add(datum);
    with.link();
    // Three steps were added and four are listed: the datum step is put in between a second time
    // instead of being moved there from the end.
    ASSERT_EQ(with.list().size(), 4u);
    EXPECT_EQ(with.at(1), datum.get());
    EXPECT_EQ(with.at(2), projection.get());
    EXPECT_EQ(with.at(9), nullptr);
    EXPECT_EQ(with.at(-1), nullptr);
}

TEST(DatumTransformation, StopsAtTheTargetDatum)
{
    auto to_geocentric = step(0x112, 0x1011, operation_kind::geodetic_datum, 1, {1000, 0, 0});
    auto helmert = std::make_shared<offset_operation>(0x1011, 0x1011, "a", "b", point3{5, 5, 5},
                                                      operation_kind::transformation_matrix);
    helmert->set_indices(1, 2, false);
    // Declared from 0x112 to 0x1011 like the first step, so the walk has to run it in reverse to
    // come back to geographic coordinates.
    auto from_geocentric = step(0x112, 0x1011, operation_kind::geodetic_datum, 2, {1000, 0, 0});
    datum_transformation transformation(1, 2);
    transformation.add(to_geocentric);
    transformation.add(helmert);
    transformation.add(from_geocentric);

    // Step by step the first ordinate goes 1, 1001, 1006 and, with the last step reversed, 6. The
    // other two gain only the 5 of the middle step, which is also the one that changes the index
    // from 1 to 2.
    const position_item geographic = transformation.convert_point({1, 2, 3}, 0x112, 2, 0x112);
    EXPECT_EQ(geographic.index, 2);
    EXPECT_EQ(geographic.type, 0x112);
    EXPECT_EQ(geographic.coordinate, (point3{6, 7, 8}));

    // Without clearing, the last step could answer from its stored positions and its counter would
    // stay the same even if the walk reached it.
    transformation.clear_positions();
    const int computed_before = from_geocentric->computed;
    const position_item geocentric = transformation.convert_point({1, 2, 3}, 0x112, 2, 0x1011);
    EXPECT_EQ(geocentric.type, 0x1011);
    EXPECT_EQ(geocentric.coordinate, (point3{1006, 7, 8}));
    EXPECT_EQ(from_geocentric->computed, computed_before) << "the walk stops at the geocentric target";

    transformation_table table;
    table.add_datum_transformation(transformation);
    table.add_datum_transformation(datum_transformation(-1, 2));
    EXPECT_EQ(table.find_datum_transformation(-1, 3), nullptr);
    ASSERT_NE(table.find_datum_transformation(1, 2), nullptr);
    // The entry found holds all three steps, and a pair of indices that was not added gives null.
    EXPECT_EQ(table.find_datum_transformation(1, 2)->list().size(), 3u);
    EXPECT_EQ(table.find_datum_transformation(1, 4), nullptr);
}

TEST(ConversionTable, EntriesPerDatum)
{
    conversion_table table;
    auto projection = step(0x112, 0x1014, operation_kind::map_projection, 3, {100, 200, 0});
    table.add_operation(3, projection);
    table.add_operation(-1, projection);
    // A null operation creates no entry, so looking up index 4 still gives null.
    table.add_operation(4, nullptr);
    EXPECT_EQ(table.entry(4), nullptr);
    EXPECT_EQ(table.find_by_kind_index(operation_kind::map_projection, 3), projection.get());
    EXPECT_EQ(table.find_position(0x1014, 3), projection.get());
    EXPECT_EQ(table.find(operation_kind::map_projection, 0x1014, 7), nullptr);
    EXPECT_TRUE(table.prepare_all());

    // The table picks the chain by the item's index, 3, and the projection gives 1+100 and 1+200.
    position_item item({}, 3, 0x112, {1, 1, 1});
    table.convert(item, 0x1014);
    EXPECT_EQ(item.coordinate, (point3{101, 201, 1}));
    // The conversion above defined both endpoints. They have to be empty again for the next check
    // to show that setting a position of type 0x1014 defines the target only and computes no
    // source.
    table.clear_positions_all();
    EXPECT_FALSE(projection->has_any_defined_position());
    table.set_position({0, 0, 0}, 3, 0x1014);
    EXPECT_TRUE(projection->target.is_defined());
    EXPECT_FALSE(projection->source.is_defined());
}
} // namespace
