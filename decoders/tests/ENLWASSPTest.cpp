#include "decoders/ENLWASSP.h"

#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/FalseStartShapes.h"
#include "decoders/tests/UsblEncoders.h"
#include "decoders/tests/WasspEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

const SYSTEMTIME kWasspReceived = Time(2024, 5, 1, 8, 0, 0, 500);

// The bytes appended and one decode; its result.
bool FeedWassp(CENLWASSP& decoder, const Bytes& bytes, const SYSTEMTIME& time = kWasspReceived,
               bool sensorTime = false)
{
    decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    SYSTEMTIME t = time;
    return decoder.Decode(&t, sensorTime);
}

struct WasspBeam
{
    int32_t number = -7;
    double v1 = -7, v2 = -7, v3 = -7, v4 = -7, v5 = -7;
    uint8_t quality = 99;
};

WasspBeam Xyz(IMultibeamDecoder& d, int j)
{
    WasspBeam b;
    d.GetBeamXyz(0, j, b.number, b.v1, b.v2, b.v3, b.v4, b.v5, b.quality);
    return b;
}

WasspBeam RangeAngle(IMultibeamDecoder& d, int j)
{
    WasspBeam b;
    d.GetBeamRangeAngle(0, j, b.number, b.v1, b.v2, b.v3, b.v4, b.v5, b.quality);
    return b;
}

TEST(ENLWASSP, GenericSensorLinesGiveMotionOrHeadingByTheirForm)
{
    struct Row
    {
        const char* label;
        std::string line;
        int32_t result;
        double pitch, roll, heave, heading;
    };
    const std::string tss = EncodeTss1({});
    const Row rows[] = {
        // A carriage return alone: a line feed is added.
        {"TSS1 ending in a carriage return", tss.substr(0, tss.size() - 1), CENLWASSP::kMotion, -2.0, 1.5,
         -0.12, 0.0},
        {"TSS1 ending in both", tss, CENLWASSP::kMotion, -2.0, 1.5, -0.12, 0.0},
        // One character short once the line feed is added.
        {"TSS1 without its terminator", tss.substr(0, tss.size() - 2), CENLWASSP::kNothing, 0, 0, 0, 0},
        {"TSS1 with heading", EncodeTssHeading({}), CENLWASSP::kMotionAndHeading, 3.1, -0.75, 0.25, 123.45},
        {"HDT", EncodeHdt("271.5"), CENLWASSP::kHeading, 0, 0, 0, 271.5},
        {"not a sensor line", "hello\n", CENLWASSP::kNothing, 0, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CENLWASSP decoder(0);
        EXPECT_EQ(FeedWassp(decoder, EncodeWasspGenericSensor(1000.0, row.line)),
                  row.result != CENLWASSP::kNothing);
        EXPECT_EQ(decoder.m_nGenericResult, row.result);
        const bool motion = row.result == CENLWASSP::kMotion || row.result == CENLWASSP::kMotionAndHeading;
        const bool heading = row.result == CENLWASSP::kHeading || row.result == CENLWASSP::kMotionAndHeading;
        EXPECT_EQ(decoder.IsVruObsUpdated(0), motion);
        EXPECT_EQ(decoder.GetVruObsCount(), motion ? 1 : 0);
        EXPECT_EQ(decoder.IsNavObsUpdated(0), heading);
        EXPECT_EQ(decoder.GetNavObsCount(), heading ? 1 : 0);
        EXPECT_DOUBLE_EQ(decoder.GetPitch(0), row.pitch);
        EXPECT_DOUBLE_EQ(decoder.GetRoll(0), row.roll);
        EXPECT_DOUBLE_EQ(decoder.GetHeave(0), row.heave);
        EXPECT_DOUBLE_EQ(decoder.GetRollStdDev(0), motion ? 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), row.heading);
        EXPECT_FALSE(decoder.IsMultibeamUpdated(0));
        EXPECT_EQ(decoder.GetPosObsCount(), 0);
    }
}

