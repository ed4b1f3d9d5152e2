/*
 * Checks the translation between the numeric codes of geoid entries and their keywords, in both
 * directions. Reading and writing are not exact inverses: several keywords can read as one code,
 * unlisted codes write a fallback keyword, and pro depends on the project geoid file extension in
 * the settings. The tests therefore go through tables, then a round trip over a range of codes,
 * then the setting itself.
 */
#include "classicgeo/geoid/GeoidKeywords.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"

#include <gtest/gtest.h>

namespace
{
// Holding the parser as a function pointer lets one table cover the parsers of all keyword groups.
struct ReadCase
{
    int (*parse)(const CString&);
    const char* text;
    int code;
};

TEST(GeoidKeywords, ReadsKeywordsWithoutRegardToCaseAndFallsBackForAnyOtherText)
{
    // Case is ignored but the whole text must match: a leading blank already gives the fallback,
    // and itrf and ITRF2014 are different datums. The fallback differs by group, for example 3 for
    // a status and 0x4000 for a file type.
    const ReadCase cases[] = {
        {ParseCalcOption, "BILINEAR", 10}, {ParseCalcOption, " bilinear", 0},
        {ParseCalcOption, "vgfvom", 32},   {ParseCalcOption, "potent", 12},
        {ParseFileOption, "geodll", 1},    {ParseFileOption, "dll", 1},
        {ParseFileOption, "ostn02", 23},   {ParseFileOption, "vgf", 42},
        {ParseFileOption, "nonsense", 0},  {ParseGeoidStatus, "Enabled", 1},
        {ParseGeoidStatus, "", 3},         {ParseGeoidStatus, "on", 3},
        {ParseFileUnit, "meters", 2},      {ParseFileUnit, "", 0},
        {ParseFileType, "binary", 0x8000}, {ParseFileType, "", 0x4000},
        {ParseFileDatum, "itrf", -2},      {ParseFileDatum, "WGS84", -2},
        {ParseFileDatum, "ITRF2014", -3},  {ParseFileDatum, "itrf96", -3},
        {ParseFileDatum, "ETRS89", -3},    {ParseFileDatum, "NAD83", -3},
        {ParseFileDatum, "NAD27", 0},      {ParseFileDatum, "", 0},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(c.parse(c.text), c.code) << c.text;
}

TEST(GeoidKeywords, WritesKeywordsThatReadBackToTheirCodes)
{
    // The range runs past the listed codes at both ends. A code that shares its description with
    // -1 is taken as unlisted and must read back as 0. Code 28 is the exception: it has that
    // description too, but a keyword of its own.
    for (int code = -1; code <= 45; ++code)
    {
        const int back = ParseFileOption(FileOptionKeyword(code));
        if (code == 31 || code == 41)
            EXPECT_EQ(back, 42) << code << " writes pro, which reads by the project geoid file extension";
        else if (FileOptionDescription(code) == FileOptionDescription(-1) && code != 0 && code != 28)
            EXPECT_EQ(back, 0) << code;
        else
            EXPECT_EQ(back, code) << code;
    }
    // 31 writes pro, which reads as 32 while no project extension is set.
    for (const int code : {0, 1, 10, 11, 12, 13, 30, 31, 32})
        EXPECT_EQ(ParseCalcOption(CalcOptionKeyword(code)), code == 31 ? 32 : code) << code;
}

TEST(GeoidKeywords, WritesTheFallbacksForUnlistedCodes)
{
    EXPECT_EQ(FileOptionKeyword(31), "pro");
    EXPECT_EQ(FileOptionKeyword(41), "pro");
    EXPECT_EQ(FileOptionKeyword(1), "geodll");
    EXPECT_EQ(FileOptionKeyword(99), "manual");
    EXPECT_EQ(FileOptionDescription(28), "manual geoid height value");
    EXPECT_EQ(CalcOptionKeyword(7), "manual");
    EXPECT_EQ(GeoidStatusKeyword(9), "invalid");
    EXPECT_EQ(GeoidStatusName(9), "Invalid");
    EXPECT_EQ(FileUnitKeyword(-1), "degrees");
    EXPECT_EQ(FileTypeKeyword(-1), "text");
    EXPECT_EQ(FileTypeDescription(0x8000), "Binary Data");
    EXPECT_EQ(FileDatumKeyword(0), "");
    EXPECT_EQ(FileDatumKeyword(-3), "GRS80");
    EXPECT_EQ(FileDatumDescription(-2), "WGS84 Datum");
}

class GeoidProjectKeyword : public GeodeticFoldersFixture
{
};

TEST_F(GeoidProjectKeyword, ProReadsByTheProjectGeoidFileExtension)
{
    EXPECT_EQ(ParseCalcOption("pro"), 32);
    EXPECT_EQ(ParseFileOption("PRO"), 42);
    // The setting is consulted at each parse, so changing it between two calls changes the result
    // from 32 to 31 and from 42 to 31.
    settings["ProjectGeoidFileExt"] = "pro";
    EXPECT_EQ(ParseCalcOption("pro"), 31);
    EXPECT_EQ(ParseFileOption("pro"), 31);
}
} // namespace
