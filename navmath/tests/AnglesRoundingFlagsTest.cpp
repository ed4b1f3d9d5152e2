#include "navmath/AngleArithmetic.h"
#include "navmath/AngleNormalize.h"
#include "navmath/BitFlags.h"
#include "navmath/DegreesDms.h"
#include "navmath/NavConstants.h"
#include "navmath/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BitFlags, TestSetToggleAndCount)
{
    struct Row
    {
        const char* label;
        uint32_t flags, mask;
        bool want;
    } rows[] = {
        {"subset of the word", 0x05, 0x04, true},
        {"mask bit missing", 0x05, 0x06, false},
        {"zero mask in zero word", 0, 0, true},
        {"zero mask in a set word", 5, 0, false},
        {"zero word", 0, 4, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsFlagSet(r.flags, r.mask), r.want) << r.label;

    uint32_t word = 0x01;
    EXPECT_TRUE(ToggleFlag(&word, 0x03));
    EXPECT_EQ(word, 0x03u);
    EXPECT_FALSE(ToggleFlag(&word, 0x03));
    EXPECT_EQ(word, 0x00u);
    EXPECT_TRUE(ToggleFlag(&word, 0));

    SetFlag(&word, 0x30, true);
    SetFlagBits(&word, 0x10, false);
    EXPECT_EQ(word, 0x20u);
    uint8_t byte = 0xFF;
    SetFlagByte(&byte, 0x81, false);
    EXPECT_EQ(byte, 0x7E);

    EXPECT_EQ(CountBits8(0xFF), 8);
    EXPECT_EQ(CountBits8(0xA5), 4);
    EXPECT_EQ(CountBits16(0xF00F), 8);
    EXPECT_EQ(CountBits16(0x8001), 2);
}

TEST(Rounding, HalvesGoAwayFromZero)
{
    struct Row
    {
        const char* label;
        double x;
        int32_t want;
    } rows[] = {
        {"positive half", 2.5, 3},
        {"negative half", -2.5, -3},
        {"small negative", -0.4, 0},
        {"zero", 0.0, 0},
        {"largest double below a half", 0.49999999999999994, 0},
        {"beyond int32 saturates", 1e12, 2147483647},
        {"below int32 saturates", -1e12, -2147483647 - 1},
        {"NaN", kNaN, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(RoundNearest(r.x), r.want) << r.label;
}

TEST(Rounding, ResolutionStepAndDecimals)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"resolution 0.01", RoundToResolution(1.2345, 100), 1.23},
        {"resolution keeps huge values", RoundToResolution(1e10, 1), 1e10},
        {"resolution 0 keeps the value", RoundToResolution(3.7, 0), 3.7},
        {"step 0.5", RoundToStep(1.3, 0.5), 1.5},
        {"step negative half", RoundToStep(-0.75, 0.5), -1.0},
        {"step 0", RoundToStep(1.3, 0.0), 0.0},
        {"step keeps huge values", RoundToStep(1e12, 0.5), 1e12},
        {"decimals half up", RoundToDecimals(2.345, 1), 2.3},
        {"decimals 1.005 follows the double", RoundToDecimals(1.005, 2), 1.0},
        {"decimals negative half", RoundToDecimals(-0.125, 2), -0.13},
        {"decimals negative places", RoundToDecimals(1250.0, -2), 1300.0},
        {"decimals beyond double precision", RoundToDecimals(0.1, 400), 0.1},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(r.got, r.want) << r.label;

    const double z = RoundToDecimals(-0.004, 2);
    EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(std::signbit(z));
}

TEST(Rounding, NiceStepPicksTwoFiveOrTen)
{
    struct Row
    {
        const char* label;
        double x, step;
        int subdivisions;
    } rows[] = {
        {"37", 37, 50, 5},      {"negative 1.5", -1.5, -2, 2},
        {"99", 99, 100, 5},     {"0.37 (logarithm truncates to 0)", 0.37, 2, 2},
        {"0.05", 0.05, 0.2, 2}, {"exact power of ten", 1000, 2000, 2},
        {"zero", 0.0, 0.0, 0},
    };
    for (const auto& r : rows)
    {
        double step = -1;
        int sub = -1;
        NiceStep(r.x, step, sub);
        EXPECT_NEAR(step, r.step, 1e-12 * std::fabs(r.step)) << r.label;
        EXPECT_EQ(sub, r.subdivisions) << r.label;
    }
}

TEST(AngleNormalize, RangesAndHalfOpenEnds)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"360 -> 0", NormalizeAngle360(360), 0},
        {"-90 -> 270", NormalizeAngle360(-90), 270},
        {"725 -> 5", NormalizeAngle360(725), 5},
        {"1e9 by whole turns", NormalizeAngle360(1e9), 280},
        {"-1e9 by whole turns", NormalizeAngle360(-1e9), 80},
        {"tiny negative is 0, not 360", NormalizeAngle360(-1e-20), 0},
        {"180 stays", NormalizeAngle180(180), 180},
        {"-180 -> 180", NormalizeAngle180(-180), 180},
        {"190 -> -170", NormalizeAngle180(190), -170},
        {"grads 410", NormalizeGrad400(410), 10},
        {"grads -10", NormalizeGrad400(-10), 390},
        {"grads tiny negative", NormalizeGrad400(-1e-20), 0},
        {"grads 300 -> -100", NormalizeGrad200(300), -100},
        {"rad -pi/2", NormalizeRad2Pi(-NAV_HALF_PI), 3 * NAV_HALF_PI},
        {"rad tiny negative", NormalizeRad2Pi(-1e-20), 0},
        {"rad -pi -> pi", NormalizeRadPi(-NAV_PI), NAV_PI},
        {"fmod keeps the sign", FmodTwoPi(-7.0), -7.0 + NAV_TWO_PI},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-9) << r.label;

    EXPECT_TRUE(std::isnan(NormalizeAngle360(kNaN)));
    EXPECT_TRUE(std::isnan(NormalizeAngle180(kNaN)));
    EXPECT_TRUE(std::isnan(NormalizeRad2Pi(kNaN)));

    const double huge = NormalizeAngle360(1e300);
    EXPECT_GE(huge, 0.0);
    EXPECT_LT(huge, 360.0);
}