// A declared length that cannot hold the message's parts, or a message too short for them, is not a
// sensor line: nothing is thrown and nothing read beyond the message.
TEST(ENLWASSP, GenericSensorMessagesTooShortForTheirPartsGiveNothing)
{
    CENLWASSP decoder(0);
    const Bytes line = EncodeWasspGenericSensor(1000.0, EncodeTss1({}));
    Bytes shortLength = line;
    shortLength[4] = 30;
    EXPECT_FALSE(decoder.ParseMessage(shortLength, kWasspReceived, false));
    Bytes longLength = line;
    longLength[4] = static_cast<uint8_t>(line.size() + 1);
    EXPECT_FALSE(decoder.ParseMessage(longLength, kWasspReceived, false));
    // 28 bytes through the stream: a whole message of its own declared length.
    const Bytes tiny = EncodeWasspMessage("GEN_SENS", Bytes(4));
    ASSERT_EQ(tiny.size(), 28u);
    EXPECT_FALSE(FeedWassp(decoder, tiny));
    EXPECT_EQ(decoder.m_nGenericResult, CENLWASSP::kNothing);
    EXPECT_EQ(decoder.m_nMessageKind, CENLWASSP::kGenericSensor);
    EXPECT_TRUE(decoder.m_bMessageConsumed);
    EXPECT_TRUE(FeedWassp(decoder, line)) << "the stream goes on";
}

TEST(ENLWASSP, SensorTimeOfDayLiesOnTheDateNearestTheReceiveTime)
{
    CENLWASSP decoder(0);
    ASSERT_TRUE(FeedWassp(decoder, EncodeWasspGenericSensor(86399000.0, EncodeTss1({})),
                          Time(2024, 5, 2, 0, 0, 5), true));
    const SYSTEMTIME t = decoder.GetVruObsTime(0);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wMinute, 59);
    EXPECT_EQ(t.wSecond, 59);
    ASSERT_TRUE(
        FeedWassp(decoder, EncodeWasspGenericSensor(86399000.0, EncodeTss1({})), Time(2024, 5, 2, 0, 0, 5)));
    EXPECT_EQ(decoder.GetVruObsTime(0).wDay, 2) << "without the flag, the receive time";
}

// A ping's own date and time of day that name none were carried onto another day (May 32 into June, a
// day's milliseconds and more into the next day): the ping is refused when its own time is asked for and
// taken with the receive time otherwise. The leap second's milliseconds keep their day.
TEST(ENLWASSP, AnUncorrectedPingWhoseTimeNamesNoneIsRefused)
{
    struct Row
    {
        const char* label;
        double milliseconds;
        uint8_t day, month;
    };
    const Row rows[] = {
        {"May 32", 45296789.0, 32, 5},         {"month 13", 45296789.0, 1, 13},
        {"day 0", 45296789.0, 0, 5},           {"a day's milliseconds and a second", 86401000.0, 1, 5},
        {"negative milliseconds", -1.0, 1, 5}, {"milliseconds not a number", std::nan(""), 1, 5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        WasspUncorrectedPing ping;
        ping.milliseconds = row.milliseconds;
        ping.day = row.day;
        ping.month = row.month;
        CENLWASSP sensorTimed(0);
        EXPECT_FALSE(FeedWassp(sensorTimed, EncodeWasspUncorrectedPing(ping), kWasspReceived, true));
        CENLWASSP receiveTimed(0);
        EXPECT_TRUE(FeedWassp(receiveTimed, EncodeWasspUncorrectedPing(ping)));
    }
    WasspUncorrectedPing leap;
    leap.milliseconds = 86400500.0;
    leap.day = 31;
    leap.month = 12;
    leap.year = 2016;
    CENLWASSP decoder(0);
    ASSERT_TRUE(FeedWassp(decoder, EncodeWasspUncorrectedPing(leap), Time(2017, 1, 1, 0, 0, 1), true));
    const SYSTEMTIME t = decoder.GetPingTime(0);
    EXPECT_EQ(std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds),
              std::make_tuple(2016, 12, 31, 23, 59, 59, 999));
}

