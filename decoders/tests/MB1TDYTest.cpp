#include "decoders/MB1TDY.h"
#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/Mb1Encoder.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace Vek::decoders::test;
using Record = Mb1Message::Record;

const SYSTEMTIME kMb1Received = Time(2024, 5, 1, 7, 8, 9, 250);

bool Mb1Decode(CMB1_TDY& d, const Bytes& datagram, bool useSensorTime = true)
{
    SYSTEMTIME received = kMb1Received;
    d.AppendData(datagram.data(), static_cast<int>(datagram.size()));
    return d.Decode(&received, useSensorTime);
}

struct Mb1Beam
{
    int32_t number = 0;
    double values[5]{};
    uint8_t quality = 0;
};

Mb1Beam Mb1BeamOf(CMB1_TDY& d, int j)
{
    Mb1Beam b;
    d.GetBeamRangeAngle(0, j, b.number, b.values[0], b.values[1], b.values[2], b.values[3], b.values[4],
                        b.quality);
    return b;
}

double TotalSecondsOf(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time)).GetTotalSeconds();
}

TEST(MB1, BathymetryPingGivesTravelTimesAnglesAndQualities)
{
    CMB1_TDY d;
    const Bytes message = EncodeMb1({});
    ASSERT_TRUE(Mb1Decode(d, message));
    EXPECT_EQ(d.GetMessageKind(), CMB1_TDY::kBathy);
    EXPECT_TRUE(d.IsMultibeamUpdated(0));
    EXPECT_EQ(std::string(d.GetMultibeamSystemName(0).GetString()), "3");
    EXPECT_EQ(d.GetBeamCount(0), 3);
    EXPECT_EQ(d.GetPingNumber(0), 4711);
    EXPECT_EQ(static_cast<IMultibeamDecoder&>(d).GetSampleRate(0), 1);
    EXPECT_DOUBLE_EQ(d.GetSoundVelocity(0), 1500.0);
    EXPECT_EQ(d.GetPingStatus(0), 0);
    EXPECT_NEAR(TotalSecondsOf(d.GetPingTime(0)), CVEKTime(2023, 1, 12, 10, 20, 5.5).GetTotalSeconds(), 1e-3);
    struct Row
    {
        double travelTime, angleB, angleA;
        uint8_t quality;
    };
    // 2000 samples at 10 kHz are 0.1 s there and back; quality 300 is limited, 17.9 cut.
    const Row rows[] = {{0.1, double(0.01f) * 57.29577951308232, -28.64788975654116, 255},
                        {0.075, 0.0, 0.0, 17},
                        {0.11, double(-0.01f) * 57.29577951308232, 28.64788975654116, 0}};
    for (int j = 0; j < 3; ++j)
    {
        const Mb1Beam beam = Mb1BeamOf(d, j);
        EXPECT_EQ(beam.number, j + 1);
        EXPECT_DOUBLE_EQ(beam.values[0], 0.0);
        EXPECT_NEAR(beam.values[1], rows[j].travelTime, 1e-12) << j;
        EXPECT_DOUBLE_EQ(beam.values[2], rows[j].angleB) << j;
        EXPECT_DOUBLE_EQ(beam.values[3], rows[j].angleA) << j;
        EXPECT_EQ(beam.quality, rows[j].quality) << j;
    }
    EXPECT_TRUE(d.IsRawDataUpdated(0));
    EXPECT_EQ(d.GetRawDataClass(0), 1);
    EXPECT_EQ(d.GetPacketType(0), 10400);
    EXPECT_EQ(d.GetModelId(0), 4002);
    EXPECT_DOUBLE_EQ(static_cast<IRawDataDecoder&>(d).GetSampleRate(0), 10000.0);
    ASSERT_EQ(d.GetRawDataSize(0), static_cast<int>(message.size()));
    EXPECT_EQ(std::memcmp(d.GetRawData(0), message.data(), message.size()), 0);
    EXPECT_FALSE(d.IsChannelUpdated(0));
    EXPECT_FALSE(d.IsTimeTagValid(0));
}

TEST(MB1, WithoutSensorTimeThePingTakesTheReceiveTime)
{
    CMB1_TDY d;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1({}), false));
    EXPECT_EQ(d.GetPingStatus(0), 2);
    EXPECT_NEAR(TotalSecondsOf(d.GetPingTime(0)), TotalSecondsOf(kMb1Received), 1e-6);
}

