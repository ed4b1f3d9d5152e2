// Number texts under the fixed, balanced and unit-based precision policies.
#include "geo2/wkt/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vek::geo2::wkt;

// Both notations are covered here: fixed texts lose trailing zeros and a bare point, while
// scientific texts keep their full count of decimals.
TEST(WktNumberText, WritesNumbersUnderEachPolicy)
{
    const balanced_precision balanced(0);
    const balanced_precision writer(3);
    const fixed_precision two(2);
    const unit_based_precision metre(0, 1, 1.0);
    const unit_based_precision degree(3, 2, 0.0174532925199433);
    struct row
    {
        const char* label;
        double x;
        // Held by reference, so the policies have to be declared before the rows and outlive them.
        const precision& policy;
        std::string expected;
    };
    // Extra decimals add to the policy's own count: balanced writes 1.5e8 with 9 decimals, and
    // writer, with 3 extra, writes 2e-7 with 12. The degree policy reaches 10 + 3 = 13, and the
    // metre policy's 4 turn 12.345678 into 12.3457.
    const std::vector<row> rows = {
        {"zero", 0.0, balanced, "0"},
        {"below 1e-16", 1e-17, balanced, "0"},
        {"within machine epsilon of zero", -2e-16, writer, "0"},
        {"negative", -74.5, writer, "-74.5"},
        {"semi-major axis", 6378137.0, writer, "6378137"},
        {"inverse flattening", 298.257223563, writer, "298.257223563"},
        {"1e-5 is fixed", 1e-5, balanced, "0.00001"},
        {"1e8 is fixed", 1e8, balanced, "100000000"},
        {"below 1e-5 is scientific", 9.99e-6, balanced, "9.990000000e-06"},
        {"above 1e8 is scientific", 1.5e8, balanced, "1.500000000e+08"},
        {"small exponent kept whole", 1e-10, balanced, "1.000000000e-10"},
        {"large exponent kept whole", 1e10, balanced, "1.000000000e+10"},
        {"scientific with extra decimals", 2e-7, writer, "2.000000000000e-07"},
        {"fixed drops trailing zeros", 1.5, two, "1.5"},
        {"fixed drops the point", 2.0, two, "2"},
        {"fixed rounds", 1.006, two, "1.01"},
        {"metre resolves 0.1 mm", 12.345678, metre, "12.3457"},
        {"degree with extra decimals", 0.123456789012345678, degree, "0.1234567890123"},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(format_number_text(r.x, r.policy), r.expected);
    }
    EXPECT_EQ(number_text(1.5, 2), "1.5");
    EXPECT_EQ(number_text(0.5), "0.5");
    // A decimal count of -1 with 3 extra gives 15 decimals, the 12 that the table below expects at
    // 1.0 plus 3.
    EXPECT_EQ(number_text(1.0 / 3.0, -1, 3), "0.333333333333333");
}

TEST(WktNumberText, DecimalsByMagnitudeAndUnit)
{
    struct row
    {
        const char* label;
        int32_t kind;
        double factor;
        double magnitude;
        int32_t decimals;
    };
    // The counts for kinds 1 and 11 equal 4 plus log10 of the factor, rounded up: 4 + 3 = 7 for a
    // kilometre. Kinds 2 and 12 start from 11 instead: an arc-second gives 11 - 5.31, rounded up
    // to 6. The balanced limit of 100000 belongs to the lower range, so exactly 100000 still has 6
    // decimals.
    const std::vector<row> rows = {
        {"balanced above 100000", 0, 1.0, 100000.5, 4},
        {"balanced at 100000", 0, 1.0, 100000.0, 6},
        {"balanced at 1000", 10, 1.0, 1000.0, 10},
        {"balanced at 1", 0, 1.0, 1.0, 12},
        {"balanced outside the fixed range", 0, 1.0, 1e9, 9},
        {"metre", 1, 1.0, 5.0, 4},
        {"kilometre", 11, 1000.0, 5.0, 7},
        {"US survey foot", 1, 0.304800609601219, 5.0, 4},
        {"degree", 2, 0.0174532925199433, 5.0, 10},
        {"arc-second", 2, 4.84813681109536e-06, 5.0, 6},
        {"radian", 12, 1.0, 5.0, 11},
        {"unity", 3, 1.0, 5.0, 11},
        {"second", 4, 1.0, 5.0, 7},
        {"kind not known", 7, 1.0, 5.0, 11},
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(unit_based_precision(0, r.kind, r.factor).decimals(r.magnitude), r.decimals);
        EXPECT_EQ(unit_based_precision(3, r.kind, r.factor).decimals(r.magnitude), r.decimals + 3);
    }
    EXPECT_EQ(balanced_precision(-5).extra_decimals(), 0);
    // A value this close to zero is written as plain "0", so the 3 decimals asked for fall away.
    EXPECT_EQ(fixed_precision(3).format_spec(1e-17).notation, number_format::fixed);
    EXPECT_EQ(fixed_precision(3).format_spec(1e-17).decimals, 0);
    // Small but not zero: the magnitude decides, not the sign, and the 3 decimals stay.
    EXPECT_EQ(fixed_precision(3).format_spec(-1e-12).notation, number_format::scientific);
    EXPECT_EQ(fixed_precision(3).format_spec(-1e-12).decimals, 3);
    // Adding the largest int32_t to the 12 decimals for 1.0 would overflow, so the sum has to be
    // bounded.
    EXPECT_EQ(balanced_precision(std::numeric_limits<int32_t>::max()).decimals(1.0), 1074);
}

TEST(WktNumberText, RefusesUnitFactorsWithoutDecimals)
{
    // The decimals depend on the logarithm of the factor, which none of these gives as a finite
    // number. NaN needs its own row because it also passes a test such as factor <= 0. The
    // constructor throws, so no policy with such a factor comes to exist.
    for (double factor : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(factor);
        EXPECT_THROW(unit_based_precision(0, 1, factor), std::invalid_argument);
    }
}

TEST(WktNumberText, ReadsIntegersOrZero)
{
    EXPECT_EQ(to_int_or_zero(""), 0);
    EXPECT_EQ(to_int_or_zero("abc"), 0);
    // Out of range gives 0 and not the nearest int32_t, so a caller can't tell a failure from a
    // real 0.
    EXPECT_EQ(to_int_or_zero("99999999999"), 0);
    EXPECT_EQ(to_int_or_zero(" -42"), -42);
    EXPECT_EQ(to_int_or_zero("7030x"), 7030);
}
