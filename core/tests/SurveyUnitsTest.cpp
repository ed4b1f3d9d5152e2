/*
 * Checks unit factors, conversions, names and prefixes, part of which depend on one survey unit
 * held for the whole process. SetUnit changes that unit and the length, rate and naming functions
 * read it, so a test must set it before asking. The fixture puts the metre back after each test.
 * Factors are compared with a reference file, and most other results with tables of computed and
 * expected values.
 */
#include "core/survey/SurveyUnits.h"
#include "platform/unit/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

namespace
{
// Every test leaves the process's survey unit as it found it: the metre.
class SurveyUnits : public ::testing::Test
{
protected:
    // GoogleTest runs this even after a failed ASSERT has left the test early, so a failing test
    // does not hand its unit to the next one.
    void TearDown() override { SetUnit(kUnitMeters); }
};

TEST_F(SurveyUnits, FactorsAgreeWithGnuUnits)
{
    std::ifstream in(VEK_TEST_DATA_DIR "/unit_factors.txt");
    // The test stops here, since nothing can be compared without the reference file.
    ASSERT_TRUE(in) << "unit_factors.txt missing";
    int rows = 0;
    for (std::string line; std::getline(in, line);)
    {
        // The test for an empty line comes first, so that line[0] is read only when there is a
        // character.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string survey;
        int type;
        double expected;
        fields >> survey >> type >> expected;
        // The unit has to be set before the factor is read, because the expected value of the row
        // holds for that survey unit. Any word other than "ft" selects the metre.
        SetUnit(survey == "ft" ? kUnitFeet : kUnitMeters);
        // The stored psi factor has seven significant digits only.
        const double tolerance = type == eUnitPsi ? 1e-7 : 1e-12;
        // Dividing by the expected value makes the tolerance relative, so tiny and huge factors
        // are held to the same number of digits.
        EXPECT_NEAR(GetUnitTypeFactor(type) / expected, 1.0, tolerance) << line;
        ++rows;
    }
    // A file that opens but holds few usable rows would otherwise pass with next to nothing
    // checked.
    EXPECT_GT(rows, 30);
}

TEST_F(SurveyUnits, ConversionsAndRatios)
{
    // A conversion multiplies by the source factor and divides by the target factor: 5 percent is
    // 5 * 0.01 / 1e-6 = 50000 ppm. An unknown type drops out of that product, so 5 of type 99 in
    // percent is 5 / 0.01 = 500.
    struct Row
    {
        const char* label;
        // The ratio of two equal types is 1 even when the type is unknown, while a single unknown
        // type gives 0. Values outside a function's class, such as a pressure given to an angle
        // conversion, come back unchanged.
        double got;
        double want;
    } rows[] = {
        {"percent to ppm", ConvertUnitType(5, eUnitPercent, eUnitPartsPerMillion), 50000},
        {"unknown source divides by the target only", ConvertUnitType(5, 99, eUnitPercent), 500},
        {"unknown target multiplies by the source only", ConvertUnitType(5, eUnitPercent, -1), 0.05},
        {"feet to metres", ConvertUnitType(10, eUnitFeet, eUnitMeters), 3.048},
        {"knots to m/s", ConvertUnitType(1, eUnitKnots, eUnitMetersPerSecond), 1852.0 / 3600.0},
        {"equal unknown types", GetUnitTypeRatio(77, 77), 1},
        {"one unknown type", GetUnitTypeRatio(eUnitMeters, 77), 0},
        {"ratio of non-positive factor", GetFactorRatio(0, 2), 0},
        {"degrees to radians", AngleTypeToRadians(180, eUnitDegrees), std::numbers::pi},
        {"radians to degrees", RadiansToAngleType(std::numbers::pi, eUnitDegrees), 180},
        {"microradians to radians", AngleTypeToRadians(1, eUnitMicroradians), 1e-6},
        {"degrees to microradians", DegreesToAngleType(180, eUnitMicroradians), std::numbers::pi * 1e6},
        {"grads to degrees", AngleTypeToDegrees(100, eUnitGrads), 90},
        {"non-angle passes", AngleTypeToDegrees(7, eUnitBar), 7},
        {"mph to units", SpeedTypeToUnits(1, eUnitMilesPerHour), 0.44704},
        {"units per second passes", SpeedTypeToUnits(3, eUnitUnitsPerSecond), 3},
        {"survey unit length passes", LengthTypeToUnits(3, eUnitSurveyUnit), 3},
    };
    // The tolerance is relative for expected values above 1 and a fixed 1e-12 below, which keeps
    // it usable where the expected value is 0.
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12 * std::fmax(1.0, std::fabs(r.want))) << r.label;
}

