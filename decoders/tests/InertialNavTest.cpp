#include "decoders/IXSeaUSBLINS1Decoder.h"
#include "decoders/PhinsBinaryNavDecoder.h"
#include "decoders/tests/NavigationEncoders.h"

#include "core/time/TimeConversions.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

// Collects what the decode step hands over.
class InertialSink : public Vek::obs::MessageSinkBase
{
public:
    void Position(IPosObsDecoder& decoder) override { qualities.push_back(decoder.GetFixQuality(0)); }
    void HandOver() override { ++handOvers; }
    std::vector<int> qualities;
    int handOvers = 0;
};

std::string IsoTime(const SYSTEMTIME& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

template <class Decoder>
bool FeedStream(Decoder& decoder, const Bytes& bytes, SYSTEMTIME received, bool useTime)
{
    decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    return decoder.Decode(&received, useTime);
}

TEST(Ins1Decoder, DecodesTheFixOfItsLayout)
{
    IXSeaUSBLINS1Decoder decoder;
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));
    const SYSTEMTIME received = Time(2024, 5, 1, 10, 20, 30, 400);
    ASSERT_TRUE(FeedStream(decoder, EncodeIns1({}), received, false));
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_EQ(std::string(decoder.GetPosObsName(0)), "5");
    EXPECT_EQ(std::string(decoder.GetNavObsName(0)), "5");
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 45.0);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), 270.0);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), -100.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 100.0);
    EXPECT_DOUBLE_EQ(decoder.GetErrorEllipseMajor(0), 3.0);
    EXPECT_DOUBLE_EQ(decoder.GetErrorEllipseMinor(0), 1.5);
    EXPECT_DOUBLE_EQ(decoder.GetErrorEllipseOrientation(0), 45.0);
    EXPECT_DOUBLE_EQ(decoder.GetHeightStdDev(0), 6.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(0), 6.0);
    EXPECT_EQ(decoder.GetFixQuality(0), 0);
    EXPECT_EQ(IsoTime(decoder.GetPosObsTime(0)), "2024-05-01T10:20:30.400");

    // The depth's top bits and the largest accuracy class.
    Ins1Record deep;
    deep.depth = 0xFFFFF;
    deep.majorClass = 7;
    ASSERT_TRUE(FeedStream(decoder, EncodeIns1(deep), received, false));
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), -10485.75);
    EXPECT_DOUBLE_EQ(decoder.GetErrorEllipseMajor(0), 500.0);
}

TEST(Ins1Decoder, SkipsRecordsOfAnotherTypeAndDecodesTheNext)
{
    IXSeaUSBLINS1Decoder decoder;
    Ins1Record other;
    other.type = 2;
    other.transponder = 5;
    const Bytes skipped = EncodeIns1(other);
    ASSERT_EQ(skipped[1], 0x2A);
    EXPECT_FALSE(FeedStream(decoder, skipped, Time(2024, 5, 1, 10, 0, 0), false));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    Ins1Record next;
    next.transponder = 9;
    ASSERT_TRUE(FeedStream(decoder, Join({skipped, EncodeIns1(next)}), Time(2024, 5, 1, 10, 0, 0), false));
    EXPECT_EQ(std::string(decoder.GetPosObsName(0)), "9");
}

