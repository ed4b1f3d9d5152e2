/*
 * Builds SES2000 ping messages with an encoder, feeds them to the decoder and checks the result at
 * two levels: the decoder's navigation, motion and sounding getters, and the parsed ping behind
 * them. The usual path is EncodeSesPing, then SesDecode, then the getters; ParseError bypasses the
 * decoder and reads the parser's error text directly. Decoder state carries over between calls,
 * and the tests use this to pin what survives a bad message, a second message in one datagram and
 * a reset.
 */
#include "decoders/InnomarSes2000.h"
#include "decoders/tests/SesEncoder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
using namespace Vek::decoders::test;
using Vek::Decode::SBP::InnomarData;

// The ping's own clock reads 10:20:05.000, so the 125 milliseconds found in an observation's time
// can have come from this reception time alone.
const SYSTEMTIME kSesReceived = Time(2023, 1, 12, 10, 20, 6, 125);

// Decodes one message per call. An empty datagram adds no bytes, so the call then works on what an
// earlier datagram left behind. The time is copied because Decode takes a pointer to a time it
// could change, and the constant must stay the same for each test.
bool SesDecode(InnomarSes2000Decoder& d, const Bytes& datagram)
{
    SYSTEMTIME received = kSesReceived;
    d.AppendData(datagram.data(), static_cast<int>(datagram.size()));
    return d.Decode(&received, true);
}

// Depth starts at -1.0, which no test ping has, so an index without a sounding can be told from a
// depth of zero.
struct SesSounding
{
    SYSTEMTIME time{};
    double depth = -1.0;
    int32_t counter = 0;
    double value1 = 0.0;
};

SesSounding SoundingOf(InnomarSes2000Decoder& d, int i)
{
    SesSounding s;
    double second = 0.0;
    float v2 = 0.0f, v3 = 0.0f, v4 = 0.0f;
    d.GetSounding(i, s.time, s.depth, second, s.counter, s.value1, v2, v3, v4);
    return s;
}

// An empty result means the message was accepted. Exceptions other than std::runtime_error pass
// through and fail the calling test.
std::string ParseError(const Bytes& message)
{
    try
    {
        InnomarData::Parse(message);
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "";
}

TEST(InnomarSes2000, APingGivesNavigationMotionDepthsAndTheSubBottomChannels)
{
    InnomarSes2000Decoder d;
    const Bytes message = EncodeSesPing({});
    ASSERT_TRUE(SesDecode(d, message));
    int gyro = -1, pressure = -1;
    ASSERT_TRUE(d.FindNavObs("GYRO", gyro));
    ASSERT_TRUE(d.FindNavObs("PRESSURE", pressure));
    EXPECT_DOUBLE_EQ(d.GetNavObsValue(gyro), 123.4);
    EXPECT_DOUBLE_EQ(d.GetNavObsValue(pressure), 2.5);
    EXPECT_TRUE(d.IsNavObsUpdated(gyro));
    EXPECT_EQ(d.GetNavObsTime(gyro).wMilliseconds, 125);
    // The names are exact.
    EXPECT_FALSE(d.FindNavObs("gyro", gyro));
    EXPECT_TRUE(d.HasRoll(0));
    EXPECT_DOUBLE_EQ(d.GetRoll(0), -2.5);
    EXPECT_DOUBLE_EQ(d.GetPitch(0), 1.5);
    EXPECT_DOUBLE_EQ(d.GetHeave(0), -0.25);

    EXPECT_EQ(std::string(d.GetChannelName(1).GetString()), "CHAN2");
    EXPECT_TRUE(d.HasData(0));
    const SesSounding first = SoundingOf(d, 0);
    const SesSounding second = SoundingOf(d, 1);
    // The channel holds 15000 and the sounding gives 15.0: a factor of 1000.
    EXPECT_DOUBLE_EQ(first.depth, 15.0);
    EXPECT_DOUBLE_EQ(second.depth, 16.2);
    // The two channels of one ping become two soundings with consecutive counters.
    EXPECT_EQ(second.counter, first.counter + 1);
    EXPECT_DOUBLE_EQ(first.value1, 77.0);
    EXPECT_EQ(SoundingOf(d, 2).depth, -1.0);

    EXPECT_EQ(d.GetRawDataClass(0), 8);
    EXPECT_EQ(d.GetPacketType(0), 10700);
    EXPECT_EQ(d.GetRawDataSize(0), static_cast<int>(message.size()));

    const InnomarData& ping = *d.GetPing();
    EXPECT_EQ(ping.GetPressureMilli(), 2500);
    EXPECT_EQ(ping.GetPingValue(), 77);
    EXPECT_DOUBLE_EQ(ping.GetTime().GetTotalSeconds(), CVEKTime(2023, 1, 12, 10, 20, 5.0).GetTotalSeconds());
    const auto& high = ping.GetChannel(0);
    const auto& low = ping.GetChannel(1);
    EXPECT_EQ(high.GetName(), "HF");
    EXPECT_EQ(low.GetName(), "LF");
    EXPECT_FLOAT_EQ(high.GetSampleInterval(), 1.0f / 40000.0f);
    EXPECT_EQ(high.GetFrequency(), 100000u);
    EXPECT_EQ(low.GetChannelValue(), 22);
    EXPECT_EQ(high.GetDepth(), 15000);
    // The last two values are the limits of a signed 16-bit sample; they must arrive unscaled and
    // with their sign.
    EXPECT_EQ(high.GetSamples(), (std::vector<float>{0.0f, 100.0f, -200.0f, 32767.0f, -32768.0f}));
    EXPECT_EQ(low.GetSamples(), (std::vector<float>{5.0f, 6.0f, 7.0f}));
    // The inner catch checks the text and rethrows, so that the outer macro can still check the
    // type.
    EXPECT_THROW(
        {
            try
            {
                ping.GetChannel(2);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "Channel data for invalid channel (2) requested");
                throw;
            }
        },
        std::runtime_error);
}