TEST_F(SurveyUnits, LengthsFollowTheSurveyUnit)
{
    // With this unit in force, one unit is 20.1168 m, or 20.1168 / 0.3048 = 66 feet.
    SetUnit("Chain", 20.1168, 1);
    EXPECT_STREQ(GetUnitName(), "Chain");
    EXPECT_EQ(GetUnitConstant(), kUnitNamed);
    EXPECT_DOUBLE_EQ(GetConvToMeters(), 20.1168);
    EXPECT_DOUBLE_EQ(UnitsToMeters(MetersToUnits(123.4)), 123.4);
    EXPECT_NEAR(LengthTypeToUnits(20.1168, eUnitMeters), 1.0, 1e-15);
    EXPECT_NEAR(UnitsToLengthType(1.0, eUnitFeet), 66.0, 1e-12);
    EXPECT_EQ(GetUnitTypeConstant(eUnitSurveyUnit), kUnitNamed);
    // The flag puts the name of the current survey unit into the text. Without it the generic
    // wording appears, whatever unit is set.
    EXPECT_STREQ(GetUnitDisplayName(eUnitUnitsPerSecond, true), "Chain / Second");
    EXPECT_STREQ(GetUnitDisplayName(eUnitSurveyUnit, false), "Survey Unit");
    // Lengths of one quantity convert the same whatever the survey unit.
    EXPECT_NEAR(ConvertUnitType(10, eUnitFeet, eUnitMeters), 3.048, 1e-12);

    // The factor decides here: 0.3048 ends as the library's own foot, and the name passed in is
    // not kept.
    SetUnit("Voet", 0.3048, 0);
    EXPECT_EQ(GetUnitConstant(), kUnitFeet);
    EXPECT_STREQ(GetUnitName(), "Feet");
    EXPECT_EQ(UnitTypeFromFactor(0.3048), eUnitFeet);
    // A difference of 1e-8 from the foot is already too much for this lookup, which then falls
    // back to the survey unit type.
    EXPECT_EQ(UnitTypeFromFactor(0.30480001), eUnitSurveyUnit);
    EXPECT_EQ(UnitTypeFromConstant(7), eUnitSurveyUnit);
    // The US survey foot is 1200/3937 m, about two millionths longer than the foot of 0.3048 m,
    // and has a name of its own.
    EXPECT_TRUE(CompareUnitFactors(1200.0 / 3937.0, 0.3048006096012192));
    EXPECT_STREQ(GetUnitNameOfFactor(1200.0 / 3937.0), "US Survey Feet");
}

