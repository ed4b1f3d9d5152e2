/*
 * Tests the sentence set and the ping decoder on encoded messages of known values. FeedPing hands
 * bytes to the decoder and asks for one ping, which the tests then read by index through the
 * getters. Bytes that a decode has not used stay buffered for the next call, and the tests of
 * split, cut and streamed pings are built on that. Many tests send the default PingDspPing, whose
 * values appear as literals in the expectations, or change just the field under test.
 */
#include "decoders/PingDSPDecoder.h"
#include "decoders/PingDsp0183RecordSet.h"
#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

// Four seconds or less after the times inside the default ping, and on the same day: a result
// stamped 12:35:00 took the receive time, one at 12:34:56 the sensor's.
const SYSTEMTIME kPingReceived = Time(2024, 5, 1, 12, 35, 0);

// Decodes once, so it yields one ping at most even when the datagram holds more. False means that
// no whole, valid ping was found.
bool FeedPing(PingDSPDecoder& decoder, const Bytes& datagram, bool useSensorTime = true)
{
    decoder.SetPacket(reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()));
    return decoder.Decode(kPingReceived, useSensorTime);
}

// The start values are ones that the default ping does not give, such as a range of -1 or a
// quality of 9, so that a field the getter leaves alone can be told from one it sets.
struct PingBeam
{
    int32_t number = 0;
    double range = -1.0, angle = 0.0, fourth = 0.0, timeOffset = -1.0, secondAngle = -1.0;
    uint8_t quality = 9;
};

// Head and beam count from 0, while the number read back counts from 1. An index past the end
// throws out of this helper.
PingBeam PingBeamOf(PingDSPDecoder& d, int head, int j)
{
    PingBeam b;
    d.GetBeamRangeAngle(head, j, b.number, b.timeOffset, b.range, b.secondAngle, b.angle, b.fourth,
                        b.quality);
    return b;
}

// Compares field by field, so that a failure names the part that differs. The day of the week is
// not compared.
void ExpectTime(const SYSTEMTIME& t, WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                WORD ms)
{
    EXPECT_EQ(t.wYear, year);
    EXPECT_EQ(t.wMonth, month);
    EXPECT_EQ(t.wDay, day);
    EXPECT_EQ(t.wHour, hour);
    EXPECT_EQ(t.wMinute, minute);
    EXPECT_EQ(t.wSecond, second);
    EXPECT_EQ(t.wMilliseconds, ms);
}

TEST(PingDsp0183RecordSet, AnswersNothingAfterResetAndKeepsNoTimeForARefusedSentence)
{
    PingDsp0183RecordSet set;
    const SYSTEMTIME stamp = Time(2024, 5, 1, 0, 0, 0);
    ASSERT_EQ(
        set.DecodeSentence(
            CString(NmeaWithChecksum("$GPGGA,123456.25,5212.5,N,00412.5,E,1,08,0.9,1,M,2,M,,") + "\r\n"),
            stamp),
        PingDsp0183RecordSet::kGGA);
    // The GGA was accepted just before, so the zeros below show that its values and its time are
    // both gone.
    set.Reset();
    double value = 0.0;
    int number = 0;
    SYSTEMTIME out{};
    EXPECT_EQ(set.GetLatitude(PingDsp0183RecordSet::kGGA, value), 0);
    EXPECT_EQ(set.GetQuality(PingDsp0183RecordSet::kGGA, number), 0);
    EXPECT_FALSE(set.GetSentenceTime(PingDsp0183RecordSet::kGGA, out));

    const struct
    {
        const char* label;
        // The three are refused for different reasons. The second is well formed, but its
        // characters between $ and * combine by exclusive or to 1E, not 00.
        std::string text;
    } refused[] = {
        {"a kind the set holds no object for", NmeaWithChecksum("$GPVTG,90.0,T,,M,5.0,N,9.3,K") + "\r\n"},
        {"a bad checksum", "$HEHDT,123.45,T*00\r\n"},
        {"no sentence", "hello\r\n"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.label);
        // The set is shared by the rows, so a value or time kept from a refused sentence would
        // show up in the checks below.
        EXPECT_EQ(set.DecodeSentence(CString(row.text), stamp), 0);
        EXPECT_FALSE(set.GetSentenceTime(PingDsp0183RecordSet::kHDT, out));
        EXPECT_EQ(set.GetHeading(PingDsp0183RecordSet::kHDT, value), 0);
    }
}

