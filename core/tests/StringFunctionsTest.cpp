/*
 * Checks the free string helpers against literal results, from clamped substrings and comparisons
 * to path joining and wildcard translation. The plain comparisons run from one table of function
 * pointers, while the other tests assert directly. No test shares state with another, so their
 * order does not matter. The replacing helpers change the string passed to them, so their tests
 * look at the variable after the call.
 */
#include "core/text/StringFunctions.h"

#include <gtest/gtest.h>

namespace
{

TEST(StringFunctions, SubstringsClampInsteadOfThrowing)
{
    EXPECT_EQ(StringLeft("abc", 5), "abc");
    EXPECT_EQ(StringLeft("abcdef", 2), "ab");
    EXPECT_EQ(StringRight("abcdef", 2), "ef");
    EXPECT_EQ(StringRight("ab", 7), "ab");
    // Position 3 is just past the end of a three-character text and gives an empty result. So does
    // position 9 below, where std::string::substr would throw std::out_of_range.
    EXPECT_EQ(StringMid("abc", 3, 1), "");
    EXPECT_EQ(StringMid("abcdef", 2, 10), "cdef");
    EXPECT_EQ(StringMid("abcdef", 1, 2), "bc");
    EXPECT_EQ(StringMid("abcdef", 4), "ef");
    EXPECT_EQ(StringMid("abc", 9), "");
}

struct CompareRow
{
    const char* label;
    // A call through a function pointer cannot use default arguments, so each row has to state the
    // case flag.
    bool (*function)(std::string_view, std::string_view, bool);
    const char* text;
    const char* other;
    bool ignoreCase;
    bool expected;
};

TEST(StringFunctions, Comparisons)
{
    // The text comes first and the part looked for second. An empty part matches, even in an empty
    // text, and a part longer than the text gives false.
    const CompareRow rows[] = {
        {"equal exact", StringEquals, "abc", "abc", false, true},
        {"equal differs in case", StringEquals, "abc", "aBc", false, false},
        {"equal ignoring case", StringEquals, "abc", "aBc", true, true},
        {"equal prefix only", StringEquals, "abc", "ab", true, false},
        {"contains empty search", StringContains, "abc", "", false, true},
        {"contains empty in empty", StringContains, "", "", true, true},
        {"contains case ignored", StringContains, "ABC", "b", true, true},
        {"contains case kept", StringContains, "ABC", "b", false, false},
        {"contains longer search", StringContains, "ab", "abc", true, false},
        {"starts with", StringStartsWith, "Model.pro", "MODEL", true, true},
        {"starts with case kept", StringStartsWith, "Model.pro", "MODEL", false, false},
        {"starts with longer", StringStartsWith, "ab", "abc", false, false},
        {"ends with", StringEndsWith, "Model.pro", ".PRO", true, true},
        {"ends with case kept", StringEndsWith, "Model.pro", ".PRO", false, false},
        {"ends with empty", StringEndsWith, "x", "", false, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.function(row.text, row.other, row.ignoreCase), row.expected) << row.label;
}

TEST(StringFunctions, EqualsIgnoringSpaceAndPunctuation)
{
    // The three flags ignore case, white space and punctuation, in that order. With all of them
    // set, both texts reduce to the same "n521".
    EXPECT_TRUE(StringEqualsIgnoring("N 52.1", "n 521", true, true, true));
    EXPECT_FALSE(StringEqualsIgnoring("N 52.1", "n 521", false, true, true));
    // Only white space is dropped here, so "N52.1" and "N521" still differ by the point.
    EXPECT_FALSE(StringEqualsIgnoring("N 52.1", "N 521", false, true, false));
    EXPECT_TRUE(StringEqualsIgnoring("N 52.1", "N52.1", false, true, false));
    // Tab and newline count as white space, and the hyphen and semicolon as punctuation, which
    // leaves "ab" on both sides.
    EXPECT_TRUE(StringEqualsIgnoring(" a\tb\n", "a-b;", false, true, true));
}

TEST(StringFunctions, ListComparisons)
{
    const std::vector<std::string> none;
    const std::vector<std::string> words = {"wkt", "GEO"};
    // The third argument asks for all words when true and for at least one when false. An empty
    // list therefore satisfies the first question and fails the second.
    EXPECT_TRUE(StringContainsList("x", none, true, false));
    EXPECT_FALSE(StringContainsList("x", none, false, false));
    EXPECT_TRUE(StringContainsList("geo.wkt", words, true, true));
    // Case counts here, so "GEO" is not found and the demand for all words fails. The next call
    // needs just one word and is satisfied by "wkt".
    EXPECT_FALSE(StringContainsList("geo.wkt", words, true, false));
    EXPECT_TRUE(StringContainsList("geo.wkt", words, false, false));
    EXPECT_FALSE(StringStartsWithAny("abc", none, false));
    EXPECT_TRUE(StringStartsWithAny("geoid", words, true));
    EXPECT_FALSE(StringStartsWithAny("geoid", words, false));
    EXPECT_FALSE(StringEndsWithAny("abc", none, false));
    EXPECT_TRUE(StringEndsWithAny("a.WKT", words, true));
}

TEST(StringFunctions, ReplaceAllNeverRescansInsertedText)
{
    std::string s = "aaa";
    // Each of the three letters becomes two, six in all. Searching the inserted text again would
    // find a new "a" every time and never end.
    ReplaceAll(s, "a", "aa");
    EXPECT_EQ(s, "aaaaaa");
    s = "a-b-c";
    ReplaceAll(s, "-", "");
    EXPECT_EQ(s, "abc");
    s = "abab";
    // An empty search text leaves the string as it is.
    ReplaceAll(s, "", "x");
    EXPECT_EQ(s, "abab");
    std::u16string w = u"x\\y\\z";
    ReplaceAll(w, u"\\", u"//");
    EXPECT_EQ(w, u"x//y//z");
}

TEST(StringFunctions, ReplaceEndingIgnoreCase)
{
    std::string s = "model.PRO";
    EXPECT_TRUE(ReplaceEndingIgnoreCase(s, ".pro", ".xyz"));
    EXPECT_EQ(s, "model.xyz");
    s = "pro.model";
    EXPECT_FALSE(ReplaceEndingIgnoreCase(s, ".pro", ".xyz"));
    EXPECT_EQ(s, "pro.model");
    // An empty ending counts as found and returns true, yet nothing is appended.
    EXPECT_TRUE(ReplaceEndingIgnoreCase(s, "", ".xyz"));
    EXPECT_EQ(s, "pro.model");
    std::u16string w = u"a.Wkt.wkt";
    // Just the final ".wkt" is replaced; the equal part in the middle stays.
    EXPECT_TRUE(ReplaceEndingIgnoreCase(w, u".WKT", u".dat"));
    EXPECT_EQ(w, u"a.Wkt.dat");
}

TEST(StringFunctions, SlashPaths)
{
    // The blanks go first, since otherwise the last backslash would not be at the end, where the
    // flag decides whether a slash stays.
    EXPECT_EQ(ToSlashPath("  C:\\data\\sub\\  ", false), "C:/data/sub");
    EXPECT_EQ(ToSlashPath("  C:\\data\\sub\\  ", true), "C:/data/sub/");
    EXPECT_EQ(ToSlashPath("/data", true), "/data/");
    // Blanks alone give an empty path even when a final slash is asked for; a lone "/" would name
    // the root folder.
    EXPECT_EQ(ToSlashPath("   ", true), "");
    EXPECT_EQ(ToSlashPathW(u"\tC:\\a ", true), u"C:/a/");
}

TEST(StringFunctions, AppendPathComponentKeepsTheBaseSeparator)
{
    // The separator follows the base: a backslash after a path written with backslashes, otherwise
    // a slash.
    EXPECT_EQ(AppendPathComponent("C:\\data", "file.txt"), "C:\\data\\file.txt");
    EXPECT_EQ(AppendPathComponent("/data", "file.txt"), "/data/file.txt");
    EXPECT_EQ(AppendPathComponent("/data/", "file.txt"), "/data/file.txt");
    // The base already ends with this component, compared without case, so it is not added a
    // second time.
    EXPECT_EQ(AppendPathComponent("/data/file.TXT", "file.txt"), "/data/file.TXT");
    EXPECT_EQ(AppendPathComponent("", "x"), "x");
    EXPECT_EQ(AppendPathComponentW(u"C:\\d", u"f"), u"C:\\d\\f");
}

TEST(StringFunctions, ToLowerIsSingleByte)
{
    EXPECT_EQ(ToLower("MiXeD 1.TXT"), "mixed 1.txt");
    // Only ASCII letters change. The byte 0xC9 stays, and so do U+0100 and U+0410 below, although
    // both have lower-case forms in Unicode.
    EXPECT_EQ(ToLower("\xC9"), "\xC9");
    EXPECT_EQ(ToLower(u"AB\u0100\u0410"), u"ab\u0100\u0410");
}

TEST(StringFunctions, SplitWords)
{
    // A blank is inserted only where a letter meets a digit, so the point gets none on either
    // side.
    EXPECT_EQ(SeparateLettersAndDigits("GPS2Antenna.5x"), "GPS 2 Antenna.5 x");
    // Underscores and hyphens split as well, and two in a row leave an empty word between them.
    EXPECT_EQ(SplitWords("GPS2Antenna_x--y"),
              (std::vector<std::string>{"GPS", "2", "Antenna", "x", "", "y"}));
    EXPECT_EQ(SplitWords("-a"), (std::vector<std::string>{"", "a"}));
}

TEST(StringFunctions, WildcardToRegex)
{
    EXPECT_EQ(WildcardToRegex("*.wkt"), ".*\\.wkt");
    EXPECT_EQ(WildcardToRegex(""), ".*");
    EXPECT_EQ(WildcardToRegex("a?c"), "a.c");
    EXPECT_EQ(WildcardToRegex("a/(b)[c]^$|+{2}"), "a\\/\\(b\\)\\[c\\]\\^\\$\\|\\+{2}");
    // A backslash does not escape the star: it becomes a literal backslash, and the star still
    // matches any run of characters.
    EXPECT_EQ(WildcardToRegex("x\\*"), "x\\\\.*");
}

} // namespace