TEST_F(SurveyUnits, TextsOfTypesAndPrefixes)
{
    struct Row
    {
        const char* label;
        // A length becomes a rate by adding "/ Second", while knots are already a rate and keep
        // "kn". The last argument of the prefixed texts lower-cases the whole result, as in
        // "kilotons/meter^3".
        CString got;
        // The signs are single bytes of the ANSI code page, not UTF-8: 0xB0 is the degree, 0xB5
        // the micro, 0xB2 and 0xB3 the raised two and three.
        const char* want;
    } rows[] = {
        {"degree sign in the ANSI code page", GetUnitTypeAbbr(eUnitDegrees), "\xB0"},
        {"cubed abbreviation", GetUnitTypeAbbr(eUnitTonsPerCubicMeter), "t/m\xB3"},
        {"arc seconds", GetUnitTypeAbbr(eUnitArcSeconds), "\""},
        {"unknown name", GetUnitTypeName(36), "???"},
        {"unknown abbreviation", GetUnitTypeAbbr(-1), "?"},
        {"micro symbol", GetUnitPrefixSymbol(eUnitPrefixMicro), "\xB5"},
        {"unknown prefix", GetUnitPrefixName(13), ""},
        {"prefixed lower abbreviation", GetPrefixedUnitAbbr(eUnitPrefixMilli, eUnitSeconds, true), "ms"},
        {"prefixed lower name", GetPrefixedUnitName(eUnitPrefixKilo, eUnitTonsPerCubicMeter, true),
         "kilotons/meter^3"},
        {"prefixed name keeps library metres", GetPrefixedUnitName(eUnitPrefixCenti, eUnitMeters, false),
         "CentiMeters"},
        {"speed name without survey unit", GetUnitDisplayName(eUnitUnitsPerSecond, false), "Units / Second"},
        {"rate of a length", GetUnitRateName(eUnitSurveyUnit, false), "Survey Unit / Second"},
        {"rate of a speed", GetUnitRateAbbr(eUnitKnots, false), "kn"},
        {"other is three blanks", GetUnitDisplayName(eUnitOther, false), "   "},
        {"other abbreviation is one blank", GetUnitDisplayAbbr(eUnitOther, true), " "},
        {"squared", AppendSquaredAbbr(CString("m/s")), "m/s\xB2"},
        {"cubed name", AppendCubedName(CString("Feet")), "Feet Cubed"},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;
}

TEST_F(SurveyUnits, PrefixFromFactorMatchesExactly)
{
    EXPECT_EQ(UnitPrefixFromFactor(1), eUnitPrefixNone);
    // No prefix has the factor 3, and the nearest one is not taken instead.
    EXPECT_EQ(UnitPrefixFromFactor(3), eUnitPrefixNone);
    EXPECT_EQ(UnitPrefixFromFactor(1e-6), eUnitPrefixMicro);
    EXPECT_EQ(UnitPrefixFromFactor(1e12), eUnitPrefixTera);
    // An unknown prefix has the factor 0, so a caller must not divide by the result unchecked.
    EXPECT_EQ(GetUnitPrefixFactor(99), 0.0);
}

TEST_F(SurveyUnits, InPlaceDegreeAndRadianConversions)
{
    double a = 180, b = 90;
    // Both variables are overwritten with their converted values; the point below is changed in
    // place in the same way.
    DegreesToRadiansPair(a, b);
    EXPECT_DOUBLE_EQ(a, std::numbers::pi);
    EXPECT_DOUBLE_EQ(b, std::numbers::pi / 2);
    sDoublePoint p{std::numbers::pi, -std::numbers::pi / 4};
    RadiansToDegreesPoint(p);
    EXPECT_DOUBLE_EQ(p.x, 180);
    EXPECT_DOUBLE_EQ(p.y, -45);
}

TEST_F(SurveyUnits, PredicatesCoverTheirClasses)
{
    // The loop includes -1 and 36, numbers without a unit, for which every predicate must answer
    // false. The literal numbers also pin the type values, so renumbering the types fails here.
    for (int t = -1; t <= 36; ++t)
    {
        EXPECT_EQ(IsLengthUnitType(t), t == 0 || t == 1 || t == 25) << t;
        EXPECT_EQ(IsSpeedUnitType(t), t >= 19 && t <= 24) << t;
        // Type 32 lies apart from the run 3 to 7, so a plain range test would miss it.
        EXPECT_EQ(IsAngleUnitType(t), (t >= 3 && t <= 7) || t == 32) << t;
        EXPECT_EQ(IsPressureUnitType(t), t >= 27 && t <= 30) << t;
        EXPECT_EQ(IsRatioUnitType(t), t >= 33 && t <= 35) << t;
    }
}
} // namespace