TEST(ENLWASSP, UncorrectedPingGivesOneWayTravelTimesAndTurnedAngles)
{
    CENLWASSP decoder(0);
    const Bytes ping = EncodeWasspUncorrectedPing({});
    ASSERT_TRUE(FeedWassp(decoder, ping, Time(2024, 6, 7, 1, 2, 3, 400)));
    EXPECT_TRUE(decoder.IsMultibeamUpdated(0));
    EXPECT_EQ(decoder.GetMultibeamSystemCount(), 1);
    EXPECT_EQ(decoder.GetBeamCount(0), 2);
    EXPECT_EQ(decoder.GetPingNumber(0), 17);
    EXPECT_EQ(decoder.GetSampleRate(0), 1);
    EXPECT_EQ(decoder.GetBeamDataType(0), 0);
    EXPECT_EQ(decoder.GetPingStatus(0), 0);
    EXPECT_DOUBLE_EQ(decoder.GetSoundVelocity(0), 1480.0);
    const WasspBeam first = RangeAngle(decoder, 0);
    EXPECT_EQ(first.number, 1);
    EXPECT_DOUBLE_EQ(first.v2, 1.0) << "2000 samples two-way at 1000 Hz";
    EXPECT_DOUBLE_EQ(first.v4, -30.0);
    EXPECT_DOUBLE_EQ(first.v5, 5.0);
    EXPECT_EQ(first.quality, 2) << "the low two bits of the flags";
    EXPECT_EQ(RangeAngle(decoder, 2).number, -7) << "beyond the beams nothing is written";
    // Without the sensor's time, the ping takes the receive time; with it, its own fields.
    SYSTEMTIME t = decoder.GetPingTime(0);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 6);
    EXPECT_EQ(t.wSecond, 3);
    EXPECT_EQ(t.wMilliseconds, 400);
    ASSERT_TRUE(FeedWassp(decoder, ping, Time(2024, 6, 7, 1, 2, 3, 400), true));
    t = decoder.GetPingTime(0);
    EXPECT_EQ(t.wMonth, 5);
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wMinute, 34);
    EXPECT_EQ(t.wSecond, 56);
    EXPECT_EQ(t.wMilliseconds, 789);

    IRawDataDecoder& raw = decoder.RawData();
    EXPECT_TRUE(raw.IsRawDataUpdated(0));
    EXPECT_EQ(raw.GetRawDataClass(0), 1);
    EXPECT_EQ(raw.GetPacketType(0), 10500);
    EXPECT_EQ(raw.GetManufacturerId(0), 6);
    EXPECT_EQ(raw.GetModelId(0), 9001);
    EXPECT_EQ(raw.GetRawDataSize(0), static_cast<int>(ping.size()));
    EXPECT_EQ(Bytes(raw.GetRawData(0), raw.GetRawData(0) + raw.GetRawDataSize(0)), ping);
    EXPECT_DOUBLE_EQ(raw.GetSampleRate(0), 1000.0);
    EXPECT_TRUE(raw.HasPingNumber() && raw.HasSoundVelocity() && raw.HasSampleRate());
    EXPECT_EQ(raw.GetRawDataTime(0).wHour, 12) << "the ping's time";
}

TEST(ENLWASSP, CorrectedPingTurnsItsSoundingsByTheGyroAndLiftsThemByTheTide)
{
    CENLWASSP decoder(1);
    ASSERT_TRUE(FeedWassp(decoder, EncodeWasspCorrectedPing({})));
    EXPECT_EQ(decoder.GetBeamCount(0), 2);
    EXPECT_EQ(decoder.GetPingNumber(0), 42);
    EXPECT_EQ(decoder.GetBeamDataType(0), 1);
    EXPECT_EQ(decoder.GetPingStatus(0), 2);
    EXPECT_EQ(decoder.GetPingTime(0).wMilliseconds, 500);
    const WasspBeam first = Xyz(decoder, 0);
    EXPECT_EQ(first.number, 1);
    EXPECT_DOUBLE_EQ(first.v1, -7) << "value 1 is never written";
    EXPECT_NEAR(first.v2, 2.0, 1e-6);
    EXPECT_NEAR(first.v3, -1.0, 1e-6);
    EXPECT_DOUBLE_EQ(first.v4, -10.5);
    EXPECT_DOUBLE_EQ(first.v5, 7.0);
    EXPECT_EQ(first.quality, 3);
    // A beam without a sounding: no position, and its number and further value left as they were.
    const WasspBeam empty = Xyz(decoder, 1);
    EXPECT_EQ(empty.number, -7);
    EXPECT_DOUBLE_EQ(empty.v2, 0.0);
    EXPECT_DOUBLE_EQ(empty.v3, 0.0);
    EXPECT_DOUBLE_EQ(empty.v4, 0.0);
    EXPECT_DOUBLE_EQ(empty.v5, -7);
    EXPECT_EQ(empty.quality, 1);

    EXPECT_EQ(decoder.GetNavObsCount(), 2);
    EXPECT_EQ(std::string(decoder.GetNavObsName(0).GetString()), "GYRO");
    EXPECT_EQ(std::string(decoder.GetNavObsName(5).GetString()), "TIDE");
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 90.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(5), 0.5);
    EXPECT_EQ(decoder.GetVruObsCount(), 1);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 1.5);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -2.5);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), 0.25);
    EXPECT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 52.25);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), 4.5);
    EXPECT_EQ(decoder.GetPosObsTime(0).wMilliseconds, 500);
    EXPECT_FALSE(decoder.RawData().IsRawDataUpdated(0)) << "a corrected ping is not raw data";
}

