#include "navmath/Interpolation.h"
#include "navmath/Weighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
TEST(Interpolation, ValuesAndAngles)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"lerp", Lerp(0.25, 10, 20), 12.5},
        {"interpolate", Interpolate(0, 10, 100, 200, 2.5), 125},
        {"equal values", Interpolate(0, 10, 100, 100 + 1e-11, 7), 100},
        {"equal abscissae give the mean", Interpolate(5, 5, 100, 200, 9), 150},
        {"clamped beyond", InterpolateBetween(0, 10, 100, 200, 15, false), 200},
        {"extrapolated", InterpolateBetween(0, 10, 100, 200, 15, true), 250},
        {"equal abscissae, clamped", InterpolateBetween(5, 5, 100, 200, 5, false), 150},
        {"clamped below, falling values", InterpolateClamped(0, 10, 200, 100, -5), 200},
        {"cosine midpoint", InterpolateCosine(0, 10, 0, 1, 5), 0.5},
        {"cosine quarter", InterpolateCosine(0, 10, 0, 1, 2.5), (1 - std::cos(0.25 * 3.141592653589793)) / 2},
        {"cosine before", InterpolateCosine(0, 10, 0, 1, -1), 0},
        {"cosine after", InterpolateCosine(0, 10, 0, 1, 11), 1},
        {"taper half", CosineTaper(10, 5), 0.5},
        {"taper beyond", CosineTaper(10, 12), 0},
        {"taper at zero", CosineTaper(10, -1), 1},
        {"taper without width", CosineTaper(0, 3), 0.5},
        {"simpson", SimpsonMean(1, 2, 9), 3},
        {"angle 360 across north", InterpolateAngle360(0, 10, 350, 10, 5), 0},
        {"angle 180 across the half turn", InterpolateAngle180(0, 10, 170, -170, 5), 180},
        {"angle 360 clamped", InterpolateAngle360(0, 10, 350, 10, 20), 10},
        {"scaled, first missing", InterpolateAngleScaled(0, 10, -1, 30, 5, 1), 30},
        {"scaled, both missing", InterpolateAngleScaled(0, 10, -1, -1, 5, 1), 0},
        {"scaled, second missing", InterpolateAngleScaled(0, 10, 20, -1, 5, 1), 20},
        {"scaled across north, not normalised", InterpolateAngleScaled(0, 10, 350, 10, 5, 1), 360},
        {"scaled in grads", InterpolateAngleScaled(0, 10, 390, 10, 5, 0.9), 400},
        {"scaled, equal abscissae", InterpolateAngleScaled(3, 3, 10, 30, 5, 0), 20},
        {"fold one period up", FoldIntoWindow(370, 0, 360, -1), 10},
        {"fold too far", FoldIntoWindow(730, 0, 360, -1), -1},
        {"fold inside", FoldIntoWindow(359, 0, 360, -1), 359},
        {"fold below", FoldIntoWindow(-10, 0, 360, -1), 350},
        {"fold half-turn window, lower end", FoldIntoWindow(-180, -180, 180, 0), 180},
        {"fold half-turn window, upper end", FoldIntoWindow(180, -180, 180, 0), 180},
        {"fold half-turn window, above", FoldIntoWindow(190, -180, 180, 0), -170},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.label;

    double y = -1;
    EXPECT_TRUE(InterpolateInRange(0, 10, 100, 200, 10 + 1e-11, y));
    EXPECT_EQ(y, 200);
    y = -1;
    EXPECT_FALSE(InterpolateInRange(0, 10, 100, 200, 12, y));
    EXPECT_EQ(y, -1);
    EXPECT_TRUE(InterpolateWithin(10, 0, 200, 100, 5, y));
    EXPECT_EQ(y, 150);
    y = -1;
    EXPECT_FALSE(InterpolateWithin(0, 10, 100, 200, -1, y));
    EXPECT_EQ(y, -1);
}

TEST(Weighting, MeansVectorsAndSigmas)
{
    const double values[] = {1, 3};
    const double weights[] = {1, -5};
    EXPECT_DOUBLE_EQ(Mean(2, values), 2);
    EXPECT_EQ(Mean(0, values), 0);
    EXPECT_DOUBLE_EQ(WeightedMean(2, values, weights), 2);
    EXPECT_DOUBLE_EQ(WeightedMean(2, values, nullptr), 2);
    const double heavy[] = {3, 1};
    EXPECT_DOUBLE_EQ(WeightedMean(2, values, heavy), 1.5);
    const double opposite[] = {-1, 1};
    EXPECT_EQ(WeightedMean(2, opposite, nullptr), 0);

    const double obs[] = {10, 20};
    const double sigmas[] = {1, 2};
    double mean = 0, sigma = 0;
    EXPECT_DOUBLE_EQ(InverseVarianceMean(2, obs, sigmas, &mean, &sigma), 12);
    EXPECT_DOUBLE_EQ(mean, 12);
    EXPECT_DOUBLE_EQ(sigma, 1 / std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(InverseVarianceMean(2, obs, nullptr, nullptr, &sigma), 15);
    EXPECT_DOUBLE_EQ(sigma, 1 / std::sqrt(2.0));
    const double tiny[] = {1e-200, 1};
    EXPECT_TRUE(std::isfinite(InverseVarianceMean(2, obs, tiny, nullptr, nullptr)));
    EXPECT_EQ(InverseVarianceMean(0, obs, sigmas, nullptr, nullptr), 0);

    double v[] = {3, 4};
    EXPECT_DOUBLE_EQ(NormalizeVector(v, 2), 5);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    double small[] = {1e-7, 0};
    EXPECT_EQ(NormalizeVector(small, 2), 0);
    EXPECT_EQ(small[0], 1e-7);
    double one[] = {-3};
    EXPECT_EQ(NormalizeVector(one, 1), -3);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(NormalizeVector(one, 0), 0);

    EXPECT_DOUBLE_EQ(DirectionalSigma(0, 1, 2), 2);
    EXPECT_NEAR(DirectionalSigma(90, 1, 2), 1, 1e-15);
    EXPECT_NEAR(DirectionalSigma(45, 1, 2), std::sqrt(2.5), 1e-15);
    EXPECT_EQ(DirectionalSigma(30, 0, 2), 1);

    std::srand(7);
    double sum = 0, squares = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
    {
        const double g = GaussianNoise(2.0);
        ASSERT_LE(std::fabs(g), 12.0);
        sum += g;
        squares += g * g;
    }
    EXPECT_NEAR(sum / n, 0, 0.1);
    EXPECT_NEAR(std::sqrt(squares / n), 2, 0.1);
}
} // namespace
