/*
 * Drives the CMTi decoder with encoded, hand-written and recorded messages and checks the values,
 * update flags and device mode it holds afterwards. Most tests append bytes, call Decode and read
 * the decoder's members directly. The command test goes the other way and compares the request
 * bytes that BuildCommand returns. The recordings test separates framing from decoding, then runs
 * the same bytes through Step with a sink that counts what comes out.
 */
#include "decoders/XsensMTi.h"
#include "decoders/tests/XsensEncoder.h"

#include "platform/unit/AngleFactors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

namespace
{
using namespace Vek::decoders::test;
using Vek::platform::kDegreesPerRadian;

// GoogleTest builds a new fixture for each test, so the decoder's buffer, mode and values do not
// carry over from one test to the next. Within a test they do, and several tests rely on that.
class MTi : public ::testing::Test
{
protected:
    // Appends the bytes and decodes once. Bytes of an unfinished message stay in the decoder, so a
    // later call can complete it; the result is then false until the message is whole.
    bool Push(const Bytes& bytes)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, false);
    }

    CMTi decoder{9};
    SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
};

// Counts what the decode step hands on.
class XsensSink : public Vek::obs::MessageSinkBase
{
public:
    void Navigation(INavObsDecoder&) override { ++updates; }
    void Motion(IVruObsDecoder&) override { ++updates; }
    void HandOver() override { ++handOvers; }
    // Navigation and motion share one counter because the test only asks whether anything at all
    // was handed on.
    int updates = 0;
    int handOvers = 0;
};