TEST(MB1, SidescanSamplesAreScaledAndNeedASoundVelocity)
{
    CMB1_TDY d;
    Mb1Message sidescan;
    sidescan.record = Record::Sidescan;
    sidescan.withPingInfo = false;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1(sidescan)));
    EXPECT_EQ(d.GetMessageKind(), CMB1_TDY::kSidescan);
    // No bathymetry yet: no sound velocity.
    EXPECT_FALSE(d.IsChannelUpdated(0));
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1({})));
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1(sidescan)));
    EXPECT_TRUE(d.IsChannelUpdated(1));
    EXPECT_FALSE(d.IsMultibeamUpdated(0));
    EXPECT_EQ(d.GetBeamCount(0), 0);
    EXPECT_EQ(d.GetRawDataClass(0), 4);
    EXPECT_EQ(d.GetPacketType(0), 10402);
    EXPECT_DOUBLE_EQ(d.GetChannelSampleRate(0), 10000.0);
    EXPECT_EQ(d.GetChannelSide(1), 1);
    ASSERT_EQ(d.GetChannelSampleCount(0), 4);
    ASSERT_EQ(d.GetChannelSampleCount(1), 2);
    uint16_t port[4]{};
    uint16_t starboard[2]{};
    EXPECT_EQ(d.GetChannelSamples(0, port, 4), 4);
    EXPECT_EQ(d.GetChannelSamples(1, starboard, 2), 2);
    // 1000.7 gives 200, a negative sample 0 and one beyond the range 65535.
    EXPECT_EQ(std::vector<uint16_t>(port, port + 4), (std::vector<uint16_t>{200, 0, 4, 65535}));
    EXPECT_EQ(std::vector<uint16_t>(starboard, starboard + 2), (std::vector<uint16_t>{1, 2}));
}

// Fields past their range would carry over into another day (month 13 into the next year, February 29
// of a common year into March): a time stamp or a ping timed by them is refused, and a ping timed by its
// arrival keeps its beams.
TEST(MB1, ClockFieldsThatNameNoTimeAreRefused)
{
    struct Row
    {
        const char* label;
        uint16_t year;
        uint8_t month, day, hour, minute, second;
        uint32_t fraction;
    };
    const Row rows[] = {
        {"month 13", 2023, 13, 12, 10, 20, 5, 0},
        {"day 0", 2023, 1, 0, 10, 20, 5, 0},
        {"February 29 of a common year", 2023, 2, 29, 10, 20, 5, 0},
        {"hour 24", 2023, 1, 12, 24, 0, 0, 0},
        {"minute 60", 2023, 1, 12, 10, 60, 5, 0},
        {"a leap second at 10:20", 2023, 1, 12, 10, 20, 60, 0},
        {"a fraction of a whole second", 2023, 1, 12, 10, 20, 5, 100000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMB1_TDY d;
        Mb1TimeStamp stamp;
        stamp.year = row.year;
        stamp.month = row.month;
        stamp.day = row.day;
        stamp.hour = row.hour;
        stamp.minute = row.minute;
        stamp.second = row.second;
        stamp.fraction = row.fraction;
        EXPECT_FALSE(Mb1Decode(d, EncodeMb1TimeStamp(stamp)));
        EXPECT_FALSE(d.IsTimeTagValid(0));
        Mb1Message ping;
        ping.year = row.year;
        ping.month = row.month;
        ping.day = row.day;
        ping.hour = row.hour;
        ping.minute = row.minute;
        ping.second = row.second;
        ping.fraction = row.fraction;
        CMB1_TDY sensorTimed;
        EXPECT_FALSE(Mb1Decode(sensorTimed, EncodeMb1(ping)));
        CMB1_TDY arrivalTimed;
        EXPECT_TRUE(Mb1Decode(arrivalTimed, EncodeMb1(ping), false));
    }

    // The leap second at the end of a UTC day keeps its day, in the day's last millisecond.
    CMB1_TDY d;
    Mb1TimeStamp leap;
    leap.year = 2016;
    leap.month = 12;
    leap.day = 31;
    leap.hour = 23;
    leap.minute = 59;
    leap.second = 60;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1TimeStamp(leap)));
    EXPECT_NEAR(TotalSecondsOf(d.GetTimeTag(0)), CVEKTime(2016, 12, 31, 23, 59, 59.999).GetTotalSeconds(),
                1e-6);
}

