/*
 * Tests the multibeam decoder on pings from EncodePicoPing, some of them cut, altered or preceded
 * by other bytes. PicoDecode appends a datagram to the decoder's buffer and asks for a ping; the
 * getters, and Beam for a single beam, then read the result. The decoder keeps its buffer and its
 * ping count between calls, so tests that feed one decoder twice depend on the order of the
 * datagrams.
 */
#include "decoders/PicoSonarMBES.h"
#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/PicoPingEncoder.h"

#include "core/log/VLog.h"
#include "testsupport/Environment.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <tuple>

namespace
{
using namespace Vek::decoders::test;

// Later than the default ping's own time of 00:00:00.250, so that the second shows which of the
// two times a ping was given.
const SYSTEMTIME kPicoReceived = Time(2024, 5, 1, 0, 0, 1);

struct PicoBeam
{
    int32_t number = 0;
    double range = 0.0;
    double angle = 0.0;
    uint8_t quality = 0;
};

// Reads beam j, counted from 0, of head 0. The values that these tests do not check are dropped.
PicoBeam Beam(CPicoMBESDecoder& d, int j)
{
    PicoBeam beam;
    double timeOffset = 0.0, secondAngle = 0.0, fourth = 0.0;
    d.GetBeamRangeAngle(0, j, beam.number, timeOffset, beam.range, secondAngle, beam.angle, fourth,
                        beam.quality);
    return beam;
}

bool PicoDecode(CPicoMBESDecoder& d, const Bytes& datagram, bool useMessageTime = false)
{
    // A copy, so that each call starts from the same receive time.
    SYSTEMTIME received = kPicoReceived;
    d.AppendData(datagram.data(), static_cast<int>(datagram.size()));
    return d.Decode(&received, useMessageTime);
}

TEST(PicoSonar, DecodesTheBeamsOfAPing)
{
    CPicoMBESDecoder d;
    ASSERT_TRUE(PicoDecode(d, EncodePicoPing({}), true));
    EXPECT_EQ(d.GetBeamCount(0), 5);
    EXPECT_EQ(d.GetPingNumber(0), 1);
    EXPECT_EQ(d.GetSampleRate(0), 25000);
    EXPECT_EQ(d.GetPingStatus(0), 2);
    EXPECT_DOUBLE_EQ(d.GetSoundVelocity(0), 1500.0);
    EXPECT_EQ(d.m_headerValue4, 7);
    // The angles are spread evenly from the first to the last and change sign: beam 1 is -(-60 +
    // 120 / 4) = 30.
    const double angles[5] = {60.0, 30.0, 0.0, -30.0, -60.0};
    const uint8_t qualities[5] = {0, 1, 2, 3, 1};
    const float ranges[5] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
    for (int j = 0; j < 5; ++j)
    {
        const PicoBeam beam = Beam(d, j);
        EXPECT_EQ(beam.number, j + 1);
        EXPECT_DOUBLE_EQ(beam.angle, angles[j]) << j;
        EXPECT_EQ(beam.quality, qualities[j]) << j;
        // Ranges come out in samples: 0.3 m / 1500 m/s * 25000 Hz is about 5. The expected value
        // is worked out in float and then widened, since a sum done in double would differ in the
        // last digits.
        EXPECT_DOUBLE_EQ(beam.range, double(ranges[j] / 1500.0f * 25000.0f)) << j;
    }
    const SYSTEMTIME t = d.GetPingTime(0);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 250);
    // Without the sensor-time flag the ping takes the datagram's time.
    ASSERT_TRUE(PicoDecode(d, EncodePicoPing({})));
    EXPECT_EQ(d.GetPingTime(0).wSecond, 1);
    // The same datagram gives 2 the second time: the number is the decoder's own count of pings.
    EXPECT_EQ(d.GetPingNumber(0), 2);
}

// The sensor's time is seconds since 1970 in UTC: the machine's time zone and its summer time have no part
// in it, where they moved every ping by their offset. Microseconds of a whole second or more name no time.
TEST(PicoSonar, TheSensorTimeIsUtcInEveryTimeZone)
{
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"})
    {
        SCOPED_TRACE(zone);
        Vek::TestSupport::ScopedEnvironment tz("TZ", std::string(zone));
        // The C library keeps the zone it has read, so a changed TZ counts only after tzset. On
        // this May date the second zone is two hours ahead of UTC and the third four hours behind.
        tzset();
        CPicoMBESDecoder d;
        ASSERT_TRUE(PicoDecode(d, EncodePicoPing({}), true));
        const SYSTEMTIME t = d.GetPingTime(0);
        EXPECT_EQ(std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds),
                  std::make_tuple(2024, 5, 1, 0, 0, 0, 250));
    }
    // The last zone's variable went out of scope with the loop, and this makes the library read
    // the restored one.
    tzset();
    PicoPing wholeSecond;
    // One more than the largest fraction, 999999. It matters only when the sensor's time is asked
    // for.
    wholeSecond.microseconds = 1000000;
    CPicoMBESDecoder sensorTimed;
    EXPECT_FALSE(PicoDecode(sensorTimed, EncodePicoPing(wholeSecond), true));
    CPicoMBESDecoder receiveTimed;
    EXPECT_TRUE(PicoDecode(receiveTimed, EncodePicoPing(wholeSecond)));
}

