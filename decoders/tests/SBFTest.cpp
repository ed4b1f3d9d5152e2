/*
 * Checks CSBFDecoder with encoded SBF blocks and with recordings read from disk. Bytes go in
 * through AppendData and are worked off by four routes: Step feeds a sink, ProcessBuffer goes
 * through the buffered blocks in one call, Decode runs the command and streaming modes, and
 * DecodeNextBlock reports one block at a time. The getters then read the state the blocks left in
 * the decoder, so each table row builds a fresh one. Order matters for Step: nothing is handed
 * over until a ReceiverTime block has given the leap seconds.
 */
#include "decoders/SBF.h"

#include "core/time/TimeConversions.h"
#include "decoders/tests/SbfEncoder.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Vek::decoders::test;
using Result = CSBFDecoder::BlockResult;

// The time tags expected from a default SbfEpoch show this same date and time, while its GPS week
// 2300 with 302400 s falls on 7 February 2024 at 12:00:00. Observation times taken from the block
// therefore cannot be mistaken for the receive time.
const SYSTEMTIME kReceived = Time(2024, 2, 3, 4, 5, 6);

// Counts the hand-overs and what each carried.
struct SbfSink : Vek::obs::MessageSinkBase
{
    // Each override records index 0 only, so the size of a vector is the number of times that kind
    // of observation was delivered.
    void Position(IPosObsDecoder& d) override { latitudes.push_back(d.GetLatitude(0)); }
    void Navigation(INavObsDecoder& d) override { headings.push_back(d.GetNavObsValue(0)); }
    void Motion(IVruObsDecoder& d) override { rolls.push_back(d.GetRoll(0)); }
    void TimeTag(ITimetagDecoder& d) override
    {
        tags.push_back(std::string(d.GetTimeTagText(0).GetString()));
    }
    void HandOver() override { ++handOvers; }
    std::vector<double> latitudes, headings, rolls;
    std::vector<std::string> tags;
    // Counted apart from the vectors because a hand-over need not carry a position, heading or
    // roll: the epoch test sees four hand-overs but one entry in each vector.
    int handOvers = 0;
};

// Every datagram through the driver's decode step.
SbfSink FeedDatagrams(CBaseDecoder& decoder, const std::vector<Bytes>& datagrams, bool useSensorTime = false)
{
    SbfSink sink;
    for (const Bytes& datagram : datagrams)
    {
        decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
        // Step is repeated until it returns false, since one datagram can hold several blocks. An
        // unfinished block stays in the decoder's buffer and is completed by the next datagram,
        // which is what the split-stream tests depend on.
        while (CSBFDecoder::Step(decoder, kReceived, {useSensorTime, false}, sink))
        {
        }
    }
    return sink;
}

// Goes through the factory, so the checksum setting takes the path of real settings. The result is
// a CBaseDecoder; a caller that needs a member of CSBFDecoder has to cast it down.
std::unique_ptr<CBaseDecoder> MakeDecoder(bool validateChecksum = true)
{
    Vek::framing::StreamDecoderSettings settings;
    settings.validateChecksum = validateChecksum;
    return CSBFDecoder::Make(settings);
}

TEST(Sbf, AnEpochIsHandedOverBlockByBlockOnceTheLeapSecondsAreKnown)
{
    const SbfEpoch epoch;
    auto decoder = MakeDecoder();
    const SbfSink sink = FeedDatagrams(*decoder, {SbfEpochBlocks(epoch)});
    EXPECT_EQ(sink.handOvers, 4) << "every decoded block once ReceiverTime came first";
    ASSERT_EQ(sink.latitudes.size(), 1u) << "the position waits for its covariance";
    // The block carries the angle in radians and the getter gives degrees: 0.9 rad is about 51.566
    // degrees.
    EXPECT_DOUBLE_EQ(sink.latitudes[0], 0.9 * 57.29577951308232);
    ASSERT_EQ(sink.headings.size(), 1u);
    EXPECT_DOUBLE_EQ(sink.headings[0], 123.5);
    ASSERT_EQ(sink.rolls.size(), 1u);
    EXPECT_DOUBLE_EQ(sink.rolls[0], 2.5);
    ASSERT_EQ(sink.tags.size(), 1u);
    // The text shows the raw week and the time of week in milliseconds (302400 s as 302400000),
    // followed by the UTC date as day-month-year.
    EXPECT_EQ(sink.tags[0], "SBF Time WNC 2300 TOW 302400000 - 03-02-24 04:05:06");
    EXPECT_EQ(decoder->m_buffer.GetSize(), 0);

    // Without ReceiverTime first, blocks decode but nothing is handed over.
    auto late = MakeDecoder();
    const SbfSink none =
        FeedDatagrams(*late, {Join({SbfPvtGeodeticV2(epoch), SbfPosCovGeodetic(epoch), SbfAttEuler(epoch)})});
    EXPECT_EQ(none.handOvers, 0);
}

