// The operation base: the conversion protocol with its reuse path, reading positions, nodes, endpoint
// tests, and the operation builder's ownership rules.
#include "OffsetOperation.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/operations/errors/geo_errors.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using fixtures::offset_operation;

TEST(OperationBase, RepeatedInputTakesTheReusePath)
{
    offset_operation op(0x1011, 0x1011, "a", "b");
    const position_item input("a", 0x1011, {10, 0, 30});
    EXPECT_EQ(op.forward(input).coordinate, (point3{11, 2, 33}));
    EXPECT_TRUE(op.source.is_defined() && op.target.is_defined());

    // The shift of 0.00009 is below the tolerance of 0.0001, so the stored target comes back
    // unchanged: 11, not 11.00009.
    position_item near = input;
    near.coordinate[0] += 0.00009;
    EXPECT_EQ(op.forward(near).coordinate, (point3{11, 2, 33}));
    EXPECT_EQ(op.computed, 1);
    EXPECT_EQ(op.reused_results, 1u);

    // The second ordinate is used because it is 0, which makes the difference exactly 0.0001.
    // Added to 10, the sum would be rounded and could fall on either side of the limit.
    position_item off = input;
    off.coordinate[1] = 0.0001;
    op.forward(off);
    EXPECT_EQ(op.computed, 2) << "a difference of the tolerance recomputes";
    EXPECT_EQ(op.reused_results, 1u);

    // The stored target is now {11, 2.0001, 33}, and 2.00005 is within the tolerance of it. The
    // answer is the stored source with its 0.0001, not a fresh subtraction.
    EXPECT_EQ(op.reverse(position_item("b", 0x1011, {11, 2.00005, 33})).coordinate, off.coordinate);
    EXPECT_EQ(op.reused_results, 2u) << "the reverse of the stored target is the stored source";
    EXPECT_EQ(op.computed, 2);
}

TEST(OperationBase, ReadingAPosition)
{
    offset_operation op(0x1011, 0x1011, "a", "b");
    EXPECT_THROW(op.get_position(-1, 0x1011), undefined_result);
    try
    {
        op.get_position_by_name("a", 0x1011);
    }
    catch (const undefined_result& e)
    {
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
        EXPECT_EQ(e.point, (point3{0, 0, 0}));
    }
    // Only the target gets a position. Reading the source then runs the reverse once, 5-1, 5-2 and
    // 5-3, and stores the result, so the second read computes nothing.
    op.set_position_by_name({5, 5, 5}, "b", 0x1011);
    EXPECT_EQ(op.get_position_by_name("a", 0x1011), (point3{4, 3, 2}));
    EXPECT_EQ(op.computed, 1);
    EXPECT_EQ(op.get_position_by_name("a", 0x1011), (point3{4, 3, 2}));
    EXPECT_EQ(op.computed, 1) << "answered from the stored source";
    // The name matches neither endpoint, so defined positions do not help.
    EXPECT_THROW(op.get_position_by_name("c", 0x1011), undefined_result);
    op.clear_positions();
    EXPECT_FALSE(op.has_any_defined_position());
    EXPECT_THROW(op.defined_target(), undefined_result);
}

TEST(OperationBase, SetPositionOnBothEndpoints)
{
    // Both endpoints have the same name and type, so one item fits both and defines both. The type
    // 0xFFFF accepts the item's 0x1011 without taking it over.
    offset_operation op(0xFFFF, 0xFFFF, "a", "a");
    EXPECT_TRUE(op.set_position(position_item("a", 0x1011, {1, 2, 3})));
    EXPECT_TRUE(op.source.is_defined() && op.target.is_defined());
    EXPECT_EQ(op.source.type, 0xFFFF) << "the endpoint keeps its type";
    node_list nodes;
    EXPECT_EQ(op.defined_nodes(nodes), 2u);
}