TEST(PicoSonar, QualityByteE4GivesZeroToThree)
{
    PicoPing ping;
    ping.ranges.assign(4, 1.0f);
    Bytes bytes = EncodePicoPing(ping);
    // The quality byte follows the header and four floats, at 52. 0xE4 is 11 10 01 00 in bits, and
    // beam 0 has the lowest pair.
    bytes[36 + 16] = 0xE4;
    CPicoMBESDecoder d;
    ASSERT_TRUE(PicoDecode(d, bytes));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Beam(d, j).quality, j);
}

// A single beam lies at the first angle.
TEST(PicoSonar, OneBeamHasTheFirstAngle)
{
    PicoPing ping;
    ping.ranges = {2.0f};
    ping.firstAngle = -12.5f;
    CPicoMBESDecoder d;
    ASSERT_TRUE(PicoDecode(d, EncodePicoPing(ping)));
    // With one beam there is no step between angles to divide out; the sign still changes.
    EXPECT_DOUBLE_EQ(Beam(d, 0).angle, 12.5);
}

// Bytes that begin no whole ping are logged, and the whole ping behind them decodes.
TEST(PicoSonar, BytesThatBeginNoWholePingGiveWayToTheWholePingBehindThem)
{
    PicoPing eight;
    eight.ranges.assign(8, 1.0f);
    const Bytes whole = EncodePicoPing(eight);
    // 36 bytes of header, 32 of ranges and 2 of qualities; the rows below cut the ping just short
    // of the header's end and of its own.
    ASSERT_EQ(whole.size(), 70u);
    PicoPing huge;
    huge.beamCount = 0xFFFFFFFF;
    const struct
    {
        const char* label;
        Bytes datagram;
        const char* line;
    } rows[] = {
        {"35 bytes", Bytes(whole.begin(), whole.begin() + 35),
         "Buffer to small for header. Size35 Bytes. Expected: 36"},
        {"69 of 70 bytes", Bytes(whole.begin(), whole.begin() + 69),
         "Buffer to small for beam data. Size: 69 Bytes. Expected: 70"},
        {"beam count beyond any datagram", EncodePicoPing(huge), "Not the correct header"},
        {"no magic", Bytes(40, 0x11), "Not the correct header"},
    };
    // Flags and level belong to the whole process, so they are kept here and put back after the
    // rows.
    const int flags = VLog::GetFlags();
    const int level = VLog::GetLevel();
    VLog::SetFlags(flags | VLog::OutputSignal);
    VLog::SetLevel(4);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Vek::TestSupport::LogCapture log;
        CPicoMBESDecoder d;
        EXPECT_FALSE(PicoDecode(d, row.datagram));
        // Stopped before the second decode, so that the one line expected is that of the refused
        // datagram.
        log.Stop();
        const std::vector<std::string> lines = log.Texts(VLog::Debug);
        ASSERT_EQ(lines.size(), 1u);
        // A search from position 0 that finds the text there means the line begins with it; what
        // follows is free.
        EXPECT_EQ(lines[0].rfind(row.line, 0), 0u) << lines[0];
        ASSERT_TRUE(PicoDecode(d, whole));
        EXPECT_EQ(d.GetBeamCount(0), 8);
    }
    VLog::SetFlags(flags);
    VLog::SetLevel(level);
    // Bytes before the magic are passed over.
    CPicoMBESDecoder d;
    // 0xE5 and 0x3B are also the low bytes of the magic 0x51C03BE5, so the search meets a false
    // start before the real one.
    ASSERT_TRUE(PicoDecode(d, Join({Bytes{0x01, 0xE5, 0x3B}, whole})));
    EXPECT_EQ(d.GetBeamCount(0), 8);
}
// A ping is handed over whole, as the getters give it: a wide one and one of a single beam, which lies at
// the first angle. A reset offers none.
TEST(PicoSonar, OffersItsPingAsTheEntriesTheGettersWouldFill)
{
    PicoPing wide;
    wide.ranges.clear();
    wide.qualities.clear();
    for (int j = 0; j < 2000; ++j)
    {
        wide.ranges.push_back(0.25f + 0.0137f * float(j));
        wide.qualities.push_back(uint8_t(j % 4));
    }
    PicoPing single;
    single.ranges = {2.5f};
    single.qualities = {3};
    for (const PicoPing& ping : {wide, single})
    {
        SCOPED_TRACE(ping.ranges.size());
        CPicoMBESDecoder d;
        ASSERT_TRUE(PicoDecode(d, EncodePicoPing(ping)));
        EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(d));
        d.Reset();
        EXPECT_EQ(d.GetBeamEntries(0), nullptr);
    }
}
} // namespace