// Only the message that was a ping reports one: a later message of another kind never hands the
// previous ping (or, with the corrected parser, its position and motion) on again.
TEST(ENLWASSP, OnlyThePingMessageReportsItsPing)
{
    struct Row
    {
        const char* label;
        int variant;
        Bytes ping;
    };
    const Row rows[] = {{"uncorrected", 0, EncodeWasspUncorrectedPing({})},
                        {"corrected", 1, EncodeWasspCorrectedPing({})}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CENLWASSP decoder(row.variant);
        ASSERT_TRUE(FeedWassp(decoder, row.ping));
        ASSERT_TRUE(decoder.IsMultibeamUpdated(0));
        ASSERT_TRUE(FeedWassp(decoder, EncodeWasspGenericSensor(1000.0, EncodeTss1({}))));
        EXPECT_FALSE(decoder.IsMultibeamUpdated(0));
        EXPECT_EQ(decoder.GetPosObsCount(), 0);
        EXPECT_EQ(decoder.IsVruObsUpdated(0), row.variant == 0) << "the sensor line's own motion";

        ASSERT_TRUE(FeedWassp(decoder, EncodeWasspMessage("RAWSONAR", Bytes(40, 0x55))));
        EXPECT_FALSE(decoder.IsMultibeamUpdated(0));
        EXPECT_FALSE(decoder.IsVruObsUpdated(0));
        EXPECT_FALSE(decoder.IsNavObsUpdated(0));
        IRawDataDecoder& raw = decoder.RawData();
        EXPECT_TRUE(raw.IsRawDataUpdated(0));
        EXPECT_EQ(raw.GetRawDataClass(0), 3);
        EXPECT_EQ(raw.GetPacketType(0), 10501);
        EXPECT_EQ(raw.GetRawDataSize(0), 64);
        EXPECT_EQ(raw.GetRawDataTime(0).wMilliseconds, 500) << "the receive time";

        // Messages that are recognised and ignored, or of another kind, are consumed and give nothing.
        for (const char* type :
             {"NVUPDATE", "WCD_NAVI", "SYS_CFG1", "OTHER___", row.variant ? "GENBATHY" : "CORBATHY"})
        {
            decoder.m_bMessageConsumed = false;
            EXPECT_FALSE(FeedWassp(decoder, type == std::string("GENBATHY") ? EncodeWasspUncorrectedPing({})
                                            : type == std::string("CORBATHY")
                                                ? EncodeWasspCorrectedPing({})
                                                : EncodeWasspMessage(type, Bytes(8))))
                << type;
            EXPECT_TRUE(decoder.m_bMessageConsumed) << type;
            EXPECT_FALSE(decoder.IsMultibeamUpdated(0)) << type;
            EXPECT_FALSE(decoder.RawData().IsRawDataUpdated(0)) << type;
        }
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    }
}

// A ping whose beam count its message cannot hold (too many, negative, or beyond any allocation) is no
// ping: nothing is thrown, and the previous ping's header is not reported as a new one.
TEST(ENLWASSP, PingsWhoseBeamsTheMessageCannotHoldAreRejected)
{
    for (int variant : {0, 1})
        for (int64_t count : {int64_t{0}, int64_t{3}, int64_t{-2}, int64_t{INT32_MIN}, int64_t{INT32_MAX}})
        {
            SCOPED_TRACE("variant " + std::to_string(variant) + " count " + std::to_string(count));
            CENLWASSP decoder(variant);
            ASSERT_TRUE(
                FeedWassp(decoder, variant ? EncodeWasspCorrectedPing({}) : EncodeWasspUncorrectedPing({})));
            WasspCorrectedPing corrected;
            corrected.pingNumber = 43;
            corrected.beamCount = count;
            WasspUncorrectedPing uncorrected;
            uncorrected.pingNumber = 18;
            uncorrected.beamCount = count;
            EXPECT_FALSE(FeedWassp(decoder, variant ? EncodeWasspCorrectedPing(corrected)
                                                    : EncodeWasspUncorrectedPing(uncorrected)));
            EXPECT_FALSE(decoder.IsMultibeamUpdated(0));
            EXPECT_EQ(decoder.GetPosObsCount(), 0);
            EXPECT_EQ(decoder.GetPingNumber(0), variant ? 42 : 17) << "the header is not taken";
        }
}

