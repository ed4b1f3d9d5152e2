// Error policies and exceptions: what each mode gives, and that a rejected input is never a result.
#include "OffsetOperation.h"
#include "TableOwner.h"
#include "geo2/operations/errors/error_policy.h"
#include "geo2/operations/errors/geo_errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Vek::geo2;
using fixtures::offset_operation;

// Runs one point through the modes. In the not-a-number mode, true costs only the third component
// and false costs all three.
TEST(ErrorPolicy, Modes)
{
    const point3 p{1, 2, 3};
    error_policy policy(policy_mode::not_a_number);
    point3 r = policy.apply(p, true);
    EXPECT_EQ(r[0], 1.0);
    EXPECT_EQ(r[1], 2.0);
    // NaN compares unequal even to itself, hence isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(r[2]));
    r = policy.apply(p, false);
    EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[1]) && std::isnan(r[2]));

    // 7 is expected to behave like 0 and 1, handing the point back as it came.
    for (int32_t mode : {0, 1, 7})
    {
        policy.set_mode(mode);
        EXPECT_EQ(policy.apply(p, false), p) << mode;
    }

    // The message is given before the mode changes because that order is what is tested: the text
    // must not reach the exception.
    policy.set_message("kept");
    policy.set_mode(policy_mode::raise);
    try
    {
        policy.apply(p, false);
        FAIL() << "mode 3 throws";
    }
    catch (const geo_error& e)
    {
        EXPECT_STREQ(e.what(), "Unknown error") << "set_mode empties the message";
    }
}

TEST(ErrorPolicy, ExceptionsKeepTheirPoint)
{
    const undefined_result e(result_not_defined_message, {1, 2, 3});
    // Throwing and catching may copy an exception, so a copy has to carry both the point and the
    // text.
    const undefined_result copy = e;
    EXPECT_EQ(copy.point, (point3{1, 2, 3}));
    EXPECT_STREQ(copy.what(), "geo2::error: result not defined");
    const offset_operation op(0x112, 0x1011, "d", "d");
    const invalid_transformation t(op, {4, 5, 6});
    EXPECT_EQ(t.point, (point3{4, 5, 6}));
    EXPECT_TRUE(t.text.empty());
    // The second operation is null, so building this exception must not depend on having both.
    EXPECT_STREQ(invalid_sequence(&op, nullptr).what(), "geo2::error: Cannot link two unrelated operations");
}

// A foreign input used to come back as the target value marked defined, so a chain went on as if it had
// been converted. Every mode now leaves the endpoint undefined; mode 3 throws with the endpoints named.
TEST(ErrorPolicy, ARejectedInputIsNeverADefinedResult)
{
    // The type matches the operation's source type, so the datum name alone makes this input
    // foreign.
    const position_item foreign("other datum", 0x112, {0.1, 0.2, 3});
    for (int32_t mode : {policy_mode::pass_through, policy_mode::not_a_number})
    {
        offset_operation op(0x112, 0x1011, "d", "d");
        op.input_policy.set_mode(mode);
        const position_item& result = op.forward(foreign);
        // Comparing addresses shows that forward returns the operation's own endpoint; the
        // reference is valid only as long as op lives.
        EXPECT_EQ(&result, &op.target) << mode;
        EXPECT_FALSE(result.is_defined()) << mode;
        EXPECT_GE(result.validity, 256) << mode;
        // A count of 0 shows that the input is turned away before the offset is computed.
        EXPECT_EQ(op.computed, 0) << mode;
        EXPECT_FALSE(op.has_any_defined_position()) << mode;
        // Asking for the position throws even in pass-through mode, where the endpoint does hold
        // the foreign coordinate.
        EXPECT_THROW(op.get_position(-1, 0x1011), undefined_result) << mode;
        if (mode == policy_mode::pass_through)
            EXPECT_EQ(result.coordinate, foreign.coordinate);
        else
            EXPECT_TRUE(std::isnan(result.coordinate[0]));
        EXPECT_FALSE(op.reverse(position_item("other datum", 0x1011, {1, 2, 3})).is_defined()) << mode;
    }

    offset_operation op(0x112, 0x1011, "d", "d");
    op.input_policy.set_mode(policy_mode::raise);
    try
    {
        op.forward(foreign);
        FAIL() << "mode 3 throws";
    }
    catch (const geo_error& e)
    {
        // The whole text is compared, so the fifteen decimals and the order of input and expected
        // are fixed by this test.
        EXPECT_STREQ(e.what(), "Invalid Input in operation: operation_fixed_shift, input: "
                               "(0.100000000000000,0.200000000000000,3.000000000000000), expected: "
                               "(0.000000000000000,0.000000000000000,0.000000000000000)");
    }
}

// A rejected value passed on down a chain stays rejected in what the next step computes from it.
TEST(ErrorPolicy, RejectionTravelsDownAChain)
{
    offset_operation first(0x112, 0x1011, "d", "d");
    offset_operation second(0x1011, 0x1014, "d", "d");
    position_item item("elsewhere", 0x112, {1, 2, 3});
    // Carries the rejected result over. The name and type are then set to what second expects;
    // otherwise second would reject the item as foreign and the test would not show the earlier
    // rejection travelling through a step that really computes.
    item.set_value(first.forward(item));
    item.name = "d";
    item.type = 0x1011;
    const position_item& result = second.forward(item);
    EXPECT_EQ(second.computed, 1);
    EXPECT_FALSE(result.is_defined());
}

TEST(ErrorPolicy, AnOwnerPolicyOverridesUnlessNotSet)
{
    // Declared before op and so destroyed after it, which matters because op is given its address.
    fixtures::table_owner owner;
    offset_operation op(0x112, 0x1011, "d", "d");
    op.set_owner(&owner);
    op.calculation_policy.set_mode(policy_mode::not_a_number);
    EXPECT_TRUE(std::isnan(op.apply_error_policy({1, 2, 3}, false)[0])) << "owner not set: own policy";
    owner.set_calculation_policy(policy_mode::pass_through);
    EXPECT_EQ(op.apply_error_policy({1, 2, 3}, false)[0], 1.0);
    // Input and calculation policies are separate: the owner still passes calculation failures
    // through while a rejected input now throws.
    owner.set_input_policy(policy_mode::raise);
    EXPECT_THROW(op.apply_input_policy({1, 2, 3}, false), geo_error);
}
} // namespace