// The id in each row is the number the decode call returns for that sentence kind, and the same
// number then asks for its time.
TEST(PingDsp0183RecordSet, TruncatesTheMillisecondsAndTakesTheDateFromTheStampOrTheSentence)
{
    const SYSTEMTIME stamp = Time(2024, 5, 1, 1, 2, 3, 4);
    const struct
    {
        const char* label;
        std::string body;
        int id;
        bool found;
        WORD year, month, day, hour, minute, second, ms;
        bool stamped = true;
    } rows[] = {
        {"GGA: the stamp's date", "$GPGGA,123456.25,5212.5,N,00412.5,E,1,08,0.9,1,M,2,M,,", 6, true, 2024, 5,
         1, 12, 34, 56, 250},
        {"GGA: milliseconds truncated", "$GPGGA,123456.9996,5212.5,N,00412.5,E,1,08,0.9,1,M,2,M,,", 6, true,
         2024, 5, 1, 12, 34, 56, 999},
        {"RMC: its own date", "$GPRMC,235959.5,A,5212.6,N,00412.6,E,5.0,90.0,311223,,", 15, true, 2023, 12,
         31, 23, 59, 59, 500},
        {"RMC without a date, stamped: the date nearest the stamp",
         "$GPRMC,235959.5,A,5212.6,N,00412.6,E,5.0,90.0,,,", 15, true, 2024, 4, 30, 23, 59, 59, 500},
        {"RMC without a date or stamp", "$GPRMC,235959.5,A,5212.6,N,00412.6,E,5.0,90.0,,,", 15, false, 0, 0,
         0, 23, 59, 59, 500, false},
        {"ZDA without a stamp", "$GPZDA,010203.04,02,03,2025,00,00", 23, true, 2025, 3, 2, 1, 2, 3, 40,
         false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        PingDsp0183RecordSet set;
        const CString text(NmeaWithChecksum(row.body) + "\r\n");
        // DecodeSentenceUntimed passes no stamp. A sentence with its own date still has a full
        // time then; an RMC without one reports false, yet fills in the clock and leaves the date
        // at zero.
        ASSERT_EQ(row.stamped ? set.DecodeSentence(text, stamp) : set.DecodeSentenceUntimed(text), row.id);
        SYSTEMTIME out{};
        EXPECT_EQ(set.GetSentenceTime(row.id, out), row.found);
        ExpectTime(out, row.year, row.month, row.day, row.hour, row.minute, row.second, row.ms);
    }
}

// A GGA carries no date: stamped just after midnight, its time just before it belongs to the day before,
// where the stamp's date put it a day late. A clock past its fields' range names no time, and the leap
// second keeps its own day.
TEST(PingDsp0183RecordSet, AGgaTimeGoesOnTheDateNearestItsStamp)
{
    // In the first row the stamp is 0.3 seconds after the sentence, on the next day, and the step
    // back must find February 29 of a leap year. The second row crosses the same midnight the
    // other way.
    const struct
    {
        const char* label;
        const char* time;
        SYSTEMTIME stamp;
        bool found;
        WORD year, month, day, hour, minute, second, ms;
    } rows[] = {
        {"before midnight, stamped after", "235959.90", Time(2024, 3, 1, 0, 0, 0, 200), true, 2024, 2, 29, 23,
         59, 59, 900},
        {"after midnight, stamped before", "000000.10", Time(2024, 2, 29, 23, 59, 59, 900), true, 2024, 3, 1,
         0, 0, 0, 100},
        {"the leap second, stamped after midnight", "235960.50", Time(2017, 1, 1, 0, 0, 0, 700), true, 2016,
         12, 31, 23, 59, 59, 999},
        {"hour 24", "240000.00", Time(2024, 3, 1, 12, 0, 0, 0), true, 2024, 3, 1, 12, 0, 0, 0},
        {"minute 60", "126000.00", Time(2024, 3, 1, 12, 0, 0, 0), true, 2024, 3, 1, 12, 0, 0, 0},
        {"second 60 at noon", "120060.00", Time(2024, 3, 1, 12, 0, 0, 0), true, 2024, 3, 1, 12, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        PingDsp0183RecordSet set;
        // Just the time differs between rows. For the last three the expected result is the stamp
        // itself, 12:00:00, and the time still counts as found. Second 60 is accepted only at
        // 23:59, where it is held at 59.999.
        const std::string body = std::string("$GPGGA,") + row.time + ",5212.5,N,00412.5,E,1,08,0.9,1,M,2,M,,";
        ASSERT_EQ(set.DecodeSentence(CString(NmeaWithChecksum(body) + "\r\n"), row.stamp),
                  PingDsp0183RecordSet::kGGA);
        SYSTEMTIME out{};
        EXPECT_EQ(set.GetSentenceTime(PingDsp0183RecordSet::kGGA, out), row.found);
        ExpectTime(out, row.year, row.month, row.day, row.hour, row.minute, row.second, row.ms);
    }
}

TEST(PingDSPDecoder, GivesPositionsHeadingMotionTimeTagAndBeamsOfOnePing)
{
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp({})));

    // What a position observation should give back. Zero stands for what the sentence does not
    // carry, such as the height of an RMC.
    struct PositionRow
    {
        const char* name;
        double latitude, longitude, height;
        int quality, satellites;
        double dop, age;
        int station;
        SYSTEMTIME time;
    };
    // Latitude and longitude are sent as degrees and minutes, so 5212.5 becomes 52 + 12.5 / 60
    // degrees. The DOP values pass through a float, hence 0.8f widened and not 0.8.
    const PositionRow positions[] = {
        {"GGA", 52 + 12.5 / 60, 4 + 12.5 / 60, 57.5, 4, 14, double(0.8f), 1.5, 123,
         Time(2024, 5, 1, 12, 34, 56, 250)},
        {"RMC", 52 + 12.6 / 60, 4 + 12.6 / 60, 0.0, 0, 0, 0.0, 0.0, 0, Time(2024, 5, 1, 12, 34, 56, 500)},
        {"GGK", 52 + 12.7 / 60, 4 + 12.7 / 60, 45.125, 3, 9, double(1.8f), 0.0, 0,
         Time(2024, 5, 1, 12, 34, 56)},
    };
    ASSERT_EQ(d.GetPosObsCount(), 3);
    for (const PositionRow& row : positions)
    {
        SCOPED_TRACE(row.name);
        int i = -1;
        ASSERT_TRUE(d.FindPosObs(row.name, i));
        // The index comes from the name, so the rows do not depend on the order in which the
        // decoder keeps its observations.
        EXPECT_TRUE(d.IsPosObsUpdated(i));
        EXPECT_NEAR(d.GetLatitude(i), row.latitude, 1e-12);
        EXPECT_NEAR(d.GetLongitude(i), row.longitude, 1e-12);
        EXPECT_DOUBLE_EQ(d.GetHeight(i), row.height);
        EXPECT_EQ(d.GetFixQuality(i), row.quality);
        EXPECT_EQ(d.GetSatelliteCount(i), row.satellites);
        // Satellite ids run from 1 to the count: with 14 satellites index 13 gives 14 and index 14
        // gives 0. For a count of 0 this asks for index -1, which must give 0 too.
        EXPECT_EQ(d.GetSatelliteId(i, row.satellites - 1), row.satellites > 0 ? row.satellites : 0);
        EXPECT_EQ(d.GetSatelliteId(i, row.satellites), 0);
        EXPECT_EQ(d.GetDopType(i, 0), 2);
        // One DOP value is held per position; -1 marks the end of the list.
        EXPECT_EQ(d.GetDopType(i, 1), -1);
        EXPECT_DOUBLE_EQ(d.GetDopValue(i, 0), row.dop);
        EXPECT_DOUBLE_EQ(d.GetCorrectionAge(i), row.age);
        EXPECT_EQ(d.GetReferenceStationId(i, 0), row.station);
        const SYSTEMTIME t = d.GetPosObsTime(i);
        ExpectTime(t, row.time.wYear, row.time.wMonth, row.time.wDay, row.time.wHour, row.time.wMinute,
                   row.time.wSecond, row.time.wMilliseconds);
    }
    int index = -1;
    // Names are matched with regard to case.
    EXPECT_FALSE(d.FindPosObs("gga", index));

    ASSERT_TRUE(d.FindNavObs("", index));
    EXPECT_EQ(index, 0);
    // The heading cannot be looked up by its sentence name, unlike the positions.
    EXPECT_FALSE(d.FindNavObs("HDT", index));
    EXPECT_TRUE(d.IsNavObsUpdated(0));
    EXPECT_DOUBLE_EQ(d.GetNavObsValue(0), 123.45);

    ASSERT_EQ(d.GetVruObsCount(), 2);
    EXPECT_EQ(d.GetVruObsName(0), "TSS1");
    EXPECT_TRUE(d.IsVruObsUpdated(0));
    EXPECT_DOUBLE_EQ(d.GetRoll(0), 1.5);
    EXPECT_DOUBLE_EQ(d.GetPitch(0), -2.0);
    EXPECT_DOUBLE_EQ(d.GetHeave(0), -0.12);
    ExpectTime(d.GetVruObsTime(0), 2024, 5, 1, 12, 34, 56, 250);
    EXPECT_EQ(d.GetVruObsName(1), "VNYCM");
    EXPECT_TRUE(d.IsVruObsUpdated(1));
    EXPECT_DOUBLE_EQ(d.GetRoll(1), -1.25);
    EXPECT_DOUBLE_EQ(d.GetPitch(1), 2.5);
    // The second motion source gives roll and pitch only, so a caller has to ask for heave before
    // reading it.
    EXPECT_FALSE(d.HasHeave(1));

    ASSERT_EQ(d.GetTimeTagCount(), 1);
    ExpectTime(d.GetTimeTag(0), 2024, 5, 1, 12, 34, 56, 750);
    // The text is kept as sent, with its checksum and line end.
    EXPECT_EQ(std::string(d.GetTimeTagText(0).GetString()),
              NmeaWithChecksum("$GPZDA,123456.75,01,05,2024,00,00") + "\r\n");

    ASSERT_EQ(d.GetMultibeamSystemCount(), 2);
    EXPECT_EQ(d.GetMultibeamSystemName(1), "2");
    // 0 when the ping has the sensor's time; the test without the sensor time expects 2.
    EXPECT_EQ(d.GetPingStatus(0), 0);
    ExpectTime(d.GetPingTime(0), 2024, 5, 1, 12, 34, 56, 250);
    EXPECT_EQ(d.GetPingNumber(0), 42);
    // The rate sent is 40000.5; this getter gives whole samples, while the range below is worked
    // out with the fraction.
    EXPECT_EQ(d.GetSampleRate(0), 40000);
    EXPECT_EQ(d.GetBeamCount(0), 2);
    EXPECT_EQ(d.GetBeamCount(1), 1);
    // Head 0 looks to port: its angles are negated.
    const PingBeam second = PingBeamOf(d, 0, 1);
    EXPECT_EQ(second.number, 2);
    // 120 / 2 * 40000.5 = 2400030 samples.
    EXPECT_DOUBLE_EQ(second.range, 120.0 / 2.0 * double(40000.5f));
    // Angles are sent in radians and read in degrees: 0.25 becomes about -14.32.
    EXPECT_DOUBLE_EQ(second.angle, -double(0.25f) * 57.29577951308232);
    EXPECT_DOUBLE_EQ(second.fourth, 3.5);
    EXPECT_EQ(second.timeOffset, 0.0);
    EXPECT_EQ(second.secondAngle, 0.0);
    EXPECT_EQ(second.quality, 0);
    EXPECT_DOUBLE_EQ(PingBeamOf(d, 1, 0).angle, -0.5 * 57.29577951308232);
    // A beam or head past the last one throws; it does not return zeros.
    EXPECT_THROW(PingBeamOf(d, 1, 1), std::out_of_range);
    EXPECT_THROW(d.GetBeamCount(2), std::out_of_range);
}

