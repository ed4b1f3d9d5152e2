/*
 * Checks CFormat11 against encoded messages: scaling of the raw values, framing of split and
 * joined datagrams, the validity and status rules, and the choice between receive and message
 * time. Decode returning true means only that a whole message was taken from the buffer. Whether
 * its CRC held is told by m_bChecksumValid, and which values were read by m_dwUpdatedData, so the
 * tests look at these separately.
 */
#include "decoders/SeapathFmt11.h"
#include "decoders/tests/SensorEncoders.h"

#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

class Fmt11 : public ::testing::Test
{
protected:
    // Appends and decodes once; further messages in the same bytes need more Decode calls. The
    // receive time is a member, so a test can change it before pushing.
    bool Push(const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    CFormat11 decoder;
    SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
};

TEST_F(Fmt11, DecodesTheEncodedValues)
{
    ASSERT_TRUE(Push(EncodeFmt11({})));
    EXPECT_TRUE(decoder.m_bChecksumValid);
    // Three bits, one each for position, attitude and heading; 0 means that nothing was read.
    EXPECT_EQ(decoder.m_dwUpdatedData, 7u);
    // Positions count 2^30 to 90 degrees, so 715827883 is about 60 degrees. The 16-bit angles
    // below count 16384 to 90 degrees, which makes 182 about 1 degree.
    EXPECT_NEAR(decoder.GetLatitude(0), 715827883 * 90.0 / (1 << 30), 1e-12);
    EXPECT_NEAR(decoder.GetLongitude(0), 59652324 * 90.0 / (1 << 30), 1e-12);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 43.21);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -1.0);
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 182 * 90.0 / 16384);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -364 * 90.0 / 16384);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 45.0);
    EXPECT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_EQ(decoder.GetNavObsCount(), 1);
    EXPECT_EQ(decoder.GetVruObsCount(), 1);
    EXPECT_EQ(decoder.GetFixQuality(0), 1);
    EXPECT_EQ(decoder.GetHeaveStdDev(0), 1.0);
    // The message's time was not asked for, so the receive time's second is used.
    EXPECT_EQ(decoder.GetPosObsTime(0).wSecond, 2);
    EXPECT_EQ(decoder.GetDopType(0, 0), -1);
}

TEST_F(Fmt11, StreamsFrameEveryMessage)
{
    Fmt11Message first;
    Fmt11Message second;
    // 4096 * 90 / 16384 = 22.5 and 2048 gives 11.25, so the heading tells which message was
    // decoded.
    second.heading = 4096;
    Fmt11Message third;
    third.heading = 2048;
    const Bytes a = EncodeFmt11(first);
    const Bytes b = EncodeFmt11(second);
    const Bytes c = EncodeFmt11(third);

    // Three in one datagram: one per decode, in order, the bytes after each kept.
    EXPECT_TRUE(Push(Join({a, b, c})));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 45.0);
    // Only the first message has left the buffer.
    EXPECT_EQ(decoder.m_buffer.GetSize(), 2 * CFormat11::kMessageLength);
    for (const double heading : {22.5, 11.25})
    {
        EXPECT_TRUE(decoder.Decode(&received, false));
        EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), heading);
    }
    EXPECT_FALSE(decoder.Decode(&received, false));
    decoder.Reset();

    // Leading garbage and a split message: decoded with the datagram that completes it.
    EXPECT_FALSE(Push(Join({Bytes{0x01, 0x02, 0x03}, Bytes(b.begin(), b.begin() + 41)})));
    // The three garbage bytes are gone, while the 41 bytes of the unfinished message are kept.
    EXPECT_EQ(decoder.m_buffer.GetSize(), 41);
    EXPECT_TRUE(Push(Bytes(b.begin() + 41, b.end())));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 22.5);
}