TEST_F(MTi, EulerAnglesBecomeHeadingRollAndPitchWithinTheirRange)
{
    struct Row
    {
        const char* label;
        float roll, pitch, yaw;
        bool valid;
        double heading;
    };
    // Heading runs against yaw and is brought into 0 to 360: yaw 30 gives 360 - 30 = 330, and yaw
    // -90 gives 90. Both ends of the range, 180 and -180, are still accepted.
    const Row rows[] = {
        {"yaw 30 is heading 330", 2.5f, 5.0f, 30.0f, true, 330.0},
        {"yaw -90 is heading 90", -1.0f, -3.0f, -90.0f, true, 90.0},
        {"the ends of the range", 180.0f, -180.0f, 180.0f, true, 180.0},
        {"a roll of 181 is refused", 181.0f, 0.0f, 0.0f, false, 0.0},
        {"a yaw below -180 is refused", 0.0f, 0.0f, -180.5f, false, 0.0},
        {"NaN is refused", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, false, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A new decoder for each row, so a refused row cannot show the angles of the row before
        // it.
        CMTi fresh(9);
        const Bytes message = EncodeXsensEuler(row.roll, row.pitch, row.yaw);
        fresh.AppendData(message.data(), static_cast<int>(message.size()));
        ASSERT_TRUE(fresh.Decode(&received, false)) << "a measurement is accepted, in range or not";
        // Acceptance and validity are separate: out-of-range angles still make Decode return true,
        // but leave no update flag set and offer no observation.
        EXPECT_EQ(fresh.m_dwUpdateFlags, row.valid ? 3u : 0u);
        EXPECT_EQ(fresh.GetVruObsCount(), row.valid ? 1 : 0);
        EXPECT_EQ(fresh.IsNavObsUpdated(0), row.valid);
        EXPECT_EQ(fresh.m_nDeviceMode, CMTi::kMeasuring);
        if (row.valid)
        {
            EXPECT_DOUBLE_EQ(fresh.GetNavObsValue(0), row.heading);
            EXPECT_DOUBLE_EQ(fresh.GetRoll(0), row.roll);
            // Pitch changes sign on its way out while roll keeps it: an encoded pitch of 5 is read
            // back as -5.
            EXPECT_DOUBLE_EQ(fresh.GetPitch(0), -row.pitch);
            EXPECT_EQ(fresh.GetVruObsTime(0).wSecond, 2);
        }
    }
}

TEST_F(MTi, ConfiguredStreamDecodesToTheEncodedValuesInTheVesselAxes)
{
    // Temperature, calibrated data and Euler angles, as the configuration message announces them.
    const std::array<float, 9> calibrated{0.5f, -0.25f, 9.75f, 0.01f, -0.02f, 0.03f, 0.4f, 0.5f, 0.6f};
    // The configuration goes first because measurement data does not say which groups it holds.
    Bytes stream = EncodeXsensConfiguration(100, 3, 0x7, 0x4);
    const std::array<float, 3> yaws{10.0f, 20.0f, 30.0f};
    for (float yaw : yaws)
        stream = Join({stream, EncodeXsensMeasurement({21.5f, calibrated, {{1.0f, 2.0f, yaw}}})});
    // Cut into pieces of 7 bytes: every measurement is decoded once, in order.
    std::vector<double> headings;
    // The pieces do not line up with the messages: the configuration is 123 bytes and each
    // measurement 57, so most message ends fall inside a piece.
    for (size_t at = 0; at < stream.size(); at += 7)
    {
        decoder.AppendData(stream.data() + at, static_cast<int>(std::min<size_t>(7, stream.size() - at)));
        while (decoder.Decode(&received, false))
        {
            // A decode without a navigation update, such as that of the configuration, has no
            // heading to collect.
            if ((decoder.m_dwUpdateFlags & CMTi::kNavigationUpdated) == 0)
                continue;
            headings.push_back(decoder.GetNavObsValue(0));
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(1), 0.25) << "ACC_X is minus the sensor's y";
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(2), 0.5);
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(3), double(9.75f));
            // The expected rates start from the same float widened to double, since the double
            // literal -0.02 is a different number and would fail the comparison. Output X is minus
            // the sensor's y, output Y is the sensor's x, and Z changes sign.
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(4), -double(-0.02f) * kDegreesPerRadian);
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(5), double(0.01f) * kDegreesPerRadian);
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(6), -double(0.03f) * kDegreesPerRadian);
            EXPECT_DOUBLE_EQ(decoder.m_dTemperature, 21.5);
            EXPECT_DOUBLE_EQ(decoder.m_dMagneticY, -0.5);
            EXPECT_TRUE(decoder.HasHeave(0));
            EXPECT_EQ(decoder.GetNavObsName(4), CString("ROT_X"));
            // The buffered bytes must survive here: the piece that completes the first measurement
            // covers bytes 175 to 181, and the second measurement already starts at 180.
            decoder.ResetKeepingBytes();
        }
    }
    // Exactly three headings, each 360 minus its yaw, show that no measurement was lost or decoded
    // twice.
    EXPECT_EQ(headings, (std::vector<double>{350.0, 340.0, 330.0}));
    EXPECT_EQ(decoder.m_nSamplePeriod, 100);
    EXPECT_EQ(decoder.m_nDeviceSkipFactor, 3);
    // Index 7 lies behind the last value checked above; it answers with an empty name and a
    // deviation of -1.
    EXPECT_EQ(decoder.GetNavObsName(7), CString());
    EXPECT_EQ(decoder.GetNavObsStdDev(7), -1.0);
}

TEST_F(MTi, MessagesThatAreNotAcceptedLeaveEveryValueAndReportNoSuccess)
{
    ASSERT_TRUE(Push(EncodeXsensEuler(2.5f, 5.0f, 30.0f)));
    // Cleared by hand, so that a flag found set below can only come from a refused message.
    decoder.m_dwUpdateFlags = 0;
    struct Row
    {
        const char* label;
        Bytes message;
    };
    const Row rows[] = {
        {"a checksum error", EncodeXsensEuler(1.0f, 1.0f, 1.0f, true)},
        {"an unknown message", EncodeXsens(0x36, Bytes{0x10, 0x20, 0x00, 0x02, 0x01, 0x02})},
        // The device is measuring Euler angles alone: 8 bytes cannot hold them.
        {"a measurement shorter than its groups", EncodeXsens(50, Bytes(8, 0x41))},
        {"a configuration cut short", EncodeXsens(13, Bytes(60, 0))},
        {"an output mode acknowledgement without its mode", EncodeXsens(209, Bytes{0x01})},
    };
    // The rows share one decoder on purpose: heading 330 from the first message must outlive all
    // of them, and a message left in the buffer would disturb the next row.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(Push(row.message));
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0) << "the message is consumed";
        EXPECT_EQ(decoder.m_dwUpdateFlags, 0u);
        EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 330.0);
        EXPECT_EQ(decoder.m_nOutputMode, static_cast<int32_t>(CMTi::kModeOrientation));
    }
}