TEST(PingDSPDecoder, TakesTheSs3dTablesOnlyForTheExactSwitch)
{
    const struct
    {
        const char* value;
        bool ss3d;
    } rows[] = {{"SS3D", true}, {"ss3d", false}, {"", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.value);
        // Z holds SS3D in every row, so the rows that expect false also show that a value under
        // another key does not count.
        PingDSPDecoder d({{"", row.value}, {"Z", "SS3D"}});
        EXPECT_EQ(d.IsSs3dMode(), row.ss3d);
        ASSERT_TRUE(FeedPing(d, EncodePingDsp({})));
        // One ping carries both tables with different contents, so the beam count, range and last
        // value each tell which one was read: 1 beam, 20 and 2.5 against 2 beams, 200 and 4.0.
        EXPECT_EQ(d.GetBeamCount(0), row.ss3d ? 1 : 2);
        EXPECT_DOUBLE_EQ(PingBeamOf(d, 1, 0).range, (row.ss3d ? 20.0 : 200.0) / 2.0 * double(40000.5f));
        EXPECT_DOUBLE_EQ(PingBeamOf(d, 1, 0).fourth, row.ss3d ? 2.5 : 4.0);
    }
}

TEST(PingDSPDecoder, ScalesAndClampsTheSideScanAmplitudes)
{
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp({})));
    ASSERT_EQ(d.GetChannelCount(), 2);
    EXPECT_EQ(d.GetChannelSampleCount(0), 3);
    EXPECT_DOUBLE_EQ(d.GetChannelFloat9(1), 2.5);
    EXPECT_DOUBLE_EQ(d.GetChannelSampleRate(0), double(40000.5f));
    // The 7s mark what the call leaves alone: of four places three are filled, and the last must
    // still be 7.
    uint16_t samples[4] = {7, 7, 7, 7};
    EXPECT_EQ(d.GetChannelSamples(0, samples, 4), 3);
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[1], 2);
    EXPECT_EQ(samples[2], 0) << "a negative amplitude";
    EXPECT_EQ(samples[3], 7);
    // Room for one sample gives one sample, although the channel has more; the capacity limits the
    // copy.
    EXPECT_EQ(d.GetChannelSamples(1, samples, 1), 1);
    // Amplitudes are held to 0..65535. A plain cast would wrap, so that a strong echo could look
    // weak.
    EXPECT_EQ(samples[0], 65535) << "an amplitude beyond 16 bits";

    PingDspPing silent;
    silent.amplitudes[1].clear();
    // The same decoder has just read samples for channel 1, so the flag must follow the newest
    // ping and not stay set.
    ASSERT_TRUE(FeedPing(d, EncodePingDsp(silent)));
    EXPECT_TRUE(d.IsChannelUpdated(0));
    EXPECT_FALSE(d.IsChannelUpdated(1));
}

