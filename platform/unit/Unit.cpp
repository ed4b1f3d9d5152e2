/*
 * Converts lengths, speeds and angles by way of metres and degrees, using constant tables of
 * factors. The current survey unit is one atomic pointer to a record, taken either from the table
 * built from the numbered units or from a store of caller-named units. Both SetUnit overloads
 * publish through that pointer, and the conversions that take no unit number read it. The angle
 * conversions take their unit as an argument and do not consult the current state.
 */
#include "platform/unit/Unit.h"
#include "platform/unit/AngleFactors.h"

#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>

namespace
{
// One row of the numbered-unit table; a zero factor marks a row that is no unit.
struct LengthUnit
{
    const char* name;
    const char* abbr;
    const char* shortName;
    double metres; // per unit, or per unit per second for the speeds
};

// Index = unit number; entry 15 is the named unit whose texts live in the current state.
constexpr LengthUnit kLengthUnits[] = {
    {"Other", "", "", 0.0},
    {"Meters", "m", "m", 1.0},
    {"Feet", "ft", "ft", 0.3048},
    {"US Survey Feet", "usft", "usft", 1200.0 / 3937.0},
    {"Kilometers", "km", "km", 1000.0},
    {"Centimeters", "cm", "cm", 0.01},
    {"Millimeters", "mm", "mm", 0.001},
    {"Yards", "yd", "yd", 0.9144},
    {"Fathoms", "fm", "fm", 1.8288},
    {"Statute Miles", "mi", "mi", 1609.344},
    {"Nautical Miles", "NM", "NM", 1852.0},
    {"Miles / Hour", "mi/h", "mph", 1609.344 / 3600.0},
    {"US Survey Miles", "usmi", "usmi", 6336000.0 / 3937.0},
    {"Knots", "kn", "kn", 1852.0 / 3600.0},
    {"Other", "", "", 0.0},
};
// This is 15, so valid indexes run from 0 to 14 and kUnitNamed falls just outside the table.
constexpr int kNumberedUnits = static_cast<int>(std::size(kLengthUnits));

// Indexed by angular unit number. Entry 0 only fills the place of "not an angle", since DegreesPer
// starts at 1.
constexpr double kDegreesPerAngUnit[] = {
    1.0, 1.0, 0.9, 360.0 / 6400.0, Vek::platform::kDegreesPerRadian, 1.0 / 60.0, 1.0 / 3600.0, 360.0,
};

// Number, factor and texts sit in one record behind one pointer, so a reader that loads the
// pointer once gets values that belong together.
struct SurveyUnit
{
    int number;
    double metres;
    const char* name;
    const char* abbr;
};

// Built at compile time from kLengthUnits, so index, number and factor cannot drift apart. The
// records have static storage, which lets g_unit point at them without any ownership.
constexpr auto kNumberedSurveyUnits = []
{
    std::array<SurveyUnit, std::size(kLengthUnits)> units{};
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = {static_cast<int>(i), kLengthUnits[i].metres, kLengthUnits[i].name, kLengthUnits[i].abbr};
    return units;
}();

std::atomic<const SurveyUnit*> g_unit{&kNumberedSurveyUnits[kUnitMeters]};
std::atomic<int> g_angUnit{kAngUnitDegrees};

// Named units stay alive for the whole process: callers keep the name pointers they were given.
const SurveyUnit* InternNamed(int number, double metres, const char* name, const char* abbr)
{
    static std::mutex mutex;
    // Deques, because adding at the end leaves existing elements where they are. A vector would
    // move the strings and records, breaking name pointers already handed out.
    static std::deque<std::string> names;
    static std::deque<SurveyUnit> units;
    std::lock_guard lock(mutex);
    // The name is copied, with null becoming empty text, but abbr is stored as the bare pointer
    // and so must outlive the process's use of it; SetUnit passes literals.
    const char* kept = names.emplace_back(name ? name : "").c_str();
    return &units.emplace_back(SurveyUnit{number, metres, kept, abbr});
}

// Leaves out the speeds 11 and 13 as well as 0, 14 and 15, so the survey unit is never a speed or
// a zero factor.
bool IsLengthNumber(int unit)
{
    return (unit >= 1 && unit <= 10) || unit == 12;
}

const SurveyUnit& Current()
{
    // Acquire pairs with the release stores in SetUnit: whoever sees a new pointer also sees the
    // finished record behind it.
    return *g_unit.load(std::memory_order_acquire);
}

// Returns 0 for no match, which is free to mean that because 0 is no length number.
int FindLengthUnit(double metresPerUnit)
{
    for (int unit = 1; unit < kNumberedUnits; ++unit)
        if (IsLengthNumber(unit) && CompareConvToMeters(kLengthUnits[unit].metres, metresPerUnit))
            return unit;
    return 0;
}

// Any number outside the table, kUnitNamed included, gets row 14 with empty short texts and factor
// 0.
const LengthUnit& NumberedUnit(int unit)
{
    return kLengthUnits[unit >= 0 && unit < kNumberedUnits ? unit : kUnitNone];
}

double DegreesPer(int unit)
{
    return unit >= 1 && unit < static_cast<int>(std::size(kDegreesPerAngUnit)) ? kDegreesPerAngUnit[unit]
                                                                               : 1.0;
}
} // namespace

