/*
 * Turns the numeric type codes of survey definitions into display texts, resource strings, image
 * numbers and default values. Sparse or negative codes go through small code/text tables scanned
 * by Lookup, dense ones index a plain array, and observation types share one sorted table that
 * FindObsType searches. The name, deviation, timeout, unit and image queries for observations all
 * read the row it returns, so a new type needs one new row. Unknown codes are not errors: each
 * query has a fallback text or value. The tables are constant, so the functions keep no state
 * between calls and need no order.
 */
#include "database/DefinitionTypeCatalogue.h"

#include "core/survey/SurveyUnits.h"
#include "platform/resources/ResourceStrings.h"
#include "platform/unit/Unit.h"

#include <algorithm>
#include <iterator>

namespace
{
// A code is stored beside its text because the codes have gaps and negative values, which rules
// out using them as array indexes.
struct CodeText
{
    int code;
    const char* text;
};

// Scans the table from the front, so the first entry with the code wins. The array size is deduced
// from the argument, and a table can grow without a count to update. A caller may pass nullptr as
// the fallback to detect a missing code itself.
template <size_t N> const char* Lookup(const CodeText (&table)[N], int code, const char* otherwise)
{
    for (const CodeText& entry : table)
        if (entry.code == code)
            return entry.text;
    return otherwise;
}

// Works on its own copy of the text, so upper-casing leaves the constant tables untouched.
CString Cased(CString text, bool upperCase)
{
    if (upperCase)
        text.MakeUpper();
    return text;
}

constexpr CodeText kCoordTypeNames[] = {
    {0, "Geographic"}, {1, "Local Grid"}, {2, "ECEF X,Y,Z"}, {9, "Projection"}};
constexpr CodeText kCoordTypeAbbrs[] = {{0, "Geo"}, {1, "Grid"}, {2, "ECEF"}, {9, "Proj"}};
// Codes of 1 and above are left out on purpose of the lookup: GetDatumChoiceName builds a numbered
// text for them.
constexpr CodeText kDatumChoices[] = {{0, "Survey"}, {-1, "Auto"}, {-2, "WGS84"}, {-3, "GRS80"}};
constexpr CodeText kHeightChoices[] = {{0, "Datum"}, {1, "Geoid"}, {2, "Level"}, {9, "Setup"}};
constexpr CodeText kFilterTypes[] = {{0, "Mean Filter"}, {1, "Median Filter"}, {2, "Gate Filter"}};
constexpr CodeText kVesselObjectChoices[] = {{0, "Own Vessel Object"},
                                             {1, "Vessel Object Id"},
                                             {-1, "Master Vessel Object"},
                                             {-2, "Mean of All Objects"}};
constexpr CodeText kObjectTypes[] = {
    {0, "Vessel"},         {1, "Streamer"},       {2, "Gun Array"},
    {3, "Towed Object"},   {10, "Survey Vessel"}, {11, "ROV, AUV, Towhead"},
    {12, "Dredging Tool"}, {13, "Pipe Bundle"},   {14, "Towed Fish"},
    {15, "Link Tool"},     {20, "Benchmark"},     {21, "Anchor"},
    {101, "Earth"},        {102, "Space"},
};
// The position in the array is the code, so an entry inserted anywhere but at the end renumbers
// those behind it.
constexpr const char* kNodeTypes[] = {"Undefined",        "DCS Station",   "Fixed Node",
                                      "Constrained Node", "Variable Node", "Satellite Vehicle"};
// Indexed by code like the node types. kSystemDredgingSensor depends on this order: entry 36,
// counting from 0, is "Dredging Sensor".
constexpr const char* kSystemTypes[] = {
    "Undefined",
    "Singlebeam Echosounder",
    "USBL System",
    "Pitch Roll Heave Sensor",
    "Streamer Compass",
    "Gyro Compass",
    "Auxiliary Seismic Channel",
    "Streamer Depth Sensor",
    "Gun Array Depth Sensor",
    "Gun Array Pressure Sensor",
    "Surface Navigation System",
    "Satellite Navigation System",
    "Position Navigation System",
    "Differential Corrections System",
    "External Header System",
    "Output System",
    "Offset System",
    "Closure Output System",
    "Time Synchronization System",
    "P5/94 Generator",
    "Multibeam Echosounder",
    "Gun Controller",
    "Tide Gauge",
    "Miscellaneous System",
    "Layback System",
    "Sidescan Sonar (old)",
    "Multi-Transducer Echosounder",
    "Sidescan Sonar",
    "Eventing System",
    "Dredging System",
    "Speed Log",
    "Underwater Sensor",
    "AIS System",
    "ARPA System",
    "Sound Velocity Profile System",
    "Magnetometer",
    "Dredging Sensor",
    "Bundle Gyro Compass",
    "Bundle Depth Sensor",
    "Bundle Auxiliary Sensor",
    "Rotation Angle Sensor",
    "Computed Attitude",
    "Acceleration Velocity Sensor",
    "PPS Pulse System",
    "Sub Bottom Profiling",
    "Acoustic Doppler Current Profiler",
    "Computed Height",
};

// These two codes must match the "Range" and "ROV Altitude" rows of kObsTypes, because the special
// cases below compare against them and not against the names.
constexpr int kObsRange = 1;
constexpr int kObsRovAltitude = 52;
constexpr int kSystemDredgingSensor = 36;

// One row of observation defaults. The group is null when the type belongs to no group, and
// unitType is -1 when its values have no unit. The standard deviation is the figure before any
// conversion to a unit the caller asks for.
struct ObsType
{
    int type;
    const char* name;
    const char* group;
    float stdDev;
    float timeout;
    int unitType;
    int image;
};

// Observation types with a name of their own, in code order; the codes missing here read as undefined.
constexpr ObsType kObsTypes[] = {
    {0, "Undefined", nullptr, 0.0f, 0.0f, -1, 0},
    {1, "Range", nullptr, 0.1f, 5.0f, 0, 1},
    {2, "Hyperbolic (Phase Difference)", nullptr, 1.0f, 10.0f, 10, 2},
    {3, "Hyperbolic (Time Difference)", nullptr, 1.0f, 10.0f, 8, 2},
    {4, "Pseudo-Range (Common Clock Bias)", nullptr, 1.0f, 10.0f, 8, 3},
    {5, "Pseudo-Range (Clock Bias per Range)", nullptr, 1.0f, 10.0f, 8, 3},
    {6, "Differential Observation", nullptr, 1.0f, 10.0f, 0, 4},
    {7, "Composite Observation", nullptr, 1.0f, 10.0f, 0, 5},
    {8, "Angle", nullptr, 0.1f, 5.0f, 3, 6},
    {9, "Direction", nullptr, 0.1f, 5.0f, 3, 7},
    {10, "Bearing (Magnetic)", nullptr, 0.5f, 5.0f, 3, 8},
    {11, "Bearing (True)", nullptr, 0.5f, 5.0f, 3, 8},
    {12, "Differential Bearing (True)", nullptr, 0.5f, 5.0f, 3, 8},
    {13, "Bearing (Grid)", nullptr, 0.5f, 5.0f, 3, 8},
    {20, "GPS Pseudo-Range", nullptr, 0.7f, 5.0f, 0, 9},
    {21, "GPS Code Phase", nullptr, 0.7f, 5.0f, 0, 9},
    {22, "GPS Carrier Phase", nullptr, 1.0f, 5.0f, 10, 9},
    {23, "GPS Doppler Frequency", nullptr, 1.0f, 5.0f, 11, 9},
    {30, "Latitude", "Position", 0.5f, 5.0f, 3, 12},
    {31, "Longitude", "Position", 0.5f, 5.0f, 3, 13},
    {32, "Height", "Position", 1.0f, 5.0f, 0, 14},
    {33, "Differential Correction", nullptr, 0.7f, 10.0f, 0, 10},
    {34, "Fix Number", nullptr, 0.0f, 0.0f, 8, 11},
    {35, "Ephemerides", nullptr, 0.0f, 0.0f, -1, 0},
    {36, "Cycle Time", nullptr, 0.0f, 0.0f, 8, 15},
    {37, "Offset (X)", "Offset (X, Y, Z)", 0.01f, 0.0f, 0, 16},
    {38, "Offset (Y)", "Offset (X, Y, Z)", 0.01f, 0.0f, 0, 17},
    {39, "Offset (Z)", "Offset (X, Y, Z)", 0.01f, 0.0f, 0, 22},
    {40, "Height Aiding", nullptr, 0.1f, 5.0f, 0, 18},
    {41, "Ionospheric Data", nullptr, 0.0f, 0.0f, -1, 0},
    {42, "Meteo Data", nullptr, 0.0f, 0.0f, -1, 0},
    {43, "USBL (dX)", "USBL (dX, dY, dZ)", 1.0f, 10.0f, 0, 23},
    {44, "USBL (dY)", "USBL (dX, dY, dZ)", 1.0f, 10.0f, 0, 24},
    {45, "USBL (dZ)", "USBL (dX, dY, dZ)", 1.0f, 10.0f, 0, 25},
    {46, "Pitch", "Pitch, Roll and Heave", 0.05f, 1.0f, 3, 19},
    {47, "Roll", "Pitch, Roll and Heave", 0.05f, 1.0f, 3, 20},
    {48, "Heave", "Pitch, Roll and Heave", 0.05f, 1.0f, 0, 18},
    {49, "Vertical Angle", nullptr, 0.05f, 5.0f, 3, 26},
    {50, "Singlebeam", nullptr, 0.1f, 0.0f, 0, 27},
    {51, "ROV Depth", nullptr, 0.1f, 5.0f, 0, 29},
    {52, "ROV Altitude", nullptr, 0.1f, 5.0f, 0, 30},
    {53, "P5/94 Code", nullptr, 0.0f, 0.0f, -1, 28},
    {54, "Multibeam", nullptr, 0.05f, 0.0f, 0, 31},
    {55, "Gun Control", nullptr, 0.0f, 0.0f, -1, 32},
    {56, "Speed", nullptr, 0.1f, 5.0f, 20, 33},
    {57, "Course", nullptr, 1.0f, 0.0f, 3, 8},
    {58, "Heartbeat Time", nullptr, 0.01f, 0.0f, 8, 34},
    {59, "Tide", nullptr, 0.1f, 60.0f, 0, 35},
    {60, "Layback Old", nullptr, 2.0f, 10.0f, 0, 36},
    {61, "Generic", nullptr, 1.0f, 10.0f, 26, 37},
    {62, "Sidescan Old", nullptr, 0.1f, 0.0f, 0, 38},
    {63, "Raw Data", nullptr, 1.0f, 0.0f, -1, 63},
    {64, "Multibeam (dX)", nullptr, 0.05f, 0.0f, 0, 39},
    {65, "Multibeam (dZ)", nullptr, 0.05f, 0.0f, 0, 41},
    {66, "Delta Position", nullptr, 0.1f, 5.0f, 0, 40},
    {67, "Position Speed", nullptr, 0.1f, 5.0f, 20, 40},
    {68, "Easting", "Position", 0.5f, 5.0f, 0, 42},
    {69, "Northing", "Position", 0.5f, 5.0f, 0, 43},
    {70, "Revolution", nullptr, 1.0f, 5.0f, 12, 44},
    {71, "Squat", nullptr, 0.05f, 5.0f, 0, 45},
    {72, "Froude", nullptr, 0.0f, 5.0f, -1, 46},
    {73, "Multi-Transducer", nullptr, 0.1f, 0.0f, 0, 47},
    {74, "Sidescan", nullptr, 0.1f, 0.0f, 0, 48},
    {75, "Generic Event", nullptr, 0.0f, 0.0f, -1, 28},
    {76, "Dredging", nullptr, 0.0f, 0.0f, -1, 49},
    {77, "Vertical Speed", nullptr, 0.1f, 5.0f, 20, 50},
    {78, "AIS Target", nullptr, 0.0f, 60.0f, -1, 51},
    {79, "ARPA Target", nullptr, 0.0f, 60.0f, -1, 52},
    {80, "Magnetic Field", nullptr, 0.001f, 0.0f, 26, 53},
    {81, "Sound Velocity", nullptr, 0.05f, 5.0f, 20, 54},
    {82, "Density", nullptr, 0.02f, 0.0f, 13, 55},
    {83, "Mixture Velocity", nullptr, 0.05f, 0.0f, 20, 56},
    {84, "Status", nullptr, 0.0f, 0.0f, -1, 57},
    {85, "Flag", nullptr, 0.0f, 0.0f, -1, 58},
    {86, "Weight", nullptr, 1.0f, 0.0f, 14, 59},
    {87, "Volume", nullptr, 1.0f, 0.0f, 15, 60},
    {88, "Draft", nullptr, 0.1f, 5.0f, 0, 61},
    {89, "Device Control", nullptr, 0.0f, 0.0f, -1, 0},
    {90, "Echosounder Raw Samples", nullptr, 0.0f, 0.0f, -1, 63},
    {91, "Pressure", nullptr, 0.01f, 5.0f, 27, 62},
    {92, "Rotation (X)", "Rotation (X, Y, Z)", 0.1f, 5.0f, 3, 19},
    {93, "Rotation (Y)", "Rotation (X, Y, Z)", 0.1f, 5.0f, 3, 20},
    {94, "Rotation (Z)", "Rotation (X, Y, Z)", 0.1f, 5.0f, 3, 21},
    {95, "Rate-of-Turn", nullptr, 0.5f, 5.0f, 18, 64},
    {96, "Water Column Data", nullptr, 0.0f, 0.0f, -1, 65},
    {97, "Layback", nullptr, 1.0f, 10.0f, 0, 66},
    {98, "Multibeam Snippets", nullptr, 0.0f, 0.0f, -1, 48},
    {99, "Acceleration (X)", nullptr, 0.001f, 1.0f, 31, 67},
    {100, "Acceleration (Y)", nullptr, 0.001f, 1.0f, 31, 68},
    {101, "Acceleration (Z)", nullptr, 0.001f, 1.0f, 31, 69},
    {102, "Velocity (X)", nullptr, 0.1f, 1.0f, 20, 70},
    {103, "Velocity (Y)", nullptr, 0.1f, 1.0f, 20, 71},
    {104, "Velocity (Z)", nullptr, 0.1f, 1.0f, 20, 72},
    {105, "Rate-of-Turn (X)", nullptr, 0.001f, 1.0f, 18, 73},
    {106, "Rate-of-Turn (Y)", nullptr, 0.001f, 1.0f, 18, 74},
    {107, "Rate-of-Turn (Z)", nullptr, 0.001f, 1.0f, 18, 75},
    {108, "Easting Speed", nullptr, 0.1f, 1.0f, 20, 76},
    {109, "Northing Speed", nullptr, 0.1f, 1.0f, 20, 77},
    {110, "PPS Timetag", nullptr, 0.001f, 0.0f, -1, 78},
    {111, "PPS Pulse", nullptr, 0.001f, 0.0f, -1, 79},
    {112, "SBP Data", nullptr, 0.0f, 0.0f, -1, 80},
    {113, "ADCP Speed", nullptr, 0.1f, 0.0f, 20, 81},
};

// Defaults of the nameless and out-of-range types.
constexpr ObsType kUndefinedObsType = {-1, "Undefined", nullptr, 1.0f, 10.0f, -1, 0};

// Binary search, so kObsTypes must stay in ascending code order or existing rows will be missed.
// The search yields the first row not below the code, which still has to be compared: 15 lands on
// row 20 and gives kUndefinedObsType, while 114 runs to the end, which must be tested before the
// row is read. The reference points into constant tables and stays valid.
const ObsType& FindObsType(int type)
{
    const auto it = std::lower_bound(std::begin(kObsTypes), std::end(kObsTypes), type,
                                     [](const ObsType& t, int key) { return t.type < key; });
    return it != std::end(kObsTypes) && it->type == type ? *it : kUndefinedObsType;
}

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace

CString GetCoordTypeName(int code, bool upperCase)
{
    return Cased(Lookup(kCoordTypeNames, code, "Undefined"), upperCase);
}

CString GetCoordTypeAbbr(int code, bool upperCase)
{
    return Cased(Lookup(kCoordTypeAbbrs, code, "???"), upperCase);
}

CString GetDatumChoiceName(int code, bool upperCase)
{
    // An unlisted code leaves the text empty, and that is the signal to build a numbered name.
    CString text = Lookup(kDatumChoices, code, nullptr);
    // The number shown is one above the code, as 0 is already taken by "Survey": code 1 reads
    // "Datum2".
    if (text.IsEmpty())
        text.Format("Datum%d", code + 1);
    return Cased(text, upperCase);
}

CString GetHeightChoiceName(int code, bool upperCase)
{
    CString text = Lookup(kHeightChoices, code, nullptr);
    // Unlike the datum names, the number here is the code itself: code 3 reads "Height3".
    if (text.IsEmpty())
        text.Format("Height%d", code);
    return Cased(text, upperCase);
}

CString GetFilterTypeName(int code)
{
    return Lookup(kFilterTypes, code, "Undefined");
}

CString GetVesselObjectChoiceName(int code)
{
    return Lookup(kVesselObjectChoices, code, "Undefined");
}

CString GetObjectTypeName(int code)
{
    return Lookup(kObjectTypes, code, "Undefined");
}

CString GetSystemTypeName(int code)
{
    // Both bounds are tested before indexing, since a negative or too large code would read
    // outside the array.
    return code >= 0 && code < static_cast<int>(std::size(kSystemTypes)) ? kSystemTypes[code] : "Undefined";
}

CString GetNodeTypeName(int code)
{
    return code >= 0 && code < static_cast<int>(std::size(kNodeTypes)) ? kNodeTypes[code] : "Undefined";
}

// The name depends on the system for one type only: an ROV altitude from a dredging sensor is a
// hopper level, and this is decided before the group is looked at. Otherwise a nonzero group picks
// the group name where the row has one: type 30 gives "Position" instead of "Latitude", while type
// 8 stays "Angle".
CString GetObsTypeName(int type, int group, int systemType)
{
    if (type == kObsRovAltitude && systemType == kSystemDredgingSensor)
        return "Hopper Level";
    const ObsType& t = FindObsType(type);
    return group != 0 && t.group ? t.group : t.name;
}

// Compares addresses, not names, because row 0 is also called "Undefined". Type 0 therefore counts
// as known, whereas 14, which has no row, does not.
bool IsKnownObsType(int type)
{
    return &FindObsType(type) != &kUndefinedObsType;
}

CString GetTideMethodName(int code)
{
    // Maps method codes to string resource ids. The ids follow no pattern, so each code needs its
    // own pair.
    constexpr struct
    {
        int code;
        UINT id;
    } kIds[] = {{1, 20100}, {2, 20464}, {0, 20461}, {-1, 20082}, {-2, 20101}, {-3, 20465}, {-9, 20115}};
    for (const auto& entry : kIds)
        if (entry.code == code)
            return ResourceText(entry.id);
    // Codes without a pair share one fallback string, the same id that GetOptionName falls back
    // to.
    return ResourceText(20154);
}

CString GetOptionName(int code)
{
    switch (code)
    {
    case -1:
        return ResourceText(20157);
    case 0:
        return ResourceText(20151);
    case 1:
        return ResourceText(20082);
    case 11:
        return ResourceText(20484);
    case 12:
        return ResourceText(20482);
    case 13:
        return ResourceText(20496);
    default:
        // Codes 2 to 10 have consecutive resource ids, so the id is computed: 2 gives 20466, 5
        // gives 20469 and 10 gives 20474. The strings must keep that order. Codes 11 to 13 break
        // the run and have cases of their own.
        return ResourceText(code >= 2 && code <= 10 ? 20466 + (code - 2) : 20154);
    }
}

float GetDefaultObsStdDev(int obsType)
{
    // Code -1 gets 999 before the table is consulted; other codes without a row get the 1.0 of
    // kUndefinedObsType.
    return obsType == -1 ? 999.0f : FindObsType(obsType).stdDev;
}

// The base unit of the conversion is chosen from the target unit alone, not from the unit in the
// observation's row. The caller must therefore ask for a unit that suits the observation type.
float GetDefaultObsStdDevInUnit(int obsType, int unitType, double soundVelocity)
{
    const float d = GetDefaultObsStdDev(obsType);
    // Scales the default by the ratio of the two unit factors. With a factor of 1 for the base and
    // 0.3048 for the target, a default of 0.1 becomes about 0.328.
    auto from = [&](int baseType)
    {
        return d * static_cast<float>(GetUnitTypeFactor(baseType)) /
               static_cast<float>(GetUnitTypeFactor(unitType));
    };
    switch (unitType)
    {
    case eUnitFeet:
    case eUnitUnitsPerSecond:
    case eUnitMetersPerSecond:
    case eUnitFeetPerSecond:
    case eUnitKilometersPerHour:
    case eUnitMilesPerHour:
    case eUnitKnots:
    case eUnitSurveyUnit:
    case eUnitMetersPerSecondSquared:
        return from(eUnitMeters);
    case eUnitGrads:
    case eUnitRadians:
    case eUnitArcMinutes:
    case eUnitArcSeconds:
    case eUnitRpm:
    case eUnitDegreesPerYear:
    case eUnitDegreesPerSecond:
        return from(eUnitDegrees);
    case eUnitAtm:
    case eUnitPsi:
    case eUnitPascal:
        return from(eUnitBar);
    case eUnitSeconds:
    case eUnitMilliseconds:
    {
        // Only a range can be turned into a travel time through the sound velocity. Other types
        // return their default unscaled, for seconds and milliseconds alike.
        if (obsType != kObsRange)
            return d;
        // Exactly 0 selects the default velocity, which also keeps the division below from
        // dividing by zero. Another value is converted to metres first, so that it matches the
        // range default.
        const float velocity =
            soundVelocity == 0.0 ? 1485.0f : static_cast<float>(UnitsToMeters(soundVelocity));
        // With the range default of 0.1 and 1485 m/s this gives about 0.0000673 seconds, or 0.0673
        // milliseconds.
        const float seconds = d / velocity;
        return unitType == eUnitMilliseconds ? seconds * 1000.0f : seconds;
    }
    // The base units metres, degrees and bar arrive here too and need no scaling.
    default:
        return d;
    }
}

float GetDefaultObsTimeout(int obsType)
{
    // Codes without a row, -1 included, get the 10.0 of kUndefinedObsType; there is no special
    // value as for the standard deviation.
    return FindObsType(obsType).timeout;
}

// The same for every type; the argument is ignored.
float GetDefaultObsExtrapolation(int)
{
    return 0.0f;
}

int GetDefaultObsUnitType(int obsType)
{
    return FindObsType(obsType).unitType;
}

int GetObsTypeImage(int obsType)
{
    // Image 0 does not prove a code unknown: listed types such as 35 and 89 use it as well.
    return FindObsType(obsType).image;
}

// Each flag matters to some types only: flagB switches type 2 from image 1 to 6, and flagA
// switches types 3 and 4 from 2 to 5. Node type 0 and unlisted types share image 0.
int GetNodeTypeImage(int nodeType, bool flagA, bool flagB)
{
    switch (nodeType)
    {
    case 1:
        return 3;
    case 2:
        return flagB ? 6 : 1;
    case 3:
    case 4:
        return flagA ? 5 : 2;
    case 5:
        return 4;
    default:
        return 0;
    }
}

// The object number counts only for the vessel types 0 and 10, where number 1 has an image of its
// own: 7 instead of 3. Unlisted types give 0.
int GetObjectTypeImage(int objectType, int objectNumber)
{
    switch (objectType)
    {
    case 0:
    case 10:
        return objectNumber == 1 ? 7 : 3;
    case 1:
        return 4;
    case 2:
        return 5;
    case 3:
        return 6;
    case 11:
        return 10;
    case 12:
        return 8;
    case 13:
        return 11;
    case 14:
        return 9;
    case 15:
        return 14;
    case 20:
        return 12;
    case 21:
        return 13;
    case 101:
        return 1;
    case 102:
        return 2;
    default:
        return 0;
    }
}
