// Position items: the tolerance rule, the near and endpoint tests, unit changes and the text.
#include "geo2/operations/positions/position_item.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

// An angular tolerance needs both the angle bit 0x2 and a unit bit, 0x100 for radians or 0x200 for
// degrees. 0x1100 lacks the first and 0x0002 the second, so both get the linear 0.0001.
TEST(PositionItem, ToleranceFollowsTheUnitBits)
{
    const struct
    {
        coordinate_type_t type;
        double tolerance;
    } rows[] = {{0x1011, 0.0001}, {0x112, radian_tolerance}, {0x212, degree_tolerance},
                {0x1100, 0.0001}, {0x0002, 0.0001},          {0x0014, 0.0001}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(position_item("d", row.type).tolerance, row.tolerance) << std::hex << row.type;
        position_item item;
        // Changing the type later must set the tolerance anew, or it would stay in the unit of the
        // old type.
        item.set_type(row.type);
        EXPECT_EQ(item.tolerance, row.tolerance) << std::hex << row.type;
    }
    EXPECT_EQ(position_item().tolerance, 0.0);
}

TEST(PositionItem, ConstructionAndReinitialisation)
{
    position_item item("ED50", 4, 0x1011, {1, 2, 3}, {4, 5, 6});
    EXPECT_TRUE(item.is_defined());
    EXPECT_EQ(item.validity, 0xF);
    // Assigning a name and type starts the item afresh: the coordinate goes to zero, the defined
    // mark is lost and the tolerance follows the new type.
    item.assign("WGS 84", 0x112);
    EXPECT_EQ(item.index, 4) << "the forms without an index keep it";
    EXPECT_FALSE(item.is_defined());
    EXPECT_EQ(item.coordinate, (point3{0, 0, 0}));
    EXPECT_EQ(item.tolerance, radian_tolerance);

    position_item moved("source", 0x112);
    position_item taker;
    taker = std::move(moved);
    EXPECT_EQ(taker.name, "source");
    // The standard leaves a moved-from string unspecified; the item promises more, an empty name.
    EXPECT_TRUE(moved.name.empty());
    EXPECT_EQ(moved.type, 0x112) << "the other fields are copied";

    position_item kept("kept", 0x1011);
    // Takes over everything checked here except the name, which stays with the receiver through
    // set_value and reset alike.
    kept.set_value(position_item("other", 7, 0x112, {1, 2, 3}));
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(kept.index, 7);
    EXPECT_EQ(kept.type, 0x112);
    kept.reset();
    EXPECT_EQ(kept.index, -1);
    EXPECT_EQ(kept.type, 0);
    EXPECT_EQ(kept.name, "kept");
}

TEST(PositionItem, InvalidMarksTravelWithAStoredValue)
{
    position_item item("d", 0x1011);
    // An invalid mark outweighs the defined mark stored along with it.
    item.store({1, 2, 3}, validity::rejected | validity::defined);
    EXPECT_FALSE(item.is_defined());
    item.store({1, 2, 3}, validity::defined);
    EXPECT_TRUE(item.is_defined()) << "a new value carries only its own marks";
}

TEST(PositionItem, NearIsStrict)
{
    const position_item item("d", 0x1011, {10, 20, 30});
    EXPECT_TRUE(item.is_near({10.00009, 20, 30}));
    // Zeros make the difference exactly 0.0001. Around 20 the subtraction would round, and the
    // strict comparison could go either way.
    EXPECT_FALSE(position_item("d", 0x1011, {0, 0, 0}).is_near({0, 0.0001, 0}))
        << "a difference equal to the tolerance";
    // The difference is 0.00015. Factor 0.5 leaves the limit at 0.0001, so the point isn't near;
    // factor 2 raises it to 0.0002, and it is.
    EXPECT_FALSE(item.is_near_scaled({10.00015, 20, 30}, 0.5)) << "a factor below 1 keeps the tolerance";
    EXPECT_TRUE(item.is_near_scaled({10.00015, 20, 30}, 2.0));
}

TEST(PositionItem, EndpointTests)
{
    // Type 0xFFFF stands for any type. Names count only when an index is missing (-1).
    const struct
    {
        position_item a, b;
        bool matches;
        const char* label;
    } rows[] = {
        {{"", 3, 0x112}, {"x", -1, 0x112}, false, "one index missing: by name, the empty name included"},
        {{"x", 3, 0x112}, {"x", -1, 0x112}, true, "one index missing: the names agree"},
        {{"a", 3, 0x112}, {"b", 3, 0x1011}, false, "same index, other type"},
        {{"a", 3, 0x112}, {"b", 3, 0xFFFF}, true, "same index, any type"},
        {{"a", 3, 0x112}, {"a", 4, 0x112}, false, "both indexed: the index decides"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.a.matches(row.b), row.matches) << row.label;
    EXPECT_TRUE(position_item("a", 3, 0x112).same_reference(position_item("b", 3, 0x1011)));
    EXPECT_TRUE(position_item("a", 0x112).matches_name("a", 0xFFFF));
    EXPECT_FALSE(position_item("a", 0x112).matches_name("A", 0x112)) << "names compare exactly";
}

TEST(PositionItem, AngleUnitChange)
{
    // Only the first two ordinates are angles; the third, a height, must keep its value in both
    // the coordinate and the auxiliary point.
    position_item item("d", -1, 0x212, {90, 45, 100}, {180, -90, 7});
    EXPECT_TRUE(item.convert_angle_unit(0x112));
    EXPECT_EQ(item.type, 0x112);
    EXPECT_DOUBLE_EQ(item.coordinate[0], 1.5707963267948966);
    EXPECT_DOUBLE_EQ(item.auxiliary[1], -1.5707963267948966);
    EXPECT_EQ(item.coordinate[2], 100.0);
    EXPECT_EQ(item.auxiliary[2], 7.0);
    // The comparison leaves room for rounding, since the tolerance is changed to the new unit
    // along with the angles.
    EXPECT_NEAR(item.tolerance, radian_tolerance, 1e-25);
    EXPECT_TRUE(item.convert_angle_unit(0x212));
    EXPECT_DOUBLE_EQ(item.coordinate[0], 90.0);

    position_item metric("d", -1, 0x1011, {1, 2, 3});
    // An item that isn't in an angular unit is refused: the result is false and nothing in the
    // coordinate changes.
    EXPECT_FALSE(metric.convert_angle_unit(0x112));
    EXPECT_EQ(metric.coordinate, (point3{1, 2, 3}));
}

TEST(PositionItem, Text)
{
    EXPECT_EQ(position_item("d", 0x1011, {1, 2, 3}).text(),
              "(1.000000000000000,2.000000000000000,3.000000000000000)");
}
} // namespace
