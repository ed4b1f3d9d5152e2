// The process's survey and angular units and their conversions, in place of the suite's unit library.
//
// Length and speed units are numbered: 1 metre, 2 international foot, 3 US survey foot, 4 kilometre,
// 5 centimetre, 6 millimetre, 7 yard, 8 fathom, 9 statute mile, 10 nautical mile, 11 mile per hour,
// 12 US survey mile, 13 knot, 14 "no unit", 15 the named unit last given to SetUnit when its length is
// none of the others. Angular units: 1 degree, 2 grad, 3 mil (1/6400 turn), 4 radian, 5 arc minute,
// 6 arc second, 7 full turn.
//
// The current survey unit and angular unit are process-wide state, one setting for every thread and object
// of the process, as the unit library's own setting is: they start as the metre and the degree, are set
// during project set-up and are read without locks afterwards; a change is seen whole (never a name of one
// unit with the factor of another), but a thread converting while another sets may use either unit.
#pragma once

// The library's numbers of length and speed units and of angular units: two enumerations of their own, so
// that neither passes for the other, nor for the survey unit types of definition records, without a cast.
enum LibraryUnit : int
{
    kUnitMeters = 1,
    kUnitFeet = 2,
    kUnitMilesPerHour = 11,
    kUnitKnots = 13,
    kUnitNone = 14,
    kUnitNamed = 15,
};

enum LibraryAngularUnit : int
{
    kAngUnitNone = 0, // not an angle
    kAngUnitDegrees = 1,
    kAngUnitGrads = 2,
    kAngUnitRadians = 4,
    kAngUnitArcMinutes = 5,
    kAngUnitArcSeconds = 6,
    kAngUnitTurns = 7,
};

// Selects a numbered length unit as the survey unit; an unknown number selects the metre.
void SetUnit(int unit);
// Selects the unit of that length (metres per unit). A length that matches a numbered unit selects it;
// otherwise, and whenever option is non-zero, the name is kept as the survey unit's name.
void SetUnit(const char* name, double metresPerUnit, int option);
void SetAngUnit(int unit);

int GetUnitConstant();
int GetUnitConstant(double metresPerUnit);
double GetConvToMeters();
double GetConvToMeters(int unit);
// True when the two factors are the same unit: equal to 1e-12 relative.
bool CompareConvToMeters(double a, double b);

double MetersToUnits(double metres);
double UnitsToMeters(double units);
double FeetToUnits(double feet);
double UnitsToFeet(double units);
double KphToUnits(double kph);
double UnitsToKph(double unitsPerSecond);
double MphToUnits(double mph);
double UnitsToMph(double unitsPerSecond);
double KnotsToUnits(double knots);
double UnitsToKnots(double unitsPerSecond);

// Angles of a numbered angular unit; an unknown unit number is taken as degrees.
double AngUnitsToDegrees(double value, int unit);
double DegreesToAngUnits(double degrees, int unit);
double AngUnitsToRadians(double value, int unit);
double RadiansToAngUnits(double radians, int unit);

const char* GetUnitName();
const char* GetUnitAbbr();
// Texts of a numbered length or speed unit; an unknown number gives those of unit 14.
const char* GetUnitName(int unit);
const char* GetUnitAbbr(int unit);
const char* GetUnitShort(int unit);