TEST(Sbf, GettersGiveTheBlockFields)
{
    SbfEpoch epoch;
    CSBFDecoder decoder;
    const Bytes blocks = SbfEpochBlocks(epoch);
    decoder.AppendData(blocks.data(), static_cast<int>(blocks.size()));
    // One call works through all the blocks of the epoch, so the getters below see fields from
    // several blocks at once.
    ASSERT_TRUE(decoder.ProcessBuffer(kReceived, true, true));
    EXPECT_TRUE(decoder.HasPosition());
    EXPECT_EQ(decoder.GetFixQuality(0), 4);
    EXPECT_EQ(decoder.GetSatelliteCount(0), 17);
    // Satellite ids are just the index plus one up to the count: index 16 gives 17 for the 17
    // satellites, and index 17 is past the end and gives 0.
    EXPECT_EQ(decoder.GetSatelliteId(0, 16), 17);
    EXPECT_EQ(decoder.GetSatelliteId(0, 17), 0);
    EXPECT_EQ(decoder.GetReferenceStationId(0, 0), 123);
    EXPECT_EQ(decoder.GetCorrectionAge(0), 2.0) << "whole seconds of the 0.01 s count";
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 43.25);
    // The variance is a float in the block, so the expected value widens 0.04f before the root.
    // That gives about 0.1999999978, which a comparison with a plain 0.2 would reject.
    EXPECT_DOUBLE_EQ(decoder.GetLatitudeStdDev(0), std::sqrt(double(0.04f)));
    // The position figure is the root of the summed variances of all three axes, here the root of
    // 0.38, about 0.616, and not a sum of the single deviations.
    EXPECT_DOUBLE_EQ(decoder.GetPositionStdDev(0), std::sqrt(double(0.04f) + double(0.09f) + double(0.25f)));
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -1.25);
    // Sensor time: GPS week 2300 and the time of week less the 18 leap seconds.
    const CVEKTime expected(GpsTime{2300, 0, 302400.0 - 18.0});
    // 302400 s is three and a half days into the week, 12:00:00 in GPS time. Less 18 s, the
    // expected UTC is 11:59:42, so a missing leap step shows in the hour, the minute and the
    // second.
    const SYSTEMTIME got = decoder.GetPosObsTime(0);
    const SYSTEMTIME want = TimeToSystemTime(expected);
    EXPECT_EQ(std::make_tuple(got.wYear, got.wMonth, got.wDay, got.wHour, got.wMinute, got.wSecond),
              std::make_tuple(want.wYear, want.wMonth, want.wDay, want.wHour, want.wMinute, want.wSecond));
    const SYSTEMTIME gps = decoder.GetPosObsGpsTime(0);
    EXPECT_EQ(gps.wSecond, TimeToSystemTime(CVEKTime(GpsTime{2300, 0, 302400.0})).wSecond) << "no leap step";
    const SYSTEMTIME tag = decoder.GetTimeTag(0);
    EXPECT_EQ(std::make_tuple(tag.wYear, tag.wMonth, tag.wDay, tag.wHour), std::make_tuple(2024, 2, 3, 4));
    // The order 1, 3, 2, 4 is part of what callers see: an index must keep its type, and an index
    // past the fourth gives -1.
    constexpr int kDopTypes[] = {1, 3, 2, 4};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(decoder.GetDopType(0, k), kDopTypes[k]);
    EXPECT_EQ(decoder.GetDopType(0, 4), -1);

    // Clearing must drop the covariance and the correction age along with the coordinates, or
    // figures of the old fix would be read beside the next one.
    decoder.ClearPosition();
    EXPECT_FALSE(decoder.HasPosition());
    EXPECT_EQ(decoder.GetLatitude(0), 0.0);
    EXPECT_EQ(decoder.GetCorrectionAge(0), 0.0);
    EXPECT_EQ(decoder.GetLatitudeStdDev(0), 0.0) << "absent once cleared, not the root of the marker";
    EXPECT_EQ(decoder.GetPositionStdDev(0), 0.0);
}

