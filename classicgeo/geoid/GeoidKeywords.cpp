/*
 * Translates between the small integer codes of a catalogue entry and their keywords and display
 * texts. Each kind of code has one constant Table of rows, optional aliases and a fallback; Parse
 * goes from text to code, while Keyword and Description go from code to text through Find. The
 * public functions mostly just pick the table. Two readings differ: calculation and file options
 * first replace the word "pro", and datum names are matched by code of their own instead of a
 * table.
 */
#include "classicgeo/geoid/GeoidKeywords.h"

#include "classicgeo/files/GeodeticFileLookup.h"

#include <span>

namespace
{
// Rows are searched from the top in both directions, so their order decides when a keyword or a
// code occurs twice.
struct Row
{
    int code;
    const char* keyword;     // read and written; the first row of a keyword is the one read
    const char* description; // displayed
};

// Keywords read besides the written one, and the code each reads as.
struct Alias
{
    const char* keyword;
    int code;
};

// The fallback trio answers for what the rows and aliases don't cover. Its text should agree with
// the row of the fallback code, so that reading an unknown word and writing it back stays stable.
struct Table
{
    std::span<const Row> rows;
    std::span<const Alias> aliases;
    int fallbackCode;
    const char* fallbackKeyword;
    const char* fallbackDescription;
};

// CGeoidInfo::IsUsable accepts codes 0 and 1 only, and sets 3 itself when the model file is
// missing.
constexpr Row kStatusRows[] = {
    {0, "fixed", "Fixed"}, {1, "enabled", "Enabled"}, {2, "disabled", "Disabled"}, {3, "invalid", "Invalid"}};

constexpr Row kCalcRows[] = {
    {0, "manual", "manual geoid height value"},       {1, "dll", "(internal or external) DLL"},
    {10, "bilinear", "linear interpolation in grid"}, {11, "spline", "spline interpolation in grid"},
    {12, "potent", "potential coefficient model"},    {13, "clenqt", "potential coefficient function"},
    {30, "line", "linear interpolation lines"},       {31, "pro", "RovidIrari project support"},
    {32, "tin", "triangulated irregular network"},
};
// Aliases are read but not written: "vgf" reads as 32, and 32 is written as "tin".
constexpr Alias kCalcAliases[] = {{"vgf", 32}, {"vgfvom", 32}};

constexpr const char* kManualText = "manual geoid height value";
// The keyword "pro" stands at both 31 and 41; Parse stops at the first, so it can give only 31.
constexpr Row kFileRows[] = {
    {0, "manual", kManualText},
    {1, "geodll", "(internal or external) DLL based on geographicals"},
    {2, "griddll", "(internal or external) DLL based on grid coordinates"},
    {3, "linedll", "(internal or external) DLL based on grid coordinates"},
    {10, "lldlld", "min lat, max lat, del lat, min lon, max lon, del lon"},
    {11, "lllldd", "min lat, max lat, min lon, max lon, del lat, del lon"},
    {12, "ife", "binary (Institut fuer Erdmessung, Hannover, Germany)"},
    {13, "ngs", "binary (National Geodetic Survey, Silver Spring, MD, USA)"},
    {14, "llh", "ASCII lat lon height per line without min max information"},
    {15, "ausgeoid", "ASCII height lat lon (AUSGeoid format, Geoscience Australia)"},
    {16, "nga", "binary (National Geospatial-Intelligence Agency (GEOINT), USA)"},
    {17, "nrcan", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {18, "ign", "ASCII height precision with min max information (IGN, France)"},
    {19, "dsbb", "binary Surfer grid file (Golden Software, Golden, CO, USA)"},
    {20, "eednnd", "min east, max east, del east, min north, max north, del north"},
    {21, "eenndd", "min east, max east, min north, max north, del east, del north"},
    {22, "enh", "ASCII east north height per line without min max information"},
    {23, "OSTN02", "ASCII east north height (OSTNO2 format, Ordnance Survey UK)"},
    {24, "OSGM02", "ASCII east north height (OSGMO2 format, Ordnance Survey UK)"},
    {25, "xxdyyd", "min x, max x, del x, min y, max y, del y (local grid)"},
    {26, "xxyydd", "min x, max x, min y, max y, del x, del y (local grid)"},
    {27, "nvt2", "binary (Natural Resources Canada, Ottawa, Ontario, Canada)"},
    {28, "gtx", kManualText},
    {30, "line", "survey line coordinates from ASCII east north height"},
    {31, "pro", "survey line coordinates from RovidIrari project file"},
    {32, "vek", "survey line coordinates from serialized archive file"},
    {33, "simrad", "survey line coordinates (Kongsberg Simrad, Germany)"},
    {34, "sz", "survey line coordinates (SZ Dateien, Germany)"},
    {35, "csv", "survey line coordinates (BMVIT, Austria, Profil2000)"},
    {40, "tin", "TIN triangle mesh from ASCII east north height"},
    {41, "pro", "TIN triangle mesh from RovidIrari project file"},
    {42, "vgfvom", "TIN triangle mesh from VEK Valdo graphics file"},
};
// "dll" reads as 1 and is written back as "geodll"; "vgf" reads as 42 and is written back as
// "vgfvom".
constexpr Alias kFileAliases[] = {{"dll", 1}, {"vgf", 42}};

constexpr Row kUnitRows[] = {{0, "degrees", "latitude longitude in degrees"},
                             {1, "seconds", "latitude longitude in seconds"},
                             {2, "meters", "eastings northings in meters"},
                             {3, "units", "eastings northings in units"}};

// The codes equal MFC's CFile::typeText and CFile::typeBinary.
constexpr Row kTypeRows[] = {{0x4000, "text", "ASCII Text"}, {0x8000, "binary", "Binary Data"}};

// Used for writing and display only. ParseFileDatum does the reading, since several datum names
// share one code there.
constexpr Row kDatumRows[] = {
    {0, "", "Survey Datum"}, {-2, "WGS84", "WGS84 Datum"}, {-3, "GRS80", "GRS80 Datum"}};

// An unknown status falls back to 3, invalid, rather than to the first row, so an entry with a
// misspelt status is not usable.
constexpr Table kStatus{kStatusRows, {}, 3, "invalid", "Invalid"};
constexpr Table kCalc{kCalcRows, kCalcAliases, 0, "manual", kManualText};
constexpr Table kFile{kFileRows, kFileAliases, 0, "manual", kManualText};
constexpr Table kUnit{kUnitRows, {}, 0, "degrees", "latitude longitude in degrees"};
constexpr Table kType{kTypeRows, {}, 0x4000, "text", "ASCII Text"};
constexpr Table kDatum{kDatumRows, {}, 0, "", "Survey Datum"};

// Tries the rows, then the aliases, then gives the fallback. With the calculation table "Spline"
// gives 11, "VGF" gives 32 through the alias, and an unknown word gives 0.
int Parse(const Table& table, const CString& text)
{
    for (const Row& row : table.rows)
        if (*row.keyword && text.CompareNoCase(row.keyword) == 0)
            return row.code;
    for (const Alias& alias : table.aliases)
        if (text.CompareNoCase(alias.keyword) == 0)
            return alias.code;
    return table.fallbackCode;
}

// Null means the table lacks the code; Keyword and Description turn that into the fallback text.
const Row* Find(const Table& table, int code)
{
    for (const Row& row : table.rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// With the calculation table, code 11 gives "spline" and code 5, which has no row, gives "manual".
CString Keyword(const Table& table, int code)
{
    const Row* row = Find(table, code);
    return row ? row->keyword : table.fallbackKeyword;
}

CString Description(const Table& table, int code)
{
    const Row* row = Find(table, code);
    return row ? row->description : table.fallbackDescription;
}

// "pro" stands for the project model files, whose kind follows the project geoid file extension.
CString SubstituteProject(const CString& text)
{
    // Only the first three characters of the extension are kept. If they are "vgf", the option
    // reads as 32 in the calculation table and as 42 in the file table, both through aliases.
    return text.CompareNoCase("pro") == 0 ? GetProjectGeoidFileExt().Left(3) : text;
}
} // namespace

int ParseGeoidStatus(const CString& text)
{
    return Parse(kStatus, text);
}

int ParseCalcOption(const CString& text)
{
    // The substitution has to come before the search, or "pro" would match its own row and the
    // project's file extension would play no part.
    return Parse(kCalc, SubstituteProject(text));
}

int ParseFileOption(const CString& text)
{
    return Parse(kFile, SubstituteProject(text));
}

int ParseFileUnit(const CString& text)
{
    return Parse(kUnit, text);
}

int ParseFileType(const CString& text)
{
    return Parse(kType, text);
}

// Reduces a datum name to one of three codes; a name it doesn't know gives 0, the survey datum.
// Different names merge, so "NAD83" reads as -3 and is written back as "GRS80".
int ParseFileDatum(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    // The bare "ITRF" has to be caught here, before the prefix test below would take it: "ITRF"
    // gives -2, but "ITRF2014" gives -3.
    if (text.CompareNoCase("WGS84") == 0 || text.CompareNoCase("ITRF") == 0)
        return -2;
    CString upper = text;
    // Comparison with == and Left is case-sensitive, hence the upper-case copy.
    upper.MakeUpper();
    if (upper.Left(4) == "ITRF" || upper == "GRS80" || upper == "NAD83" || upper == "ETRS89")
        return -3;
    return 0;
}

CString GeoidStatusKeyword(int code)
{
    return Keyword(kStatus, code);
}

CString CalcOptionKeyword(int code)
{
    return Keyword(kCalc, code);
}

CString FileOptionKeyword(int code)
{
    return Keyword(kFile, code);
}

// The default entry keeps -1 as its unit, which has no row and is therefore written as "degrees".
CString FileUnitKeyword(int code)
{
    return Keyword(kUnit, code);
}

// Likewise, a type of -1 is written as "text".
CString FileTypeKeyword(int code)
{
    return Keyword(kType, code);
}

CString FileDatumKeyword(int code)
{
    return Keyword(kDatum, code);
}

// Display text only; Parse compares with keywords, not with descriptions.
CString GeoidStatusName(int code)
{
    return Description(kStatus, code);
}

CString CalcOptionDescription(int code)
{
    return Description(kCalc, code);
}

CString FileOptionDescription(int code)
{
    return Description(kFile, code);
}

CString FileUnitDescription(int code)
{
    return Description(kUnit, code);
}

CString FileTypeDescription(int code)
{
    return Description(kType, code);
}

CString FileDatumDescription(int code)
{
    return Description(kDatum, code);
}
