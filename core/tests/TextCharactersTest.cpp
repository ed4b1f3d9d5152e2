/*
 * Checks counting, searching and comparing characters without regard to case, guessing the
 * separator of a line of numbers, and writing a number in binary. The comparison and separator
 * cases run from tables whose labels name a failing row.
 */
#include "core/text/TextCharacters.h"
#include "testsupport/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(TextCharacters, CountFindAndCompare)
{
    EXPECT_EQ(CountCharCString("a,b,,c", ','), 3);
    EXPECT_EQ(CountChar("", ','), 0);
    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
    EXPECT_EQ(FindNoCase("Hello", "xyz"), -1);

    struct Row
    {
        const char* label;
        const char* a;
        const char* b;
        // Upper-casing decides the order around '_' (0x5F): it is above 'A' (0x41) but would be
        // below 'a' (0x61).
        int want;
    } rows[] = {
        {"equal without case", "abc", "ABC", 0},      {"lower first difference", "abc", "ABD", -1},
        {"higher first difference", "abd", "ABC", 1}, {"prefix is lower", "ab", "ABC", -1},
        {"longer is higher", "abc", "AB", 1},         {"upper-cased, so '_' is above 'a'", "_", "a", 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CompareNoCase(r.a, r.b), r.want) << r.label;
    // Only the sign of this variant's result is relied on for unequal texts, while the table
    // expects exactly -1, 0 or 1.
    EXPECT_EQ(CompareNoCaseCString("Line", "LINE"), 0);
    EXPECT_LT(CompareNoCaseCString("a", "B"), 0);
}

TEST(TextCharacters, GuessSeparator)
{
    // Pins the locale so that the machine's own setting cannot influence the guess.
    const Vek::TestSupport::ScopedEnvironment locale("LC_ALL", "C");
    struct Row
    {
        const char* label;
        const char* text;
        bool found;
        char want;
    } rows[] = {
        {"semicolons", "1.5;2.5;3.5", true, ';'},
        {"single number", "1.5", false, 0},
        {"empty", "", false, 0},
        {"signs are not separators", "-1.5 +2.5", true, ' '},
        {"most frequent wins", "1,2;3;4", true, ';'},
        {"tie goes to the lowest code", "1,2;3", true, ','},
        {"high-bit characters not counted",
         "1\xA0"
         "2\xA0"
         "3",
         false, 0},
    };
    for (const auto& r : rows)
    {
        // Starting from 'x' shows that a failed guess writes 0 to the output instead of leaving it
        // alone.
        char out = 'x';
        EXPECT_EQ(GuessSeparator(r.text, &out), r.found) << r.label;
        EXPECT_EQ(out, r.want) << r.label;
    }
}

TEST(TextCharacters, ToBinaryString)
{
    EXPECT_EQ(ToBinaryString(5), "101");
    EXPECT_EQ(ToBinaryString(0), "0");
    EXPECT_EQ(ToBinaryString(0x80000000u), "1" + std::string(31, '0'));
}
} // namespace