TEST_F(Fmt11, ValidityAndStatusTables)
{
    // The flags and numbers after the CRC flag are what the decoder must report: which groups were
    // updated, the fix quality, and the standard deviations for heave, for roll and pitch, and for
    // heading.
    struct Case
    {
        const char* name;
        Fmt11Message message;
        bool corruptCrc;
        bool position, attitude, heading;
        int fixQuality;
        double heaveSd, attitudeSd, headingSd;
    };
    // Applies one change to a default message, so that each case differs from a good one only in
    // what its name says.
    auto with = [](auto change)
    {
        Fmt11Message m;
        change(m);
        return m;
    };
    // The status is read in pairs of bits: the lowest gives the fix quality, the next ones heave,
    // attitude and heading. For 0x0074 these are 0, 1, 3 and 1, hence fix 1 and deviations 0.1, -1
    // and 0.1. With a bad CRC a pair of 0 gives -999 instead of 1, while a set pair still gives
    // its own value, as 0x0088 shows with -1 for heave and heading.
    const Case cases[] = {
        {"latitude 90", with([](Fmt11Message& m) { m.latitude = 1 << 30; }), false, false, true, true, 1, 1,
         1, 1},
        {"roll -180", with([](Fmt11Message& m) { m.roll = -32768; }), false, true, false, true, 1, 1, 1, 1},
        {"heading 0xFFFF", with([](Fmt11Message& m) { m.heading = 0xFFFF; }), false, true, true, true, 1, 1,
         1, 1},
        {"status 3", with([](Fmt11Message& m) { m.status = 0x0003; }), false, true, true, true, -1, 1, 1, 1},
        {"status 1", with([](Fmt11Message& m) { m.status = 0x0001; }), false, true, true, true, 0, 1, 1, 1},
        {"status pairs", with([](Fmt11Message& m) { m.status = 0x0004 | 0x0030 | 0x0040; }), false, true,
         true, true, 1, 0.1, -1.0, 0.1},
        {"bad CRC", Fmt11Message{}, true, true, true, true, -999, -999, -999, -999},
        {"bad CRC with bits", with([](Fmt11Message& m) { m.status = 0x0088; }), true, true, true, true, -999,
         -1.0, -999, -1.0},
    };
    for (const Case& c : cases)
    {
        // Clears the flags of the previous case, which would otherwise show a refused group as
        // updated.
        decoder.Reset();
        ASSERT_TRUE(Push(EncodeFmt11(c.message, c.corruptCrc))) << c.name;
        EXPECT_EQ(decoder.m_bChecksumValid, !c.corruptCrc) << c.name;
        EXPECT_EQ(decoder.GetPosObsCount() == 1, c.position) << c.name;
        EXPECT_EQ(decoder.IsVruObsUpdated(0), c.attitude) << c.name;
        EXPECT_EQ(decoder.IsNavObsUpdated(0), c.heading) << c.name;
        EXPECT_EQ(decoder.GetFixQuality(0), c.fixQuality) << c.name;
        EXPECT_EQ(decoder.GetHeaveStdDev(0), c.heaveSd) << c.name;
        EXPECT_EQ(decoder.GetRollStdDev(0), c.attitudeSd) << c.name;
        EXPECT_EQ(decoder.GetPitchStdDev(0), c.attitudeSd) << c.name;
        EXPECT_EQ(decoder.GetNavObsStdDev(0), c.headingSd) << c.name;
    }
    decoder.Reset();
    Push(EncodeFmt11(with([](Fmt11Message& m) { m.heading = 0xFFFF; })));
    // The heading is unsigned: 65535 * 90 / 16384 = 359.9945. Read as signed it would be just
    // below zero.
    EXPECT_NEAR(decoder.GetNavObsValue(0), 359.9945, 1e-4);
}

TEST_F(Fmt11, MessageTimeAlignedToTheReceiveDay)
{
    struct Case
    {
        SYSTEMTIME received;
        bool read;
        SYSTEMTIME expected;
    };
    // The message's time of day is 23:59:58.
    const Case cases[] = {
        {Time(2024, 5, 1, 0, 0, 2), true, Time(2024, 4, 30, 23, 59, 58)},
        {Time(2024, 5, 1, 0, 0, 9), false, Time(2024, 4, 30, 23, 59, 58)},
        {Time(2024, 4, 30, 23, 59, 59), true, Time(2024, 4, 30, 23, 59, 58)},
    };
    for (const Case& c : cases)
    {
        decoder.Reset();
        received = c.received;
        Fmt11Message message;
        // Two seconds before the midnight that begins 2024-05-01.
        message.seconds = 1714521600 - 2;
        message.heading = 4096;
        // True even when the time is refused, because the message was still taken from the buffer.
        EXPECT_TRUE(Push(EncodeFmt11(message), true));
        const SYSTEMTIME got = decoder.GetNavObsTime(0);
        EXPECT_EQ(got.wDay, c.expected.wDay);
        EXPECT_EQ(got.wHour, c.expected.wHour);
        EXPECT_EQ(got.wSecond, c.expected.wSecond);
        // A message too far from the receive time leaves its values unread.
        EXPECT_EQ(decoder.GetNavObsValue(0), c.read ? 22.5 : 0.0) << c.received.wSecond;
    }
    decoder.Reset();
    Fmt11Message negative;
    negative.seconds = -5;
    EXPECT_TRUE(Push(EncodeFmt11(negative), true));
    // A negative time names no moment, so none of the groups is read.
    EXPECT_EQ(decoder.m_dwUpdatedData, 0u);
}

