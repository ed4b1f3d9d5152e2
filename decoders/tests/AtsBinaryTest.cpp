/*
 * Decodes encoded telegrams with CNautronicsBinary and checks the target, the angles, the time
 * stamp and the telegrams refused. AtsTelegram has a default for each field, so a test names only
 * the fields it changes, and DecodeAtsDatagrams feeds the result in and counts what was decoded.
 * The time tests depend on its last argument, which selects the sensor's clock over the receive
 * time.
 */
#include "decoders/AtsBinary.h"

#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

#include <numbers>
#include <tuple>

namespace
{
using namespace Vek::decoders::test;

// Drains the decoder after each datagram and returns the total over all of them. The receive time
// is taken by value, because Decode wants a pointer to it.
int DecodeAtsDatagrams(CNautronicsBinary& decoder, const std::vector<Bytes>& datagrams, SYSTEMTIME received,
                       bool useMessageTime = false)
{
    int decoded = 0;
    for (const Bytes& datagram : datagrams)
    {
        decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
        while (decoder.Decode(&received, useMessageTime))
            ++decoded;
    }
    return decoded;
}

TEST(AtsBinary, DecodesTheFixWithAnglesInDegrees)
{
    CNautronicsBinary decoder;
    AtsTelegram telegram;
    // The telegram has radians, so pi must come out as exactly 180 degrees.
    telegram.heading = std::numbers::pi;
    ASSERT_EQ(DecodeAtsDatagrams(decoder, {EncodeAts(telegram)}, Time(2024, 3, 2, 12, 0, 2)), 1);
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("3"));
    EXPECT_EQ(decoder.GetTargetX(0), 101.5);
    EXPECT_EQ(decoder.GetTargetY(0), -42.25);
    EXPECT_EQ(decoder.GetTargetZ(0), 60.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 180.0);
    EXPECT_DOUBLE_EQ(decoder.GetTransceiverPitch(0), 0.01 * 57.29577951308232);
    EXPECT_DOUBLE_EQ(decoder.GetTargetObsRoll(0), -0.02 * 57.29577951308232);
    // The sensor's clock was not asked for, so this is the second of the receive time, not the 1
    // the telegram has.
    EXPECT_EQ(decoder.GetUsblTargetTime(0).wSecond, 2);
}

TEST(AtsBinary, SensorTimeTakesTheDateNearestToTheReceiveTime)
{
    struct Row
    {
        const char* label;
        AtsTelegram telegram;
        SYSTEMTIME received;
        WORD day, hour, second, millisecond;
    };
    // The telegram gives a time of day without a date. 23:59:59.800 received at 00:00:01 on 2
    // March is 1.2 seconds old if dated 1 March but almost a day ahead if dated 2 March, so the
    // day before is expected. The last row is the same case the other way round.
    const Row rows[] = {
        {"same day", {}, Time(2024, 3, 2, 12, 0, 2), 2, 12, 1, 250},
        {"before midnight, received after",
         {.hour = 23, .minute = 59, .second = 59, .millisecond = 800},
         Time(2024, 3, 2, 0, 0, 1),
         1,
         23,
         59,
         800},
        {"after midnight, received before",
         {.hour = 0, .minute = 0, .second = 0, .millisecond = 100},
         Time(2024, 3, 1, 23, 59, 59, 900),
         2,
         0,
         0,
         100},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CNautronicsBinary decoder;
        ASSERT_EQ(DecodeAtsDatagrams(decoder, {EncodeAts(row.telegram)}, row.received, true), 1);
        const SYSTEMTIME time = decoder.GetUsblTargetTime(0);
        EXPECT_EQ(time.wMonth, 3);
        EXPECT_EQ(time.wDay, row.day);
        EXPECT_EQ(time.wHour, row.hour);
        EXPECT_EQ(time.wSecond, row.second);
        EXPECT_EQ(time.wMilliseconds, row.millisecond);
    }
}

