/*
 * Checks CSEANAV with encoded frames, mostly through one fixture. Push appends a frame and runs
 * Decode once with the fixture's receive time. The decoder keeps its state between pushes within a
 * test, which is how a message that is framed but not read can be shown to leave the earlier
 * values alone. Two results must be kept apart: Decode tells that a frame was accepted,
 * m_bMessageDecoded that its fields were taken over.
 */
#include "decoders/SEANAV.h"
#include "decoders/tests/NavigationEncoders.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

class Seanav : public ::testing::Test
{
protected:
    bool Push(const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    CSEANAV decoder;
    SYSTEMTIME received = Time(2024, 5, 1, 12, 0, 0);
};

TEST_F(Seanav, DecodesTheNavigationMessage)
{
    ASSERT_TRUE(Push(EncodeSeanav(1, SeanavPayload({}))));
    ASSERT_TRUE(decoder.m_bMessageDecoded);
    EXPECT_EQ(decoder.GetPosObsCount(), 1);
    EXPECT_EQ(std::string(decoder.GetPosObsName(0)), "POS");
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 45.0);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -22.5);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), -123.45);
    EXPECT_EQ(decoder.GetFixQuality(0), 1);
    // Angles are 16-bit words with 32768 counts to 180 degrees: 1024 counts are 5.625 degrees and
    // -2048 are -11.25.
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 1024 * 180.0 / 32768);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -2048 * 180.0 / 32768);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.5);
    EXPECT_DOUBLE_EQ(decoder.GetHeaveStdDev(0), 1.0);
    constexpr double kDeg = 57.29577951308232;
    struct Channel
    {
        const char* name;
        double value;
        bool updated;
    };
    // The order is the contract, since callers address channels by index. The velocities keep
    // their places but report no update. Rotation rates arrive in radians and are given in
    // degrees: 819 / 8192 rad is about 5.73 degrees.
    const Channel channels[] = {
        {"GYRO", 90.0, true},        {"ROVDEP", 123.45, true},     {"ROVALT", 6.78, true},
        {"VEL_X", 0.0, false},       {"VEL_Y", 0.0, false},        {"VEL_Z", 0.0, false},
        {"ACC_X", 0.5, true},        {"ACC_Y", -0.25, true},       {"ACC_Z", 1.0, true},
        {"ROT_X", 1.0 * kDeg, true}, {"ROT_Y", -0.5 * kDeg, true}, {"ROT_Z", 819.0 / 8192 * kDeg, true},
        {"MODE", 3.0, true},         {"MONITOR", 65.0, true},
    };
    // Fatal on purpose: the loop below indexes the table with the decoder's own count.
    ASSERT_EQ(decoder.GetNavObsCount(), static_cast<int>(std::size(channels)));
    for (int i = 0; i < decoder.GetNavObsCount(); ++i)
    {
        SCOPED_TRACE(channels[i].name);
        EXPECT_EQ(std::string(decoder.GetNavObsName(i)), channels[i].name);
        EXPECT_NEAR(decoder.GetNavObsValue(i), channels[i].value, 1e-12);
        EXPECT_EQ(decoder.IsNavObsUpdated(i), channels[i].updated);
    }
    EXPECT_EQ(std::string(decoder.GetNavObsName(14)), "");
    EXPECT_FALSE(decoder.IsNavObsUpdated(14));
}