TEST(MB1, TimeStampsGiveTheTimeTagAndItsText)
{
    CMB1_TDY d;
    const Bytes stamp = EncodeMb1TimeStamp({});
    // 30 bytes are too few, whatever the name says.
    EXPECT_FALSE(d.ParseMessage(std::span(stamp).first(30), kMb1Received, true));
    EXPECT_FALSE(d.IsTimeTagValid(0));
    ASSERT_TRUE(Mb1Decode(d, stamp));
    EXPECT_TRUE(d.IsTimeTagValid(0));
    EXPECT_EQ(std::string(d.GetTimeTagName(0).GetString()), "1");
    EXPECT_EQ(std::string(d.GetTimeTagText(0).GetString()), "MB1 RTA1 2023-01-12 10:20:05.500 (0 bytes)");
    EXPECT_NEAR(TotalSecondsOf(d.GetTimeTag(0)), CVEKTime(2023, 1, 12, 10, 20, 5.5).GetTotalSeconds(), 1e-3);
    EXPECT_FALSE(d.IsRawDataUpdated(0));
    // A stamp with a body, then a ping in the same datagram: both, in the order sent.
    Mb1TimeStamp withBody;
    withBody.body = Bytes(5, 0xEE);
    const Bytes datagram = Join({EncodeMb1TimeStamp(withBody), EncodeMb1({})});
    ASSERT_TRUE(Mb1Decode(d, datagram));
    EXPECT_EQ(std::string(d.GetTimeTagText(0).GetString()), "MB1 RTA1 2023-01-12 10:20:05.500 (5 bytes)");
    ASSERT_TRUE(Mb1Decode(d, {}));
    EXPECT_TRUE(d.IsMultibeamUpdated(0));
    EXPECT_FALSE(d.IsTimeTagValid(0));
}

TEST(MB1, MessageKindsFollowTheNameLengthAndRecords)
{
    Mb1Message noPingInfo;
    noPingInfo.withPingInfo = false;
    Bytes sidescanWithoutPingInfo = EncodeMb1(noPingInfo);
    sidescanWithoutPingInfo[69] = 93;
    Mb1Message snippets;
    snippets.record = Record::Snippets;
    const Bytes good = EncodeMb1({});
    Bytes empty(93, 0);
    std::memcpy(empty.data(), "TDYMB01", 7);
    struct Row
    {
        const char* label;
        Bytes message;
        CMB1_TDY::Kind kind;
    };
    const Row rows[] = {
        {"92 bytes", Bytes(good.begin(), good.begin() + 92), CMB1_TDY::kUnknown},
        {"93 bytes without records", empty, CMB1_TDY::kUnknown},
        {"bathymetry without ping information", EncodeMb1(noPingInfo), CMB1_TDY::kUnknown},
        {"bathymetry without ping information but side-scan", sidescanWithoutPingInfo, CMB1_TDY::kSidescan},
        {"snippets", EncodeMb1(snippets), CMB1_TDY::kSnippets},
        {"time stamp", EncodeMb1TimeStamp({}), CMB1_TDY::kRtaSerial},
        {"seven bytes", Bytes{'T', 'D', 'Y', 'R', 'T', 'A', '1'}, CMB1_TDY::kUnknown},
        {"another name", Bytes{'T', 'D', 'Y', 'M', 'B', '0', '2', 0}, CMB1_TDY::kUnknown},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMB1_TDY::KindOf(row.message), row.kind) << row.label;
}

// A field of the little-endian message set to value.
Bytes With(Bytes message, size_t offset, uint32_t value, size_t width = 4)
{
    for (size_t k = 0; k < width; ++k)
        message[offset + k] = static_cast<uint8_t>(value >> (8 * k));
    return message;
}

TEST(MB1, RecordsReachingBeyondTheMessageDropItAndKeepTheLastPing)
{
    const Bytes good = EncodeMb1({});
    const size_t bathyAt = good[53] | good[54] << 8;
    Mb1Message sidescan;
    sidescan.record = Record::Sidescan;
    const Bytes side = EncodeMb1(sidescan);
    const size_t sideAt = side[69] | side[70] << 8;
    struct Row
    {
        const char* label;
        Bytes message;
    };
    const Row rows[] = {
        {"beam count", With(good, bathyAt + 10, 0xFFFF, 2)},
        {"bathymetry offset", With(good, 53, static_cast<uint32_t>(good.size() - 4))},
        {"quality offset", With(good, 57, static_cast<uint32_t>(good.size() - 8))},
        {"time offset", With(good, 37, static_cast<uint32_t>(good.size() - 10))},
        {"ping-information offset", With(good, 41, 0xFFFFFFF0u)},
        {"port count", With(side, sideAt + 7, 0x40000000u)},
        {"starboard count", With(side, sideAt + 11, 0xFFFFFFFFu)},
        {"side-scan offset", With(side, 69, static_cast<uint32_t>(side.size() - 3))},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMB1_TDY d;
        Mb1Message first;
        first.pingNumber = 1;
        ASSERT_TRUE(Mb1Decode(d, EncodeMb1(first)));
        EXPECT_FALSE(Mb1Decode(d, row.message));
        EXPECT_EQ(d.GetPingNumber(0), 1);
        EXPECT_EQ(d.GetBeamCount(0), 0);
        // The bad message is gone: the next good one decodes.
        ASSERT_TRUE(Mb1Decode(d, good));
        EXPECT_EQ(d.GetPingNumber(0), 4711);
        EXPECT_EQ(d.GetBeamCount(0), 3);
    }
    CMB1_TDY d;
    EXPECT_FALSE(d.ParseMessage(With(good, 7, static_cast<uint32_t>(good.size() + 1)), kMb1Received, true));
}