// The leap seconds are taken from the time, not from the time of week: a position in a week's first
// seconds belongs to the UTC of the week before, where a negative time of week named no time at all. A time
// of week past the week's end (the do-not-use marker among them) and the absent week name none either.
TEST(Sbf, PositionTimesAtTheEdgesOfTheWeek)
{
    struct Row
    {
        const char* label;
        uint32_t towMs;
        uint16_t wnc;
        CVEKTime expected;
    };
    // Worked through for the first row: 5 s less 18 s is -13 s, so the time is second 604787 of
    // week 2299. At 18 s the result is exactly the start of week 2300. The last valid count is
    // 604799999 ms; one millisecond more already names no time.
    const Row rows[] = {
        {"the week's first 5 s", 5000, 2300, CVEKTime(GpsTime{2299, 0, 604800.0 - 13.0})},
        {"the leap seconds exactly", 18000, 2300, CVEKTime(GpsTime{2300, 0, 0.0})},
        {"the week's last millisecond", 604799999, 2300, CVEKTime(GpsTime{2300, 0, 604799.999 - 18.0})},
        {"a week's length", 604800000, 2300, CVEKTime()},
        {"the do-not-use time of week", 0xFFFFFFFF, 2300, CVEKTime()},
        {"the do-not-use week", 302400000, 0xFFFF, CVEKTime()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        SbfEpoch epoch;
        epoch.towMs = row.towMs;
        epoch.wnc = row.wnc;
        CSBFDecoder decoder;
        const Bytes blocks = SbfEpochBlocks(epoch);
        decoder.AppendData(blocks.data(), static_cast<int>(blocks.size()));
        // The blocks must decode in the rows without a valid time too: a time that cannot be named
        // does not reject the position.
        ASSERT_TRUE(decoder.ProcessBuffer(kReceived, true, true));
        const SYSTEMTIME got = decoder.GetPosObsTime(0);
        const SYSTEMTIME want = TimeToSystemTime(row.expected);
        // Milliseconds are compared as well, because the last-millisecond row differs from a
        // rounded second only there: 604799.999 less 18 is 604781.999.
        EXPECT_EQ(std::make_tuple(got.wYear, got.wMonth, got.wDay, got.wHour, got.wMinute, got.wSecond,
                                  got.wMilliseconds),
                  std::make_tuple(want.wYear, want.wMonth, want.wDay, want.wHour, want.wMinute, want.wSecond,
                                  want.wMilliseconds));
        // The receiver's own GPS time names none for the same fields.
        if (!row.expected.IsValid())
        {
            EXPECT_EQ(decoder.GetPosObsGpsTime(0).wYear, 0);
        }
    }
}

// The receiver's UTC fields: -128 where it does not know them yet, which wrapped into another date, and
// the leap second, which keeps its own day.
TEST(Sbf, TimeTagOfTheReceiverUtcFields)
{
    struct Row
    {
        const char* label;
        int8_t month, day, hour, minute, second;
        std::tuple<int, int, int, int, int, int, int> expected;
    };
    // A single unknown or impossible field empties the whole tag, so no half-valid date gets out.
    // February 30 fails even though 2024 is a leap year. SYSTEMTIME has no second 60, so the leap
    // second becomes 23:59:59.999, which keeps it on December 31 instead of rolling into January
    // 1.
    const Row rows[] = {
        {"known", 2, 3, 4, 5, 6, {2024, 2, 3, 4, 5, 6, 0}},
        {"an unknown month", -128, 3, 4, 5, 6, {0, 0, 0, 0, 0, 0, 0}},
        {"an unknown second", 2, 3, 4, 5, -128, {0, 0, 0, 0, 0, 0, 0}},
        {"February 30", 2, 30, 4, 5, 6, {0, 0, 0, 0, 0, 0, 0}},
        {"the leap second", 12, 31, 23, 59, 60, {2024, 12, 31, 23, 59, 59, 999}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        SbfEpoch epoch;
        epoch.month = row.month;
        epoch.day = row.day;
        epoch.hour = row.hour;
        epoch.minute = row.minute;
        epoch.second = row.second;
        CSBFDecoder decoder;
        const Bytes block = SbfReceiverTime(epoch);
        decoder.AppendData(block.data(), static_cast<int>(block.size()));
        decoder.ProcessBuffer(kReceived, true, true);
        const SYSTEMTIME tag = decoder.GetTimeTag(0);
        EXPECT_EQ(std::make_tuple(int{tag.wYear}, int{tag.wMonth}, int{tag.wDay}, int{tag.wHour},
                                  int{tag.wMinute}, int{tag.wSecond}, int{tag.wMilliseconds}),
                  row.expected);
    }
}

TEST(Sbf, AStandardDeviationWithoutACovarianceBlockIsAbsent)
{
    CSBFDecoder decoder;
    const Bytes pvt = SbfPvtGeodeticV2({});
    decoder.AppendData(pvt.data(), static_cast<int>(pvt.size()));
    decoder.ProcessBuffer(kReceived, false, true);
    // A latitude other than zero proves that the PVT block was decoded, so the zeros below come
    // from the missing covariance and not from a block that failed.
    EXPECT_NE(decoder.GetLatitude(0), 0.0);
    for (double value :
         {decoder.GetLatitudeStdDev(0), decoder.GetLongitudeStdDev(0), decoder.GetHeightStdDev(0),
          decoder.GetPositionStdDev(0), decoder.GetErrorEllipseMajor(0)})
        EXPECT_EQ(value, 0.0);
}

// Elements that give no ellipse leave its figures absent rather than undefined.
TEST(Sbf, ACovarianceWithoutAnEllipseGivesNoUndefinedFigures)
{
    // Infinity turns into NaN as soon as two equal elements are subtracted. 3e38 is finite, but
    // doubling or squaring it in float arithmetic passes the float limit of about 3.4e38, so
    // testing the inputs for being finite would not be enough.
    for (const float element : {NAN, INFINITY, 3e38f})
    {
        SbfEpoch epoch;
        epoch.latitudeVariance = element;
        epoch.longitudeVariance = element;
        epoch.latitudeLongitudeCovariance = -element;
        CSBFDecoder decoder;
        const Bytes block = SbfPosCovGeodetic(epoch);
        decoder.AppendData(block.data(), static_cast<int>(block.size()));
        decoder.ProcessBuffer(kReceived, false, true);
        for (double value : {decoder.GetErrorEllipseMajor(0), decoder.GetErrorEllipseMinor(0),
                             decoder.GetErrorEllipseOrientation(0), decoder.GetLatitudeStdDev(0),
                             decoder.GetPositionStdDev(0)})
            EXPECT_FALSE(std::isnan(value)) << element;
    }
}

// Framing faults: each row a stream and the blocks the decoder must take whole out of it.
TEST(Sbf, BlocksAreFramedByTheirLengthAndCrc)
{
    const SbfEpoch epoch;
    const Bytes time = SbfReceiverTime(epoch);
    // A block of a number no table names, whose payload holds a sync pair and a header-like length.
    SbfData unknown(40);
    // The pair 0x24 0x40 at 20 and the length 24 at 26 are spaced as in a real header: two sync
    // bytes, two of CRC, two of block number, then the length. A framer that searched inside the
    // payload would try a block here.
    unknown.U8(20, 0x24).U8(21, 0x40).U16(26, 24);
    const Bytes foreign = EncodeSbf(4999, unknown);
    SbfData shortDiff(476);
    struct Row
    {
        const char* label;
        Bytes stream;
        int handOvers;
    };
    // In the hand-written headers the bytes 0x1A 0x17 are the little-endian number 5914, the one
    // ReceiverTime uses, so only the length is at fault. The lengths read 4, 0x1008 = 4104 and
    // 0x0800 = 2048. The last is within the limits but reaches past the end of the stream, and the
    // two blocks behind it must come out without waiting for 2048 bytes.
    const Row rows[] = {
        {"back to back", Join({time, time, time}), 3},
        {"a bad CRC is skipped between good blocks", Join({time, EncodeSbf(5914, SbfData(24), true), time}),
         2},
        {"an unknown block with a sync pair inside is passed over whole", Join({time, foreign, time}), 2},
        {"a length below 8 starts no block", Join({Bytes{0x24, 0x40, 0, 0, 0x1A, 0x17, 4, 0}, time}), 1},
        {"a length above 4096 starts no block", Join({Bytes{0x24, 0x40, 0, 0, 0x1A, 0x17, 0x08, 0x10}, time}),
         1},
        {"a header whose length runs past whole blocks holds none of them",
         Join({Bytes{0x24, 0x40, 0, 0, 0x1A, 0x17, 0x00, 0x08}, time, time}), 2},
        {"a DiffCorrIn shorter than its copy does not decode", Join({time, EncodeSbf(5919, shortDiff)}), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        auto decoder = MakeDecoder();
        EXPECT_EQ(FeedDatagrams(*decoder, {row.stream}).handOvers, row.handOvers);
        EXPECT_EQ(decoder->m_buffer.GetSize(), 0);
        auto split = MakeDecoder();
        // The same stream is fed again cut in two. For three equal blocks back to back the cut
        // lies inside the second, so its first part has to survive in the buffer until the rest
        // arrives.
        const auto half = static_cast<std::ptrdiff_t>(row.stream.size() / 2);
        EXPECT_EQ(FeedDatagrams(*split, {Bytes(row.stream.begin(), row.stream.begin() + half),
                                         Bytes(row.stream.begin() + half, row.stream.end())})
                      .handOvers,
                  row.handOvers);
    }
    // Without the CRC test a bad CRC decodes, and an unknown number starts no block.
    auto unchecked = MakeDecoder(false);
    EXPECT_EQ(FeedDatagrams(*unchecked, {Join({EncodeSbf(5914, SbfData(24), true), time})}).handOvers, 2);
    auto uncheckedForeign = MakeDecoder(false);
    EXPECT_EQ(FeedDatagrams(*uncheckedForeign, {Join({time, foreign})}).handOvers, 1);
}

// A block trickled a byte a datagram behind chance headers: each sync pair is tested at most once behind the
// front and once as the front, however many datagrams the bytes take, and the blocks behind come out.
TEST(Sbf, ChanceHeadersBehindAWaitingBlockAreTestedOnce)
{
    const Bytes time = SbfReceiverTime(SbfEpoch{});
    // Length 0x1000 is 4096, the longest a header may claim, so this false block waits for as many
    // bytes as possible. Each chance header below claims 0x0040 = 64 bytes and is therefore
    // complete long before the one in front.
    const Bytes longHeader{0x24, 0x40, 0, 0, 0x1A, 0x17, 0x00, 0x10};
    const Bytes chanceHeader{0x24, 0x40, 0, 0, 0x1A, 0x17, 0x40, 0x00};
    struct Row
    {
        const char* label;
        Bytes stream;
        size_t datagramLength;
    };
    Bytes chance;
    // 600 headers of 8 bytes make 4800 bytes, more than the 4096 the long header waits for, so its
    // CRC comes due while chance headers still follow.
    for (int i = 0; i < 600; ++i)
        chance.insert(chance.end(), chanceHeader.begin(), chanceHeader.end());
    const Row rows[] = {
        {"a byte a datagram", Join({longHeader, chance, time, time}), 1},
        {"seven bytes a datagram", Join({longHeader, chance, time, time}), 7},
        {"a whole block's length a datagram", Join({longHeader, chance, chance, time, time}), 64},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Counted over the raw bytes, so that a pair inside a payload or across a boundary is
        // included: the bound has to cover each place where a framer could try a header.
        uint64_t syncPairs = 0;
        for (size_t i = 0; i + 1 < row.stream.size(); ++i)
            syncPairs += row.stream[i] == 0x24 && row.stream[i + 1] == 0x40 ? 1 : 0;
        std::vector<Bytes> datagrams;
        for (size_t at = 0; at < row.stream.size(); at += row.datagramLength)
            datagrams.emplace_back(row.stream.begin() + static_cast<std::ptrdiff_t>(at),
                                   row.stream.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            row.stream.size(), at + row.datagramLength)));
        auto decoder = MakeDecoder();
        EXPECT_EQ(FeedDatagrams(*decoder, datagrams).handOvers, 2);
        EXPECT_EQ(decoder->m_buffer.GetSize(), 0);
        // There are at least 603 pairs in the first two rows (the long header, 600 chance ones and
        // two real blocks), which allows 1206 CRCs. Testing all waiting headers again on each
        // datagram would go far beyond that. The cast relies on Make having built a CSBFDecoder.
        EXPECT_LE(static_cast<CSBFDecoder&>(*decoder).CrcsComputed(), 2 * syncPairs);
    }
}

TEST(Sbf, SensorTimeTakesTheLeapSecondsOffTheGpsTime)
{
    SbfEpoch epoch;
    epoch.wnc = 2200;
    for (const int8_t leap : {int8_t(18), int8_t(-128)})
    {
        epoch.leapSeconds = leap;
        CSBFDecoder decoder;
        // The attitude comes before the ReceiverTime on purpose: its time must still take the leap
        // seconds that arrive behind it in the same buffer.
        const Bytes blocks = Join({SbfAttEuler(epoch), SbfReceiverTime(epoch)});
        decoder.AppendData(blocks.data(), static_cast<int>(blocks.size()));
        EXPECT_EQ(decoder.ProcessBuffer(kReceived, true, true), leap != -128);
        // With the leap seconds unknown (-128) ProcessBuffer returns false and the heading keeps
        // plain GPS time, 302400 s; with 18 known it becomes 302382 s. Using -128 as a number
        // would move the time forward by 128 s.
        const double shift = leap == -128 ? 0.0 : 18.0;
        const SYSTEMTIME want = TimeToSystemTime(CVEKTime(GpsTime{2200, 0, 302400.0 - shift}));
        const SYSTEMTIME got = decoder.GetNavObsTime(0);
        EXPECT_EQ(std::make_tuple(got.wYear, got.wMonth, got.wDay, got.wHour, got.wMinute, got.wSecond),
                  std::make_tuple(want.wYear, want.wMonth, want.wDay, want.wHour, want.wMinute, want.wSecond))
            << int(leap);
    }
}

TEST(Sbf, StreamingPathFramesOneBlockWithTheBytesItAsksFor)
{
    CSBFDecoder decoder;
    // In this mode the decoder tells the caller how much to read next, as a driver on a serial
    // line would ask, so the loop feeds no more than GetBytesToRead at a time. The two leading
    // letters make it find the sync pair first.
    decoder.m_nMode = CSBFDecoder::rxStreamedData;
    const Bytes stream = Join({Bytes{'x', 'y'}, SbfReceiverTime({}), SbfAttEuler({})});
    size_t at = 0;
    int decoded = 0;
    SYSTEMTIME time = kReceived;
    while (at < stream.size())
    {
        // Capped at what is left of the stream. The loop advances by this count alone, so
        // GetBytesToRead has to stay above zero or the test would not end.
        const size_t count =
            std::min<size_t>(static_cast<size_t>(decoder.GetBytesToRead()), stream.size() - at);
        decoder.AppendData(stream.data() + at, static_cast<int>(count));
        at += count;
        if (decoder.Decode(&time, false))
            ++decoded;
    }
    EXPECT_EQ(decoded, 2);
    EXPECT_TRUE(decoder.HasHeading());

    Bytes bad = SbfAttEuler({});
    // Bytes 2 and 3 of a block hold its CRC; flipping one bit there spoils the check and leaves
    // header and payload as they were.
    bad[2] ^= 1;
    decoder.AppendData(bad.data(), static_cast<int>(bad.size()));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(decoder.Decode(&time, false));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0) << "a bad CRC resets the framer and empties the buffer";
}