TEST(PingDSPDecoder, FeedsTheFirstMotionStringTheTssDecoderTakes)
{
    const int64_t seconds = PingDspPing{}.seconds;
    PingDspPing ping;
    // The first text is refused, the second taken and the third not reached: it would give a roll
    // of 5 and a pitch of -6.
    ping.sentences = {{seconds, 0, "not a motion string"},
                      {seconds + 1, 0, ":00A1B2  0100F 0300 -0400"},
                      {seconds + 2, 0, ":00A1B2  0200F 0500 -0600"}};
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp(ping)));
    EXPECT_TRUE(d.IsVruObsUpdated(0));
    EXPECT_DOUBLE_EQ(d.GetRoll(0), 3.0);
    EXPECT_DOUBLE_EQ(d.GetPitch(0), -4.0);
    // The time is that of the sentence taken, one second after the ping's 56, and not that of the
    // ping.
    EXPECT_EQ(d.GetVruObsTime(0).wSecond, 57);
    // The list replaces the default sentences, so the other motion source, the positions and the
    // time tag have nothing to read.
    EXPECT_FALSE(d.IsVruObsUpdated(1));
    EXPECT_FALSE(d.IsPosObsUpdated(0));
    EXPECT_EQ(d.GetTimeTagCount(), 0) << "a ping without ZDA";
}