TEST(InnomarSes2000, HeaveReducesTheChannelDepthButNotTheSounding)
{
    SesPing heaved;
    heaved.heaveFlag = 1;
    // Made equal here so that the naming of the channels by frequency meets a tie.
    heaved.frequency2 = heaved.frequency1;
    InnomarSes2000Decoder d;
    ASSERT_TRUE(SesDecode(d, EncodeSesPing(heaved)));
    // 1500 - 10 x (-250).
    EXPECT_EQ(d.GetPing()->GetChannel(0).GetDepth(), 40000);
    // Without heave the raw 1500 gives 15000; with it 1500 + 2500 = 4000 gives 40000. The sounding
    // keeps 15.0, so it must not be taken from the channel's corrected depth.
    EXPECT_DOUBLE_EQ(SoundingOf(d, 0).depth, 15.0);
    // Equal frequencies: neither is the higher.
    EXPECT_EQ(d.GetPing()->GetChannel(0).GetName(), "LF");
    EXPECT_EQ(d.GetPing()->GetChannel(1).GetName(), "LF");
}

TEST(InnomarSes2000, MessagesThatFailTheirChecksAreDroppedAndTheLastPingStays)
{
    SesPing starless;
    starless.identifier = "$SES2000***X";
    SesPing profile;
    profile.dataType = 1;
    SesPing three;
    three.channels = 3;
    Bytes counted = EncodeSesPing({});
    // The 528 bytes are a 512-byte header and 5 + 3 samples of two bytes. Claiming 200 samples in
    // channel 1 would need 512 + 203 x 2 = 918.
    counted[359] = 200;
    const Bytes good = EncodeSesPing({});
    struct Row
    {
        const char* label;
        Bytes message;
        std::string error;
    };
    const Row rows[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 511),
         "Encountered invalid packet. The data size was smaller than the header"},
        {"identifier", EncodeSesPing(starless),
         "Encountered invalid packet. Invalid SES identifier: $SES2000***X"},
        {"data type", EncodeSesPing(profile), "Invalid datatype: 1. Only envelope (0) data is supported"},
        {"channels", EncodeSesPing(three),
         "Invalid number of channels: 3. The number of channels should always be two"},
        {"sample counts", counted,
         "Size of message (528 bytes. Does not match number of samples (200 samples in channel 1 and 3 "
         "samples "
         "in channel 2"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ParseError(row.message), row.error);
        InnomarSes2000Decoder d;
        SesPing earlier;
        // Differs from the default heading, so the 123.4 at the end of the loop proves that the
        // good message was decoded afresh.
        earlier.heading = 100;
        ASSERT_TRUE(SesDecode(d, EncodeSesPing(earlier)));
        EXPECT_FALSE(SesDecode(d, row.message));
        // A refused message clears the update flag, while the ping decoded before it stays
        // readable.
        EXPECT_FALSE(d.IsNavObsUpdated(0));
        EXPECT_DOUBLE_EQ(d.GetPing()->GetChannel(0).GetDepth().value_or(0), 15000);
        ASSERT_TRUE(SesDecode(d, good));
        EXPECT_DOUBLE_EQ(d.GetNavObsValue(0), 123.4);
    }
    Bytes sizeMismatch = good;
    // 528 is 0x0210, so adding one to its low byte gives 529 without a carry.
    sizeMismatch[13] = static_cast<uint8_t>(sizeMismatch[13] + 1);
    EXPECT_EQ(ParseError(sizeMismatch),
              "Data block size in header (529) not equal to actual received packet length (528)");
}