TEST_F(MTi, ControlMessagesMoveTheDeviceModeAndFramingResyncs)
{
    // The wake-up message with no data: accepted whatever its id, device in configuration.
    EXPECT_TRUE(Push(Bytes{0xFA, 0xFF, 0x3E, 0x00, 0xC3}));
    EXPECT_EQ(decoder.m_nDeviceMode, CMTi::kConfiguration);
    // The acknowledgement carries the mode as two big-endian bytes, so 0x00 0x06 is mode 6.
    EXPECT_TRUE(Push(EncodeXsens(209, Bytes{0x00, 0x06})));
    EXPECT_EQ(decoder.m_nDeviceMode, CMTi::kConfigured);
    EXPECT_EQ(decoder.m_nOutputMode, 6);
    EXPECT_TRUE(Push(EncodeXsens(211, Bytes{0x00, 0x00, 0x00, 0x05})));
    EXPECT_EQ(decoder.m_dwOutputSettings, 5u);
    // An extended length is not taken: the header is dropped and the message behind it found.
    EXPECT_TRUE(Push(Join({Bytes{0xFA, 0xFF, 0x32, 0xFF, 0x00}, EncodeXsens(49, Bytes{0x01})})));
    // The mode was kConfigured before, so this change shows that the message behind the dropped
    // header was really decoded.
    EXPECT_EQ(decoder.m_nDeviceMode, CMTi::kConfiguration);
    // The bytes asked for complete the part being read.
    decoder.Reset();
    EXPECT_EQ(decoder.GetBytesToRead(), 1);
    EXPECT_FALSE(Push(Bytes{0xFA, 0xFF, 0x32}));
    // With preamble, bus id and id read, the one byte still needed is the length.
    EXPECT_EQ(decoder.GetBytesToRead(), 1);
    EXPECT_FALSE(Push(Bytes{0x0C}));
    // The length 0x0C announces 12 data bytes, and the checksum makes 13.
    EXPECT_EQ(decoder.GetBytesToRead(), 13);
}

