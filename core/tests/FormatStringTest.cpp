/*
 * Checks printf-style formatting into narrow strings and, from wide formats, into UTF-16 strings,
 * with lengths from empty to 1000 characters.
 */
#include "core/text/FormatString.h"

#include <gtest/gtest.h>

namespace
{

TEST(FormatString, FormatsShortAndLongTexts)
{
    EXPECT_EQ(FormatString("%s", ""), "");
    EXPECT_EQ(FormatString("%d-%05.1f-%s", 42, 3.14159, "x"), "42-003.1-x");
    const std::string longText(1000, 'q');
    EXPECT_EQ(FormatString("<%s>", longText.c_str()), "<" + longText + ">");
    // With the terminator these results take 256 and 257 characters.
    EXPECT_EQ(FormatString("%255s", "a").size(), 255u);
    EXPECT_EQ(FormatString("%256s", "a").size(), 256u);
}

TEST(FormatString, WideResultIsUtf16)
{
    EXPECT_EQ(FormatWString(L"%d %ls", 7, L"\u00e9\U0001F600"), u"7 \u00e9\U0001F600");
    EXPECT_EQ(FormatWString(L"%ls", L""), u"");
    const std::wstring longText(600, L'w');
    EXPECT_EQ(FormatWString(L"%ls!", longText.c_str()), std::u16string(600, u'w') + u"!");
}

TEST(FormatString, WideValueOutsideUnicodeGivesEmptyText)
{
    // 0x110000 is one past the last Unicode code point, and the valid 'a' before it is lost too.
    const wchar_t bad[] = {L'a', static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(FormatWString(L"%ls", bad), u"");
}

} // namespace
