#include "decoders/CEESCOPE.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/SensorEncoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace Vek::decoders::test;

class EchoSounder : public ::testing::Test
{
protected:
    bool Push(const EchoSounderPing& ping, bool useMessageTime = false)
    {
        return Push(EncodeEchoSounderPing(ping), useMessageTime);
    }
    bool Push(const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    CCEESCOPE decoder{18.0, 1500.0};
    SYSTEMTIME received = Time(2024, 3, 2, 10, 0, 0, 250);
};

TEST_F(EchoSounder, CeeMessageGivesTheSoundingMotionAndNamedValues)
{
    EchoSounderPing ping;
    ping.channel = '2';
    ping.motionStatus = 4;
    ping.motion40 = -35; // heave 0.01 m
    ping.roll = 150;     // 0.01 degrees
    ping.motion44 = -220;
    ASSERT_TRUE(Push(ping));

    EXPECT_EQ(decoder.m_nState, 0);
    EXPECT_FALSE(decoder.HasData(0));
    EXPECT_TRUE(decoder.HasData(1));
    EXPECT_FALSE(decoder.HasData(2));
    SYSTEMTIME time{};
    double depth = 0, second = 1, value1 = 0;
    int32_t counter = 0;
    float value2 = 0, value3 = 0, value4 = 0;
    decoder.GetSounding(1, time, depth, second, counter, value1, value2, value3, value4);
    EXPECT_EQ(time.wHour, 10);
    EXPECT_EQ(time.wMilliseconds, 250);
    EXPECT_EQ(counter, 77);
    EXPECT_EQ(second, 0.0);
    EXPECT_FLOAT_EQ(value2, 1.5f);
    EXPECT_NEAR(depth, 12.34 - 1.5, 1e-6);
    EXPECT_FLOAT_EQ(value3, -0.35f);
    EXPECT_FLOAT_EQ(value4, 0.2f);
    // 2 x 25000 Hz x 30 m / 1000 samples would be the velocity; without samples it is not known.
    EXPECT_FALSE(decoder.IsOptionalValue1Valid(1));
    EXPECT_EQ(value1, 0.0);

    EXPECT_TRUE(decoder.HasRoll(0));
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 1.5);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -2.2);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.35);

    struct Named
    {
        int index;
        const char* name;
        double value;
        bool updated;
    };
    const Named named[] = {
        {0, "TIDE", -1.25, true},    {1, "DRAFT1", 1.5, false},     {2, "DRAFT2", 1.5, true},
        {6, "OFFSET3", 0.2, false},  {5, "OFFSET2", 0.2, true},     {7, "GATEHIGH", 5.0, false},
        {8, "GATELOW", 30.0, false}, {9, "SCALEWIDTH", 30.0, true}, {10, "ENDOFSCALE", 30.0, true},
        {11, "SV", 0.0, false},      {12, "", 0.0, false},          {-1, "", 0.0, false},
    };
    for (const Named& n : named)
    {
        SCOPED_TRACE(n.index);
        EXPECT_EQ(decoder.GetNavObsName(n.index), CString(n.name));
        EXPECT_NEAR(decoder.GetNavObsValue(n.index), n.value, 1e-9);
        EXPECT_EQ(decoder.IsNavObsUpdated(n.index), n.updated);
    }
}

