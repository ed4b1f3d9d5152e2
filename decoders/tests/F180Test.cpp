/*
 * Checks the F180 decoder by encoding messages of known values, handing them to AppendData and
 * reading the getters after Decode. Decode gives at most one message a call, so the tests of
 * joined messages call it repeatedly. The tests cover value conversion, framing of a byte stream,
 * refused messages, status channels, time stamping and the delayed heave log. Tests that need
 * other constructor flags or a fresh state make their own decoder beside the fixture's.
 */
#include "decoders/F180.h"
#include "decoders/tests/SensorEncoders.h"

#include "core/time/TimeConversions.h"
#include "platform/unit/AngleFactors.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using namespace Vek::decoders::test;
using Vek::platform::kDegreesPerRadian;
namespace fs = std::filesystem;

// The whole time of day goes in as seconds, so 43200.1 becomes 12:00:00.100 on one fixed date.
SYSTEMTIME TimeOfDay(double secondsOfDay)
{
    return TimeToSystemTime(CVEKTime(2024, 5, 1, 0, 0, secondsOfDay));
}

// Fields other than the channel number and its eight bytes keep their defaults, so a test varies
// the status data alone.
F180Message ChannelMessage(uint8_t channel, std::array<uint8_t, 8> data)
{
    F180Message m;
    m.channel = channel;
    m.channelData = data;
    return m;
}

class F180 : public ::testing::Test
{
protected:
    // Decodes once only: when bytes holds two messages, the second stays buffered for the next
    // Decode.
    bool Push(const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    // Declared before the decoder, so that it exists when the decoder is constructed and is
    // destroyed after it.
    Vek::TestSupport::TempHive hive;
    CF180 decoder{false, false};
    SYSTEMTIME received = TimeOfDay(12 * 3600 + 0.1);
};

TEST_F(F180, DecodesTheEncodedValues)
{
    F180Message m;
    // In microradians: -1 radian is -57.2958 degrees, which must come out as 302.7042, within 0 to
    // 360.
    m.heading = -1000000;
    ASSERT_TRUE(Push(EncodeF180(m)));
    EXPECT_TRUE(decoder.IsNavObsUpdated(0));
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 0.9 * kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -0.1 * kDegreesPerRadian);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 12.5);
    EXPECT_NEAR(decoder.GetNavObsValue(0), 360.0 - kDegreesPerRadian, 1e-9);
    EXPECT_NEAR(decoder.GetPitch(0), -0.02 * kDegreesPerRadian, 1e-9);
    EXPECT_NEAR(decoder.GetRoll(0), 0.03 * kDegreesPerRadian, 1e-9);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.5);
    EXPECT_DOUBLE_EQ(decoder.m_dDelayedHeave, 0.2);
    EXPECT_EQ(decoder.GetNavObsStdDev(0), 4.0);
    // Push leaves useMessageTime false, so the observation carries the fixture's receive time of
    // 12:00:00.100.
    EXPECT_EQ(decoder.GetVruObsTime(0).wHour, 12);
    EXPECT_EQ(decoder.GetVruObsTime(0).wMilliseconds, 100);
}

TEST_F(F180, HeadingsBeyondATurnComeWithinOne)
{
    // 7 radians are 401.0705 degrees and come back as 41.0705 after one turn is taken off. The
    // negative rows need two turns added: -401.0705 gives 318.9295. The last row is -2^23, the
    // lowest value of a signed 24-bit integer, and gives 239.3682.
    const struct
    {
        int32_t microradians;
        double degrees;
    } rows[] = {{7000000, 7.0 * kDegreesPerRadian - 360.0},
                {-7000000, 720.0 - 7.0 * kDegreesPerRadian},
                {-8388608, 720.0 - 8.388608 * kDegreesPerRadian}};
    for (const auto& row : rows)
    {
        F180Message m;
        m.heading = row.microradians;
        ASSERT_TRUE(Push(EncodeF180(m))) << row.microradians;
        EXPECT_NEAR(decoder.GetNavObsValue(0), row.degrees, 1e-9) << row.microradians;
        decoder.Reset();
    }
}