// Requests to the device, the bytes worked out by hand from its message layout: the checksum byte makes
// 0xFF, the id, the length and the data add up to 0 modulo 256.
TEST_F(MTi, CommandsAreTheDevicesRequestsWithTheirChecksum)
{
    struct Row
    {
        const char* label;
        int id;
        int parameter;
        Bytes expected;
    };
    // A parameter of 255 means none for these requests, except for the skip factor, where it is a
    // value. Skip factor 300 is 0x012C: 0xFF + 0xD4 + 0x02 + 0x01 + 0x2C = 0x202, so the checksum
    // is 0xFE. An empty expectation means the request is refused.
    const Row rows[] = {
        {"request configuration", 12, 255, {0xFA, 0xFF, 0x0C, 0x00, 0xF5}},
        {"go to measurement", 16, 255, {0xFA, 0xFF, 0x10, 0x00, 0xF1}},
        {"go to configuration", 48, 255, {0xFA, 0xFF, 0x30, 0x00, 0xD1}},
        {"reset", 64, 255, {0xFA, 0xFF, 0x40, 0x00, 0xC1}},
        {"request output mode", 208, 255, {0xFA, 0xFF, 0xD0, 0x00, 0x31}},
        {"request output settings", 210, 255, {0xFA, 0xFF, 0xD2, 0x00, 0x2F}},
        {"output mode calibrated and orientation", 208, 0x6, {0xFA, 0xFF, 0xD0, 0x02, 0x00, 0x06, 0x29}},
        {"output mode keeps its four low bits", 208, 0xF0F, {0xFA, 0xFF, 0xD0, 0x02, 0x00, 0x0F, 0x20}},
        {"output mode raw inertial", 208, 0x4006, {0xFA, 0xFF, 0xD0, 0x02, 0x00, 0x01, 0x2E}},
        {"settings sample counter and Euler",
         210,
         0x5,
         {0xFA, 0xFF, 0xD2, 0x04, 0x00, 0x00, 0x00, 0x05, 0x26}},
        {"settings Euler before matrix", 210, 0xC, {0xFA, 0xFF, 0xD2, 0x04, 0x00, 0x00, 0x00, 0x04, 0x27}},
        {"settings matrix", 210, 0x8, {0xFA, 0xFF, 0xD2, 0x04, 0x00, 0x00, 0x00, 0x08, 0x23}},
        {"settings quaternion", 210, 0x0, {0xFA, 0xFF, 0xD2, 0x04, 0x00, 0x00, 0x00, 0x00, 0x2B}},
        {"skip factor", 212, 9, {0xFA, 0xFF, 0xD4, 0x02, 0x00, 0x09, 0x22}},
        {"skip factor 255 is a skip factor", 212, 255, {0xFA, 0xFF, 0xD4, 0x02, 0x00, 0xFF, 0x2C}},
        {"skip factor above one byte", 212, 300, {0xFA, 0xFF, 0xD4, 0x02, 0x01, 0x2C, 0xFE}},
        {"negative skip factor", 212, -1, {}},
        {"skip factor beyond two bytes", 212, 0x10000, {}},
        {"configuration is no request", 13, 255, {}},
        {"measurement is no request", 50, 6, {}},
        {"request configuration takes no parameter", 12, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMTi device(9);
        // Starts from measuring, so that both a changed and an untouched mode can be told apart
        // below.
        device.m_nDeviceMode = CMTi::kMeasuring;
        const Bytes request = device.BuildCommand(row.id, row.parameter);
        EXPECT_EQ(request, row.expected);
        if (row.expected.empty())
        {
            EXPECT_EQ(device.m_nDeviceMode, CMTi::kMeasuring);
            continue;
        }
        EXPECT_TRUE(CMTi::ChecksumHolds(request));
        // Building a request already changes the mode held here, without any answer from the
        // device, and that includes the request to go to measurement.
        EXPECT_EQ(device.m_nDeviceMode, CMTi::kConfiguration);
    }
}

// The five recordings are all of the MTData2 form, which this decoder does not decode: each of their 100
// messages is framed with its checksum holding and passed over as an unknown message.
TEST(MTiRecordings, MTData2MessagesAreFramedAndPassedOverAsUnknown)
{
    for (int n = 1; n <= 5; ++n)
    {
        SCOPED_TRACE(n);
        std::ifstream file(std::string(VEK_TEST_DATA_DIR) + "/xsens_mtdata2_" + std::to_string(n) + ".bin",
                           std::ios::binary);
        ASSERT_TRUE(file);
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

        CMTi decoder(9);
        const SYSTEMTIME time = Time(2024, 5, 1, 0, 0, 0);
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        int framed = 0;
        // Framing and decoding are called apart because DecodeFramed returns false for these
        // messages; the count therefore has to come from FrameNext.
        while (decoder.FrameNext())
        {
            ++framed;
            EXPECT_EQ(decoder.m_nMessageId, 0x36);
            EXPECT_FALSE(decoder.DecodeFramed(time));
            EXPECT_TRUE(decoder.m_bChecksumValid);
            EXPECT_EQ(decoder.m_dwUpdateFlags, 0u);
        }
        EXPECT_EQ(framed, 100);
        // An empty buffer shows that the 100 messages account for the whole recording, with no
        // partial message left at the end.
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);

        // Through the decode step, cut into datagrams of 100 bytes: nothing reaches a channel.
        CMTi stepped(9);
        XsensSink sink;
        for (size_t at = 0; at < bytes.size(); at += 100)
        {
            stepped.AppendData(bytes.data() + at, static_cast<int>(std::min<size_t>(100, bytes.size() - at)));
            // One datagram may complete several messages or none, so Step is repeated until it
            // returns false.
            while (CMTi::Step(stepped, time, {}, sink))
            {
            }
        }
        EXPECT_EQ(sink.updates, 0);
        EXPECT_EQ(sink.handOvers, 0);
        EXPECT_EQ(stepped.m_nDeviceMode, CMTi::kUnknown);
    }
}
} // namespace
