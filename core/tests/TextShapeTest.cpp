/*
 * Checks padding to a width, shortening at a word end and finding a name not yet in a list, each
 * with literal results.
 */
#include "core/text/TextShape.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextShape, PadTextAndTruncateAtWord)
{
    // The flags of PadText are fit, then right-aligned; without fit a longer text stays whole. For
    // TruncateAtWord, 12 characters of the fox sentence are "the quick br", so the cut goes back
    // to the blank and leaves "the quick".
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"right-aligned pad", PadText("abc", 5, false, true), "  abc"},
        {"left-aligned pad", PadText("abc", 5, false, false), "abc  "},
        {"fit cuts at the right", PadText("abcdef", 3, true, false), "abc"},
        {"fit right-aligned cuts at the left", PadText("abcdef", 3, true, true), "def"},
        {"long text unchanged without fit", PadText("abcdef", 3, false, false), "abcdef"},
        {"exact width unchanged", PadText("abc", 3, false, true), "abc"},
        {"cut before the last fitting word", TruncateAtWord("the quick brown fox", 12), "the quick"},
        {"short text unchanged", TruncateAtWord("the quick", 12), "the quick"},
        {"word ending at the maximum kept", TruncateAtWord("the quick brown", 9), "the quick"},
        {"one long word cut hard", TruncateAtWord("abcdefghij", 4), "abcd"},
        {"leading blank not a cut point", TruncateAtWord(" abcdefgh", 4), " abc"},
        {"negative maximum", TruncateAtWord("abc", -3), ""},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;
}

TEST(TextShape, UniqueName)
{
    CStringArray names;
    names.Add("Line");
    names.Add("LINE1");
    // With case ignored, both "Line" and "LINE1" are taken, so 2 is the first free number. The
    // number is added to the spelling that was passed in.
    EXPECT_STREQ(UniqueName(names, false, "Line"), "Line2");
    EXPECT_STREQ(UniqueName(names, true, "Line"), "Line1");
    EXPECT_STREQ(UniqueName(names, false, "Other"), "Other");
    EXPECT_STREQ(UniqueName(names, false, "line"), "line2");
}
} // namespace