// The message is stamped 00:00:00 and received at 00:00:02: a hundredths byte of 100 or more would carry
// into a second close enough to be taken, yet names no time.
TEST_F(Fmt11, HundredthsPastTheSecondNameNoTime)
{
    // The 99 and 100 rows mark the border. With 100 the stamp would become 00:00:01, only a second
    // from the receive time, so closeness alone would not refuse it.
    const struct
    {
        uint8_t hundredths;
        bool read;
    } rows[] = {{0, true}, {99, true}, {100, false}, {150, false}, {255, false}};
    for (const auto& row : rows)
    {
        decoder.Reset();
        Fmt11Message message;
        message.hundredths = row.hundredths;
        EXPECT_TRUE(Push(EncodeFmt11(message), true));
        EXPECT_EQ(decoder.m_dwUpdatedData, row.read ? 7u : 0u) << int{row.hundredths};
        if (row.read)
        {
            // One millisecond of tolerance for rounding when the time is converted.
            EXPECT_NEAR(decoder.GetPosObsTime(0).wMilliseconds, row.hundredths * 10, 1)
                << int{row.hundredths};
        }
    }
}

TEST_F(Fmt11, OldTimeDoesNotReportOldDataAsNew)
{
    // The bad message does count as decoded and leaves its update flags set, which is the state
    // the next two calls must not report again.
    ASSERT_TRUE(Push(EncodeFmt11({}, true)));
    // The driver refuses the bad CRC and does not reset: a datagram without a message is nothing new.
    EXPECT_FALSE(Push(Bytes{0x01, 0x02}));
    EXPECT_FALSE(Push(Bytes{}));
}

TEST_F(Fmt11, AMessageRefusedForItsTimeShowsNothingOfTheOneBefore)
{
    // The driver passes over the bad CRC without a reset; the next message is refused for its time, and
    // its good CRC must not pass the values of the bad one on.
    ASSERT_TRUE(Push(EncodeFmt11({}, true)));
    Fmt11Message late;
    // Now stamped 00:00:30, 28 seconds from the receive time and so too far.
    late.seconds += 30;
    EXPECT_TRUE(Push(EncodeFmt11(late), true));
    EXPECT_TRUE(decoder.m_bChecksumValid);
    // The flags of the message before must be cleared even though this one sets none of its own.
    EXPECT_EQ(decoder.m_dwUpdatedData, 0u);
    EXPECT_EQ(decoder.GetPosObsCount(), 0);
}

TEST_F(Fmt11, GarbageIsDroppedAndAPartialMessageWaits)
{
    // Bytes that start no message are thrown away at once, so a noisy line cannot make the buffer
    // grow.
    EXPECT_FALSE(Push(Bytes(5000, 0x55)));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    const Bytes message = EncodeFmt11({});
    EXPECT_FALSE(Push(Bytes(message.begin(), message.begin() + 41)));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 41);
}

TEST(Fmt11Crc, AgreesWithCrcmod)
{
    const Bytes message = EncodeFmt11({});
    // The CRC covers the 39 bytes after the first one; the stored CRC follows them.
    const std::string hex = Vek::TestSupport::hex(std::span<const uint8_t>(message.data() + 1, 39));
    const std::string reference = Vek::TestSupport::run_program(
        {"/usr/bin/python3", "-c",
         "import crcmod.predefined, sys\n"
         "print(crcmod.predefined.mkPredefinedCrcFun('x-25')(bytes.fromhex(sys.argv[1])))\n",
         hex});
    // The decoder's calculation and the value the encoder stored are each held against crcmod, so
    // they cannot agree merely by sharing a mistake.
    EXPECT_EQ(std::stoi(reference), CFormat11::Crc(message.data() + 1, 39));
    EXPECT_EQ(std::stoi(reference), Fmt11StoredCrc(message));
}
} // namespace