// A datagram lost in the middle of a message leaves its start behind: the start is refused as cut,
// and the whole messages after it decode as themselves, whatever part of the start arrived.
TEST(MB1, AMessageCutShortIsRefusedAndTheMessagesAfterItDecode)
{
    Mb1Message cutPing;
    cutPing.pingNumber = 101;
    const Bytes cut = EncodeMb1(cutPing);
    Mb1Message nextPing;
    nextPing.pingNumber = 102;
    const Bytes next = EncodeMb1(nextPing);
    const Bytes stamp = EncodeMb1TimeStamp({});
    for (const Bytes& after : {next, stamp})
        for (size_t kept : {size_t{31}, size_t{92}, size_t{93}, cut.size() - 1})
        {
            SCOPED_TRACE(kept);
            CMB1_TDY d;
            EXPECT_FALSE(Mb1Decode(d, Bytes(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(kept))));
            int decoded = 0;
            bool tail = Mb1Decode(d, Join({after, next}));
            for (; tail; tail = Mb1Decode(d, {}))
                ++decoded;
            EXPECT_EQ(decoded, 2);
            EXPECT_EQ(d.GetPingNumber(0), 102);
            EXPECT_EQ(d.m_buffer.Rejections().cut, 1u);
        }
}

TEST(MB1, APingWithoutQualitiesShowsNoneOfTheLastPing)
{
    CMB1_TDY d;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1({})));
    EXPECT_EQ(Mb1BeamOf(d, 1).quality, 17);
    Mb1Message older;
    older.formatVersion = 5;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1(older)));
    EXPECT_EQ(Mb1BeamOf(d, 1).quality, 0);
    Mb1Message noRecord;
    noRecord.quality.clear();
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1(noRecord)));
    EXPECT_EQ(Mb1BeamOf(d, 0).quality, 0);
}

TEST(MB1, ResetForgetsThePingAndKeepsSidescanAndTimeStamp)
{
    CMB1_TDY d;
    Mb1Message sidescan;
    sidescan.record = Record::Sidescan;
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1TimeStamp({})));
    ASSERT_TRUE(Mb1Decode(d, EncodeMb1(sidescan)));
    d.Reset();
    EXPECT_EQ(d.GetPingNumber(0), 0);
    EXPECT_DOUBLE_EQ(d.GetSoundVelocity(0), 0.0);
    EXPECT_EQ(d.GetMessageKind(), CMB1_TDY::kUnknown);
    EXPECT_EQ(d.GetChannelSampleCount(0), 4);
    EXPECT_EQ(std::string(d.GetTimeTagText(0).GetString()), "MB1 RTA1 2023-01-12 10:20:05.500 (0 bytes)");
}
// A ping is handed over whole, as the getters give it: a wide one with qualities, one without, and one
// without a sample rate. A sidescan message after it offers no ping.
TEST(MB1, OffersItsPingAsTheEntriesTheGettersWouldFill)
{
    Mb1Message wide;
    wide.angleA.clear();
    wide.angleB.clear();
    wide.travelTime.clear();
    wide.quality.clear();
    for (int j = 0; j < 1200; ++j)
    {
        wide.angleA.push_back(-1.1f + 0.0018f * float(j));
        wide.angleB.push_back(0.0001f * float(j % 50));
        wide.travelTime.push_back(900.0f + 1.7f * float(j));
        wide.quality.push_back(-20.0f + 0.3f * float(j));
    }
    Mb1Message withoutQualities = wide;
    withoutQualities.quality.clear();
    Mb1Message withoutRate = wide;
    withoutRate.sampleRate = 0.0f;
    const struct
    {
        const char* label;
        Mb1Message message;
    } rows[] = {{"qualities", wide}, {"no qualities", withoutQualities}, {"no sample rate", withoutRate}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMB1_TDY d;
        ASSERT_TRUE(Mb1Decode(d, EncodeMb1(row.message)));
        EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(d));
        Mb1Message sidescan;
        sidescan.record = Record::Sidescan;
        ASSERT_TRUE(Mb1Decode(d, EncodeMb1(sidescan)));
        EXPECT_EQ(d.GetBeamEntries(0), nullptr);
    }
}
} // namespace