// The fifteen recordings against the reference reader: every block with a valid CRC is framed whole, the
// decoded fields equal the reference's, and nothing is left behind; with no ReceiverTime in any of them,
// nothing is handed over.
TEST(Sbf, RecordingsMatchTheReferenceReader)
{
    const std::filesystem::path folder = std::filesystem::path(VEK_TEST_DATA_DIR);
    int recordings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        // The folder holds other test data too, such as the reference script, which has the prefix
        // but not the extension. Both conditions decide what counts towards the total at the end.
        if (entry.path().extension() != ".sbf" || !entry.path().filename().string().starts_with("sbf_"))
            continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++recordings;
        const std::string file = Vek::TestSupport::read_file(path);
        const Bytes bytes(file.begin(), file.end());
        std::vector<std::string> reference;
        std::istringstream lines(
            Vek::TestSupport::run_python(std::string(VEK_TEST_DATA_DIR) + "/sbf_reference.py", {path}));
        for (std::string line; std::getline(lines, line);)
            reference.push_back(line);
        ASSERT_FALSE(reference.empty());

        // The cut must not change the result. With 7 bytes a datagram is shorter than the 8-byte
        // header, so no header arrives in one piece.
        for (const size_t chunk : {bytes.size(), size_t{61}, size_t{7}})
        {
            SCOPED_TRACE("datagrams of " + std::to_string(chunk) + " bytes");
            CSBFDecoder decoder;
            size_t framed = 0;
            size_t inBlocks = 0;
            for (size_t at = 0; at < bytes.size(); at += chunk)
            {
                const size_t count = std::min(chunk, bytes.size() - at);
                decoder.AppendData(bytes.data() + at, static_cast<int>(count));
                // Each result other than NeedMore stands for one framed block, decoded or not, and
                // takes the next reference line. The buffer is drained before more bytes are
                // added, which keeps the offset check below meaningful.
                for (Result result = decoder.DecodeNextBlock(); result != Result::NeedMore;
                     result = decoder.DecodeNextBlock())
                {
                    // Stops the test before a surplus block would index past the last reference
                    // line.
                    ASSERT_LT(framed, reference.size());
                    std::istringstream fields(reference[framed++]);
                    size_t offset = 0;
                    int number = 0;
                    int length = 0;
                    fields >> offset >> number >> length;
                    // A block may be reported only once its last byte has been fed: the end of the
                    // block cannot lie beyond the bytes appended so far.
                    EXPECT_LE(offset + static_cast<size_t>(length), at + count) << reference[framed - 1];
                    inBlocks += static_cast<size_t>(length);
                    if (number == 4007)
                    {
                        ASSERT_EQ(result, Result::Decoded);
                        double lat, lon, height;
                        int mode, satellites, station, age;
                        fields >> lat >> lon >> height >> mode >> satellites >> station >> age;
                        EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), lat);
                        EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), lon);
                        EXPECT_DOUBLE_EQ(decoder.GetHeight(0), height);
                        EXPECT_EQ(decoder.GetFixQuality(0), mode);
                        EXPECT_EQ(decoder.GetSatelliteCount(0), satellites);
                        EXPECT_EQ(decoder.GetReferenceStationId(0, 0), station);
                        // The reference gives the age in hundredths of a second; integer division
                        // drops the fraction, so 250 is expected as 2.
                        EXPECT_EQ(decoder.GetCorrectionAge(0), age / 100);
                        if (!decoder.HasPosition())
                        {
                            EXPECT_EQ(decoder.GetLatitudeStdDev(0), 0.0) << "no covariance yet";
                        }
                    }
                    else if (number == 5906)
                    {
                        ASSERT_EQ(result, Result::Decoded);
                        // Three standard deviations, then the major and minor axes of the error
                        // ellipse and its orientation.
                        double expected[6];
                        for (double& value : expected)
                            fields >> value;
                        EXPECT_NEAR(decoder.GetLatitudeStdDev(0), expected[0], 1e-12);
                        EXPECT_NEAR(decoder.GetLongitudeStdDev(0), expected[1], 1e-12);
                        EXPECT_NEAR(decoder.GetHeightStdDev(0), expected[2], 1e-12);
                        EXPECT_NEAR(decoder.GetErrorEllipseMajor(0), expected[3], 1e-9);
                        EXPECT_NEAR(decoder.GetErrorEllipseMinor(0), expected[4], 1e-9);
                        // An axis points both ways, so 190 and 10 degrees are the same ellipse;
                        // the remainder by 180 removes that difference before comparing.
                        EXPECT_NEAR(std::fmod(decoder.GetErrorEllipseOrientation(0), 180.0), expected[5],
                                    1e-7);
                    }
                    else if (number == 5938)
                    {
                        double heading, pitch, roll;
                        fields >> heading >> pitch >> roll;
                        // -2e10 is the SBF mark for a float that is not available. It is exact as
                        // a float (9765625 times 2048), so plain comparison works. Heading stands
                        // alone, while either pitch or roll is enough for an attitude.
                        EXPECT_EQ(decoder.HasHeading(), heading != -2e10);
                        EXPECT_EQ(decoder.HasAttitude(), pitch != -2e10 || roll != -2e10);
                    }
                }
            }
            EXPECT_EQ(framed, reference.size()) << "every block with a valid CRC, framed whole";
            EXPECT_EQ(decoder.m_buffer.GetSize(), 0) << "nothing left behind";
            EXPECT_EQ(decoder.m_nLeapSeconds, CSBFDecoder::kUnknownLeapSeconds);
            // Every byte outside the blocks is refused and counted: one for each header refused, the rest
            // as garbage.
            const Vek::framing::RejectionCounts& refused = decoder.GetRejections();
            EXPECT_EQ(refused.garbageBytes + refused.badLength + refused.checksum + refused.cut,
                      bytes.size() - inBlocks);
        }
        auto driven = MakeDecoder();
        EXPECT_EQ(FeedDatagrams(*driven, {bytes}).handOvers, 0)
            << "no ReceiverTime: nothing reaches the driver";
    }
    // Without this count a folder with no recordings would pass, as the loop would check nothing.
    EXPECT_EQ(recordings, 15);
}

