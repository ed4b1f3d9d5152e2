#include "decoders/C3RdPartyTimeTagDecoder.h"

#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
using Vek::decoders::test::Bytes;
using Vek::decoders::test::PutLittle;
using Vek::decoders::test::Time;

Bytes TagBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes BinaryUnix(uint32_t seconds, uint32_t microseconds, const std::string& payload)
{
    Bytes tag(16);
    tag[0] = 2;
    PutLittle(tag, 8, seconds, 4);
    PutLittle(tag, 12, microseconds, 4);
    return Vek::decoders::test::Join({tag, TagBytes(payload)});
}

Bytes Rta(uint16_t length, const std::string& payload)
{
    Bytes tag = TagBytes("RTA 03022021040506789   ");
    PutLittle(tag, 22, length, 2);
    return Vek::decoders::test::Join({tag, TagBytes(payload)});
}

Bytes TdyRta(uint32_t length, const std::string& payload)
{
    Bytes tag = TagBytes("TDYRTA1");
    tag.resize(31);
    PutLittle(tag, 8, 2021, 4);
    PutLittle(tag, 12, 2, 2);
    PutLittle(tag, 14, 3, 2);
    PutLittle(tag, 16, 4, 2);
    PutLittle(tag, 18, 5, 2);
    PutLittle(tag, 20, 6, 2);
    PutLittle(tag, 22, 78900, 4);
    PutLittle(tag, 27, length, 4);
    return Vek::decoders::test::Join({tag, TagBytes(payload)});
}

using Fields = std::tuple<int, int, int, int, int, int, int>;