// A clock past its fields' range names no time: hour 24 was stamped in the next day's first hour and put
// back on the receive day, a thousand milliseconds and more carried into the next second or minute. The
// telegram is passed over when its own time is asked for and taken with the receive time otherwise.
TEST(AtsBinary, ASensorTimeThatNamesNoTimeIsRefused)
{
    // The first four rows each put one field at the first value outside its range; the last has
    // the largest millisecond a 16-bit field can hold. Second 60 is refused here because it is not
    // at the end of a day.
    const AtsTelegram rows[] = {
        {.hour = 24, .minute = 0, .second = 0, .millisecond = 0},
        {.hour = 12, .minute = 60, .second = 0, .millisecond = 0},
        {.hour = 12, .minute = 0, .second = 60, .millisecond = 0},
        {.hour = 12, .minute = 0, .second = 59, .millisecond = 1000},
        {.hour = 23, .minute = 59, .second = 59, .millisecond = 65535},
    };
    for (const AtsTelegram& telegram : rows)
    {
        SCOPED_TRACE(testing::Message() << int{telegram.hour} << ':' << int{telegram.minute} << ':'
                                        << int{telegram.second} << '.' << telegram.millisecond);
        CNautronicsBinary sensorTimed;
        EXPECT_EQ(DecodeAtsDatagrams(sensorTimed, {EncodeAts(telegram)}, Time(2024, 3, 2, 12, 0, 2), true),
                  0);
        // The refused telegram must show up in the count of those not read instead of vanishing
        // silently.
        EXPECT_EQ(sensorTimed.GetRejections().unread, 1u);
        CNautronicsBinary receiveTimed;
        EXPECT_EQ(DecodeAtsDatagrams(receiveTimed, {EncodeAts(telegram)}, Time(2024, 3, 2, 12, 0, 2)), 1);
    }

    // The leap second at the end of a UTC day keeps its day, received after midnight.
    CNautronicsBinary decoder;
    // 23:59:60.400 is a real time on a day with a leap second, but SYSTEMTIME has no second 60. It
    // is held at the last millisecond of 31 December 2016, so it does not slip into the new year.
    ASSERT_EQ(DecodeAtsDatagrams(decoder,
                                 {EncodeAts({.hour = 23, .minute = 59, .second = 60, .millisecond = 400})},
                                 Time(2017, 1, 1, 0, 0, 0, 600), true),
              1);
    const SYSTEMTIME time = decoder.GetUsblTargetTime(0);
    EXPECT_EQ(std::make_tuple(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                              time.wMilliseconds),
              std::make_tuple(2016, 12, 31, 23, 59, 59, 999));
}

TEST(AtsBinary, AWrongLengthByteIsPassedOverAndTheNextTelegramFound)
{
    CNautronicsBinary decoder;
    // The two telegrams differ in beacon number, 1 and the default 3, so the id below proves which
    // one was decoded.
    EXPECT_EQ(DecodeAtsDatagrams(decoder, {Join({EncodeAts({.beacon = 1, .length = 0x67}), EncodeAts({})})},
                                 Time(2024, 3, 2, 12, 0, 2)),
              1);
    EXPECT_EQ(decoder.GetTargetObsId(0), 3);
}

TEST(AtsBinary, AChecksumOneTooHighFailsUnlessIgnored)
{
    Bytes bad = EncodeAts({});
    // Changes only the checksum and leaves the content as encoded, so nothing else can be the
    // reason for the refusal.
    ++bad[105];
    CNautronicsBinary validating;
    EXPECT_EQ(DecodeAtsDatagrams(validating, {bad}, Time(2024, 3, 2, 12, 0, 2)), 0);

    CNautronicsBinary ignoring;
    ignoring.m_bValidateChecksum = false;
    EXPECT_EQ(DecodeAtsDatagrams(ignoring, {bad}, Time(2024, 3, 2, 12, 0, 2)), 1);
    // Even with the check switched off for decoding, false still reports the mismatch in the
    // telegram just taken, while true accepts it.
    EXPECT_FALSE(ignoring.ValidateChecksum(false));
    EXPECT_TRUE(ignoring.ValidateChecksum(true));
}
} // namespace
