// Areas of use: argument order, containment, scaling, validation and the same-extent test.
#include "geo2/items/bases/area_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using namespace Vek::geo2;
using Vek::unit::degrees;
using Vek::unit::radians;

// Supplies the default area that the base class leaves open, so that a rejected area has the world
// to fall back on.
class test_area_item : public area_item
{
public:
    void set_default_area() override { apply_world_area(); }
};

TEST(AreaOfUse, ArgumentOrderAndContainment)
{
    // The arguments run west, east, south, north, so the two longitudes come before the two
    // latitudes.
    const area_of_use_degrees area(degrees(-10), degrees(20), degrees(40), degrees(60));
    EXPECT_EQ(area.west.value(), -10);
    EXPECT_EQ(area.south.value(), 40);
    EXPECT_EQ(area.east.value(), 20);
    EXPECT_EQ(area.north.value(), 60);
    EXPECT_EQ(area.authority.code, -1);
    // The limits belong to the area: its north-east and south-west corners are inside, while a
    // millionth of a degree further east is not.
    EXPECT_TRUE(area.contains(degrees(20), degrees(60)));
    EXPECT_TRUE(area.contains(degrees(-10), degrees(40)));
    EXPECT_FALSE(area.contains(degrees(20.000001), degrees(50)));
}

TEST(AreaOfUse, ScaledGivesPlainNumbersWithoutAuthority)
{
    area_of_use_degrees area("Box", degrees(-10), degrees(20), degrees(40), degrees(60));
    area.alias = "b";
    area.authority = authority("EPSG", 1234);
    // The four limits are multiplied and the name is kept, but alias and authority are dropped.
    const area_of_use_numbers numbers = area.scaled(2.0);
    EXPECT_EQ(numbers.name, "Box");
    EXPECT_TRUE(numbers.alias.empty());
    EXPECT_EQ(numbers.authority.code, -1);
    EXPECT_EQ(numbers.west, -20.0);
    EXPECT_EQ(numbers.south, 80.0);
    EXPECT_EQ(numbers.east, 40.0);
    EXPECT_EQ(numbers.north, 120.0);
}

TEST(AreaOfUse, Validation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row
    {
        const char* label;
        double west, east, south, north;
        bool kept;
    };
    // The limits are radians. West may equal east, but a west above east is not read as crossing
    // the antimeridian: such an area is replaced, like one with a NaN limit.
    const row rows[] = {
        {"ordinary box", 0.1, 0.2, -0.3, 0.4, true},
        {"a single point", 0.1, 0.1, 0.2, 0.2, true},
        {"across the antimeridian", 3.0, -3.0, 0.1, 0.2, false},
        {"south above north", 0.1, 0.2, 0.4, 0.3, false},
        {"a limit not a number", nan, 0.2, 0.1, 0.3, false},
    };
    for (const auto& r : rows)
    {
        test_area_item item;
        item.area =
            area_of_use_radians("box", radians(r.west), radians(r.east), radians(r.south), radians(r.north));
        item.validate_area();
        // The name tells the outcome, as a rejected area gives way as a whole to the world area,
        // with its own authority and limits.
        EXPECT_EQ(item.area.name, r.kept ? "box" : "World") << r.label;
        if (!r.kept)
        {
            EXPECT_EQ(item.area.authority.name, "EPSG") << r.label;
            EXPECT_EQ(item.area.authority.code, 1262) << r.label;
            EXPECT_EQ(item.area.east.value(), std::numbers::pi) << r.label;
        }
    }
}

TEST(AreaOfUse, SameExtent)
{
    test_area_item a;
    test_area_item b;
    // Names do not count for the extent. A limit may differ by 0.00001 radians but not by 0.00002.
    b.area.name = "other";
    b.area.west = radians(b.area.west.value() + 1e-5);
    b.area.north = radians(b.area.north.value() - 1e-5);
    EXPECT_TRUE(a.same_extent(b));
    b.area.south = radians(b.area.south.value() + 2e-5);
    EXPECT_FALSE(a.same_extent(b));
}

TEST(AreaOfUse, DegreesAndRadiansConvert)
{
    const radians r{degrees(180.0)};
    // Exact equality is intended: 180 degrees must give the very double used for pi, or
    // comparisons with the world's limits would fail.
    EXPECT_EQ(r.value(), std::numbers::pi);
    const degrees d{radians(std::numbers::pi / 2)};
    EXPECT_EQ(d.value(), 90.0);
}
} // namespace
