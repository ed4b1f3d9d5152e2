/*
 * Checks the string class: cutting, searching, editing, trimming, comparing, formatting,
 * splitting, direct buffer access and loading from resources. Two habits run through it: counts
 * and positions that cut or edit are clamped to the text, while GetAt and SetAt throw on an index
 * outside it. Case and order work on bytes, with letters outside ASCII left without case. After
 * writing through GetBuffer, ReleaseBuffer must be called so that the length matches the text
 * again.
 */
#include "platform/mfc/CString.h"
#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(CString, SubstringsClampToTheText)
{
    const CString s("abcdef");
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"mid past end", s.Mid(10), ""},
        {"mid negative first", s.Mid(-3, 2), "ab"},
        {"mid long count", s.Mid(2, 100), "cdef"},
        {"mid negative count", s.Mid(2, -1), ""},
        {"left long", s.Left(99), "abcdef"},
        {"left negative", s.Left(-1), ""},
        {"right", s.Right(2), "ef"},
        {"right long", s.Right(99), "abcdef"},
        {"span including", CString("123abc").SpanIncluding("0123456789"), "123"},
        {"span excluding", CString("key=value").SpanExcluding("="), "key"},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;
}

TEST(CString, FindGivesMinusOneWhenAbsent)
{
    const CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 3);
    // Position 6 is the length of the text, so there is nothing left to search.
    EXPECT_EQ(s.Find(',', 6), -1);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.ReverseFind(','), 4);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The result is the earliest place in the text, not the first character of the set: b stands
    // at 2, c at 5.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, EditingMembersReturnCountsAndLengths)
{
    CString s("aXbXc");
    EXPECT_EQ(s.Replace('X', '-'), 2);
    EXPECT_STREQ(s, "a-b-c");
    // Inserted text is not searched again, or replacing a dash by two dashes would never end.
    EXPECT_EQ(s.Replace("-", "--"), 2);
    EXPECT_STREQ(s, "a--b--c");
    EXPECT_EQ(s.Replace("", "z"), 0);
    EXPECT_EQ(s.Remove('-'), 4);
    EXPECT_STREQ(s, "abc");
    // Positions are clamped: 99 becomes the end of "abc" and -2 the start. Both calls return the
    // new length.
    EXPECT_EQ(s.Insert(99, "de"), 5);
    EXPECT_EQ(s.Insert(-2, '_'), 6);
    EXPECT_STREQ(s, "_abcde");
    // Only two characters follow position 4, so the count of 10 is cut to 2 and the length falls
    // from 6 to 4.
    EXPECT_EQ(s.Delete(4, 10), 4);
    EXPECT_STREQ(s, "_abc");
    EXPECT_STREQ(CString("aBc\xE9").MakeUpper(), "ABC\xE9");
    EXPECT_STREQ(CString("AbC").MakeLower().MakeReverse(), "cba");
}

TEST(CString, TrimsWhiteSpaceOrGivenCharacters)
{
    EXPECT_STREQ(CString(" \t x y \r\n").Trim(), "x y");
    EXPECT_STREQ(CString("  x ").TrimLeft(), "x ");
    EXPECT_STREQ(CString("  x ").TrimRight(), "  x");
    EXPECT_STREQ(CString("--x-").Trim('-'), "x");
    // The argument is a set of characters, not a suffix: the last dot goes, and x, which is not in
    // the set, stops the trimming.
    EXPECT_STREQ(CString("*.*x.").TrimRight(".*"), "*.*x");
    EXPECT_STREQ(CString("    ").Trim(), "");
}

TEST(CString, ComparesByteWiseAndAsciiWithoutCase)
{
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    // Bytes compare as unsigned: 0xE9 is above 'z', though a signed char would make it negative.
    EXPECT_GT(CString("\xE9").Compare("z"), 0);
    EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
    EXPECT_NE(CString("\xC9").CompareNoCase("\xE9"), 0);
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, FormatsShortAndLongTexts)
{
    CString s;
    s.Format("%d-%s-%.2f", 7, "seven", 7.0);
    EXPECT_STREQ(s, "7-seven-7.00");
    s.AppendFormat("|%05X", 255);
    EXPECT_STREQ(s, "7-seven-7.00|000FF");

    const std::string longText(1000, 'q');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 1002);
    EXPECT_EQ(s.str(), "<" + longText + ">");

    // The argument points into the string being extended, so its text must be read before the
    // buffer is changed or freed.
    s.AppendFormat("%s", s.GetString());
    EXPECT_EQ(s.str(), "<" + longText + "><" + longText + ">") << "an argument may be the text itself";
}

TEST(CString, TokenizeSkipsLeadingDelimitersAndEndsWithMinusOne)
{
    const CString s(";a;;bc;");
    int pos = 0;
    EXPECT_STREQ(s.Tokenize(";", pos), "a");
    EXPECT_STREQ(s.Tokenize(";", pos), "bc");
    // Only the last delimiter is left after "bc", so no token is found: the result is empty and
    // the position becomes -1, which tells the end.
    EXPECT_STREQ(s.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccessFollowsReleaseBuffer)
{
    CString s("old");
    char* p = s.GetBuffer(16);
    std::snprintf(p, 16, "new text");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "new text");
    EXPECT_EQ(s.GetLength(), 8);
    s.GetBuffer()[0] = 'N';
    // An explicit length cuts the text there; without one, the length is taken from the
    // terminating null.
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "New");
}

TEST(CString, IndexOutsideTheTextThrows)
{
    CString s("ab");
    EXPECT_EQ(s[1], 'b');
    EXPECT_THROW(s.GetAt(2), CInvalidArgException);
    EXPECT_THROW(s.SetAt(-1, 'x'), CInvalidArgException);
}

TEST(CString, LoadStringFindsSuiteResources)
{
    CString s("unchanged");
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_STREQ(s, "unchanged");
    EXPECT_TRUE(s.LoadString(43011));
    EXPECT_STREQ(s, "No height datum model available");
}
} // namespace
