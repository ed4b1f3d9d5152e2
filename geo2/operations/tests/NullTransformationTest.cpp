// The null transformation with its identity and operation, and the small value operations the WKT
// reader relies on: method authorities, method units, authorities and unit assignment.
#include "geo2/operations/datums/vertical_datum.h"
#include "geo2/operations/transformations/null_transformation.h"

#include <gtest/gtest.h>

using namespace Vek::geo2;

namespace
{
TEST(NullTransformationTest, TransformIsAnIdentityBothWays)
{
    const null_transformation none(0x1011);
    EXPECT_TRUE(none.is_identity());
    EXPECT_EQ(none.operation_type(), 0);
    // The transform is checked by value, by tag and by type, and its inverse is again an identity.
    // A clone of the definition must yield the same kind of transform.
    auto step = none.create_transform();
    EXPECT_EQ(step->apply({1, 2, 3}), (point3{1, 2, 3}));
    EXPECT_EQ(step->tag(), make_tag("iden"));
    EXPECT_EQ(step->method_code(), 0);
    EXPECT_EQ(step->source_type(), 0);
    auto back = step->inverse();
    EXPECT_EQ(back->type_info(), typeid(identity));
    EXPECT_EQ(none.clone()->create_transform()->type_info(), typeid(identity));
}

TEST(NullTransformationTest, OperationLeavesBothEndpointsDefinedWithTheInput)
{
    const null_transformation none(0x1011);
    auto op = none.create_operation();
    EXPECT_EQ(op->kind, 0);
    EXPECT_TRUE(op->source.name.empty());
    // One operation serves both passes, so the reverse pass starts with endpoints already defined
    // by the forward one.
    for (bool reverse : {false, true})
    {
        const position_item input("any", 7, 0x1011, {1, 2, 3});
        const position_item& out = reverse ? op->reverse(input) : op->forward(input);
        // Compares addresses, not values: the returned reference is the operation's own endpoint,
        // target for forward and source for reverse. A caller that keeps it will see later
        // conversions change it.
        EXPECT_EQ(&out, reverse ? &op->source : &op->target);
        for (const position_item* end : {&op->source, &op->target})
        {
            EXPECT_TRUE(end->is_defined()) << reverse;
            EXPECT_EQ(end->coordinate, (point3{1, 2, 3})) << reverse;
        }
    }
}

TEST(NullTransformationTest, MethodAuthorityFallsBackToEpsgCodeZero)
{
    null_transformation none;
    EXPECT_TRUE(none.is_automatic());
    EXPECT_FALSE(none.has_status());
    EXPECT_EQ(none.method_name(), "");
    // With nothing set, the authority is EPSG with code 0. A negative code counts as not set, so
    // assigning -1 after 9603 brings back 0 rather than keeping 9603.
    EXPECT_EQ(none.method_authority(), authority("EPSG", 0));
    none.set_method_authority(authority("EPSG", 9603));
    EXPECT_EQ(none.method_authority(), authority("EPSG", 9603));
    none.set_method_authority(authority("EPSG", -1));
    EXPECT_EQ(none.method_authority(), authority("EPSG", 0));
    // The authority name is compared with regard to case.
    EXPECT_NE(authority("EPSG", 4326), authority("epsg", 4326));
}

TEST(NullTransformationTest, UnitsRenamedWithoutAFactorKeepTheirFactor)
{
    null_transformation none;
    none.set_length_unit("half metre", 0.5);
    // A factor of zero means that only the name is given. The 0.5 set before has to survive, since
    // a zero factor would turn every length into zero.
    none.set_length_unit("renamed", 0.0);
    EXPECT_EQ(none.length_unit.name, "renamed");
    EXPECT_EQ(none.length_unit.factor, 0.5);
    EXPECT_EQ(none.length_unit.kind, unit_kind::length);

    unit_of_measure angle = unit_of_measure_degree();
    // The source of the assignment has no known kind, and taking that over would make the degree
    // unit lose its meaning as an angle.
    const unit_of_measure unknown_kind(2.0, unit_kind::unknown);
    angle = unknown_kind;
    EXPECT_EQ(angle.kind, unit_kind::angle) << "a unit of unknown kind keeps the known one";
    EXPECT_EQ(unit_of_measure_part_per_million().authority, authority("EPSG", 9202));
    EXPECT_EQ(datum_ellipsoid_wgs_84().authority, authority("EPSG", 7030));

    // The datum holds two names: set_name changes the one in its identity, while the one inherited
    // from construction is separate.
    vertical_datum datum("MSL");
    datum.set_name("LAT");
    EXPECT_EQ(datum.identity.name, "LAT");
    EXPECT_EQ(datum.name, "MSL") << "the item's own name stays";
}
} // namespace
