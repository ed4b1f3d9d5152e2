// Grid file unit codes both ways and the length-unit fallback.
#include "geo2/items/units/grid_units.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

TEST(GridUnits, CodesToUnitsAndBack)
{
    // Indexed by unit code, so the order of the names and the loop limit of 5 must match the
    // codes.
    const char* names[] = {"radian", "degree", "arcsecond", "meter", "survey unit"};
    for (int32_t code = 0; code < 5; ++code)
    {
        EXPECT_EQ(unit_of_measure_from_grid_units(code).name, names[code]) << code;
        // The survey unit has the metre's factor and kind, so the metre is found first.
        EXPECT_EQ(grid_units_from_unit_of_measure(unit_of_measure_from_grid_units(code)),
                  code == 4 ? 3 : code)
            << code;
    }
    // 255 is also what the reverse look-up returns when nothing matches. Turning it back into a
    // unit gives a blank one of kind 0 with factor 1, so multiplying by that factor changes
    // nothing.
    for (int32_t code : {5, 255, -1})
    {
        const unit_of_measure u = unit_of_measure_from_grid_units(code);
        EXPECT_TRUE(u.name.empty()) << code;
        EXPECT_EQ(u.kind, 0) << code;
        EXPECT_EQ(u.factor, 1.0) << code;
        EXPECT_EQ(u.authority.code, -1) << code;
    }
}

// Factor and kind decide, not the name: sexagesimal dms comes back as 1, the degree.
TEST(GridUnits, EquivalenceDecides)
{
    EXPECT_EQ(grid_units_from_unit_of_measure(unit_of_measure_foot()), 255);
    EXPECT_EQ(grid_units_from_unit_of_measure(unit_of_measure_meter()), 3);
    // With kind 0 the factor 1 would suit the radian as well as the metre, and the answer is 0,
    // the radian.
    EXPECT_EQ(grid_units_from_unit_of_measure(unit_of_measure(1.0, 0)), 0);
    EXPECT_EQ(grid_units_from_unit_of_measure(unit_of_measure_sexagesimal_dms()), 1);
}

// A unit that isn't a length is replaced by the metre, while a length passes through unchanged.
TEST(GridUnits, LengthUnitOrMeter)
{
    EXPECT_EQ(length_unit_or_meter(unit_of_measure_degree()).name, "meter");
    EXPECT_EQ(length_unit_or_meter(unit_of_measure_us_survey_foot()).name, "US survey foot");
    unit_of_measure extended = unit_of_measure_foot();
    // Kind 11 counts as a length too, so the foot is kept although its kind is no longer the usual
    // one.
    extended.kind = 11;
    EXPECT_EQ(length_unit_or_meter(extended).name, "foot");
}
} // namespace
