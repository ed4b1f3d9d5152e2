#include "driverfw/framing/CTerminatedDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// A line decoder whose message is "hh:mm:ss.sss\n"; it stamps the message with the line's time of day.
class ClockLineDecoder : public CTerminatedDecoder
{
public:
    char GetTerminator() override { return '\n'; }
    void Dump() override {}
    bool Interrogate() override { return false; }
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override
    {
        const std::string text = MessageText();
        int hour = 0;
        int minute = 0;
        double seconds = 0.0;
        if (text.empty() || text.back() != GetTerminator() ||
            std::sscanf(text.c_str(), "%d:%d:%lf", &hour, &minute, &seconds) != 3)
            return false;
        if (useMessageTime)
            SetMessageTime(dataTime, hour, minute, seconds);
        else
            SetMessageTime(dataTime);
        m_bMessageDecoded = true;
        return true;
    }
    void Feed(const std::string& text)
    {
        Reset();
        AppendData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
};

TEST(TerminatedDecoder, SensorTimeOfDayTakesTheDateNearestToTheDataTime)
{
    struct Row
    {
        const char* label;
        SYSTEMTIME received;
        const char* line;
        SYSTEMTIME expected;
    };
    const Row rows[] = {
        {"stamped before midnight, received after",
         {2024, 3, 5, 2, 0, 0, 1, 200},
         "23:59:59.250\n",
         {2024, 3, 4, 1, 23, 59, 59, 250}},
        {"stamped after midnight, received before",
         {2024, 2, 3, 29, 23, 59, 59, 900},
         "00:00:00.5\n",
         {2024, 3, 5, 1, 0, 0, 0, 500}},
        {"same day, fraction truncated",
         {2024, 3, 2, 5, 12, 0, 0, 0},
         "11:59:58.9999\n",
         {2024, 3, 2, 5, 11, 59, 58, 999}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        ClockLineDecoder decoder;
        decoder.Feed(row.line);
        SYSTEMTIME received = row.received;
        ASSERT_TRUE(decoder.Decode(&received, true));
        const SYSTEMTIME& got = decoder.m_dataTime;
        EXPECT_EQ(got.wYear, row.expected.wYear);
        EXPECT_EQ(got.wMonth, row.expected.wMonth);
        EXPECT_EQ(got.wDay, row.expected.wDay);
        EXPECT_EQ(got.wHour, row.expected.wHour);
        EXPECT_EQ(got.wMinute, row.expected.wMinute);
        EXPECT_EQ(got.wSecond, row.expected.wSecond);
        EXPECT_EQ(got.wMilliseconds, row.expected.wMilliseconds);
    }
}

TEST(TerminatedDecoder, WithoutSensorTimeTheMessageTimeIsTheDataTimeAsGiven)
{
    ClockLineDecoder decoder;
    decoder.Feed("10:00:00\n");
    SYSTEMTIME received{2024, 3, 2, 5, 23, 59, 59, 999};
    ASSERT_TRUE(decoder.Decode(&received, false));
    EXPECT_EQ(std::memcmp(&decoder.m_dataTime, &received, sizeof received), 0);
}

TEST(TerminatedDecoder, AMessageWithoutItsTerminatorIsRejectedAndStaysBuffered)
{
    ClockLineDecoder decoder;
    decoder.Feed("10:00:00");
    SYSTEMTIME received{2024, 3, 2, 5, 12, 0, 0, 0};
    EXPECT_FALSE(decoder.Decode(&received, true));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 8);
}
} // namespace