TEST(InnomarSes2000, EveryMessageOfADatagramDecodesAndResetKeepsThePing)
{
    InnomarSes2000Decoder d;
    SesPing second;
    second.heading = 450;
    ASSERT_TRUE(SesDecode(d, Join({EncodeSesPing({}), EncodeSesPing(second)})));
    EXPECT_DOUBLE_EQ(d.GetNavObsValue(0), 123.4);
    // Nothing is appended here: the second message was still waiting, and its heading of 450
    // tenths comes out as 45.0.
    ASSERT_TRUE(SesDecode(d, {}));
    EXPECT_DOUBLE_EQ(d.GetNavObsValue(0), 45.0);
    const int32_t counter = SoundingOf(d, 0).counter;
    d.Reset();
    ASSERT_NE(d.GetPing(), nullptr);
    // Sounding 1 still follows the counter read before the reset, so neither the ping nor its
    // numbering was dropped.
    EXPECT_EQ(SoundingOf(d, 1).counter, counter + 1);
}

// Texts that are no numbers, and numbers that name no day or time of day, which the calendar arithmetic
// carried into another day (February 30 into March, hour 24 into the next day).
TEST(InnomarSes2000, DateAndTimeTextsThatNameNoTimeThrow)
{
    const struct
    {
        const char* date;
        const char* time;
    } rows[] = {
        {"12.01.2023", "xx:20:05"}, {"30.02.2023", "10:20:05"}, {"12.13.2023", "10:20:05"},
        {"00.01.2023", "10:20:05"}, {"12.01.2023", "24:00:00"}, {"12.01.2023", "10:60:05"},
        {"12.01.2023", "10:20:60"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.date) + " " + row.time);
        SesPing bad;
        bad.date = row.date;
        bad.time = row.time;
        InnomarSes2000Decoder d;
        // Decoding succeeds despite the bad texts, because they are converted when GetTime is
        // called; a bad clock costs the ping's time and not its data.
        ASSERT_TRUE(SesDecode(d, EncodeSesPing(bad)));
        try
        {
            d.GetPing()->GetTime();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            // Finding the text at position 0 means that the message starts with it. What follows
            // "Reported error: " is left open.
            EXPECT_EQ(std::string(error.what())
                          .rfind(std::string("Failed to create a timestamp out of the time and date strings. "
                                             "Time: ") +
                                     row.time + ". Date: " + row.date + ". Reported error: ",
                                 0),
                      0u)
                << error.what();
        }
    }
}
} // namespace