TEST(AngleNormalize, InPlaceWrapsStayInTheirRanges)
{
    struct Row
    {
        const char* label;
        double (*wrap)(double&);
        double x, want;
    } rows[] = {
        {"deg360 inside untouched", WrapDeg360, 359.5, 359.5}, {"deg360 -30", WrapDeg360, -30, 330},
        {"deg360 tiny negative", WrapDeg360, -1e-20, 0},       {"deg180 540 -> 180", WrapDeg180, 540, 180},
        {"deg180 -180 -> 180", WrapDeg180, -180, 180},         {"deg180 -190 -> 170", WrapDeg180, -190, 170},
        {"radpi -pi -> pi", WrapRadPi, -NAV_PI, NAV_PI},       {"radpi 4", WrapRadPi, 4.0, 4.0 - NAV_TWO_PI},
        {"rad2pi -1", WrapRad2Pi, -1.0, NAV_TWO_PI - 1.0},     {"rad2pi 2pi -> 0", WrapRad2Pi, NAV_TWO_PI, 0},
    };
    for (const auto& r : rows)
    {
        double x = r.x;
        const double got = r.wrap(x);
        EXPECT_NEAR(got, r.want, 1e-12) << r.label;
        EXPECT_EQ(x, got) << r.label;
    }
}

TEST(AngleArithmetic, DifferencesMeansAndRates)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"delta 10 - 350", DeltaAngle(10, 350), 20},
        {"delta 350 - 10", DeltaAngle(350, 10), -20},
        {"delta 180 - 0 stays", DeltaAngle(180, 0), 180},
        {"delta 0 - 180 stays", DeltaAngle(0, 180), -180},
        {"mean360 350, 10", MeanAngle360(350, 10), 0},
        {"mean360 10, 350", MeanAngle360(10, 350), 0},
        {"mean360 10, 50", MeanAngle360(10, 50), 30},
        {"mean180 170, -170", MeanAngle180(170, -170), 180},
        {"lerp across north", AngleLerp360(0.25, 350, 30), 0},
        {"lerp backwards across north", AngleLerp360(0.5, 10, 330), 350},
        {"rate", AngleRate180(10, 350, 4), 5},
        {"rate divisor 0", AngleRate180(10, 350, 0), 0},
        {"wrap once up", WrapOnce(-10, 360), 350},
        {"wrap once down", WrapOnce(370, 360), 10},
        {"wrap once only once", WrapOnce(800, 360), 440},
        {"wrap period 0", WrapOnce(-10, 0), -10},
        {"mean2", Mean2(1, 4), 2.5},
        {"difference", Difference(1, 4), -3},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.label;

    EXPECT_TRUE(BearingWithin(355, 5, 11));
    EXPECT_FALSE(BearingWithin(355, 5, 10));

    struct Straddle
    {
        const char* label;
        double a, b, c;
        bool want;
    } straddles[] = {
        {"either side of north", 0, 350, 10, true},
        {"same side", 0, 10, 20, false},
        {"more than a half turn apart", 0, 100, 250, false},
        {"one on the line", 0, 0, 10, false},
    };
    for (const auto& s : straddles)
        EXPECT_EQ(AnglesStraddle(&s.a, &s.b, &s.c), s.want) << s.label;
}

TEST(DegreesDms, SplitsAndJoins)
{
    int d = 0, m = 0;
    double s = 0;
    char h = 0;
    DegreesToDms(-33.5125, true, d, m, s, h);
    EXPECT_EQ(d, 33);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 45.0, 1e-9);
    EXPECT_EQ(h, 'S');
    DegreesToDms(0.0, false, d, m, s, h);
    EXPECT_EQ(h, 'E');
    DegreesToDms(-0.0, true, d, m, s, h);
    EXPECT_EQ(h, 'N');
    DegreesToDms(kNaN, false, d, m, s, h);
    EXPECT_EQ(h, 'W');

    double minutes = 0;
    EXPECT_EQ(DegreesToDm(-4.25, false, d, minutes, h), 'W');
    EXPECT_EQ(d, 4);
    EXPECT_DOUBLE_EQ(minutes, 15.0);

    EXPECT_DOUBLE_EQ(DmsToSignedDegrees(12, 30, 0, 'w'), -12.5);
    EXPECT_DOUBLE_EQ(DmsToSignedDegrees(12, 30, 0, 'S'), -12.5);
    EXPECT_DOUBLE_EQ(DmsToSignedDegrees(12, 30, 0, 'x'), 12.5);
    EXPECT_DOUBLE_EQ(DmsToSignedDegrees(1, 0, 36, 'N'), 1.01);
}
} // namespace