TEST(Sbf, APayloadSyncPairDoesNotCutItsBlock)
{
    const std::string file =
        Vek::TestSupport::read_file(std::string(VEK_TEST_DATA_DIR) + "/sbf_tests_pygpsdata_x5pvt.sbf");
    ASSERT_GT(file.size(), 3066u);
    // Makes sure the recording still has a sync pair at this place; without it the block count
    // below would prove nothing about payload pairs.
    EXPECT_EQ(file.substr(3064, 2), "$@");
    CSBFDecoder decoder;
    decoder.AppendData(reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()));
    int blocks = 0;
    while (decoder.DecodeNextBlock() != Result::NeedMore)
        ++blocks;
    EXPECT_EQ(blocks, 64);
}

TEST(SbfOutputConfiguration, ReplyGivesTheConnectionAndStream)
{
    struct Row
    {
        const char* label;
        const char* reply;
        CSBFDecoder::Mode mode;
        int stream;
        const char* connection;
    };
    // The prompt at the end names the connection, COM1. A stream already sent to it wins, even
    // behind a free one; next comes a stream that is off; failing both, stream 1 is taken over
    // although USB1 uses it. A prompt that is no connection name leaves the decoder in
    // txGetStreamInfo.
    const Row rows[] = {
        {"the connection's own stream",
         "gso\rSBFOutput, Stream3, off\rSBFOutput, Stream1, COM1, PVTGeodetic\rCOM1>",
         CSBFDecoder::txSetStreamInfo, 1, "COM1"},
        {"a free stream", "gso\rSBFOutput, Stream3, off\rSBFOutput, Stream1, USB1, PVTGeodetic\rCOM1>",
         CSBFDecoder::txSetStreamInfo, 3, "COM1"},
        {"neither: stream 1", "gso\rSBFOutput, Stream1, USB1, PVTGeodetic\rCOM1>",
         CSBFDecoder::txSetStreamInfo, 1, "COM1"},
        {"a prompt that names no connection", "gso\rSBFOutput, Stream3, off\rABCD>",
         CSBFDecoder::txGetStreamInfo, 1, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSBFDecoder decoder;
        // Text on both sides shows that the reply is found inside other traffic. The six bytes of
        // " after", with its space, are what the buffer must still hold.
        const std::string text = std::string("noise ") + row.reply + " after";
        decoder.AppendData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
        SYSTEMTIME time = kReceived;
        EXPECT_FALSE(decoder.Decode(&time, false));
        EXPECT_EQ(decoder.m_nMode, row.mode);
        EXPECT_EQ(decoder.m_nStreamId, row.stream);
        EXPECT_STREQ(decoder.m_connectionId.GetString(), row.connection);
        EXPECT_EQ(decoder.m_buffer.GetSize(), 6) << "the bytes after the prompt stay";
    }
    EXPECT_EQ(CSBFDecoder::ParseStreamId("SBFOutput, Stream3, off\r", CString()), 0);
}

TEST(SbfOutputConfiguration, CommandsAndIntervals)
{
    EXPECT_STREQ(CSBFDecoder::BuildGetOutputCommand().GetString(), "gso\r\n");
    EXPECT_STREQ(CSBFDecoder::BuildSetOutputCommand(2, "COM1", 0.1).GetString(),
                 "sso, stream2, COM1, PVTGeodetic+PosCovGeodetic+DOP+BaseStation+BaseLine+ReceiverTime+"
                 "ReceiverStatus+AttEuler+DiffCorrIn+BaseVectorGeod, msec100\r\n");
    EXPECT_STREQ(CSBFDecoder::BuildStreamOffCommand(4).GetString(), "sso, stream4, none, none, off\r\n");
    // Zero and NaN fall back to one second, and the sign is ignored: -0.2 gives msec200. An
    // interval as long as 30 s has no name of its own here and becomes OnChange.
    const std::pair<double, const char*> names[] = {
        {0.0, "sec1"}, {NAN, "sec1"}, {0.05, "msec50"}, {0.1, "msec100"}, {-0.2, "msec200"}, {0.5, "msec500"},
        {1.0, "sec1"}, {2.0, "sec2"}, {5.0, "sec5"},    {10.0, "sec10"},  {30.0, "OnChange"}};
    for (const auto& [seconds, name] : names)
        EXPECT_STREQ(CSBFDecoder::GetIntervalName(seconds).GetString(), name) << seconds;
    // Values snap to the nearest supported step: 0.3 is nearer to 0.2 than to 0.5, and 2.4 goes to
    // 2. Anything above the top step is held at 60, and zero becomes 1.
    const std::pair<double, float> rounded[] = {{0.0, 1.0f}, {0.1, 0.1f},   {0.3, 0.2f},   {0.6, 0.5f},
                                                {2.4, 2.0f}, {59.6, 60.0f}, {120.0, 60.0f}};
    for (const auto& [seconds, value] : rounded)
        EXPECT_EQ(CSBFDecoder::RoundInterval(seconds), value) << seconds;
    // Case does not matter (usb2), a number is required (COM fails), and IP2x passes as written
    // while IP3a does not.
    for (const char* name : {"COM1", "usb2", "IP10", "IP2x"})
        EXPECT_TRUE(CSBFDecoder::IsConnectionName(name)) << name;
    for (const char* name : {"COM", "IP3a", "DSK1"})
        EXPECT_FALSE(CSBFDecoder::IsConnectionName(name)) << name;
}
} // namespace