TEST_F(F180, StreamsFrameEveryMessage)
{
    F180Message a;
    F180Message b;
    // This heave decodes to 1.0 and the default one to -0.5, so the heaves read back tell which
    // message was decoded and in what order.
    b.heave = 500;
    const Bytes first = EncodeF180(a);
    const Bytes second = EncodeF180(b);
    // The form with the sync byte first: E8, then the message without its last byte.
    Bytes rotated(second.size());
    rotated[0] = 0xE8;
    std::copy(second.begin(), second.end() - 1, rotated.begin() + 1);

    struct Case
    {
        const char* name;
        std::vector<Bytes> datagrams;
        // Of each datagram, the heave of every message its decodes give, in order.
        std::vector<std::vector<double>> heaves;
    };
    // The heaves need one entry per datagram, since they are indexed alike; an empty entry means
    // that the datagram completes no message. In the split row the first 50 bytes give nothing,
    // and the remaining 34 give -0.5.
    const Case cases[] = {
        {"two in one datagram", {Join({first, second})}, {{-0.5, 1.0}}},
        {"leading garbage", {Join({Bytes{1, 2, 3}, second})}, {{1.0}}},
        {"split",
         {Bytes(first.begin(), first.begin() + 50), Bytes(first.begin() + 50, first.end())},
         {{}, {-0.5}}},
        {"a message and the start of the next",
         {Join({first, Bytes(second.begin(), second.begin() + 30)}),
          Bytes(second.begin() + 30, second.end())},
         {{-0.5}, {1.0}}},
        {"sync byte first", {rotated}, {{1.0}}},
        {"sync byte first, twice", {Join({rotated, rotated})}, {{1.0, 1.0}}},
        {"83 bytes", {Bytes(first.begin(), first.end() - 1)}, {{}}},
        {"85 bytes of garbage", {Bytes(85, 0x17)}, {{}}},
    };
    for (const Case& c : cases)
    {
        // Drops what the row before left in the buffer, which would otherwise be joined to this
        // row's first datagram.
        decoder.Reset();
        for (size_t i = 0; i < c.datagrams.size(); ++i)
        {
            decoder.AppendData(c.datagrams[i].data(), static_cast<int>(c.datagrams[i].size()));
            std::vector<double> heaves;
            // One message per decode, as the driver calls it until nothing is left.
            while (decoder.Decode(&received, false))
                heaves.push_back(decoder.GetHeave(0));
            EXPECT_EQ(heaves, c.heaves[i]) << c.name << " " << i;
        }
        // Whatever cannot be decoded must not pile up: of 85 garbage bytes, at most 83 may remain.
        EXPECT_LT(decoder.m_buffer.GetSize(), CF180::kMessageLength) << c.name;
    }
}

TEST_F(F180, MessagesThatFailTheirChecks)
{
    struct Case
    {
        const char* name;
        Bytes message;
        // The constructor's first flag. It lets status 7 through, while 0, 5 and 11 are refused
        // even with it.
        bool allowAll;
        bool decoded;
        // Separate from decoded, because status 10 is decoded yet leaves position and roll marked
        // as not updated.
        bool valid;
    };
    auto with = [](auto change)
    {
        F180Message m;
        change(m);
        return EncodeF180(m);
    };
    Bytes badSum = EncodeF180({});
    // Changed after encoding, so the checksum no longer agrees with the bytes.
    badSum[60] ^= 1;
    const Case cases[] = {
        {"time stamp 12345 ms", with([](F180Message& m) { m.milliseconds = 12345; }), false, false, false},
        {"checksum 2", badSum, false, false, false},
        {"status 7", with([](F180Message& m) { m.navStatus = 7; }), false, false, false},
        {"status 7, allow all", with([](F180Message& m) { m.navStatus = 7; }), true, true, true},
        {"status 10", with([](F180Message& m) { m.navStatus = 10; }), false, true, false},
        {"status 0", with([](F180Message& m) { m.navStatus = 0; }), true, false, false},
        {"status 5", with([](F180Message& m) { m.navStatus = 5; }), true, false, false},
        {"status 11", with([](F180Message& m) { m.navStatus = 11; }), true, false, false},
    };
    for (const Case& c : cases)
    {
        // A new decoder for each case, so that the rejection counts start afresh and no update
        // flag is left from the case before.
        CF180 checked(c.allowAll, false);
        checked.AppendData(c.message.data(), static_cast<int>(c.message.size()));
        EXPECT_EQ(checked.Decode(&received, false), c.decoded) << c.name;
        EXPECT_EQ(checked.IsPosObsUpdated(0), c.valid) << c.name;
        EXPECT_EQ(checked.HasRoll(0), c.valid) << c.name;
        // A bad sum passes over the first byte; a message that fails the decoder's checks is passed over
        // whole, counted as not read.
        const bool badChecksum = c.message == badSum;
        // A refused status counts one unread message and 84 refused bytes. A bad sum counts one
        // checksum and one byte; the 83 bytes left are too few for another message, so nothing
        // more is counted.
        const uint64_t unread = !c.decoded && !badChecksum ? 1u : 0u;
        EXPECT_EQ(checked.GetRejections(),
                  (Vek::framing::RejectionCounts{.checksum = badChecksum ? 1u : 0u,
                                                 .unread = unread,
                                                 .refusedBytes =
                                                     badChecksum ? 1u : unread * CF180::kMessageLength}))
            << c.name;
    }
}

