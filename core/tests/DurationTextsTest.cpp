/*
 * Checks the texts made from a number of seconds and from the span between two system times. Both
 * put a day count before the clock part only when there are full days, and a minus sign in front
 * of negative spans. The second also has numbered styles and depends on which dates the time class
 * accepts.
 */
#include "core/time/DurationTexts.h"
#include "core/tests/TimeTestHelpers.h"
#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(DurationTexts, DurationText)
{
    struct Case
    {
        double seconds;
        bool whole;
        const char* expected;
    };
    const Case cases[] = {
        {93784.25, true, "1 d 02:03:04"},
        {59.96, false, "00:00:60.0"},
        {-61.0, true, "-00:01:01"},
        {0.0, true, "00:00:00"},
        {3600.0, false, "01:00:00.0"},
        {59.5, true, "00:01:00"},
        {172800.0, true, "2 d 00:00:00"},
        // Days beyond the int range, and NaN, have no text.
        {std::nan(""), true, ""},
        {3e14, true, ""},
        {-3e14, false, ""},
        {-std::numeric_limits<double>::infinity(), true, ""},
    };
    // 93784.25 is 86400 + 7384.25, hence 1 d 02:03:04. Whole seconds are rounded before the split,
    // so 59.5 gives 00:01:00, but with a decimal 59.96 becomes 60.0 without a carry.
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.seconds, c.whole).str(), c.expected) << c.seconds;
}

TEST(DurationTexts, DurationBetweenTextStyles)
{
    // A fixed zone without daylight saving keeps the spans independent of the machine's settings.
    const ScopedEnvironment zone("TZ", "UTC0");
    const SYSTEMTIME first = MakeSystemTime(2024, 3, 1, 10, 0, 0, 0);
    const SYSTEMTIME second = MakeSystemTime(2024, 3, 2, 11, 1, 1, 0); // 90061 s later
    const char* const expected[] = {"1 d 01:01:01", "1 d 01h01'01\"", "1d 1h 1' 1\"", "1d 1h 1m 1s",
                                    "1 day 1hr 1min 1sec"};
    for (int style = 0; style <= 4; ++style)
        EXPECT_EQ(DurationBetweenText(first, second, style).str(), expected[style]) << style;
    EXPECT_EQ(DurationBetweenText(first, second, 9).str(), expected[0]);
    EXPECT_EQ(DurationBetweenText(second, first, 0).str(), "-1 d 01:01:01");
    // Leading zero days and hours are dropped in this style, but minutes stay even at zero.
    EXPECT_EQ(DurationBetweenText(first, MakeSystemTime(2024, 3, 1, 10, 0, 30, 0), 4).str(), "0min 30sec");
}

TEST(DurationTexts, DurationBetweenTextRejectsWhatTheTimeClassRejects)
{
    const ScopedEnvironment zone("TZ", "UTC0");
    EXPECT_THROW(DurationBetweenText(MakeSystemTime(1965, 1, 1, 0, 0, 0, 0),
                                     MakeSystemTime(1965, 1, 2, 0, 0, 0, 0), 0),
                 CInvalidArgException);
    EXPECT_THROW(DurationBetweenText(MakeSystemTime(2024, 13, 1, 0, 0, 0, 0),
                                     MakeSystemTime(2024, 1, 2, 0, 0, 0, 0), 0),
                 CInvalidArgException);
    // Years before 1900 do not throw: both ends collapse to the same time, so dates 49 years apart
    // give zero.
    EXPECT_EQ(
        DurationBetweenText(MakeSystemTime(1850, 1, 1, 0, 0, 0, 0), MakeSystemTime(1899, 1, 2, 0, 0, 0, 0), 0)
            .str(),
        "00:00:00");
}

} // namespace