// The ranges that make each group valid, at their edges.
TEST_F(Seanav, EachGroupIsValidOnlyWithinItsRanges)
{
    struct Row
    {
        const char* label;
        SeanavNavigation message;
        bool position, attitude, heading;
    };
    // Zeros are a valid message, so zero must not be read as missing. Each later row changes one
    // field, and only the group of that field may become invalid.
    const SeanavNavigation zeros{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0};
    SeanavNavigation pole = zeros;
    // 1 << 30 counts are 90 degrees, as are the 16384 counts of pitch below; both edges are
    // refused. The largest heading word is still valid: 65535 * 360 / 65536 is 359.9945068359375.
    pole.latitude = 1 << 30;
    SeanavNavigation lastHeading = zeros;
    lastHeading.heading = 0xFFFF;
    SeanavNavigation steep = zeros;
    steep.pitch = 16384;
    const Row rows[] = {
        {"all zero", zeros, true, true, true},
        {"latitude 90", pole, false, true, true},
        {"heading word 0xFFFF", lastHeading, true, true, true},
        {"pitch 90", steep, true, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A new decoder for each row, so that no group can look valid because of the row before.
        CSEANAV fresh;
        const Bytes frame = EncodeSeanav(1, SeanavPayload(row.message));
        fresh.AppendData(frame.data(), static_cast<int>(frame.size()));
        ASSERT_TRUE(fresh.Decode(&received, false));
        EXPECT_EQ(fresh.IsPosObsUpdated(0), row.position);
        EXPECT_EQ(fresh.GetPosObsCount(), row.position ? 1 : 0);
        EXPECT_EQ(fresh.IsVruObsUpdated(0), row.attitude);
        EXPECT_EQ(fresh.GetNavObsCount() > 0, row.heading);
    }
    SeanavNavigation last = zeros;
    last.heading = 0xFFFF;
    Push(EncodeSeanav(1, SeanavPayload(last)));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 359.9945068359375);
}

TEST_F(Seanav, AnotherMessageIsFramedAndChangesNothing)
{
    ASSERT_TRUE(Push(EncodeSeanav(1, SeanavPayload({}))));
    EXPECT_TRUE(Push(EncodeSeanav(2, Bytes(20, 0x5A))));
    EXPECT_FALSE(decoder.m_bMessageDecoded);
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 45.0);
    // A navigation message too short for its fields is framed and not read.
    EXPECT_TRUE(Push(EncodeSeanav(1, Bytes(20, 0x01))));
    EXPECT_FALSE(decoder.m_bMessageDecoded);
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 45.0);
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
}

TEST_F(Seanav, ABadChecksumIsPassedOverUnlessChecksumsAreOff)
{
    const Bytes bad = EncodeSeanav(1, SeanavPayload({}), true);
    EXPECT_FALSE(Push(bad));
    decoder.m_bValidateChecksum = false;
    // Drops whatever the refused frame left, so the second push is judged on its own bytes.
    decoder.m_buffer.RemoveAll();
    ASSERT_TRUE(Push(bad));
    EXPECT_TRUE(decoder.m_bMessageDecoded);
    // The intact message gives quality 1 in the first test; accepted with a wrong checksum, the
    // same payload gives -999, which lets a user of the data tell the two apart.
    EXPECT_EQ(decoder.GetFixQuality(0), -999);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(0), -999.0);
}

// The time of week, less the leap seconds, in the receive time's GPS week or the one beside it.
TEST_F(Seanav, TheSensorTimeTakesTheWeekOfTheReceiveTime)
{
    const CVEKTime weekStart(2024, 4, 28, 0, 0, 0.0);
    struct Row
    {
        const char* label;
        double received; // seconds after the week's start
        uint32_t word;
        double expected; // seconds after the week's start
    };
    // The word counts 16384 to the second, so 100 s less 18 leap seconds gives 82 s after the
    // week's start. A 32-bit word reaches 262144 s at this scale, and 200000 s still fits.
    const Row rows[] = {
        {"first day of the week", 3600.0, 16384u * 100, 100.0 - 18.0},
        {"later in the week", 200000.0, 16384u * 200000, 200000.0 - 18.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Set before Push, which passes it to Decode: the message has only a time within the week,
        // and the date comes from here.
        received = TimeToSystemTime(weekStart + row.received);
        SeanavNavigation message;
        message.secondsOfWeek = row.word;
        ASSERT_TRUE(Push(EncodeSeanav(1, SeanavPayload(message)), true));
        const CVEKTime time(SystemTimeToMjdTime(decoder.GetPosObsTime(0)));
        // The time comes back through SYSTEMTIME, which holds whole milliseconds, hence the
        // tolerance.
        EXPECT_NEAR(time - weekStart, row.expected, 1e-3);
    }
}
} // namespace