TEST(PingDSPDecoder, StampsWithTheReceiveTimeWithoutTheSensorTime)
{
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp({}), false));
    EXPECT_EQ(d.GetPingStatus(0), 2);
    // Positions, heading, motion, side-scan and the ping itself share the one receive time, even
    // where a sentence holds a clock of its own.
    for (const SYSTEMTIME& t : {d.GetPingTime(0), d.GetPosObsTime(0), d.GetNavObsTime(0), d.GetVruObsTime(0),
                                d.GetVruObsTime(1), d.GetChannelTime(1)})
        ExpectTime(t, 2024, 5, 1, 12, 35, 0, 0);
    // The time tag reports what the ZDA says, so it keeps the sensor's time either way.
    ExpectTime(d.GetTimeTag(0), 2024, 5, 1, 12, 34, 56, 750);
}

TEST(PingDSPDecoder, DropsAMessageThatFailsItsChecksAndDecodesTheNext)
{
    const Bytes good = EncodePingDsp({});
    Bytes empty = good;
    empty.resize(PingDSPDecoder::kHeaderSize);
    // The length is made to agree with the shortened bytes. Otherwise the decoder would wait for
    // the rest, and the check of the contents would not be reached.
    SetPingDspLength(empty, 0);
    Bytes shortHeader = good;
    shortHeader.resize(PingDSPDecoder::kHeaderSize + 100);
    SetPingDspLength(shortHeader, 100);
    // Copies the good ping and overwrites four bytes at an offset counted from the start of the
    // payload, lowest byte first: 200 is written as C8 00 00 00.
    const auto withField = [&](size_t field, uint32_t value)
    {
        Bytes bad = good;
        for (size_t k = 0; k < 4; ++k)
            bad[PingDSPDecoder::kHeaderSize + field + k] = static_cast<uint8_t>(value >> (8 * k));
        return bad;
    };
    const struct
    {
        const char* label;
        Bytes bad;
    } rows[] = {
        {"no payload", empty},
        {"a payload shorter than its fixed fields", shortHeader},
        {"sentence entries past the end", withField(748, 1000)},
        {"a sentence table offset past the end", withField(744, 0xFFFFFFF0u)},
        {"side-scan samples past the end", withField(764, 0x7FFFFFFFu)},
        {"SS3D beams past the end", withField(772, 0xFFFFFFFFu)},
        {"bathymetry beams past the end", withField(796, 200)},
        {"a beam table offset past the end", withField(792, static_cast<uint32_t>(good.size()))},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        PingDSPDecoder d({});
        EXPECT_FALSE(FeedPing(d, row.bad));
        // A refused message has to leave the buffer, or the next call would find the same bytes
        // again and never reach the ping behind them.
        EXPECT_EQ(d.m_buffer.GetSize(), 0) << "the message is gone, not framed again";
        EXPECT_EQ(d.GetBeamCount(0), 0);
        EXPECT_TRUE(FeedPing(d, good));
        // Here both messages come in one datagram and Decode runs once, so that single call has to
        // pass over the bad one and return the good one.
        EXPECT_TRUE(FeedPing(d, Join({row.bad, good})));
        EXPECT_EQ(d.GetBeamCount(0), 2);
    }
}