// The first bytes of a ping (its sync bytes and length, or its whole header), then the ping that follows,
// whose last bytes come in a later datagram: the false start's length is all there before the ping is.
// The false start is cut at the ping, which is decoded whole with its own values and the time of the
// datagram holding its first byte, never passed over with the false start nor read across both.
TEST(ENLWASSP, AFalseStartWhoseLengthEndsInsideTheNextPingWaitsForThatPing)
{
    WasspUncorrectedPing next;
    next.pingNumber = 18;
    next.soundVelocity = 1500.0f;
    next.beams[0].angle = 12.5f;
    const Bytes started = EncodeWasspUncorrectedPing({});
    const Bytes ping = EncodeWasspUncorrectedPing(next);
    const FalseStartShape rows[] = {
        {"sync and length, the ping behind them", 8, false, 8},
        {"sync and length ending a datagram", 8, true, 8},
        {"the whole header, the ping behind it", 20, false, 20},
        {"the whole header ending a datagram, the ping's last byte alone", 20, true, 1},
    };
    for (const FalseStartShape& row : rows)
    {
        SCOPED_TRACE(row.label);
        CENLWASSP decoder(0);
        std::vector<std::pair<int, int>> pings;
        DecodeTenthsApart(
            decoder, FalseStartThenMessage(started, ping, row), Time(2024, 5, 1, 8, 0, 0),
            [&] { pings.emplace_back(decoder.GetPingNumber(0), decoder.GetPingTime(0).wMilliseconds); });
        EXPECT_EQ(pings, (std::vector<std::pair<int, int>>{{18, row.alone ? 100 : 0}}));
        EXPECT_DOUBLE_EQ(decoder.GetSoundVelocity(0), 1500.0);
        EXPECT_DOUBLE_EQ(RangeAngle(decoder, 0).v4, -12.5);
        EXPECT_EQ(decoder.GetRejections().cut, 1u);
        EXPECT_EQ(decoder.GetRejections().refusedBytes, row.falseStart);
    }
}

TEST(ENLWASSP, ResetForgetsThePingAndTheSensorValues)
{
    CENLWASSP decoder(0);
    ASSERT_TRUE(FeedWassp(decoder, EncodeWasspGenericSensor(1000.0, EncodeTssHeading({}))));
    ASSERT_TRUE(FeedWassp(decoder, EncodeWasspUncorrectedPing({})));
    decoder.Reset();
    EXPECT_FALSE(decoder.IsMultibeamUpdated(0));
    EXPECT_EQ(decoder.GetBeamCount(0), 0);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 0.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 0.0);
    EXPECT_EQ(decoder.m_nMessageKind, CENLWASSP::kGenBathy) << "the last kind stays";
}
// Either variant's ping is handed over whole, as the getters give it: a wide ping, and for the corrected
// one a zero depth, whose beam the getter leaves partly untouched. A rejected ping and a reset offer none.
TEST(ENLWASSP, OffersItsPingAsTheEntriesTheGettersWouldFill)
{
    WasspUncorrectedPing uncorrected;
    WasspCorrectedPing corrected;
    for (int j = 0; j < 1024; ++j)
    {
        uncorrected.beams.push_back(
            {1000.0f + 3.3f * float(j), -60.0f + 0.117f * float(j), uint8_t(j), 0.5f});
        corrected.beams.push_back(
            {0.01f * float(j), -5.0f + 0.013f * float(j), j % 97 ? 20.0f : 0.0f, 2.0f, uint8_t(j)});
    }
    const struct
    {
        int variant;
        Bytes ping;
    } rows[] = {{0, EncodeWasspUncorrectedPing(uncorrected)}, {1, EncodeWasspCorrectedPing(corrected)}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.variant);
        CENLWASSP decoder(row.variant);
        ASSERT_TRUE(FeedWassp(decoder, row.ping));
        EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(decoder));
        Bytes cut = row.ping;
        cut.resize(cut.size() - 100);
        EXPECT_FALSE(decoder.ParseMessage(cut, kWasspReceived, false));
        EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
        ASSERT_TRUE(FeedWassp(decoder, row.ping));
        decoder.Reset();
        EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
    }
}
} // namespace
