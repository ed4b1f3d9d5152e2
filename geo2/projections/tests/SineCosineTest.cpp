/*
 * Compares the sine and cosine that sine_cosine returns as a pair with std::sin and std::cos, and
 * checks that tiny angles come back unchanged.
 */
#include "geo2/projections/math/sine_cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Vek::geo2;

namespace
{
TEST(SineCosineTest, WithinAnUlpOfTheLibraryOverThreeTurnsAndBesideEachQuarterTurn)
{
    // The fixed seed draws the same angles on each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> angle(-6 * std::numbers::pi, 6 * std::numbers::pi);
    double worst_sine = 0.0, worst_cosine = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        // An i of 1, 5, 9 steps up towards 100 and an i of 3, 7, 11 steps down towards -100, so
        // both sides of a multiple are tried; the angles end near 18.85, well inside those bounds.
        double x = angle(random);
        // Every other angle a step beside a multiple of pi/2, where the reduction cancels most.
        if (i % 2)
            x = std::nextafter(std::nearbyint(x / (std::numbers::pi / 2)) * (std::numbers::pi / 2),
                               i % 4 == 1 ? 100.0 : -100.0);
        const auto [s, c] = sine_cosine(x);
        worst_sine = std::max(worst_sine, std::fabs(s - std::sin(x)));
        worst_cosine = std::max(worst_cosine, std::fabs(c - std::cos(x)));
    }
    // An ulp of values up to 1.
    EXPECT_LE(worst_sine, 2.3e-16);
    EXPECT_LE(worst_cosine, 2.3e-16);
}

TEST(SineCosineTest, SmallAnglesKeepTheirSineExactly)
{
    for (const double x : {1e-300, -1e-300, 1e-20, -3e-9, 0.0})
    {
        const auto [s, c] = sine_cosine(x);
        EXPECT_EQ(s, x) << x;
        EXPECT_EQ(c, 1.0) << x;
    }
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of zero needs its own check.
    EXPECT_TRUE(std::signbit(sine_cosine(-0.0).first));
}
} // namespace
