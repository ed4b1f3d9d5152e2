// Bounded shifts: the limit tests with their wrap by one turn of the unit, the sub-shift tree and the
// limit helpers.
#include "geo2/operations/shifts/bounded_shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using namespace Vek::geo2;

// A minimal concrete shift. Its clone goes through the copy constructor, which is what lets the
// tree duplicate nodes together with their sub-shifts; covers and tag stay those of the base.
class constant_shift : public bounded_shift
{
public:
    constant_shift(std::string name_text, double x1, double x2, double y1, double y2,
                   coordinate_type_t type = coordinate_type::projected_metres)
        : bounded_shift(std::move(name_text))
    {
        shift_source_type = type;
        shift_target_type = type;
        set_bounds(x1, x2, 1, y1, y2, 1);
    }
    point3 apply(const point3& p) const override { return {p[0], p[1], p[2] + 1}; }
    std::unique_ptr<transform> clone() const override { return std::make_unique<constant_shift>(*this); }
    std::unique_ptr<transform> inverse() const override { return clone(); }
};

TEST(BoundedShift, SetBoundsOrdersTheLimits)
{
    constant_shift shift("s", 0, 1, 0, 1);
    // The order is x1, x2, increment, y1, y2, increment, so both pairs arrive reversed here: 10 to
    // 0 and 5 to -5.
    shift.set_bounds(10, 0, 1, 5, -5, 1);
    EXPECT_EQ(shift.lower_x, 0.0);
    EXPECT_EQ(shift.upper_x, 10.0);
    EXPECT_EQ(shift.lower_y, -5.0);
    EXPECT_EQ(shift.upper_y, 5.0);
    EXPECT_EQ(shift.tag(), make_tag("bdst"));
}

// The limit test wrapped every angular unit by 2 pi, so a degree grid across the antimeridian missed its
// own points; each unit now wraps by its own turn.
TEST(BoundedShift, ContainsWrapsByOneTurnOfTheUnit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The same x, about 6.783, appears under radians, metres and degrees with limits 0 and 1, so
    // only the unit's turn can change the outcome.
    const struct
    {
        coordinate_type_t type;
        double lower, upper, x;
        bool inside;
        const char* label;
    } rows[] = {
        {0x112, 0, 1, 2 * std::numbers::pi + 0.5, true, "radians: wrapped to 0.5"},
        {0x1014, 0, 1, 2 * std::numbers::pi + 0.5, false, "metres are not wrapped"},
        {0x212, 170, 190, -175, true, "degrees: -175 is 185"},
        {0x212, -10, 40, 355, true, "degrees: 355 is -5"},
        {0x212, 0, 1, 2 * std::numbers::pi + 0.5, false, "degrees do not wrap by 2 pi"},
        {0x412, 0, 10, 405, true, "grad: 405 is 5"},
        {0x112, 0, 1, nan, false, "not a number"},
    };
    for (const auto& row : rows)
    {
        // The point's y of 0 lies well within -1 and 1, which leaves the decision to x alone.
        const constant_shift shift("s", row.lower, row.upper, -1, 1, row.type);
        EXPECT_EQ(shift.contains({row.x, 0, 0}), row.inside) << row.label;
    }
    const constant_shift shift("s", 0, 1, 0, 1);
    EXPECT_TRUE(shift.contains({1, 0.5, 0}));
    EXPECT_FALSE(shift.contains_strictly({1, 0.5, 0}));
    EXPECT_FALSE(shift.covers({0.5, 0.5, 0}));
}

TEST(BoundedShift, SubShiftTree)
{
    constant_shift root("root", 0, 10, 0, 10);
    // The returned pointer refers to the clone held by the tree, not to the temporary argument, so
    // it stays usable after this statement.
    bounded_shift* child = root.add_sub_shift(constant_shift("child", 2, 8, 2, 8));
    ASSERT_NE(child, nullptr);
    bounded_shift* grandchild = child->add_sub_shift(constant_shift("grandchild", 4, 6, 4, 6));
    // The second grandchild has other limits, but the name is found below child and the first one
    // is returned unchanged.
    EXPECT_EQ(root.add_sub_shift(constant_shift("grandchild", 0, 1, 0, 1)), grandchild);
    EXPECT_EQ(root.sub_shifts().size(), 1u) << "a name already in the tree adds nothing";

    EXPECT_EQ(root.find_containing({5, 5, 0}), grandchild);
    // (3, 3) is strictly inside child's 2 to 8 but outside grandchild's 4 to 6, so the descent
    // stops at child.
    EXPECT_EQ(root.find_containing({3, 3, 0}), child);
    EXPECT_EQ(root.find_containing({11, 5, 0}), nullptr);
    root.add_sub_shift(constant_shift("edge", 9, 10, 0, 10));
    EXPECT_EQ(root.find_containing({10, 5, 0}), &root)
        << "on the shared upper limit only the parent contains";
    EXPECT_EQ(root.find("grandchild"), grandchild);
    EXPECT_EQ(root.find("none"), nullptr);

    // A sub-shift named like the copy itself is left out of the copy.
    constant_shift named("child", 0, 1, 0, 1);
    // The list holds child and edge. Skipping child drops the grandchild beneath it as well, which
    // leaves edge alone.
    named.merge_sub_shifts(root.sub_shifts());
    EXPECT_EQ(named.sub_shifts().size(), 1u);
    EXPECT_EQ(named.sub_shifts()[0]->name, "edge");

    // Cloning child runs its copy constructor, which clones the grandchild in turn: same name,
    // different address.
    constant_shift copy(root);
    EXPECT_EQ(copy.find("grandchild")->name, "grandchild");
    EXPECT_NE(copy.find("grandchild"), grandchild);
}

TEST(BoundedShift, LimitHelpers)
{
    EXPECT_EQ(bounded_shift::snap_to_limits(-0.004, 0, 1, 0.5, 0.01), 0.0);
    EXPECT_EQ(bounded_shift::snap_to_limits(-0.006, 0, 1, 0.5, 0.01), -0.006);
    EXPECT_EQ(bounded_shift::snap_to_limits(1.003, 0, 1, 0.5, 0.01), 1.0);
    // 355 is above -10 + 360 = 350, so one turn comes off; 0x1014 below is not geographic and
    // passes through.
    EXPECT_EQ(bounded_shift::wrap_into_limits_by_type(355, -10, 40, 0x212), -5.0);
    EXPECT_EQ(bounded_shift::wrap_into_limits_by_type(355, -10, 40, 0x1014), 355.0);
    // -3 is below 4 - 2 pi, about -2.283, so a turn is added and gives about 3.283, between 3 and
    // 4.
    EXPECT_NEAR(bounded_shift::wrap_into_limits({-3, 0, 0}, 3, 4)[0], 2 * std::numbers::pi - 3, 1e-15);
}
} // namespace
