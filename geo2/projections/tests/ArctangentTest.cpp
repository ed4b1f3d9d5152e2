/*
 * Measures arctangent, with one argument or as a ratio of two, against std::atan and std::atan2.
 * The error is counted in units in the last place, so one bound of 2 serves tiny and huge angles
 * alike. Interval edges and random ratios go through that bound, while zeros, infinities and NaN
 * are compared exactly or by their class.
 */
#include "geo2/projections/math/arctangent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using namespace Vek::geo2;

namespace
{
// Units in the last place of the reference between two angles.
double ulps(double value, double reference)
{
    // The spacing is taken upwards from the reference's magnitude, so a negative angle is measured
    // like its positive twin.
    const double ulp = std::nextafter(std::fabs(reference), INFINITY) - std::fabs(reference);
    return std::fabs(value - reference) / ulp;
}

TEST(ArctangentTest, WithinTwoUlpsOfTheLibraryOnEveryInterval)
{
    // Each side of each interval's edge, and ratios over many magnitudes for each sign.
    for (const double edge : {0.4375, 0.6875, 1.1875, 2.4375})
        for (const double ratio : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 4.0)})
            for (const double sign : {1.0, -1.0})
            {
                EXPECT_LE(ulps(arctangent(sign * ratio), std::atan(sign * ratio)), 2.0) << sign * ratio;
                EXPECT_LE(ulps(arctangent(sign * ratio * 3.0, 3.0), std::atan2(sign * ratio * 3.0, 3.0)), 2.0)
                    << sign * ratio;
            }
    // The fixed seed repeats the same 200000 pairs on every run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double y = std::ldexp(unit(random), exponent(random));
        // Odd rounds divide by 1 and even ones by a magnitude, so x is never negative and the
        // angles stay within a quarter turn.
        const double x = i % 2 ? 1.0 : std::ldexp(std::fabs(unit(random)), exponent(random));
        worst = std::max(worst, ulps(arctangent(y, x), std::atan2(y, x)));
    }
    EXPECT_LE(worst, 2.0);
}

TEST(ArctangentTest, EdgesOfTheDomain)
{
    constexpr double quarter = std::numbers::pi / 2;
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct row
    {
        double y, x, angle;
    };
    for (const row& r : {row{0.0, 1.0, 0.0}, row{1e-300, 1.0, 1e-300}, row{-1e-300, 1.0, -1e-300},
                         row{1e300, 1.0, quarter}, row{inf, 1.0, quarter}, row{-inf, 1.0, -quarter},
                         row{1.0, 0.0, quarter}, row{-1.0, 0.0, -quarter}, row{1.0, inf, 0.0}})
        EXPECT_EQ(arctangent(r.y, r.x), r.angle) << r.y << " / " << r.x;
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the sign of zero survives.
    EXPECT_TRUE(std::signbit(arctangent(-0.0)));
    EXPECT_TRUE(std::isnan(arctangent(std::nan(""))));
    EXPECT_TRUE(std::isnan(arctangent(1.0, std::nan(""))));
}
} // namespace
