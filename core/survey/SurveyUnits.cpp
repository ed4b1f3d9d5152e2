/*
 * Converts values between physical unit types and builds their names and abbreviations. One
 * constant table, indexed by the type's number, says how each type's factor is found;
 * GetUnitTypeFactor turns a row into the worth of one unit in the base of its quantity, and the
 * general conversions multiply by one factor and divide by another. Length, speed and angle also
 * have direct conversions that call the unit library without the table. Factors that depend on the
 * survey unit are asked from the library on each call, so none is kept here.
 */
#include "core/survey/SurveyUnits.h"

#include "core/encoding/codepage_conversion.h"
#include "platform/unit/AngleFactors.h"
#include "platform/unit/Unit.h"

#include <cmath>
#include <iterator>

namespace
{
// How the base value of one unit is found. Fixed is complete in the table; the other kinds are
// worked out by the unit library when the factor is asked for.
enum class Factor
{
    Fixed,  // value
    Length, // MetersToUnits(1) to the power value
    Feet,   // FeetToUnits(1)
    Angle,  // AngUnitsToDegrees(value, angle unit)
    Kph,
    Mph,
    Knots,
};

// Marks a row whose texts follow the survey unit; GetUnitTypeConstant replaces it with what
// GetUnitConstant() returns at that moment.
constexpr int kCurrentSurveyUnit = -1;

struct UnitType
{
    const char* name;
    const char* abbrUtf8;
    Factor factor;
    // Its meaning depends on factor: the factor itself for Fixed, an exponent for Length, an
    // amount of angUnit for Angle. The other kinds do not read it.
    double value;
    LibraryAngularUnit angUnit;
    int constant; // the library's number for the type's texts, of length or of angular units
};

// Row n belongs to the eUnitType with value n, so rows must keep their places. A hex escape takes
// in every hex digit that follows it, so a sign directly before a digit or a letter from a to f
// needs its literal split in two.
constexpr UnitType kUnitTypes[] = {
    {"Meters", "m", Factor::Length, 1, kAngUnitNone, 1},
    {"Feet", "ft", Factor::Feet, 1, kAngUnitNone, 2},
    {"Lanes", "ln", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Degrees", "\xC2\xB0", Factor::Angle, 1, kAngUnitDegrees, 1},
    {"Grads", "gon", Factor::Angle, 1, kAngUnitGrads, 2},
    {"Radians", "rad", Factor::Angle, 1, kAngUnitRadians, 4},
    {"Arc Minutes", "'", Factor::Angle, 1, kAngUnitArcMinutes, 5},
    {"Arc Seconds", "\"", Factor::Angle, 1, kAngUnitArcSeconds, 6},
    {"Seconds", "s", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Milliseconds", "ms", Factor::Fixed, 0.001, kAngUnitNone, 14},
    {"Cycles", " ", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Hertz", "Hz", Factor::Fixed, 1, kAngUnitNone, 14},
    {"RPM", "rpm", Factor::Angle, 1.0 / 60.0, kAngUnitTurns, 14},
    {"Tons / Meter^3", "t/m\xC2\xB3", Factor::Length, -3, kAngUnitNone, 14},
    {"Tons", "ton", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Meters^3", "m\xC2\xB3", Factor::Length, 3, kAngUnitNone, 14},
    {"nanoTesla", "nT", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Degrees / Year", "\xC2\xB0/y", Factor::Angle, 3.168873850681143e-8, kAngUnitDegrees, 14},
    {"Degrees / Second", "\xC2\xB0/s", Factor::Angle, 1, kAngUnitDegrees, 1},
    {"Units / Second", "su/s", Factor::Fixed, 1, kAngUnitNone, kCurrentSurveyUnit},
    {"Meters / Second", "m/s", Factor::Length, 1, kAngUnitNone, 1},
    {"Feet / Second", "ft/s", Factor::Feet, 1, kAngUnitNone, 2},
    {"Kilometers / Hour", "km/h", Factor::Kph, 1, kAngUnitNone, 14},
    {"Miles / Hour", "mi/h", Factor::Mph, 1, kAngUnitNone, 11},
    {"Knots", "kn", Factor::Knots, 1, kAngUnitNone, 13},
    {"Survey Unit", "su", Factor::Fixed, 1, kAngUnitNone, kCurrentSurveyUnit},
    {"Other", " ", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Bar", "bar", Factor::Fixed, 1, kAngUnitNone, 14},
    {"Atm", "atm", Factor::Fixed, 1.01325, kAngUnitNone, 14},
    {"Psi", "psi", Factor::Fixed, 0.06894757, kAngUnitNone, 14},
    {"Pascal", "Pa", Factor::Fixed, 0.00001, kAngUnitNone, 14},
    {"Meters / Second^2", "m/s\xC2\xB2", Factor::Length, 1, kAngUnitNone, 1},
    {"Microradians", "\xC2\xB5rad", Factor::Angle, 0.000001, kAngUnitRadians, 14},
    {"Percent", "%", Factor::Fixed, 0.01, kAngUnitNone, 14},
    {"Parts-Per-Million", "ppm", Factor::Fixed, 0.000001, kAngUnitNone, 14},
    {"Parts-Per-Billion", "ppb", Factor::Fixed, 0.000000001, kAngUnitNone, 14},
};
// Catches a row added or dropped, but not two rows that changed places.
static_assert(std::size(kUnitTypes) == 36);

struct UnitPrefix
{
    const char* name;
    const char* symbolUtf8;
    double factor;
};

// Indexed by the eUnitPrefix value. UnitPrefixFromFactor compares these factors for exact
// equality.
constexpr UnitPrefix kUnitPrefixes[] = {
    {"", "", 1},
    {"Deci", "d", 0.1},
    {"Centi", "c", 0.01},
    {"Milli", "m", 0.001},
    {"Micro", "\xC2\xB5", 0.000001},
    {"Nano", "n", 1e-9},
    {"Pico", "p", 1e-12},
    {"Deca", "da", 10},
    {"Hecto", "h", 100},
    {"Kilo", "k", 1000},
    {"Mega", "M", 1e6},
    {"Giga", "G", 1e9},
    {"Tera", "T", 1e12},
};

// Types arrive as plain ints and may lie outside the table, which gives null; the callers test for
// that before they read the row.
const UnitType* Find(int type)
{
    return type >= 0 && type < static_cast<int>(std::size(kUnitTypes)) ? &kUnitTypes[type] : nullptr;
}

const UnitPrefix* FindPrefix(int prefix)
{
    return prefix >= 0 && prefix < static_cast<int>(std::size(kUnitPrefixes)) ? &kUnitPrefixes[prefix]
                                                                              : nullptr;
}

// The library unit number of an angular type; microradians go through radians with a scale applied to the
// result: 0.000001 on the way to degrees or radians, 1000000 on the way back.
struct AngleUnit
{
    LibraryAngularUnit unit;
    double toScale;
    double fromScale;
};

// Covers plain angles only: RPM and the degree rates have angular factors in the table too, but
// return false here. Even then a is reset, to no unit and scales of 1.
bool AngleUnitOf(int type, AngleUnit& a)
{
    a = {kAngUnitNone, 1.0, 1.0};
    switch (type)
    {
    case eUnitDegrees:
        a.unit = kAngUnitDegrees;
        return true;
    case eUnitGrads:
        a.unit = kAngUnitGrads;
        return true;
    case eUnitRadians:
        a.unit = kAngUnitRadians;
        return true;
    case eUnitArcMinutes:
        a.unit = kAngUnitArcMinutes;
        return true;
    case eUnitArcSeconds:
        a.unit = kAngUnitArcSeconds;
        return true;
    case eUnitMicroradians:
        a = {kAngUnitRadians, 0.000001, 1000000.0};
        return true;
    default:
        return false;
    }
}

// The texts above hold their non-ASCII signs in UTF-8; callers get them in the ANSI code page.
CString Utf8ToCString(const char* text)
{
    return CString(Vek::utf8_to_cp1252(text));
}

// Works on its own copy, so the caller's text stays as it is: "Tons / Meter^3" gives
// "tons/meter^3".
CString StripBlanksLower(CString text)
{
    text.MakeLower();
    text.Remove(' ');
    return text;
}
} // namespace

double GetUnitTypeFactor(int type)
{
    const UnitType* t = Find(type);
    if (!t)
        return 0.0;
    switch (t->factor)
    {
    case Factor::Fixed:
        return t->value;
    case Factor::Length:
        // One metre in survey units, raised to the row's exponent. If a metre is 3.28084 units, a
        // cubic metre gives about 35.31 and tons per cubic metre, with exponent -3, about 0.0283.
        return std::pow(MetersToUnits(1.0), t->value);
    case Factor::Feet:
        return FeetToUnits(1.0);
    case Factor::Angle:
        // RPM is stored as 1/60 of a turn, so its factor comes out as 6 degrees per second.
        return AngUnitsToDegrees(t->value, t->angUnit);
    case Factor::Kph:
        return KphToUnits(1.0);
    case Factor::Mph:
        return MphToUnits(1.0);
    case Factor::Knots:
        return KnotsToUnits(1.0);
    }
    // Reached only by a Factor without a case above; the callers then treat the type like one
    // outside the table.
    return 0.0;
}

int GetUnitTypeConstant(int type)
{
    const UnitType* t = Find(type);
    if (!t)
        return kUnitNone;
    return t->constant == kCurrentSurveyUnit ? GetUnitConstant() : t->constant;
}

CString GetUnitTypeName(int type)
{
    const UnitType* t = Find(type);
    return CString(t ? t->name : "???");
}

CString GetUnitTypeAbbr(int type)
{
    const UnitType* t = Find(type);
    return t ? Utf8ToCString(t->abbrUtf8) : CString("?");
}

bool IsLengthUnitType(int type)
{
    return type == eUnitMeters || type == eUnitFeet || type == eUnitSurveyUnit;
}

// A range test, which holds only while the speed types keep the consecutive values 19 to 24.
// Pressure (27 to 30) and ratio (33 to 35) types depend on their order in the same way.
bool IsSpeedUnitType(int type)
{
    return type >= eUnitUnitsPerSecond && type <= eUnitKnots;
}

// Microradians have the value 32, away from the run 3 to 7, and so need a test of their own.
bool IsAngleUnitType(int type)
{
    return (type >= eUnitDegrees && type <= eUnitArcSeconds) || type == eUnitMicroradians;
}

bool IsPressureUnitType(int type)
{
    return type >= eUnitBar && type <= eUnitPascal;
}

bool IsRatioUnitType(int type)
{
    return type >= eUnitPercent && type <= eUnitPartsPerBillion;
}

double GetUnitPrefixFactor(int prefix)
{
    const UnitPrefix* p = FindPrefix(prefix);
    return p ? p->factor : 0.0;
}

CString GetUnitPrefixName(int prefix)
{
    const UnitPrefix* p = FindPrefix(prefix);
    return CString(p ? p->name : "");
}

CString GetUnitPrefixSymbol(int prefix)
{
    const UnitPrefix* p = FindPrefix(prefix);
    return p ? Utf8ToCString(p->symbolUtf8) : CString();
}

double GetUnitTypeRatio(int typeA, int typeB)
{
    // Equal types answer before the table is read, so even a type outside it has the ratio 1 to
    // itself.
    if (typeA == typeB)
        return 1.0;
    return GetFactorRatio(GetUnitTypeFactor(typeA), GetUnitTypeFactor(typeB));
}

// 0 means that there is no ratio. The test also keeps the factor 0 of an unknown type out of the
// division.
double GetFactorRatio(double a, double b)
{
    return a > 0.0 && b > 0.0 ? a / b : 0.0;
}

// Goes through the base: 2 atm become 2 * 1.01325 = 2.0265 bar, then 2.0265 / 0.06894757, about
// 29.39 psi. Nothing checks that both types measure the same quantity, so the caller must pair
// them sensibly.
double ConvertUnitType(double value, int fromType, int toType)
{
    // Returns the value exactly; multiplying and dividing by the factor could change its last
    // digit.
    if (fromType == toType)
        return value;
    return BaseToUnitType(UnitTypeToBase(value, fromType), toType);
}

double UnitTypeToBase(double value, int type)
{
    const double factor = GetUnitTypeFactor(type);
    return factor != 0.0 ? value * factor : value;
}

double BaseToUnitType(double value, int type)
{
    // 0 marks a type outside the table; its value passes through unchanged instead of being
    // divided by zero. UnitTypeToBase does the same, so the two stay inverse.
    const double factor = GetUnitTypeFactor(type);
    return factor != 0.0 ? value / factor : value;
}

// A survey unit value is already in the target unit. Any other type that is neither metres nor
// feet also comes back unchanged, without a sign to the caller.
double LengthTypeToUnits(double value, int type)
{
    switch (type)
    {
    case eUnitMeters:
        return MetersToUnits(value);
    case eUnitFeet:
        return FeetToUnits(value);
    default:
        return value;
    }
}

double UnitsToLengthType(double value, int type)
{
    switch (type)
    {
    case eUnitMeters:
        return UnitsToMeters(value);
    case eUnitFeet:
        return UnitsToFeet(value);
    default:
        return value;
    }
}

// Metres and feet per second share the second with survey units per second, so the length
// conversions serve for them; the other three speeds have library functions of their own.
double SpeedTypeToUnits(double value, int type)
{
    switch (type)
    {
    case eUnitMetersPerSecond:
        return MetersToUnits(value);
    case eUnitFeetPerSecond:
        return FeetToUnits(value);
    case eUnitKilometersPerHour:
        return KphToUnits(value);
    case eUnitMilesPerHour:
        return MphToUnits(value);
    case eUnitKnots:
        return KnotsToUnits(value);
    default:
        return value;
    }
}

double UnitsToSpeedType(double value, int type)
{
    switch (type)
    {
    case eUnitMetersPerSecond:
        return UnitsToMeters(value);
    case eUnitFeetPerSecond:
        return UnitsToFeet(value);
    case eUnitKilometersPerHour:
        return UnitsToKph(value);
    case eUnitMilesPerHour:
        return UnitsToMph(value);
    case eUnitKnots:
        return UnitsToKnots(value);
    default:
        return value;
    }
}

double AngleTypeToDegrees(double value, int type)
{
    AngleUnit a;
    // Degrees leave before AngleUnitOf runs, so a is not set on that path and must not be read
    // there.
    if (type == eUnitDegrees || !AngleUnitOf(type, a))
        return value;
    // 2000000 microradians are converted as if they were radians and then scaled by 0.000001,
    // which gives about 114.59 degrees. Scaling the result works because the conversion is a plain
    // multiplication.
    return AngUnitsToDegrees(value, a.unit) * a.toScale;
}

double DegreesToAngleType(double value, int type)
{
    AngleUnit a;
    if (type == eUnitDegrees || !AngleUnitOf(type, a))
        return value;
    return DegreesToAngUnits(value, a.unit) * a.fromScale;
}

// Has no shortcut for its own target unit: radians go through the library as well. A type that is
// no plain angle is returned as it came, as if it were in radians already.
double AngleTypeToRadians(double value, int type)
{
    AngleUnit a;
    if (!AngleUnitOf(type, a))
        return value;
    return AngUnitsToRadians(value, a.unit) * a.toScale;
}

double RadiansToAngleType(double value, int type)
{
    AngleUnit a;
    if (!AngleUnitOf(type, a))
        return value;
    return RadiansToAngUnits(value, a.unit) * a.fromScale;
}

bool CompareUnitFactors(double a, double b)
{
    return CompareConvToMeters(a, b);
}

int GetUnitConstantOfFactor(double metresPerUnit)
{
    return GetUnitConstant(metresPerUnit);
}

CString GetUnitNameOfFactor(double metresPerUnit)
{
    // The factor is first matched to a library unit number, and the text is then looked up by that
    // number.
    return CString(GetUnitName(GetUnitConstant(metresPerUnit)));
}

CString GetUnitAbbrOfFactor(double metresPerUnit)
{
    return CString(GetUnitAbbr(GetUnitConstant(metresPerUnit)));
}

// Only metres and feet map to types of their own; every other constant becomes the survey unit.
eUnitType UnitTypeFromConstant(int unit)
{
    return unit == kUnitMeters ? eUnitMeters : unit == kUnitFeet ? eUnitFeet : eUnitSurveyUnit;
}

// Compares exactly with the library's own factors, so a factor that lost its last digit in
// arithmetic or in text counts as the survey unit.
eUnitType UnitTypeFromFactor(double metresPerUnit)
{
    if (metresPerUnit == GetConvToMeters(kUnitMeters))
        return eUnitMeters;
    if (metresPerUnit == GetConvToMeters(kUnitFeet))
        return eUnitFeet;
    return eUnitSurveyUnit;
}

// The match is exact: 0.01 gives centi, but 0.1 * 0.1 is 0.010000000000000002 in doubles and gives
// eUnitPrefixNone, the same answer as for a factor of 1.
eUnitPrefix UnitPrefixFromFactor(double factor)
{
    constexpr eUnitPrefix kOrder[] = {eUnitPrefixNone,  eUnitPrefixDeci, eUnitPrefixCenti, eUnitPrefixMilli,
                                      eUnitPrefixMicro, eUnitPrefixNano, eUnitPrefixPico,  eUnitPrefixDeca,
                                      eUnitPrefixHecto, eUnitPrefixKilo, eUnitPrefixMega,  eUnitPrefixGiga,
                                      eUnitPrefixTera};
    for (eUnitPrefix prefix : kOrder)
        if (kUnitPrefixes[prefix].factor == factor)
            return prefix;
    return eUnitPrefixNone;
}

CString GetUnitDisplayName(int type, bool useSurveyUnit)
{
    if (type < 0 || type == eUnitSurveyUnit)
        return CString(useSurveyUnit ? GetUnitName() : "Survey Unit");
    if (type == eUnitUnitsPerSecond)
        return useSurveyUnit ? AppendPerSecondName(CString(GetUnitName())) : CString("Units / Second");
    switch (type)
    {
    case eUnitMeters:
        return CString(GetUnitName(kUnitMeters));
    case eUnitFeet:
        return CString(GetUnitName(kUnitFeet));
    case eUnitOther:
        return CString("   ");
    default:
        return GetUnitTypeName(type);
    }
}

CString GetUnitDisplayAbbr(int type, bool useSurveyUnit)
{
    if (type < 0 || type == eUnitSurveyUnit)
        return CString(useSurveyUnit ? GetUnitAbbr() : "su");
    if (type == eUnitUnitsPerSecond)
        return useSurveyUnit ? AppendPerSecondAbbr(CString(GetUnitAbbr())) : CString("su/s");
    switch (type)
    {
    case eUnitMeters:
        return CString(GetUnitAbbr(kUnitMeters));
    case eUnitFeet:
        return CString(GetUnitAbbr(kUnitFeet));
    case eUnitOther:
        return CString(" ");
    default:
        return GetUnitTypeAbbr(type);
    }
}

// Speed types already name their time, so only the others get the suffix: Degrees becomes "Degrees
// / Second", while Knots stays "Knots".
CString GetUnitRateName(int type, bool useSurveyUnit)
{
    const CString name = GetUnitDisplayName(type, useSurveyUnit);
    return IsSpeedUnitType(type) ? name : AppendPerSecondName(name);
}

CString GetUnitRateAbbr(int type, bool useSurveyUnit)
{
    const CString abbr = GetUnitDisplayAbbr(type, useSurveyUnit);
    return IsSpeedUnitType(type) ? abbr : AppendPerSecondAbbr(abbr);
}

// Passes false, so a survey unit appears under its neutral name. Kilo with Hertz gives
// "KiloHertz", or "kilohertz" with lowerCase.
CString GetPrefixedUnitName(int prefix, int type, bool lowerCase)
{
    const CString name = GetUnitPrefixName(prefix) + GetUnitDisplayName(type, false);
    return lowerCase ? StripBlanksLower(name) : name;
}

CString GetPrefixedUnitAbbr(int prefix, int type, bool lowerCase)
{
    const CString abbr = GetUnitPrefixSymbol(prefix) + GetUnitDisplayAbbr(type, false);
    return lowerCase ? StripBlanksLower(abbr) : abbr;
}

CString AppendPerSecondName(const CString& text)
{
    return text + " / Second";
}

CString AppendPerSecondAbbr(const CString& text)
{
    return text + "/s";
}

CString AppendSquaredName(const CString& text)
{
    return text + " Squared";
}

CString AppendSquaredAbbr(const CString& text)
{
    // The sign is converted before it is joined, so that the whole text stays in the one code
    // page; raw UTF-8 would show as two characters there.
    return text + Utf8ToCString("\xC2\xB2");
}

CString AppendCubedName(const CString& text)
{
    return text + " Cubed";
}

CString AppendCubedAbbr(const CString& text)
{
    return text + Utf8ToCString("\xC2\xB3");
}

// Changes the value in place, so a second call on the same variable would convert it again.
void DegreesToRadians(double& value)
{
    value *= Vek::platform::kRadiansPerDegree;
}

void RadiansToDegrees(double& value)
{
    value *= Vek::platform::kDegreesPerRadian;
}

void DegreesToRadiansPair(double& a, double& b)
{
    a *= Vek::platform::kRadiansPerDegree;
    b *= Vek::platform::kRadiansPerDegree;
}

void RadiansToDegreesPair(double& a, double& b)
{
    a *= Vek::platform::kDegreesPerRadian;
    b *= Vek::platform::kDegreesPerRadian;
}

void DegreesToRadiansPoint(sDoublePoint& point)
{
    DegreesToRadiansPair(point.x, point.y);
}

void RadiansToDegreesPoint(sDoublePoint& point)
{
    RadiansToDegreesPair(point.x, point.y);
}
