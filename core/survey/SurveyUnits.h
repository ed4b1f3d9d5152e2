// Physical unit types of definition records, decimal prefixes, their texts and conversions over the unit
// library.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>

// Stored in definition records as 32-bit numbers: the values never change.
enum eUnitType : int32_t
{
    // The number is also the type's row in the table, and the range tests such as IsSpeedUnitType
    // rely on the order, so a new type goes at the end together with its row.
    eUnitMeters = 0,
    eUnitFeet = 1,
    eUnitLanes = 2,
    eUnitDegrees = 3,
    eUnitGrads = 4,
    eUnitRadians = 5,
    eUnitArcMinutes = 6,
    eUnitArcSeconds = 7,
    eUnitSeconds = 8,
    eUnitMilliseconds = 9,
    eUnitCycles = 10,
    eUnitHertz = 11,
    eUnitRpm = 12,
    eUnitTonsPerCubicMeter = 13,
    eUnitTons = 14,
    eUnitCubicMeters = 15,
    eUnitNanoTesla = 16,
    // One degree per year is about 3.17e-8 degrees per second, with a year of 31556952 seconds.
    eUnitDegreesPerYear = 17,
    eUnitDegreesPerSecond = 18,
    // Like eUnitSurveyUnit, has the factor 1 and takes its library number from the current survey
    // unit.
    eUnitUnitsPerSecond = 19,
    eUnitMetersPerSecond = 20,
    eUnitFeetPerSecond = 21,
    eUnitKilometersPerHour = 22,
    eUnitMilesPerHour = 23,
    eUnitKnots = 24,
    eUnitSurveyUnit = 25,
    // Has the factor 1, and its display texts are blanks.
    eUnitOther = 26,
    eUnitBar = 27,
    eUnitAtm = 28,
    eUnitPsi = 29,
    eUnitPascal = 30,
    eUnitMetersPerSecondSquared = 31,
    eUnitMicroradians = 32,
    eUnitPercent = 33,
    eUnitPartsPerMillion = 34,
    eUnitPartsPerBillion = 35,
};

// The numbers index the prefix table, so its rows keep this order.
enum eUnitPrefix : int32_t
{
    eUnitPrefixNone = 0,
    eUnitPrefixDeci = 1,
    eUnitPrefixCenti = 2,
    eUnitPrefixMilli = 3,
    eUnitPrefixMicro = 4,
    eUnitPrefixNano = 5,
    eUnitPrefixPico = 6,
    eUnitPrefixDeca = 7,
    eUnitPrefixHecto = 8,
    eUnitPrefixKilo = 9,
    eUnitPrefixMega = 10,
    eUnitPrefixGiga = 11,
    eUnitPrefixTera = 12,
};

struct sDoublePoint
{
    double x;
    double y;
};

// The value of one unit of the type in its quantity's base (survey units for lengths and speeds, degrees
// for angles, seconds, bar, parts of one); 0 for a type outside the table.
double GetUnitTypeFactor(int type);
// The unit library's number for the type's texts; 14 for a type without one.
int GetUnitTypeConstant(int type);
CString GetUnitTypeName(int type);
CString GetUnitTypeAbbr(int type);

bool IsLengthUnitType(int type);
bool IsSpeedUnitType(int type);
// False for RPM and for degrees per second or year, which are rates.
bool IsAngleUnitType(int type);
bool IsPressureUnitType(int type);
bool IsRatioUnitType(int type);

double GetUnitPrefixFactor(int prefix);
CString GetUnitPrefixName(int prefix);
CString GetUnitPrefixSymbol(int prefix);

// Units of typeB in one typeA, such as 0.001 for milliseconds to seconds; 0 when either factor is
// not positive.
double GetUnitTypeRatio(int typeA, int typeB);
double GetFactorRatio(double a, double b);
// Both types must belong to the same quantity, which is not checked.
double ConvertUnitType(double value, int fromType, int toType);
double UnitTypeToBase(double value, int type);
double BaseToUnitType(double value, int type);

// In this group a type of another quantity returns the value unchanged.
double LengthTypeToUnits(double value, int type);
double UnitsToLengthType(double value, int type);
double SpeedTypeToUnits(double value, int type);
double UnitsToSpeedType(double value, int type);
double AngleTypeToDegrees(double value, int type);
double DegreesToAngleType(double value, int type);
double AngleTypeToRadians(double value, int type);
double RadiansToAngleType(double value, int type);

bool CompareUnitFactors(double a, double b);
int GetUnitConstantOfFactor(double metresPerUnit);
CString GetUnitNameOfFactor(double metresPerUnit);
CString GetUnitAbbrOfFactor(double metresPerUnit);

eUnitType UnitTypeFromConstant(int unit);
// Unlike UnitPrefixFromFactor, which falls back to no prefix, an unmatched factor gives the survey
// unit.
eUnitType UnitTypeFromFactor(double metresPerUnit);
eUnitPrefix UnitPrefixFromFactor(double factor);

// useSurveyUnit chooses between the library's text for the current survey unit and a neutral
// "Survey Unit" or "su"; it matters only for survey units, their speed and negative types.
CString GetUnitDisplayName(int type, bool useSurveyUnit);
CString GetUnitDisplayAbbr(int type, bool useSurveyUnit);
CString GetUnitRateName(int type, bool useSurveyUnit);
CString GetUnitRateAbbr(int type, bool useSurveyUnit);
// lowerCase also removes the blanks, inside the text as well as around it.
CString GetPrefixedUnitName(int prefix, int type, bool lowerCase);
CString GetPrefixedUnitAbbr(int prefix, int type, bool lowerCase);

CString AppendPerSecondName(const CString& text);
CString AppendPerSecondAbbr(const CString& text);
CString AppendSquaredName(const CString& text);
CString AppendSquaredAbbr(const CString& text);
CString AppendCubedName(const CString& text);
CString AppendCubedAbbr(const CString& text);

// These functions overwrite their arguments with the converted values.
void DegreesToRadians(double& value);
void RadiansToDegrees(double& value);
void DegreesToRadiansPair(double& a, double& b);
void RadiansToDegreesPair(double& a, double& b);
void DegreesToRadiansPoint(sDoublePoint& point);
void RadiansToDegreesPoint(sDoublePoint& point);
