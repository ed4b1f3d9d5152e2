#include "decoders/NautronicsAscii.h"

#include "decoders/tests/UsblEncoders.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::decoders::test;

const SYSTEMTIME kAsciiReceived{2024, 3, 6, 2, 12, 35, 0, 0};

TEST(NautronicsAscii, ReadsTheTaggedValuesAndTheTimeOfEachLineOfAStream)
{
    const std::string stream = EncodeNautronicsAscii({}) + "\n" +
                               EncodeNautronicsAscii({.time = "12:34:57", .beacon = 6, .error = ""});
    const std::vector<std::string> lines = CutAfter(stream, '\r');
    ASSERT_EQ(lines.size(), 2u);
    CNautronicsAscii decoder;

    ASSERT_TRUE(DecodeMessage(decoder, lines[0], kAsciiReceived, true));
    EXPECT_EQ(decoder.GetUsblTargetName(0), CString("5"));
    EXPECT_EQ(decoder.GetTransceiverRoll(0), 1.5);
    EXPECT_EQ(decoder.GetTransceiverPitch(0), -2.25);
    EXPECT_EQ(decoder.GetNavObsValue(0), 270.5);
    EXPECT_EQ(decoder.GetTargetX(0), 100.25);
    EXPECT_EQ(decoder.GetTargetY(0), -50.5);
    EXPECT_EQ(decoder.GetTargetZ(0), 75.0);
    const SYSTEMTIME first = decoder.GetUsblTargetTime(0);
    EXPECT_EQ(first.wMinute, 34);
    EXPECT_EQ(first.wSecond, 56);
    EXPECT_EQ(first.wMilliseconds, 789);

    // The second line starts with the line feed after the first one's CR; it has no error field and a
    // time without milliseconds.
    ASSERT_TRUE(DecodeMessage(decoder, lines[1], kAsciiReceived, true));
    EXPECT_EQ(decoder.GetTargetObsId(0), 6);
    EXPECT_EQ(decoder.m_wMilliSeconds, 0);
    EXPECT_EQ(decoder.GetUsblTargetTime(0).wSecond, 57);
}

TEST(NautronicsAscii, SensorTimeTakesTheDateNearestToTheReceiveTime)
{
    CNautronicsAscii decoder;
    ASSERT_TRUE(DecodeMessage(decoder, EncodeNautronicsAscii({.time = "23:59:59:500"}),
                              {2024, 3, 6, 2, 0, 0, 1, 0}, true));
    const SYSTEMTIME time = decoder.GetUsblTargetTime(0);
    EXPECT_EQ(time.wDay, 1);
    EXPECT_EQ(time.wHour, 23);
    EXPECT_EQ(time.wMilliseconds, 500);
}

// A clock past its fields' range names no time: "24:00:00" was stamped in the next day's first hour and
// put back on the receive day, a millisecond field of 1000 or a negative one (read modulo 65536) carried
// into later seconds. The line is refused when its own time is asked for and taken otherwise.
TEST(NautronicsAscii, ASensorTimeThatNamesNoTimeIsRefused)
{
    for (const char* time : {"24:00:00", "12:60:00", "12:00:60", "12:00:59:1000", "12:00:00:-1"})
    {
        SCOPED_TRACE(time);
        CNautronicsAscii sensorTimed;
        EXPECT_FALSE(DecodeMessage(sensorTimed, EncodeNautronicsAscii({.time = time}), kAsciiReceived, true));
        CNautronicsAscii receiveTimed;
        EXPECT_TRUE(
            DecodeMessage(receiveTimed, EncodeNautronicsAscii({.time = time}), kAsciiReceived, false));
    }
}

TEST(NautronicsAscii, MalformedLinesAreRejectedWithoutThrowing)
{
    const std::string good = EncodeNautronicsAscii({});
    const struct
    {
        const char* label;
        std::string line;
    } rows[] = {
        {"no CR", good.substr(0, good.size() - 1)},
        {"no fields", "   \r"},
        {"three fields", "ATS 001 B:5\r"},
        {"time of two subfields", EncodeNautronicsAscii({.time = "12:34"})},
        {"time of five subfields", EncodeNautronicsAscii({.time = "1:2:3:4:5"})},
        {"no beacon", "ATS 001 FIX 12:34:56 R:1 P:2 H:3 X:4 Y:5 D:6\r"},
        {"no depth", "ATS 001 FIX 12:34:56 B:1 R:1 P:2 H:3 X:4 Y:5\r"},
        {"depth without a number", "ATS 001 FIX 12:34:56 B:1 R:1 P:2 H:3 X:4 Y:5 D:\r"},
        {"depth nan", "ATS 001 FIX 12:34:56 B:1 R:1 P:2 H:3 X:4 Y:5 D:nan\r"},
        {"x infinite", "ATS 001 FIX 12:34:56 B:1 R:1 P:2 H:3 X:inf Y:5 D:6\r"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        CNautronicsAscii decoder;
        bool decoded = true;
        EXPECT_NO_THROW(decoded = DecodeMessage(decoder, row.line, kAsciiReceived));
        EXPECT_FALSE(decoded);
    }
}
} // namespace