// A fix whose XOR fails is corrupt: refused and counted as a checksum failure, whether or not the decode
// step ignores checksums, and the fix after it is delivered; a decoder made not to check them delivers both.
TEST(Ins1Decoder, ABadChecksumFixIsRefusedAndTheNextDelivered)
{
    const Bytes bad = EncodeIns1({}, true);
    const Bytes good = EncodeIns1({});
    const struct
    {
        const char* label;
        bool validate;
        bool ignore;
        int handOvers;
    } rows[] = {
        {"checked", true, false, 1},
        {"ignored by the step", true, true, 1},
        {"not checked", false, false, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Vek::framing::StreamDecoderSettings settings;
        settings.validateChecksum = row.validate;
        auto decoder = IXSeaUSBLINS1Decoder::Make(settings);
        InertialSink sink;
        const Bytes both = Join({bad, good});
        decoder->AppendData(both.data(), static_cast<int>(both.size()));
        while (IXSeaUSBLINS1Decoder::Step(*decoder, Time(2024, 5, 1, 10, 0, 0), {false, row.ignore}, sink))
        {
        }
        EXPECT_EQ(sink.qualities, std::vector<int>(static_cast<size_t>(row.handOvers), 0));
        EXPECT_EQ(sink.handOvers, row.handOvers);
        EXPECT_EQ(decoder->GetRejections().checksum, row.validate ? 1u : 0u);
        EXPECT_EQ(decoder->m_buffer.GetSize(), 0);
    }
}

// The tag is milliseconds within the hour: it takes the hour nearest to the receive time, across a day.
TEST(Ins1Decoder, TheTagTakesTheHourNearestTheReceiveTime)
{
    struct Row
    {
        const char* label;
        SYSTEMTIME received;
        uint32_t tag;
        const char* expected;
    };
    const Row rows[] = {
        {"same hour", Time(2024, 5, 1, 10, 30, 0), 3599999, "2024-05-01T10:59:59.999"},
        {"tag of the hour before", Time(2024, 5, 1, 10, 0, 2), 3599999, "2024-05-01T09:59:59.999"},
        {"tag of the hour after", Time(2024, 5, 1, 10, 59, 58), 1500, "2024-05-01T11:00:01.500"},
        {"tag of the day before", Time(2024, 5, 1, 0, 0, 1), 3599000, "2024-04-30T23:59:59.000"},
        {"tag of the next day", Time(2024, 4, 30, 23, 59, 59), 250, "2024-05-01T00:00:00.250"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        IXSeaUSBLINS1Decoder decoder;
        Ins1Record record;
        record.tag = row.tag;
        ASSERT_TRUE(FeedStream(decoder, EncodeIns1(record), row.received, true));
        EXPECT_EQ(IsoTime(decoder.GetPosObsTime(0)), row.expected);
        EXPECT_EQ(IsoTime(decoder.GetNavObsTime(0)), row.expected);
    }
}

// The 22-bit tag holds up to 4194 s, but milliseconds past an hour's end name no time of it: taken modulo
// the hour, 3600500 was stamped half a second into it. The first second past the end is the leap second,
// which only the hour of 23 UTC has; it is kept on its own day, as the day's last millisecond. A fix whose
// tag names no time is passed over when its own time is asked for and taken with the receive time
// otherwise.
TEST(Ins1Decoder, ATagPastTheHourIsALeapSecondOnlyAtTheEndOfTheDay)
{
    const struct
    {
        const char* label;
        SYSTEMTIME received;
        uint32_t tag;
        const char* expected;
    } rows[] = {
        {"leap second received before it", Time(2016, 12, 31, 23, 59, 59), 3600500,
         "2016-12-31T23:59:59.999"},
        {"leap second received after it", Time(2017, 1, 1, 0, 0, 1), 3600000, "2016-12-31T23:59:59.999"},
        {"last millisecond of the leap second", Time(2016, 12, 31, 23, 40, 0), 3600999,
         "2016-12-31T23:59:59.999"},
        {"past the leap second", Time(2016, 12, 31, 23, 59, 59), 3601000, nullptr},
        {"leap second of another hour", Time(2024, 5, 1, 10, 59, 59), 3600500, nullptr},
        {"leap second of the hour nearer the receive time", Time(2016, 12, 31, 23, 20, 0), 3600500, nullptr},
        {"largest tag", Time(2024, 5, 1, 10, 30, 0), 4194303, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Ins1Record record;
        record.tag = row.tag;
        IXSeaUSBLINS1Decoder sensorTimed;
        EXPECT_EQ(FeedStream(sensorTimed, EncodeIns1(record), row.received, true), row.expected != nullptr);
        if (row.expected)
        {
            EXPECT_EQ(IsoTime(sensorTimed.GetPosObsTime(0)), row.expected);
            EXPECT_EQ(IsoTime(sensorTimed.GetNavObsTime(0)), row.expected);
        }
        else
        {
            EXPECT_EQ(sensorTimed.GetRejections().unread, 1u);
        }
        IXSeaUSBLINS1Decoder receiveTimed;
        EXPECT_TRUE(FeedStream(receiveTimed, EncodeIns1(record), row.received, false));
    }
}

TEST(PhinsDecoder, DecodesTheRecordOfItsLayout)
{
    PhinsBinaryNavDecoder decoder;
    PhinsRecord record;
    record.heading = 0x8000;
    record.roll = static_cast<int16_t>(0xC000);
    record.status = 0;
    ASSERT_TRUE(FeedStream(decoder, EncodePhins(record), Time(2024, 5, 1, 0, 0, 2), false));
    EXPECT_NEAR(decoder.GetLatitude(0), 715827883 * 180.0 / 2147483648.0, 1e-12);
    EXPECT_NEAR(decoder.GetLongitude(0), 59652324 * 180.0 / 2147483648.0, 1e-12);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 43.21);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -1.0);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), -90.0);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -364 * 180.0 / 32768);
    EXPECT_EQ(decoder.GetFixQuality(0), 1);
    EXPECT_EQ(std::string(decoder.GetPosObsName(0)), "POS");
    EXPECT_DOUBLE_EQ(decoder.GetRollStdDev(0), 1.0);
    EXPECT_EQ(IsoTime(decoder.GetPosObsTime(0)), "2024-05-01T00:00:02.000");
    struct Channel
    {
        const char* name;
        double value;
    };
    const Channel channels[] = {
        {"ROVDEP", -43.21},
        {"VEL_N", 3.0},
        {"VEL_E", -4.0},
        {"VEL_U", -0.5},
        {"ANG", 360.0 - 53.13010235415598},
        {"SPD", 5.0},
        {"GYRO", 180.0},
        {"ROT_X", -0.54931640625},
        {"ROT_Y", 16 * 180.0 / 32768},
        {"ROT_Z", -32 * 180.0 / 32768},
    };
    ASSERT_EQ(decoder.GetNavObsCount(), static_cast<int>(std::size(channels)));
    for (int i = 0; i < decoder.GetNavObsCount(); ++i)
    {
        EXPECT_EQ(std::string(decoder.GetNavObsName(i)), channels[i].name);
        EXPECT_NEAR(decoder.GetNavObsValue(i), channels[i].value, 1e-9) << channels[i].name;
    }
    EXPECT_EQ(std::string(decoder.GetNavObsName(10)), "");

    record.status = 3;
    ASSERT_TRUE(FeedStream(decoder, EncodePhins(record), Time(2024, 5, 1, 0, 0, 2), false));
    EXPECT_EQ(decoder.GetFixQuality(0), -1);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(4), -1.0);
}