TEST(PingDSPDecoder, JoinsAPingSplitAcrossDatagrams)
{
    const Bytes good = EncodePingDsp({});
    // Cuts after the first byte, just before and at byte 20, in the middle and one byte before the
    // end.
    for (size_t at : {size_t{1}, size_t{19}, size_t{20}, good.size() / 2, good.size() - 1})
    {
        SCOPED_TRACE(at);
        PingDSPDecoder d({});
        // The first part gives no ping but stays in the buffer, and the second part alone
        // completes it.
        EXPECT_FALSE(FeedPing(d, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at))));
        EXPECT_TRUE(FeedPing(d, Bytes(good.begin() + static_cast<std::ptrdiff_t>(at), good.end())));
        EXPECT_EQ(d.GetPingNumber(0), 42);
    }
}

// A datagram lost in the middle of a ping leaves its start in the buffer; the whole ping behind it is
// decoded, not the cut one joined to its start.
TEST(PingDSPDecoder, APingCutShortGivesWayToTheWholePingAfterIt)
{
    PingDspPing first;
    first.pingNumber = 41;
    const Bytes cut = EncodePingDsp(first);
    const Bytes whole = EncodePingDsp({});
    // With one byte missing, the first byte of the next ping would make up the length. The decoder
    // must therefore notice the new start and not just count bytes; the numbers 41 and 42 tell
    // which ping came out.
    for (size_t kept : {size_t{40}, cut.size() / 2, cut.size() - 1})
    {
        SCOPED_TRACE(kept);
        PingDSPDecoder d({});
        EXPECT_FALSE(FeedPing(d, Bytes(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(kept))));
        EXPECT_TRUE(FeedPing(d, whole));
        EXPECT_EQ(d.GetPingNumber(0), 42);
        EXPECT_EQ(d.GetBeamCount(0), 2);
    }
}