TEST_F(EchoSounder, UnitsAndRanges)
{
    struct Case
    {
        const char* name;
        char unit;
        uint32_t depth;
        uint16_t draft;
        double expectedDepth;
        bool depthValid;
        bool draftValid;
    };
    const Case cases[] = {
        {"metres", 'M', 1234, 150, 12.34, true, true},
        {"depth one unit above 12000 m", 'M', 1200001, 150, 12000.01, false, true},
        {"draft 16 m", 'M', 1234, 1600, 12.34, true, false},
        {"feet", 'F', 1000, 0, 30.48, true, true},
        {"zero depth", 'M', 0, 0, 0.0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCEESCOPE d(18.0, 1500.0);
        EchoSounderPing ping;
        ping.unit = c.unit;
        ping.depth = c.depth;
        ping.draft = c.draft;
        const Bytes bytes = EncodeEchoSounderPing(ping);
        d.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(d.Decode(&received, false));
        EXPECT_NEAR(d.m_dDepth, c.expectedDepth, 1e-9);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.HasData(i), c.depthValid && i == 0) << i;
        EXPECT_EQ(d.IsOptionalValue2Valid(0), c.draftValid);
        SYSTEMTIME time{};
        double depth = 0, second = 0, value1 = 0;
        int32_t counter = 0;
        float draft = -1, value3 = 0, value4 = 0;
        d.GetSounding(0, time, depth, second, counter, value1, draft, value3, value4);
        EXPECT_NEAR(depth + draft, c.expectedDepth, 1e-5);
        if (!c.draftValid)
        {
            EXPECT_EQ(draft, 0.0f);
            for (int i = 1; i <= 3; ++i)
                EXPECT_FALSE(d.IsNavObsUpdated(i));
        }
    }
}

TEST_F(EchoSounder, ShortestMessageIsThatOfTheMessagesOwnVariant)
{
    EchoSounderPing mk3;
    mk3.mk3 = true;
    const Bytes mk3Bytes = EncodeEchoSounderPing(mk3);
    ASSERT_EQ(mk3Bytes.size(), 54u);
    EchoSounderPing cee;
    Bytes cee56 = EncodeEchoSounderPing(cee);
    cee56.resize(56);

    // An MK3 message without samples decodes from the first one on, with nothing seen before it.
    ASSERT_TRUE(Push(mk3Bytes));
    decoder.Reset();
    ASSERT_TRUE(Push(mk3Bytes));
    decoder.Reset();
    // 54 bytes are not enough for a CEE header, whatever came before.
    EXPECT_FALSE(Push(cee56));
    EXPECT_TRUE(decoder.m_buffer.IsEmpty());
    EXPECT_EQ(decoder.m_nState, 0);
}

TEST_F(EchoSounder, RejectedMessagesEmptyTheBuffer)
{
    Bytes badStart = EncodeEchoSounderPing({});
    badStart[0] = '$';
    Bytes badId = EncodeEchoSounderPing({});
    badId[2] = 'X';
    EchoSounderPing channel4;
    channel4.channel = '4';
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"start byte", badStart},
        {"identifier", badId},
        {"channel 4", EncodeEchoSounderPing(channel4)},
        {"short", Bytes(20, '#')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCEESCOPE d(18.0, 1500.0);
        d.AppendData(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_FALSE(d.Decode(&received, false));
        EXPECT_TRUE(d.m_buffer.IsEmpty());
        EXPECT_EQ(d.m_nState, 0);
    }
}