TEST_F(F180, RejectedMessageDoesNotHideAnEarlierOne)
{
    F180Message rejected;
    rejected.navStatus = 0;
    // The first Decode takes the good message. The second meets the refused one, returns false and
    // must leave the update flag of the first standing.
    EXPECT_TRUE(Push(Join({EncodeF180({}), EncodeF180(rejected)})));
    EXPECT_FALSE(decoder.Decode(&received, false)) << "the rejected one gives nothing";
    EXPECT_TRUE(decoder.IsNavObsUpdated(0));
}

TEST_F(F180, StatusChannels)
{
    Push(EncodeF180(ChannelMessage(0, {0, 0, 0, 0, 0, 7, 0, 0})));
    EXPECT_EQ(decoder.GetFixQuality(0), 7);
    // The low byte comes first: 0x0010 is 16 thousandths, hence 0.016. Byte 6 decides whether the
    // values count: 149 keeps them, while 150 in the next message turns the latitude's deviation
    // to 0.
    Push(EncodeF180(ChannelMessage(3, {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 149, 0})));
    EXPECT_DOUBLE_EQ(decoder.GetLatitudeStdDev(0), 0.016);
    EXPECT_DOUBLE_EQ(decoder.GetLongitudeStdDev(0), 0.032);
    EXPECT_DOUBLE_EQ(decoder.GetHeightStdDev(0), 0.048);
    Push(EncodeF180(ChannelMessage(3, {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 150, 0})));
    EXPECT_EQ(decoder.GetLatitudeStdDev(0), 0.0);
    // 0x012C is 300 hundredths, an age of 3 s. 0xFFFE in the next message must read as 0, not as
    // 655.34 s.
    Push(EncodeF180(ChannelMessage(20, {0x2C, 0x01, 0, 0, 0, 0, 0, 0})));
    EXPECT_DOUBLE_EQ(decoder.GetCorrectionAge(0), 3.0);
    Push(EncodeF180(ChannelMessage(20, {0xFE, 0xFF, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(decoder.GetCorrectionAge(0), 0.0);
    Push(EncodeF180(ChannelMessage(16, {0, 0, 0, 0, 0, 0, 3, 0xDD})));
    EXPECT_EQ(decoder.m_nUtcGpsOffset, -18);
    EXPECT_EQ(decoder.GetRollStdDev(0), 3.0);

    CF180 other(false, false);
    // With m_dLeapSeconds at 16, the message that gave -18 above must give an offset of 0.
    other.m_dLeapSeconds = 16.0;
    const Bytes message = EncodeF180(ChannelMessage(16, {0, 0, 0, 0, 0, 0, 3, 0xDD}));
    other.AppendData(message.data(), 84);
    other.Decode(&received, false);
    EXPECT_EQ(other.m_nUtcGpsOffset, 0);
}

TEST_F(F180, MessageTimeFromTheMinuteAndTheOffset)
{
    struct Case
    {
        double received;
        uint16_t milliseconds;
        double expected;
    };
    // The milliseconds count within a GPS minute, 18 s ahead, and the expected times lie a further
    // 5 ms earlier: 59.950 - 18 - 0.005 = 41.945. In the first row 18.000 - 18 - 0.005 falls below
    // zero, so the result belongs to the minute before, 11:59:59.995.
    const Case cases[] = {
        {12 * 3600 + 0.1, 18000, 11 * 3600 + 59 * 60 + 59.995},
        {12 * 3600 + 42.05, 59950, 12 * 3600 + 41.945},
    };
    for (const Case& c : cases)
    {
        CF180 timed(false, false);
        // The offset comes first, from status channel 16.
        const Bytes offset = EncodeF180(ChannelMessage(16, {0, 0, 0, 0, 0, 0, 3, 0xDD}));
        SYSTEMTIME at = TimeOfDay(c.received);
        timed.AppendData(offset.data(), 84);
        timed.Decode(&at, true);
        F180Message m;
        m.milliseconds = c.milliseconds;
        const Bytes message = EncodeF180(m);
        timed.AppendData(message.data(), 84);
        ASSERT_TRUE(timed.Decode(&at, true));
        const CVEKTime got(SystemTimeToMjdTime(timed.GetPosObsTime(0)));
        EXPECT_NEAR(got - CVEKTime(2024, 5, 1, 0, 0, c.expected), 0.0, 1e-6) << c.received;
        const CVEKTime gps(SystemTimeToMjdTime(timed.GetPosObsGpsTime(0)));
        EXPECT_NEAR(gps - got, 18.0, 1e-6);
        // Without the time-tag flag the observations carry the receive time.
        timed.AppendData(message.data(), 84);
        timed.Decode(&at, false);
        EXPECT_NEAR(CVEKTime(SystemTimeToMjdTime(timed.GetNavObsTime(0))) -
                        CVEKTime(2024, 5, 1, 0, 0, c.received),
                    0.0, 1e-6);
    }
}

TEST_F(F180, WithoutAHeaveLogNoLoggerSettingsAreTouched)
{
    // The fixture's decoder has no heave log; one with a log reads its settings into the hive.
    EXPECT_FALSE(fs::exists(hive.folder().path() / "user.db"));
    // Constructing it is enough to create the file, so the check that the file is absent has to
    // come first.
    const CF180 logging(false, true);
    EXPECT_TRUE(fs::exists(hive.folder().path() / "user.db"));
}

TEST_F(F180, DelayedHeaveGoesToTheHeaveLog)
{
    const fs::path folder = hive.folder().path() / "heave";
    fs::create_directories(folder);
    CF180 logging(false, true);
    // Set before the first message, so that the logs are written to the folder read back below.
    logging.m_pHeaveLogger->m_strFolder = folder.string().c_str();
    logging.m_pHeaveLogger->m_strFileName = "F180";

    // Channel 40 with 0xFFFF: no delayed heave yet.
    const Bytes none = EncodeF180(ChannelMessage(40, {0, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
    // The message itself still decodes; only the log must stay untouched, without even an empty
    // file.
    logging.AppendData(none.data(), 84);
    ASSERT_TRUE(logging.Decode(&received, false));
    EXPECT_TRUE(fs::is_empty(folder));

    // A delay of 1.5 s.
    const Bytes delayed = EncodeF180(ChannelMessage(40, {0, 0, 0, 0, 150, 0, 0, 0}));
    logging.AppendData(delayed.data(), 84);
    ASSERT_TRUE(logging.Decode(&received, false));
    // The files have to be closed before they are read back, so that what was logged is complete
    // on disk.
    logging.m_pHeaveLogger->CloseFiles();

    const auto [text, binary] = ReadHeaveLogs(folder);
    // Equality also shows that the earlier message, with no delayed heave, was not logged.
    EXPECT_EQ(binary, delayed);
    // Delayed heave 0.2 m, 1.5 s before the receive time of 12:00:00.100.
    EXPECT_NE(text.find(",11:59:58.600,-0.2000,0.2000,0.0000,0.0000,0.0000"), std::string::npos) << text;
}
} // namespace