// A datagram may hold several pings, and a ping end in the next datagram: a stream of pings read in
// datagrams of any size gives every ping, in order. A payload that fills the ping buffer is a ping too.
TEST(PingDSPDecoder, DecodesEveryPingOfAStreamWhateverItsDatagrams)
{
    std::vector<Bytes> pings;
    for (uint32_t number = 1; number <= 5; ++number)
    {
        PingDspPing ping;
        ping.pingNumber = number;
        pings.push_back(EncodePingDsp(ping));
    }
    Bytes largest = pings[2];
    // Zeros pad the third ping to the largest payload allowed, and the length field is set to
    // match. It stands mid-stream so that the pings after it show that the buffer recovers.
    largest.resize(PingDSPDecoder::kHeaderSize + PingDSPDecoder::kMaxPayload, 0);
    SetPingDspLength(largest, PingDSPDecoder::kMaxPayload);
    pings[2] = largest;
    Bytes stream;
    for (const Bytes& ping : pings)
        stream.insert(stream.end(), ping.begin(), ping.end());
    // 65507 bytes is the most a UDP datagram carries over IPv4. The last size puts the whole
    // stream into one call.
    for (size_t size : {size_t{100}, size_t{1400}, size_t{65507}, stream.size()})
    {
        SCOPED_TRACE(size);
        PingDSPDecoder d({});
        std::vector<int> numbers;
        for (size_t at = 0; at < stream.size(); at += size)
        {
            const size_t end = std::min(stream.size(), at + size);
            d.SetPacket(reinterpret_cast<const char*>(stream.data() + at), static_cast<int>(end - at));
            // One call gives one ping, so the loop runs until nothing whole is left. With a single
            // call per datagram, the largest size would give just the first of the five.
            while (d.Decode(kPingReceived, true))
                numbers.push_back(d.GetPingNumber(0));
        }
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST(PingDSPDecoder, ResetForgetsThePing)
{
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp({})));
    // The ping had beams, samples, a position and a time tag before this, so the zeros below come
    // from the reset.
    d.Reset();
    EXPECT_EQ(d.GetBeamCount(0), 0);
    EXPECT_EQ(d.GetChannelSampleCount(0), 0);
    EXPECT_FALSE(d.IsPosObsUpdated(0));
    EXPECT_EQ(d.GetTimeTagCount(), 0);
    // 4194324 is 4 MiB, or 4194304, plus 20 bytes. Both limits are constants of the decoder and
    // hold without a ping.
    EXPECT_EQ(d.GetMaxPacketSize(), 4194324);
    EXPECT_EQ(d.GetMaxBeamCount(), 10000);
}
} // namespace

// Both heads' beams are read once at decode and handed over whole: the channel takes from them the bytes
// the getters give beam by beam, for either table, a wide ping, a head without beams and a zero range
// divisor (which leaves the getter's range as the caller had it).
TEST(PingDSPDecoder, OffersItsBeamsAsTheEntriesTheGettersWouldFill)
{
    PingDspPing wide;
    wide.bathyBeams[0].clear();
    for (int j = 0; j < 1600; ++j)
        wide.bathyBeams[0].push_back({100.0f + 0.37f * float(j), -1.2f + 0.0015f * float(j), float(j)});
    wide.bathyBeams[1].clear();
    PingDspPing noDivisor;
    noDivisor.rangeDivisor = 0.0f;
    const struct
    {
        const char* label;
        const char* table;
        PingDspPing ping;
    } rows[] = {{"bathy", "", {}},
                {"ss3d", "SS3D", {}},
                {"1600 beams and an empty head", "", wide},
                {"no divisor", "", noDivisor}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        PingDSPDecoder d(std::map<std::string, std::string>{{"", row.table}});
        ASSERT_TRUE(FeedPing(d, EncodePingDsp(row.ping)));
        EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(d));
        // With a zero divisor the getter does not touch the range, so the -1 that PingBeam starts
        // with comes back. In the other rows it equals value1 of the first entry.
        EXPECT_EQ(PingBeamOf(d, 0, 0).range,
                  row.ping.rangeDivisor == 0.0f ? -1.0 : d.GetBeamEntries(0)->value1);
    }
    PingDSPDecoder d({});
    ASSERT_TRUE(FeedPing(d, EncodePingDsp(wide)));
    // A head without beams offers a null pointer, not an empty list, so a caller has to test it
    // before reading; after a reset the same holds for the head that had beams.
    EXPECT_EQ(d.GetBeamEntries(1), nullptr);
    d.Reset();
    EXPECT_EQ(d.GetBeamEntries(0), nullptr);
}