// A datagram that holds a message cut short, then a whole one: the whole one is read with its own values,
// and the cut one is counted as cut with all its bytes. A start inside a whole message's samples is one
// of its samples.
TEST_F(EchoSounder, MessageCutShortByTheNextOneIsPassedOverCounted)
{
    for (const bool mk3 : {false, true})
    {
        EchoSounderPing cutPing;
        cutPing.mk3 = mk3;
        cutPing.pingNumber = 5;
        cutPing.depth = 77;
        cutPing.sampleCount = 40;
        EchoSounderPing whole;
        whole.mk3 = mk3;
        whole.channel = '2';
        whole.pingNumber = 901;
        whole.depth = 1084;
        whole.draft = 0;
        const Bytes cutBytes = EncodeEchoSounderPing(cutPing);
        const size_t header = mk3 ? 54 : 58;
        for (const size_t cut : {size_t{4}, size_t{10}, size_t{29}, header - 1, header, header + 20})
        {
            SCOPED_TRACE(std::string(mk3 ? "MK3" : "CEE") + ", cut after " + std::to_string(cut) + " bytes");
            CCEESCOPE d(18.0, 1500.0);
            const Bytes datagram =
                Join({Bytes(cutBytes.begin(), cutBytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                      EncodeEchoSounderPing(whole)});
            d.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            ASSERT_TRUE(d.Decode(&received, false));
            EXPECT_FALSE(d.HasData(0));
            ASSERT_TRUE(d.HasData(1));
            SYSTEMTIME time{};
            double depth = 0, second = 0, value1 = 0;
            int32_t counter = 0;
            float value2 = 0, value3 = 0, value4 = 0;
            d.GetSounding(1, time, depth, second, counter, value1, value2, value3, value4);
            EXPECT_NEAR(depth, 10.84, 1e-9);
            EXPECT_EQ(counter, 901);
            EXPECT_EQ(d.GetRejections().cut, 1u);
            EXPECT_EQ(d.GetRejections().refusedBytes, cut);
            EXPECT_EQ(d.GetRejections().garbageBytes, 0u);
        }
    }
    // Samples that hold a start of their own.
    EchoSounderPing withStart;
    withStart.sampleCount = 8;
    withStart.samples = {'#', 'C', 'E', 'E', ' ', '1', ' ', 'M'};
    withStart.depth = 1084;
    withStart.draft = 0;
    CCEESCOPE d(18.0, 1500.0);
    const Bytes message = EncodeEchoSounderPing(withStart);
    d.AppendData(message.data(), static_cast<int>(message.size()));
    ASSERT_TRUE(d.Decode(&received, false));
    EXPECT_EQ(d.GetRejections().cut, 0u);
    CByteArray raw;
    d.GetRawSamples(0, raw);
    EXPECT_EQ(Bytes(raw.GetData(), raw.GetData() + raw.GetSize()), withStart.samples);
}

TEST_F(EchoSounder, MessageTimeReplacesTheTimeOfDay)
{
    struct Case
    {
        const char* name;
        uint32_t timeOfDay;
        bool accepted;
        WORD day, hour, minute, second;
    };
    const Case cases[] = {
        {"a second before midnight, received just after", 86399000, true, 1, 23, 59, 59},
        {"midnight itself", 86400000, true, 2, 0, 0, 0},
        {"beyond a day", 86400001, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCEESCOPE d(18.0, 1500.0);
        EchoSounderPing ping;
        ping.timeOfDay = c.timeOfDay;
        const Bytes bytes = EncodeEchoSounderPing(ping);
        SYSTEMTIME at = Time(2024, 3, 2, 0, 0, 5);
        d.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(d.Decode(&at, true), c.accepted);
        // A message refused after its header was read offers no sounding.
        EXPECT_EQ(d.HasData(0), c.accepted);
        if (!c.accepted)
            continue;
        const SYSTEMTIME t = d.GetVruObsTime(0);
        EXPECT_EQ(t.wDay, c.day);
        EXPECT_EQ(t.wHour, c.hour);
        EXPECT_EQ(t.wMinute, c.minute);
        EXPECT_EQ(t.wSecond, c.second);
        EXPECT_EQ(t.wMilliseconds, 0);
        SYSTEMTIME sounding{};
        double depth = 0, second = 0, value1 = 0;
        int32_t counter = 0;
        float value2 = 0, value3 = 0, value4 = 0;
        d.GetSounding(0, sounding, depth, second, counter, value1, value2, value3, value4);
        EXPECT_EQ(sounding.wDay, c.day);
        EXPECT_EQ(sounding.wSecond, c.second);
    }
    // Without message time the field is not tested.
    EchoSounderPing late;
    late.timeOfDay = 90000000;
    ASSERT_TRUE(Push(late));
    EXPECT_EQ(decoder.GetNavObsTime(0).wHour, 10);
}

TEST_F(EchoSounder, SampleRateAndSoundVelocity)
{
    EchoSounderPing ping;
    ping.sampleRate = 0;
    ping.sampleCount = 1000;
    ASSERT_TRUE(Push(ping));
    EXPECT_DOUBLE_EQ(decoder.GetRawSampleRate(0), 25000.0);
    EXPECT_DOUBLE_EQ(decoder.GetRawSampleSoundVelocity(0), 1500.0);
    EXPECT_TRUE(decoder.IsRawSampleSoundVelocityValid(0));
    EXPECT_TRUE(decoder.IsNavObsUpdated(11));

    // The placeholder rate with the time field copying the ping number is derived too.
    decoder.Reset();
    ping.sampleRate = 100000;
    ping.timeOfDay = ping.pingNumber;
    ping.endOfScale = 40;
    ASSERT_TRUE(Push(ping));
    EXPECT_DOUBLE_EQ(decoder.GetRawSampleRate(0), 25000.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(11), 2000.0);
    EXPECT_FALSE(decoder.IsRawSampleSoundVelocityValid(0));
    // 2 x (40 - 30) m at the default 1500 m/s, in intervals of 1 / 25000 s.
    EXPECT_DOUBLE_EQ(decoder.GetDelay(), 20.0 / 1500.0);
    EXPECT_EQ(decoder.GetRawSampleInt5(0), 333);
}

TEST_F(EchoSounder, ScaleWidthZeroLeavesTheRateUnknown)
{
    EchoSounderPing ping;
    ping.sampleRate = 0;
    ping.sampleCount = 100;
    ping.scaleWidth = 0;
    ping.endOfScale = 30;
    ASSERT_TRUE(Push(ping));
    EXPECT_EQ(decoder.GetRawSampleRate(0), 0.0);
    EXPECT_FALSE(decoder.IsRawSampleSoundVelocityValid(0));
    EXPECT_EQ(decoder.GetRawSampleInt5(0), 0);
    // Samples are taken, but without a scale they belong to no channel.
    EXPECT_EQ(decoder.GetRawSampleCount(0), 100);
    CByteArray samples;
    decoder.GetRawSamples(0, samples);
    EXPECT_EQ(samples.GetSize(), 100);
    EXPECT_FALSE(decoder.IsRawSampleUpdated(0));
}

TEST_F(EchoSounder, IntervalsBeyondAnIntegerAreNotCounted)
{
    EchoSounderPing ping;
    ping.sampleRate = 4000000000u;
    ping.scaleWidth = 1;
    ping.endOfScale = 60000;
    ASSERT_TRUE(Push(ping));
    EXPECT_GT(decoder.GetDelay() * decoder.GetRawSampleRate(0), 2147483647.0);
    EXPECT_EQ(decoder.GetRawSampleInt5(0), 0);
}

TEST_F(EchoSounder, SamplesBelongToTheirChannelOrSide)
{
    struct Case
    {
        const char* name;
        bool mk3;
        char channel;
        uint16_t side;
        uint16_t bytesPerSample;
        uint16_t scaleWidth;
        bool truncated;
        int rawChannel; // the raw-sample channel updated, -1 none
        bool sidescan;
        int samples;
        int sidescanSide;
    };
    const Case cases[] = {
        {"echo sounder, channel 3", false, '3', 0, 1, 30, false, 2, false, 500, -1},
        {"echo sounder, channel 2", false, '2', 0, 1, 30, false, 1, false, 500, 3},
        {"MK3 echo sounder, channel 1", true, '1', 0, 2, 30, false, 0, false, 1000, 2},
        {"port side, two bytes", false, '1', 1, 2, 20, false, -1, true, 1000, 0},
        {"starboard side", false, '1', 2, 1, 20, false, -1, true, 500, 1},
        {"side 3: no samples", false, '1', 3, 1, 30, false, -1, false, 0, -1},
        {"three bytes per sample", false, '1', 0, 3, 30, false, -1, false, 0, -1},
        {"samples cut short", false, '1', 0, 1, 30, true, -1, false, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCEESCOPE d(18.0, 1500.0);
        EchoSounderPing ping;
        ping.mk3 = c.mk3;
        ping.channel = c.channel;
        ping.side = c.side;
        ping.sampleCount = 500;
        ping.bytesPerSample = c.bytesPerSample;
        ping.scaleWidth = c.scaleWidth;
        ping.endOfScale = 50;
        Bytes bytes = EncodeEchoSounderPing(ping);
        if (c.truncated)
            bytes.pop_back();
        d.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(d.Decode(&received, false));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.IsRawSampleUpdated(i), i == c.rawChannel) << i;
        EXPECT_EQ(d.m_bSidescanSamples, c.sidescan);
        ISidescanDecoder& sidescan = d;
        EXPECT_EQ(sidescan.GetChannelCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(sidescan.IsChannelUpdated(i), c.samples > 0) << i;
            EXPECT_EQ(sidescan.GetChannelSide(i), c.sidescanSide) << i;
        }
        CByteArray samples;
        d.GetRawSamples(0, samples);
        ASSERT_EQ(samples.GetSize(), c.samples);
        if (c.samples > 0)
        {
            EXPECT_EQ(samples.GetAt(1), 1);
        }
        const int bytesPerSample = c.bytesPerSample == 3 ? 0 : c.bytesPerSample;
        EXPECT_EQ(d.GetRawSampleBytesPerSample(0), bytesPerSample);
        EXPECT_EQ(d.GetRawSampleFullScale(0), bytesPerSample == 1   ? 256.0f
                                              : bytesPerSample == 2 ? 65535.0f
                                                                    : 0.0f);
    }
}

TEST_F(EchoSounder, SidescanSideGivesItsSamplesAndDelay)
{
    EchoSounderPing ping;
    ping.side = 1;
    ping.sampleCount = 500;
    ping.bytesPerSample = 2;
    ping.scaleWidth = 20;
    ping.endOfScale = 50;
    ping.sampleRate = 10000;
    const Bytes bytes = EncodeEchoSounderPing(ping);
    ASSERT_TRUE(Push(bytes));
    ISidescanDecoder& sidescan = decoder;
    ISbeObsDecoder& soundings = decoder;
    EXPECT_EQ(soundings.GetChannelCount(), 3);
    EXPECT_DOUBLE_EQ(sidescan.GetChannelDelay(3), 60.0 / 1500.0);
    EXPECT_EQ(sidescan.GetChannelSampleCount(0), 500);
    EXPECT_EQ(sidescan.GetChannelPingNumber(2), 77);
    EXPECT_EQ(sidescan.GetChannelId(2), 2);
    EXPECT_EQ(sidescan.GetSoundVelocity(0), 1500.0);

    // Two-byte samples keep the message's byte order; the copy stops at the room given.
    std::vector<uint16_t> samples(500, 0xFFFF);
    ASSERT_EQ(sidescan.GetChannelSamples(0, samples.data(), 500), 500);
    EXPECT_EQ(std::memcmp(samples.data(), bytes.data() + CCEESCOPE::kCeeHeaderLength, 1000), 0);
    std::vector<uint16_t> room(11, 0xFFFF);
    EXPECT_EQ(sidescan.GetChannelSamples(0, room.data(), 10), 10);
    EXPECT_EQ(room[10], 0xFFFF);
}

TEST_F(EchoSounder, MotionStatusByVariant)
{
    EchoSounderPing mk3;
    mk3.mk3 = true;
    mk3.motionStatus = 2;
    mk3.motion40 = 250; // pitch
    mk3.motion44 = -40; // heave
    mk3.roll = -100;
    Bytes bytes = EncodeEchoSounderPing(mk3);
    bytes.resize(58);
    ASSERT_TRUE(Push(bytes));
    EXPECT_TRUE(decoder.IsVruObsUpdated(0));
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), 2.5);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.4);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), -1.0);
    // MK3 messages carry no tide.
    EXPECT_FALSE(decoder.IsNavObsUpdated(0));
    EXPECT_EQ(decoder.GetNavObsValue(0), 0.0);

    decoder.Reset();
    EchoSounderPing cee;
    cee.motionStatus = 2;
    cee.motion40 = 30;
    ASSERT_TRUE(Push(cee));
    EXPECT_FALSE(decoder.IsVruObsUpdated(0));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), 0.3);

    // Without motion a message leaves the motion of the one before until the reset.
    cee.motionStatus = 0;
    cee.motion40 = 99;
    decoder.m_buffer.RemoveAll();
    ASSERT_TRUE(Push(cee));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), 0.3);
}
} // namespace
