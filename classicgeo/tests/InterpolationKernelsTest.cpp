#include "classicgeo/core/InterpolationKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST(InterpolationKernels, CellKernelsAndTheirReach)
{
    struct Case
    {
        const char* label;
        double value, expected;
    };
    const double a = 1, b = 2, c = 3, d = 4;
    const Case cases[] = {
        {"bilinear", InterpolateBilinear(a, b, c, d, 0.5, 1, 0.5, 1), 2.5},
        {"bilinear on a scaled cell", InterpolateBilinear(a, b, c, d, 5, 10, 15, 20), 1 + 0.5 + 1.5},
        {"bilinear without width", InterpolateBilinear(a, b, c, d, 0.5, 0, 0.5, 1), -999},
        {"triangle inside", InterpolateTriangle(a, b, c, 0.2, 1, 0.3, 1), 0.5 * a + 0.2 * b + 0.3 * c},
        {"triangle beyond the hypotenuse", InterpolateTriangle(a, b, c, 0.8, 1, 0.6, 1), 0.6 * b + 0.4 * c},
        {"triangle on the hypotenuse", InterpolateTriangle(a, b, c, 0.25, 1, 0.75, 1), 0.25 * b + 0.75 * c},
        {"triangle too far", InterpolateTriangle(a, b, c, 0.8, 1, 0.8, 1), -999},
        {"linear at half a cell across", InterpolateLinear(a, b, 0.25, 1, 0.5, 1), 1.25},
        {"linear beyond half a cell", InterpolateLinear(a, b, 0.25, 1, 0.50001, 1), -999},
        {"nearest", InterpolateNearest(a, 0.2, 1, 0.2, 1), a},
        {"nearest sums the fractions", InterpolateNearest(a, 0.3, 1, 0.3, 1), -999},
        {"diagonal", InterpolateDiagonal(a, d, 0.5, 1, 0.5, 1), 2.5},
        {"diagonal off by more than half", InterpolateDiagonal(a, d, 0.9, 1, 0.3, 1), -999},
        {"nearest on a negative cell", InterpolateNearest(a, 0, -1, 0, 1), -999},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(k.value, k.expected) << k.label;
}

TEST(InterpolationKernels, SplineReproducesLinesAndAgreesWithItsFourNodeForm)
{
    const double line[4] = {1, 3, 5, 7};
    double m[4] = {9, 9, 9, 9};
    ComputeSplineSecondDerivatives(4, line, m);
    for (double v : m)
        EXPECT_EQ(v, 0.0);
    for (double x : {-1.5, 0.0, 0.4, 2.9, 3.0, 4.5})
        EXPECT_DOUBLE_EQ(EvaluateCubicSpline(4, x, line, m), 1 + 2 * x) << x;

    // Four nodes (closed form) and five (recurrence): through the nodes with continuous slopes.
    const std::vector<std::vector<double>> samples = {{0.5, -1, 2.25, 0}, {0.5, -1, 2.25, 0, 3}};
    for (const auto& y : samples)
    {
        const std::size_t n = y.size();
        std::vector<double> second(n, 9.0);
        ComputeSplineSecondDerivatives(n, y.data(), second.data());
        EXPECT_EQ(second.front(), 0.0);
        EXPECT_EQ(second.back(), 0.0);
        const auto at = [&](double x) { return EvaluateCubicSpline(n, x, y.data(), second.data()); };
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(at(i), y[i], 1e-12) << n << " " << i;
        const double h = 1e-7;
        for (std::size_t i = 1; i + 1 < n; ++i)
            EXPECT_NEAR((at(i) - at(i - h)) / h, (at(i + h) - at(i)) / h, 1e-5) << n << " " << i;
    }
    double four[4];
    ComputeSplineSecondDerivatives4(samples[0].data(), four);
    EXPECT_DOUBLE_EQ(EvaluateCubicSpline4(1.5, samples[0].data(), four),
                     EvaluateCubicSpline(4, 1.5, samples[0].data(), four));
}

TEST(InterpolationKernels, BicubicMatchesCornersAndReproducesABilinearSurface)
{
    double z[16];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            z[4 * r + k] = std::sin(0.7 * k + 0.3) * std::cos(0.4 * r) + 0.1 * k * r;
    double c[16];
    ComputeBicubicCoefficients(2.5, 0.5, z, c);
    EXPECT_NEAR(EvaluateBicubic(0, 0, c), z[5], 1e-12);
    EXPECT_NEAR(EvaluateBicubic(1, 0, c), z[6], 1e-12);
    EXPECT_NEAR(EvaluateBicubic(1, 1, c), z[10], 1e-12);
    EXPECT_NEAR(EvaluateBicubic(0, 1, c), z[9], 1e-12);

    // f = 1 + 2 x + 3 y + x y is reproduced exactly by bicubic and cubic convolution.
    const auto f = [](double x, double y) { return 1 + 2 * x + 3 * y + x * y; };
    double up[16], down[16];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
        {
            up[4 * r + k] = f(k - 1, r - 1);
            down[4 * r + k] = f(k - 1, 2 - r);
        }
    ComputeBicubicCoefficients(1, 1, up, c);
    EXPECT_NEAR(EvaluateBicubic(0.3, 0.8, c), f(0.3, 0.8), 1e-12);
    EXPECT_NEAR(InterpolateCubicConvolution(0.3, 0.8, down), f(0.3, 0.8), 1e-12);
    EXPECT_EQ(InterpolateCubicConvolution(0, 0, z), z[9]);
    EXPECT_NEAR(InterpolateCubicConvolution(1, 0, z), z[10], 1e-15);
}

TEST(InterpolationKernels, PlaneThroughThreePoints)
{
    const double p0[3] = {0, 0, 1}, p1[3] = {10, 0, 21}, p2[3] = {0, 5, -4};
    bool ok = false;
    EXPECT_NEAR(InterpolatePlane(3, 2, p0, p1, p2, &ok), 1 + 2 * 3 - 1 * 2, 1e-12);
    EXPECT_TRUE(ok);

    // Collinear points span no plane: no value and a failed status, not a plausible 0.
    const double q1[3] = {1, 1, 5}, q2[3] = {2, 2, 9};
    EXPECT_EQ(InterpolatePlane(3, 2, p0, q1, q2, &ok), -999.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(InterpolatePlane(3, 2, p0, p0, p0), -999.0);
}
} // namespace
