/*
 * Checks small numeric helpers against hand-worked values or a second route: complex arithmetic on
 * pairs, packed covariance transforms, angles written in degrees, minutes and seconds, and the
 * message box setting. The tests don't depend on each other. The setting outlives a test, so its
 * test puts back the value it found.
 */
#include "classicgeo/core/ComplexArithmetic.h"
#include "classicgeo/core/Covariance.h"
#include "classicgeo/core/EngineSupport.h"
#include "classicgeo/projections/FormatAngleDms.h"

#include "core/log/VLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
using Vek::classicgeo::ComplexPair;

TEST(ComplexArithmetic, Operations)
{
    const ComplexPair p{3, -2}, q{0.5, 4};
    ComplexPair out{};
    struct Case
    {
        const char* label;
        ComplexPair value, expected;
    };
    // Each row copies its result into value, so the calls can share out although the next one
    // overwrites it.
    const Case cases[] = {
        {"add", ComplexAdd(out, p, q), {3.5, 2}},
        {"subtract", ComplexSubtract(out, p, q), {2.5, -6}},
        {"multiply", ComplexMultiply(out, p, q), {1.5 + 8, -1 + 12}},
        {"scale", ComplexScale(out, p, -2), {-6, 4}},
        {"divide by itself", ComplexDivide(out, q, q), {1, 0}},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.value.x, c.expected.x) << c.label;
        EXPECT_DOUBLE_EQ(c.value.y, c.expected.y) << c.label;
    }
    ComplexPair product{};
    ComplexMultiply(product, p, q);
    ComplexDivide(out, product, q);
    EXPECT_NEAR(out.x, p.x, 1e-15);
    EXPECT_NEAR(out.y, p.y, 1e-15);
    // The output may be an operand.
    ComplexPair acc = p;
    // Both parts must be computed before either is stored: a real part of 5 written too early
    // would make the imaginary part 5 * -2 + -2 * 5 = -20.
    ComplexMultiply(acc, acc, acc);
    EXPECT_DOUBLE_EQ(acc.x, 9 - 4);
    EXPECT_DOUBLE_EQ(acc.y, -12);
}

TEST(Covariance, LocalFrameOfGeocentricCovariances)
{
    const double position[2] = {0.3, 0.9}; // longitude, latitude
    const double variances[3] = {4.0, 9.0, 1.0};
    // Diagonal geocentric covariance, packed lower triangle of X, Y, Z, T.
    const double c[10] = {4, 0, 9, 0, 0, 1, 0, 0, 0, 2};
    double local[10];
    CartesianCovarianceToLocal(position, c, local);
    double diagonal[3];
    CartesianVariancesToLocal(position, variances, diagonal);
    // The packed lower triangle has its diagonal at indices 0, 2, 5 and 9; the last one, T, is not
    // rotated.
    EXPECT_NEAR(local[0], diagonal[0], 1e-12); // north
    EXPECT_NEAR(local[2], diagonal[1], 1e-12); // east
    EXPECT_NEAR(local[5], diagonal[2], 1e-12); // up
    EXPECT_DOUBLE_EQ(local[9], 2.0);
    // The trace of the rotated block is kept.
    EXPECT_NEAR(local[0] + local[2] + local[5], 14.0, 1e-12);

    // R C R^T with a non-symmetric R against the full product.
    const double r[4] = {1, 2, 0, 3};
    const double packed[3] = {2, 1, 5}; // [[2, 1], [1, 5]]
    double out[3];
    // The first result is 2 + 4 + 20 = 26; with R transposed it would be 2, so a product in the
    // wrong order shows.
    TransformPackedCovariance(2, r, packed, out);
    EXPECT_DOUBLE_EQ(out[0], 2 + 4 * 1 + 4 * 5); // row (1, 2)
    EXPECT_DOUBLE_EQ(out[1], 3 * 1 + 6 * 5);     // (1, 2) C (0, 3)
    EXPECT_DOUBLE_EQ(out[2], 9 * 5);
    const double u[3] = {1, 2, 3}, v[3] = {4, -5, 6};
    EXPECT_EQ(DotProduct(3, u, v), 12.0);
}

TEST(FormatAngleDms, Styles)
{
    struct Case
    {
        int style;
        double radians;
        const char* text;
    };
    // Style 1 pads degrees to two places and 2 to three; zero counts as north, and the unknown
    // style 9 puts a question mark in front.
    const Case cases[] = {
        {1, -0.5, "28:38:52.4031S"}, {2, 2.0, "114:35:29.6125E"}, {2, -0.05, "  2:51:53.2403W"},
        {4, -0.1, "-5:43:46.4806"},  {3, 0.1, "+5:43:46.4806"},   {0, 0.1, "5:43:46.4806"},
        {9, 0.1, "?5:43:46.4806"},   {1, 0.0, " 0:00:00.0000N"},
    };
    for (const auto& c : cases)
    {
        char buffer[24];
        EXPECT_STREQ(FormatAngleDms(c.style, c.radians, buffer, sizeof buffer), c.text)
            << c.style << " " << c.radians;
    }
    char small[6];
    // Six bytes hold five characters and the terminator, so longer text is cut.
    EXPECT_STREQ(FormatAngleDms(2, 2.0, small, sizeof small), "114:3");
}

TEST(EngineSupport, MessageBoxSettingReturnsThePreviousOne)
{
    const bool original = VLog::IsMessageBoxEnabled();
    EXPECT_EQ(SetMessageBoxEnabled(true), original);
    EXPECT_TRUE(SetMessageBoxEnabled(false));
    EXPECT_FALSE(VLog::IsMessageBoxEnabled());
    SetMessageBoxEnabled(original);
}
} // namespace