Fields Of(const SYSTEMTIME& t)
{
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

TEST(TimeTag, EachTypeDecodesAndStripsItsTag)
{
    const SYSTEMTIME received = Time(2024, 2, 3, 12, 0, 0);
    struct Row
    {
        const char* label;
        int type;
        Bytes datagram;
        Fields time;
        std::string rest;
    };
    const Row rows[] = {
        {"1: Unix seconds and microseconds as the last fields",
         1,
         TagBytes("$GPGGA,1,2,1577836800,250000\r\n"),
         {2020, 1, 1, 0, 0, 0, 250},
         "$GPGGA,1,2\r\n"},
        {"1: seconds past 2038", 1, TagBytes("X,4102444800,0\r\n"), {2100, 1, 1, 0, 0, 0, 0}, "X\r\n"},
        {"2: RTA text", 2, Rta(3, "abc"), {2021, 2, 3, 4, 5, 6, 789}, "abc"},
        {"3: TDYRTA1 binary", 3, TdyRta(3, "abc"), {2021, 2, 3, 4, 5, 6, 789}, "abc"},
        {"4: binary Unix seconds",
         4,
         BinaryUnix(1577836800, 500000, "abc"),
         {2020, 1, 1, 0, 0, 0, 500},
         "abc"},
        {"5: RRIO text", 5, TagBytes("RRIOxxxx03022021040506789xxabc"), {2021, 2, 3, 4, 5, 6, 789}, "abc"},
        {"6: POS lines",
         6,
         TagBytes("POS 3600000 $GPHDT,1.0,T*00\n\nno tag\n"),
         {2024, 2, 3, 1, 0, 0, 0},
         "$GPHDT,1.0,T*00\nno tag\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        for (const int strip : {1, 0})
        {
            C3RdPartyTimeTagDecoder decoder(row.type, strip, 0);
            Bytes data = row.datagram;
            int length = static_cast<int>(data.size());
            SYSTEMTIME time = received;
            ASSERT_TRUE(decoder.DecodeTimeTag(&time, data.data(), &length));
            EXPECT_EQ(Of(time), row.time);
            if (strip == 1)
                EXPECT_EQ(std::string(data.begin(), data.begin() + length), row.rest);
            else
                EXPECT_EQ(data, row.datagram) << "without stripping the data stay";
        }
    }
}

TEST(TimeTag, DatagramsWithoutATagOfTheTypeAreLeftAlone)
{
    struct Row
    {
        const char* label;
        int type;
        Bytes datagram;
    };
    const Row rows[] = {
        {"1: seconds before 2005", 1, TagBytes("X,1000,0\r\n")},
        {"1: negative microseconds", 1, TagBytes("X,1577836800,-1\r\n")},
        {"1: no carriage return", 1, TagBytes("X,1577836800,0\n")},
        {"1: one comma", 1, TagBytes("X1577836800,0\r\n")},
        {"2: data length beyond the datagram", 2, Rta(4, "abc")},
        {"2: too short", 2, TagBytes("RTA 03022021040506789   ")},
        {"3: data length beyond the datagram", 3, TdyRta(4, "abc")},
        {"4: bit 0 of byte 7 set", 4,
         []
         {
             Bytes b = BinaryUnix(1577836800, 0, "a");
             b[7] = 1;
             return b;
         }()},
        {"4: sixteen bytes only", 4, BinaryUnix(1577836800, 0, "")},
        {"5: too short", 5, TagBytes("RRIOxxxx03022021040506789xx")},
        {"6: no POS", 6, TagBytes("$GPHDT,1.0,T*00\n")},
        {"type 0", 0, TagBytes("X,1577836800,0\r\n")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        C3RdPartyTimeTagDecoder decoder(row.type, 1, 0);
        Bytes data = row.datagram;
        int length = static_cast<int>(data.size());
        SYSTEMTIME time = Time(2024, 2, 3, 12, 0, 0);
        EXPECT_FALSE(decoder.DecodeTimeTag(&time, data.data(), &length));
        EXPECT_EQ(length, static_cast<int>(row.datagram.size()));
        EXPECT_EQ(data, row.datagram);
        EXPECT_EQ(Of(time), Of(Time(2024, 2, 3, 12, 0, 0)));
    }
    C3RdPartyTimeTagDecoder decoder(4, 1, 0);
    int length = 20;
    SYSTEMTIME time{};
    EXPECT_FALSE(decoder.DecodeTimeTag(&time, nullptr, &length));
    Bytes empty(4);
    length = 0;
    EXPECT_FALSE(decoder.DecodeTimeTag(&time, empty.data(), &length));
}

// Type 6 counts from midnight of the receive day in the zone it is given, UTC when none.
TEST(TimeTag, PosLinesCountFromMidnightOfTheirZone)
{
    struct Row
    {
        double utcOffsetHours;
        SYSTEMTIME received;
        Fields time;
    };
    const Row rows[] = {
        {0.0, Time(2024, 2, 3, 23, 30, 0), {2024, 2, 3, 1, 0, 0, 0}},
        // 23:30 UTC is 01:30 of the 4th two hours east: its midnight is 22:00 UTC of the 3rd.
        {2.0, Time(2024, 2, 3, 23, 30, 0), {2024, 2, 3, 23, 0, 0, 0}},
        {-5.0, Time(2024, 2, 3, 2, 0, 0), {2024, 2, 2, 6, 0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        C3RdPartyTimeTagDecoder decoder(6, 1, 0, row.utcOffsetHours);
        Bytes data = TagBytes("POS 3600000 x\n");
        int length = static_cast<int>(data.size());
        SYSTEMTIME time = row.received;
        ASSERT_TRUE(decoder.DecodeTimeTag(&time, data.data(), &length));
        EXPECT_EQ(Of(time), row.time) << row.utcOffsetHours;
    }
}

TEST(TimeTag, ByteArrayIsResizedToTheStrippedLength)
{
    C3RdPartyTimeTagDecoder decoder(4, 1, 0);
    const Bytes datagram = BinaryUnix(1577836800, 0, "abc");
    CByteArray data;
    data.SetSize(static_cast<int>(datagram.size()));
    std::copy(datagram.begin(), datagram.end(), data.GetData());
    SYSTEMTIME time{};
    ASSERT_TRUE(decoder.DecodeTimeTag(&time, data));
    ASSERT_EQ(data.GetSize(), 3);
    EXPECT_EQ(data[0], 'a');
    EXPECT_EQ(C3RdPartyTimeTagDecoder::Make(7, 1, 18.0), nullptr);
    EXPECT_NE(C3RdPartyTimeTagDecoder::Make(6, 1, 18.0), nullptr);
}
} // namespace