void SetUnit(int unit)
{
    // A speed number selects the metre too: SetUnit(13) does not make knots the survey unit.
    g_unit.store(&kNumberedSurveyUnits[IsLengthNumber(unit) ? unit : kUnitMeters], std::memory_order_release);
}

void SetUnit(const char* name, double metresPerUnit, int option)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // current unit then stays as it was, and MetersToUnits can divide by the factor without a zero
    // check.
    if (!(metresPerUnit > 0.0) || !std::isfinite(metresPerUnit))
        return;
    const int known = FindLengthUnit(metresPerUnit);
    if (known && !option)
    {
        SetUnit(known);
        return;
    }
    // A matched length keeps its number, abbreviation and exact table factor, and only the name is
    // the caller's. With 0.3048 and option 1 the unit is number 2, "ft"; with 0.5 it is number 15,
    // "su".
    const int number = known ? known : kUnitNamed;
    const char* abbr = known ? kLengthUnits[known].abbr : "su";
    g_unit.store(InternNamed(number, known ? kLengthUnits[known].metres : metresPerUnit, name, abbr),
                 std::memory_order_release);
}

void SetAngUnit(int unit)
{
    g_angUnit.store(unit, std::memory_order_relaxed);
}

int GetUnitConstant()
{
    return Current().number;
}

int GetUnitConstant(double metresPerUnit)
{
    // Speed factors find no match here: 1852.0 / 3600.0 gives kUnitNamed, not kUnitKnots.
    const int known = FindLengthUnit(metresPerUnit);
    if (known)
        return known;
    return CompareConvToMeters(Current().metres, metresPerUnit) ? Current().number : kUnitNamed;
}

double GetConvToMeters()
{
    return Current().metres;
}

double GetConvToMeters(int unit)
{
    // The named unit has a factor only while it is current; otherwise the answer is 0, as for unit
    // 14, so check before dividing by it.
    if (unit == kUnitNamed)
        return Current().number == kUnitNamed ? Current().metres : 0.0;
    return NumberedUnit(unit).metres;
}

bool CompareConvToMeters(double a, double b)
{
    // The tolerance scales with the larger factor. The two feet differ by about 6e-7 against a
    // limit of about 3e-13, so they stay distinct. Two zeros are equal, and NaN equals nothing.
    return std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b));
}

double MetersToUnits(double metres)
{
    return metres / Current().metres;
}

double UnitsToMeters(double units)
{
    return units * Current().metres;
}

double FeetToUnits(double feet)
{
    return MetersToUnits(feet * kLengthUnits[kUnitFeet].metres);
}

double UnitsToFeet(double units)
{
    return UnitsToMeters(units) / kLengthUnits[kUnitFeet].metres;
}

double KphToUnits(double kph)
{
    // Speeds go through metres per second: 36 km/h is 10 m/s, or about 32.8 units per second when
    // the unit is the foot.
    return MetersToUnits(kph / 3.6);
}

double UnitsToKph(double unitsPerSecond)
{
    return UnitsToMeters(unitsPerSecond) * 3.6;
}

double MphToUnits(double mph)
{
    return MetersToUnits(mph * kLengthUnits[kUnitMilesPerHour].metres);
}

double UnitsToMph(double unitsPerSecond)
{
    return UnitsToMeters(unitsPerSecond) / kLengthUnits[kUnitMilesPerHour].metres;
}

double KnotsToUnits(double knots)
{
    return MetersToUnits(knots * kLengthUnits[kUnitKnots].metres);
}

double UnitsToKnots(double unitsPerSecond)
{
    return UnitsToMeters(unitsPerSecond) / kLengthUnits[kUnitKnots].metres;
}

double AngUnitsToDegrees(double value, int unit)
{
    // For example, 100 grads times 0.9 gives 90 degrees.
    return unit == kAngUnitDegrees ? value : value * DegreesPer(unit);
}

double DegreesToAngUnits(double degrees, int unit)
{
    return unit == kAngUnitDegrees ? degrees : degrees / DegreesPer(unit);
}

double AngUnitsToRadians(double value, int unit)
{
    // Radians pass through untouched, since a trip through degrees and back could change the last
    // bits.
    return unit == kAngUnitRadians ? value
                                   : AngUnitsToDegrees(value, unit) * Vek::platform::kRadiansPerDegree;
}

double RadiansToAngUnits(double radians, int unit)
{
    return unit == kAngUnitRadians ? radians
                                   : DegreesToAngUnits(radians * (Vek::platform::kDegreesPerRadian), unit);
}

const char* GetUnitName()
{
    return Current().name;
}

const char* GetUnitAbbr()
{
    return Current().abbr;
}

const char* GetUnitName(int unit)
{
    return unit == kUnitNamed && Current().number == kUnitNamed ? Current().name : NumberedUnit(unit).name;
}

const char* GetUnitAbbr(int unit)
{
    return unit == kUnitNamed && Current().number == kUnitNamed ? Current().abbr : NumberedUnit(unit).abbr;
}

const char* GetUnitShort(int unit)
{
    // Survey unit records carry no separate short text, so the abbreviation serves for the named
    // unit.
    return unit == kUnitNamed && Current().number == kUnitNamed ? Current().abbr
                                                                : NumberedUnit(unit).shortName;
}
