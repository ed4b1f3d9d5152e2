/*
 * Compares ClockText with a reference built from printf conversions, over a grid of ordinary and
 * out-of-range fields, and then checks the separators. The reference is the rule: digits are cut
 * off, not rounded, and odd input gives the text printf would give.
 */
#include "core/time/ClockText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{
// The clock text as printf's conversions write it, before separators.
std::string PrintfClockText(int hour, int minute, int second, int microsecond, int decimals)
{
    // Large enough for four fields as wide as INT_MIN.
    char text[96];
    const int millisecond = microsecond / 1000;
    if (decimals > 3)
    {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", hour, minute, second, microsecond);
        // With two-digit fields "hh:mm:ss." takes nine characters, so 56789 microseconds with 4
        // decimals keep ".0567". The cut counts from the start of the text: "100:07:100.056789"
        // becomes "100:07:100.05".
        if (decimals < 6 && static_cast<size_t>(9 + decimals) < sizeof text)
            text[9 + decimals] = '\0';
    }
    else if (decimals == 3)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    else if (decimals == 2)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hour, minute, second, millisecond / 10);
    else if (decimals == 1)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%01d", hour, minute, second, millisecond / 100);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

TEST(ClockText, DigitsAsPrintfWritesThem)
{
    // Fields in range, at their edges, and out of range (negative, wider than their width) as a caller
    // with a bad record passes them.
    const int fields[] = {0, 5, 9, 10, 59, 99, 100, 123456, -1, -7, -42, INT_MIN, INT_MAX};
    const int microseconds[] = {0, 7, 999, 1000, 56789, 999999, 1000000, 12345678, -1, -1500, INT_MIN};
    for (const int field : fields)
        for (const int microsecond : microseconds)
            for (int decimals = -1; decimals <= 8; ++decimals)
            {
                // Hour and second take the same field value while the minute stays at 7. Decimals
                // below 1 give no fraction and those above 6 still give six digits.
                const std::string expected = PrintfClockText(field, 7, field, microsecond, decimals);
                ASSERT_EQ(Vek::core::ClockText(field, 7, field, microsecond, decimals, ':'), expected)
                    << field << " " << microsecond << " " << decimals;
            }
}

TEST(ClockText, Separators)
{
    // A zero separator leaves out the colons but keeps the decimal point. 789000 microseconds give
    // 78, not 79, at two decimals.
    const struct
    {
        char separator;
        const char* expected;
    } cases[] = {{':', "12:34:56.78"}, {0, "123456.78"}, {'-', "12-34-56.78"}};
    for (const auto& c : cases)
        EXPECT_EQ(Vek::core::ClockText(12, 34, 56, 789000, 2, c.separator), c.expected) << c.separator;
}
} // namespace