TEST(PhinsDecoder, ARecordWithItsCrcBytesSwappedIsDropped)
{
    PhinsBinaryNavDecoder decoder;
    Bytes swapped = EncodePhins({});
    std::swap(swapped[40], swapped[41]);
    ASSERT_NE(swapped[40], swapped[41]);
    EXPECT_FALSE(FeedStream(decoder, swapped, Time(2024, 5, 1, 0, 0, 2), false));
    PhinsRecord next;
    next.heading = 0x4000;
    ASSERT_TRUE(FeedStream(decoder, EncodePhins(next), Time(2024, 5, 1, 0, 0, 2), false));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(6), 90.0);
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
}

// The time tag is seconds of the GPS week: it takes the week nearest to the receive time.
TEST(PhinsDecoder, TheTagTakesTheWeekNearestTheReceiveTime)
{
    // 2024-04-28 is the Sunday that starts GPS week 2312.
    const CVEKTime weekStart(2024, 4, 28, 0, 0, 0.0);
    struct Row
    {
        const char* label;
        double received; // seconds after the week's start
        int32_t seconds;
        uint8_t hundredths;
        double expected; // seconds after the week's start
    };
    const Row rows[] = {
        {"same week", 3 * 86400.0, 3 * 86400 + 5, 25, 3 * 86400 + 5.25},
        {"tag of the week before", 2.0, 604799, 50, -0.5},
        {"tag of the week after", 604799.0, 1, 0, 604801.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        PhinsBinaryNavDecoder decoder;
        PhinsRecord record;
        record.seconds = row.seconds;
        record.hundredths = row.hundredths;
        ASSERT_TRUE(
            FeedStream(decoder, EncodePhins(record), TimeToSystemTime(weekStart + row.received), true));
        EXPECT_EQ(IsoTime(decoder.GetVruObsTime(0)), IsoTime(TimeToSystemTime(weekStart + row.expected)));
    }
}

// A time of week outside the week, or a hundredths byte of 100 or more, names no time: carried over,
// it stamped the record in another week (a negative time of week named none, read as an unset time). The
// record is passed over when its own time is asked for and taken with the receive time otherwise.
TEST(PhinsDecoder, ATagThatNamesNoTimeIsRefused)
{
    const SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
    struct Row
    {
        const char* label;
        int32_t seconds;
        uint8_t hundredths;
    };
    const Row rows[] = {
        {"negative", -1, 0},
        {"a week's length", 604800, 0},
        {"far beyond the week", 2000000000, 0},
        {"a hundred hundredths", 5, 100},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        PhinsRecord record;
        record.seconds = row.seconds;
        record.hundredths = row.hundredths;
        PhinsBinaryNavDecoder sensorTimed;
        EXPECT_FALSE(FeedStream(sensorTimed, EncodePhins(record), received, true));
        EXPECT_EQ(sensorTimed.GetRejections().unread, 1u);
        PhinsBinaryNavDecoder receiveTimed;
        EXPECT_TRUE(FeedStream(receiveTimed, EncodePhins(record), received, false));
    }
}

TEST(PhinsDecoder, TheCrcAgreesWithCrcmod)
{
    const Bytes record = EncodePhins({});
    const std::string reference = Vek::TestSupport::run_program(
        {"/usr/bin/python3", "-c",
         "import crcmod.predefined, sys\n"
         "print(crcmod.predefined.mkPredefinedCrcFun('x-25')(bytes.fromhex(sys.argv[1])))\n",
         Vek::TestSupport::hex(std::span<const uint8_t>(record.data() + 1, 39))});
    EXPECT_EQ(std::stoi(reference), record[40] | record[41] << 8);
    EXPECT_TRUE(PhinsBinaryNavDecoder::CrcMatches(record));
}
} // namespace