TEST(OperationBase, NodesAndWalks)
{
    offset_operation op(0x1011, 0x1011, "a", "b");
    op.set_indices(1, 2, false);
    // Numbering starts at the given value and returns the next free number: the two endpoints take
    // 4 and 5, which leaves 6. Collecting for index 2 finds the target's node, 5.
    EXPECT_EQ(op.number_nodes(4), 6);
    node_list nodes;
    op.collect_nodes(2, 0x1011, nodes);
    EXPECT_EQ(nodes, (node_list{5}));

    // The item has index 1, the source's, so converting towards index 2 runs forward and adds {1,
    // 2, 3}.
    position_item item("", 1, 0x1011, {0, 0, 0});
    EXPECT_TRUE(op.convert_from_node(item, 5, 2, 0x1011)) << "n equal to the second node converts";
    EXPECT_EQ(item.coordinate, (point3{1, 2, 3}));
    EXPECT_FALSE(op.convert_from_node(item, 6, 2, 0x1011));
    EXPECT_EQ(item.coordinate, (point3{1, 2, 3})) << "n above both nodes leaves the item";
    // Node 3 lies below both nodes of the operation, so there is nothing to convert to.
    EXPECT_FALSE(op.convert_to_node(item, 3, 1, 0x1011));
    EXPECT_EQ(op.find_node(5), &op);
    EXPECT_EQ(op.find_node(6), nullptr);
}

TEST(OperationBase, EndpointTests)
{
    // Neighbours connect through an endpoint they share. The first two meet at 0x1011 under the
    // name d, while the third has neither a type nor a name in common with the first.
    offset_operation a(0x112, 0x1011, "d", "d");
    offset_operation b(0x1011, 0x1014, "d", "d");
    offset_operation c(0x1014, 0x1018, "e", "e");
    EXPECT_FALSE(a.connects(nullptr));
    EXPECT_TRUE(a.connects(&b));
    EXPECT_FALSE(a.connects(&c));
    EXPECT_EQ(a.find(operation_kind::fixed_shift, 0x1011, -1), &a);
    EXPECT_EQ(a.find(operation_kind::geodetic_datum, 0x1011, -1), nullptr);
    EXPECT_EQ(a.find_by_name(operation_kind::fixed_shift, 0x112, "d"), &a);

    // The two items have the same type but different names. The full test refuses them, and the
    // flags test accepts them because it leaves the names out.
    position_item item("x", 0x1014);
    const position_item wanted("y", 0x1014);
    EXPECT_FALSE(a.compatible(item, wanted));
    EXPECT_TRUE(a.compatible_flags(item, wanted));
    position_item geographic("x", 0x112);
    EXPECT_FALSE(a.derive_by_reverse(geographic, position_item("y", 0x112))) << "no owner";

    EXPECT_EQ(operation::kind_name(15), "??");
    EXPECT_EQ(operation::kind_name(8), "operation_map_projection");
    // With the last argument true the names are swapped, so the source gets the second one.
    a.set_names("s", "t", true);
    EXPECT_EQ(a.source.name, "t");
    EXPECT_EQ(a.name(), "t");
    // The source index is -1, so index() answers with the target's.
    a.set_indices(-1, 9, false);
    EXPECT_EQ(a.index(), 9);
}

class offset_builder : public operation_builder
{
public:
    std::unique_ptr<operation> create_operation() const override
    {
        // Makes a new object on each call, so the tests below can tell a rebuilt operation from a
        // kept one by its address.
        return std::make_unique<offset_operation>(0x1011, 0x1011, "a", "b", point3{7, 7, 7});
    }
    int32_t operation_type() const override { return operation_kind::fixed_shift; }
};

TEST(OperationBuilder, OwnershipRules)
{
    offset_builder builder;
    // Refreshing renews an operation that is already owned and does not create a first one; that
    // takes rebuild_operation.
    EXPECT_EQ(builder.refresh_operation(), nullptr);
    EXPECT_EQ(builder.owned_operation(), nullptr);
    const auto built = builder.rebuild_operation();
    ASSERT_NE(built, nullptr);

    // Copy construction leaves the new builder without an operation, but assignment gives it a
    // clone of its own. Two builders thus never share one here.
    offset_builder copy(builder);
    EXPECT_EQ(copy.owned_operation(), nullptr);
    copy = builder;
    ASSERT_NE(copy.owned_operation(), nullptr);
    EXPECT_NE(copy.owned_operation(), built) << "assignment clones";

    offset_builder moved(std::move(copy));
    // The move has to empty its source, so that the operation has a single owner.
    EXPECT_EQ(copy.owned_operation(), nullptr);
    EXPECT_NE(moved.owned_operation(), nullptr);

    const auto old = builder.owned_operation();
    EXPECT_NE(builder.refresh_operation(), old);
    builder.release_operation();
    EXPECT_EQ(builder.owned_operation(), nullptr);
}
} // namespace
