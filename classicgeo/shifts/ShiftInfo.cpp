/*
 * Holds the built-in shift definitions, the prime meridians and the list of method codes, and
 * answers questions about them. Definition turns a table row into a CShiftInfo; GetBuiltInShift
 * sends meridian ids to GetPrimeMeridianShift, which builds such a row on the fly, and looks up
 * other ids in the shift table. The predicates sort methods by code alone, so a new method has to
 * be entered both in the method table and in each predicate that should accept it.
 */
#include "classicgeo/shifts/ShiftInfo.h"

#include <iterator>

namespace
{
constexpr int kMeridianMethod = 8900;
constexpr int kGreenwich = 8901;
constexpr int kLastMeridianId = 8920;

struct Method
{
    int code;
    const char* name;
    int parameters;
};

constexpr Method kMethods[] = {
    {0, "7-Parameter", 7},  {1, "North Sea", 7},      {2, "NADCON", 0},
    {3, "HARN", 0},         {4, "RDNAPTRANS", 10},    {5, "RDNAPTRANS", 10},
    {6, "OSTN02", 7},       {7, "OSI/OSNI", 7},       {8, "RDNAPTRANS", 10},
    {9, "RDNAPTRANS", 7},   {10, "10-Parameter", 10}, {11, "Molodensky", 3},
    {12, "NTv2 Shift", 0},  {13, "Grid Shift", 0},    {14, "GR3D Shift", 0},
    {15, "Grid Shift", 0},  {16, "OSTN15", 7},        {19, "RDNAPTRANS", 7},
    {20, "7-Parameter", 7}, {30, "10-Parameter", 10}, {kMeridianMethod, "Meridian", 1},
};

const Method* FindMethod(int code)
{
    for (const Method& method : kMethods)
        if (method.code == code)
            return &method;
    return nullptr;
}

// The members are filled by position, so their order must match the rows below. The last three
// have defaults, which lets rows without a grid file stop after the accuracy.
struct BuiltIn
{
    int id;
    int method;
    int parameters;
    int localEllipsoid;
    int referenceEllipsoid;
    const char* name;
    double accuracy;
    int kind = 1;
    const char* fileName = "";
    int gridProjectionType = 0;
};

// Row 157, for example, reads: method 15, no parameters, local ellipsoid 7, reference ellipsoid 0,
// accuracy 0.01, kind 2, file name "BD72LB72", projection type 6.
const BuiltIn kBuiltIns[] = {
    {0, 0, 7, 0, 0, "Helmert 7-Parameter Transformation", 0},
    {1, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (Interpolation)", 1.28},
    {51, 4, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2000)", 0.01},
    {52, 5, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2004)", 0.01},
    {53, 6, 7, 1, 24, "ETRS89 to OSGB36 Grid (OSTN02)", 0.1},
    {54, 7, 7, 30, 24, "ETRS89 to Irish Grid (OSi/OSNI)", 0.4},
    {55, 16, 7, 1, 24, "ETRS89 to OSGB36 Grid (OSTN15)", 0.1},
    {58, 8, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2008)", 0.01},
    {59, 9, 7, 2, 24, "ETRS89 to RD (RDNAPTRANS 2018)", 0.01},
    {60, 20, 7, 0, 0, "Time-dependent Helmert Transformation", 0},
    {61, 11, 3, 0, 0, "Abridged Molodensky Transformation", 0},
    {100, 10, 10, 0, 0, "Molodensky 10-Parameter Transformation", 0},
    {101, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (South of 62N)", 1.28},
    {157, 15, 0, 7, 0, "BD72/LB72 correctiegrid (Belgium)", 0.01, 2, "BD72LB72", 6},
    {158, 15, 0, 2, 0, "RDNAPTRANS correctiegrid", 0.01, 2, "RDNAPTRANS", 14},
    {159, 19, 7, 2, 24, "ETRS89 to Pseudo-RD (2018)", 0.01},
    {201, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (OGP S&P 10)", 4.6},
};

struct Meridian
{
    int code;
    const char* name;
    double degrees;
};

// The EPSG prime meridians; their sexagesimal and grad longitudes converted to degrees.
constexpr Meridian kMeridians[] = {
    {8901, "Greenwich", 0.0},
    {8902, "Lisbon", -9.131906111111112},
    {8903, "Paris", 2.33722917},
    {8904, "Bogota", -74.08091666666667},
    {8905, "Madrid", -3.687375},
    {8906, "Rome", 12.452333333333332},
    {8907, "Bern", 7.439583333333333},
    {8908, "Jakarta", 106.80771944444444},
    {8909, "Ferro", -17.666666666666668},
    {8910, "Brussels", 4.367975},
    {8911, "Stockholm", 18.05827777777778},
    {8912, "Athens", 23.7163375},
    {8913, "Oslo", 10.722916666666666},
    {8914, "Paris RGS", 2.3372083333333333},
};
CShiftInfo Definition(const BuiltIn& shift)
{
    CShiftInfo info;
    info.id = shift.id;
    info.method = shift.method;
    info.shiftKind = shift.kind;
    info.parameterCount = shift.parameters;
    info.localEllipsoidId = shift.localEllipsoid;
    info.referenceEllipsoidId = shift.referenceEllipsoid;
    info.gridProjectionType = shift.gridProjectionType;
    info.fileName = shift.fileName;
    info.name = shift.name;
    // This one field has two meanings: the accuracy for a shift, the longitude in degrees for a
    // meridian. Readers must look at the method first.
    info.parameter = shift.accuracy;
    return info;
}
} // namespace

CString GetShiftMethodName(int method)
{
    const Method* found = FindMethod(method);
    return found ? found->name : "";
}

int GetShiftMethodParameterCount(int method)
{
    const Method* found = FindMethod(method);
    // An unknown code counts as a seven-parameter method, while its name is empty.
    return found ? found->parameters : 7;
}

bool IsEllipsoidGridShift(int method)
{
    return method == 3 || method == kMeridianMethod;
}

bool IsSupportedShiftMethod(int method)
{
    // Codes 17 and 18 lie outside the range and are refused, as are 3, 15 and the meridian method.
    return (method >= 0 && method <= 16 && method != 3 && method != 15) || method == 19 || method == 20 ||
           method == 30;
}

bool IsProjectionGridShift(int method)
{
    return method == 15;
}

bool IsPrimeMeridianShift(int method)
{
    return method == kMeridianMethod;
}

bool IsTimeDependentShift(int method)
{
    return method == 20 || method == 30;
}

bool IsGreenwichMeridianShift(int method, int id)
{
    return method == kMeridianMethod && id == kGreenwich;
}

bool IsBuiltInShiftId(int id)
{
    // Searches the shift table only: a meridian id gives false here although GetBuiltInShift
    // answers it.
    for (const BuiltIn& shift : kBuiltIns)
        if (shift.id == id)
            return true;
    return false;
}

bool IsPrimeMeridianId(int id)
{
    // The range is wider than the meridian table, which ends at 8914. Ids 8915 to 8920 pass this
    // test, but GetPrimeMeridianShift returns a default record for them.
    return id >= kGreenwich && id <= kLastMeridianId;
}

CShiftInfo GetPrimeMeridianShift(int id)
{
    for (const Meridian& meridian : kMeridians)
        if (meridian.code == id)
            return Definition({id, kMeridianMethod, 1, 0, 0, meridian.name, meridian.degrees});
    return CShiftInfo();
}

CShiftInfo GetBuiltInShift(int id)
{
    if (IsPrimeMeridianId(id))
        return GetPrimeMeridianShift(id);
    for (const BuiltIn& shift : kBuiltIns)
        if (shift.id == id)
            return Definition(shift);
    // An unknown id yields a default record, not an error, so callers that need to know should ask
    // IsBuiltInShiftId first.
    return CShiftInfo();
}
