/*
 * Feeds encoded sbgECom-style frames to CSbgEkinox and checks the values, times, rejection counts
 * and heave logs that come out. Bytes go in through AppendData, and each Decode call takes at most
 * one message from the decoder's buffer, so streams are drained by calling it until it returns
 * false. Values of earlier messages stay readable after later ones, which lets one test check a
 * whole stream at its end. Sensor time works only after a UTC message has tied the sensor clock to
 * a date.
 */
#include "decoders/SbgEkinox.h"
#include "decoders/tests/EkinoxEncoder.h"
#include "decoders/tests/FalseStartShapes.h"

#include "core/time/TimeConversions.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

namespace
{
using namespace Vek::decoders::test;
namespace fs = std::filesystem;

// Degrees in one radian: the frames carry angles in radians, while the decoder reports degrees.
constexpr double kRadian = 57.29577951308232;

// Seconds since 2024-05-01 00:00:00, the midnight the tests count from; the fixture's receive time
// gives 2.0.
double Seconds(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time)) - CVEKTime(2024, 5, 1, 0, 0, 0.0);
}

// The hive is declared before the decoder, so it is set up first and torn down last. The decoder
// is made with false, which leaves the delayed heave log off.
class Ekinox : public ::testing::Test
{
protected:
    // Decodes once only: true means that a message was taken, and whatever follows it in the bytes
    // waits in the decoder for the next call.
    bool Push(const Bytes& bytes, bool useSensorTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useSensorTime);
    }

    Vek::TestSupport::TempHive hive;
    CSbgEkinox decoder{false};
    // The datagram time, 00:00:02, which stamps the observations whenever the sensor's own time is
    // not asked for.
    SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
};

TEST_F(Ekinox, AStreamOfEveryKindDecodesToTheEncodedValues)
{
    // Status bit 0x08 is left clear among set neighbours, so that a quality read from the wrong
    // bit shows up in the standard deviations below.
    AnppData imu(58);
    imu.U32(0, 10).U16(4, 0x04 | 0x10 | 0x40).F32(6, 0.5f).F32(10, -0.25f).F32(14, 9.75f);
    imu.F32(18, 0.01f).F32(22, -0.02f).F32(26, 0.03f);
    AnppData nav(72);
    // The reported height is the sum of two fields, those at offsets 44 and 52: 10.0 + 45.5 =
    // 55.5. The GNSS position below does the same with 20.0 - 1.5 = 18.5.
    nav.U32(0, 20).F32(4, 1.5f).F32(8, -2.5f).F32(12, 0.25f).F64(28, 52.125).F64(36, 4.5).F64(44, 10.0);
    nav.F32(52, 45.5f).F32(56, 0.5f).F32(60, 0.75f).F32(64, 1.25f).U32(68, 0x80 | 0x40);
    AnppData gnssVelocity(44);
    gnssVelocity.U32(0, 30).U32(4, 3).F32(12, 1.0f).F32(16, 2.0f).F32(20, 3.0f);
    AnppData gnssPosition(52);
    gnssPosition.U32(0, 40).U32(4, 4u << 6).F64(12, -33.5).F64(20, 151.25).F64(28, 20.0).F32(36, -1.5f);
    gnssPosition.F32(40, 0.1f).F32(44, 0.2f).F32(48, 0.3f);
    AnppData heading(26);
    heading.U32(0, 50).U16(4, 0).F32(10, 123.5f);
    AnppData odometer(10);
    odometer.U32(0, 60).F32(6, 4.25f);

    struct Row
    {
        const char* label;
        Bytes frame;
        int id;
    };
    // The order matters to the checks at the end: the delayed motion comes last, so its
    // observation alone among those checked counts as updated, and the Euler frame precedes the
    // ship motion that it is combined with.
    const Row rows[] = {
        {"IMU", EncodeEkinox(3, imu.bytes), 3},
        {"Euler", EkinoxEuler(15, 0.1f, -0.05f, static_cast<float>(-90.0 / kRadian), 0x30), 6},
        {"navigation", EncodeEkinox(8, nav.bytes), 8},
        {"ship motion of point 2", EkinoxShipMotion(11, 25, -0.375f, 1), 11},
        {"GNSS 1 velocity", EncodeEkinox(13, gnssVelocity.bytes), 13},
        {"GNSS 2 position", EncodeEkinox(17, gnssPosition.bytes), 17},
        {"GNSS 2 heading", EncodeEkinox(18, heading.bytes), 18},
        {"odometer", EncodeEkinox(19, odometer.bytes), 19},
        {"delayed ship motion of point 1", EkinoxShipMotion(33, 70, 0.625f, 1), 33},
    };
    Bytes stream;
    for (const Row& row : rows)
        stream = Join({stream, row.frame});
    // Cut into pieces of 11 bytes: each message is decoded once, in order.
    std::vector<int> ids;
    // Pieces of 11 bytes do not line up with the frames, so the decoder has to keep partial frames
    // between appends; the last piece is whatever remains. Draining after each append shows that a
    // frame is reported when its last byte arrives and not again later.
    for (size_t at = 0; at < stream.size(); at += 11)
    {
        decoder.AppendData(stream.data() + at, static_cast<int>(std::min<size_t>(11, stream.size() - at)));
        while (decoder.Decode(&received, false))
            ids.push_back(decoder.m_nLastMessageId);
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 6, 8, 11, 13, 17, 18, 19, 33}));

    // The last message is the delayed motion of point 1.
    EXPECT_TRUE(decoder.IsNavObsUpdated(32));
    // The updated flag belongs to the latest message, while the value is kept: observation 2 is
    // not updated here, yet its yaw is still read as 270 below.
    EXPECT_FALSE(decoder.IsNavObsUpdated(2));
    EXPECT_EQ(decoder.GetNavObsName(32), CString("DEL_HEAVE1"));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(32), 0.625);
    // Values of each kept message.
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(13), 0.5);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(13), 1.0) << "IMU status 0x04";
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(14), -1.0) << "IMU status 0x08 clear";
    // The expected value widens the float first, as the frame holds -0.02f and not the double
    // -0.02; otherwise the comparison would fail in the last digits.
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(29), double(-0.02f) * kRadian);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(29), 1.0) << "IMU status 0x40";
    // Negative yaw is brought into the range from 0 to 360: -90 + 360 = 270. The tolerance covers
    // the rounding of the angle to a float in radians.
    EXPECT_NEAR(decoder.GetNavObsValue(2), 270.0, 1e-5) << "a yaw of -90 degrees";
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(2), 1.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(4), -2.5);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(4), 1.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(8), 3.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(8), -3.0) << "GNSS 1 velocity status 3";
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(1), 123.5);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(1), 1.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(12), 4.25);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(22), 0.125) << "ACC_X_MOT2";
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(35), double(0x80 | 0x40)) << "from the navigation message";
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 52.125);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 55.5);
    EXPECT_DOUBLE_EQ(decoder.GetHeightStdDev(0), 1.25);
    EXPECT_EQ(decoder.GetFixQuality(0), 1);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(2), 151.25);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(2), 18.5);
    EXPECT_DOUBLE_EQ(decoder.GetLongitudeStdDev(2), double(0.2f));
    EXPECT_EQ(decoder.GetFixQuality(2), 4) << "low bits 0, bits 6 to 11 equal to 4";
    EXPECT_EQ(decoder.GetPosObsName(2), CString("3"));
    EXPECT_EQ(decoder.GetFixQuality(1), 0) << "GNSS 1 never sent its position";
    // "P/R/H2": the Euler angles with the heave of message 11, at the Euler message's time.
    EXPECT_EQ(decoder.GetVruObsName(3), CString("P/R/H2"));
    EXPECT_DOUBLE_EQ(decoder.GetRoll(3), double(0.1f) * kRadian);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(3), double(-0.05f) * kRadian);
    EXPECT_DOUBLE_EQ(decoder.GetRollStdDev(3), 1.0);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(3), -0.375);
    EXPECT_TRUE(decoder.HasHeave(3));
    // An observation answers only for the parts it has: 0 holds the Euler angles without a heave,
    // 7 a heave without a roll.
    EXPECT_FALSE(decoder.HasHeave(0));
    EXPECT_FALSE(decoder.HasRoll(7));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(7), -0.375) << "HEAVE2";
    // An index without an observation gives an empty name.
    EXPECT_EQ(decoder.GetVruObsName(9), CString());
    // No UTC message was in the stream, hence no time tag.
    EXPECT_EQ(decoder.GetTimeTagCount(), 0);
}

TEST_F(Ekinox, RefusedFramesChangeNothing)
{
    // A good frame first, so that there are known values which a refused frame could disturb.
    ASSERT_TRUE(Push(EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30)));
    struct Row
    {
        const char* label;
        Bytes frame;
    };
    // The 0x11 payloads would give another roll than 0.1 if they were taken. Each row has one
    // defect, and the last three are well-formed frames whose date or time does not exist.
    const Row rows[] = {
        {"class 1", EncodeEkinox(6, Bytes(32, 0x11), false, 1)},
        {"an id not decoded", EncodeEkinox(5, Bytes(32, 0x11))},
        {"an id beyond the table", EncodeEkinox(40, Bytes(32, 0x11))},
        {"a payload shorter than its kind", EncodeEkinox(6, Bytes(29, 0x11))},
        {"a CRC error", EncodeEkinox(6, Bytes(32, 0x11), true)},
        {"a UTC time that names no day", EkinoxUtc(20, 2024, 13, 1, 0, 0, 0, 0)},
        {"February 30", EkinoxUtc(20, 2024, 2, 30, 0, 0, 0, 0)},
        {"a leap second at noon", EkinoxUtc(20, 2024, 5, 1, 12, 0, 60, 0)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(Push(row.frame));
        // The last id, the roll and the UTC flag together show that neither the header, the
        // payload nor the clock of a refused frame was taken over.
        EXPECT_EQ(decoder.m_nLastMessageId, 6);
        EXPECT_DOUBLE_EQ(decoder.GetRoll(0), double(0.1f) * kRadian);
        EXPECT_FALSE(decoder.m_bUtcReceived);
    }
    const Bytes frame = EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30);
    // Eight bytes cannot hold even an empty frame, which takes 9: six of header, two of CRC and
    // the end byte. ParseMessage is called directly here, past the buffering that would wait for
    // the rest.
    EXPECT_FALSE(decoder.ParseMessage(std::span(frame).first(8), received, false)) << "a frame cut short";
}

// A frame still arriving is cut where a whole frame with a good CRC starts inside it, never at sync bytes
// that only its own payload holds.
TEST(EkinoxFraming, AFrameArrivingIsCutOnlyByAWholeGoodFrameInside)
{
    const Bytes good = EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30);
    Bytes overLong = EkinoxEuler(14, 0.2f, 0.0f, 0.0f, 0x30);
    // The length field now claims 200 payload bytes, so the frame would need 6 + 200 + 3 = 209
    // bytes and looks as if it were still arriving when the second datagram comes.
    overLong[4] = 200;
    overLong[5] = 0;
    Bytes badBehind = good;
    // Flips a bit in the low CRC byte, the third from the end, leaving sync bytes, length and end
    // byte as they were.
    badBehind[badBehind.size() - 3] ^= 0x01;
    // A payload holding the sync bytes and a header of an empty frame, whose CRC is not the one it carries.
    Bytes payload(32, 0);
    const Bytes inner{0xFF, 0x5A, 0x06, 0x00, 0x00, 0x00, 0x12, 0x34, 0x33};
    // Payload offset 16 is frame offset 22, so the nine inner bytes end before offset 31 and lie
    // wholly in the first 34-byte piece. The decoder thus sees them while the outer frame is
    // incomplete.
    std::copy(inner.begin(), inner.end(), payload.begin() + 16);
    const Bytes holdingSync = EncodeEkinox(6, payload);
    struct Row
    {
        const char* label;
        std::vector<Bytes> datagrams;
        int decoded;
        uint64_t cut;
        uint64_t checksum;
    };
    // In the second row nothing is counted either: the frame with the bad CRC gives no reason to
    // give up the long one, which goes on waiting.
    const Row rows[] = {
        {"a length of 200, then a good frame", {overLong, good}, 1, 1, 0},
        {"a length of 200, then a frame whose CRC fails", {overLong, badBehind}, 0, 0, 0},
        {"the sync bytes inside a frame split after them",
         {Bytes(holdingSync.begin(), holdingSync.begin() + 34),
          Bytes(holdingSync.begin() + 34, holdingSync.end())},
         1,
         0,
         0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A new decoder for each row, so that the rejection counts start at zero and no waiting
        // bytes carry over.
        CSbgEkinox decoder(false);
        SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
        int decoded = 0;
        for (const Bytes& datagram : row.datagrams)
        {
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()));
            while (decoder.Decode(&received, false))
                ++decoded;
        }
        EXPECT_EQ(decoded, row.decoded);
        EXPECT_EQ(decoder.GetRejections().cut, row.cut);
        EXPECT_EQ(decoder.GetRejections().checksum, row.checksum);
    }
}

// A frame that lacks only its end byte carries a good CRC up to there: joined to the first byte of the next
// frame it must not pass for whole, or the next frame's values and datagram time are lost to it.
TEST(EkinoxFraming, AFrameCutBeforeItsEndByteGivesWayToTheWholeFrameBehindIt)
{
    // Without its last byte the frame ends in its CRC, and the first sync byte of the next frame
    // lands where the end byte belongs. Only a check of that byte's value tells the two apart.
    const Bytes cut = []
    {
        Bytes frame = EkinoxEuler(14, 0.2f, 0.0f, 0.0f, 0x30);
        frame.pop_back();
        return frame;
    }();
    const Bytes whole = EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30);
    // Bytes of the whole frame from one offset up to, but not including, the other.
    const auto piece = [&](size_t from, size_t to) {
        return Bytes(whole.begin() + static_cast<ptrdiff_t>(from),
                     whole.begin() + static_cast<ptrdiff_t>(to));
    };
    Bytes together = cut;
    together.insert(together.end(), whole.begin(), whole.end());
    struct Row
    {
        const char* label;
        std::vector<Bytes> datagrams;
        // The datagram holding the whole frame's first byte.
        int first;
    };
    // The single-byte piece is the hardest case: that byte completes the cut frame's length before
    // anything else shows that a new frame has begun. It must be kept as the start of the next
    // frame.
    const Row rows[] = {
        {"the cut frame ends a datagram, the whole one is the next", {cut, whole}, 1},
        {"the whole one comes in two pieces", {cut, piece(0, 10), piece(10, whole.size())}, 1},
        {"the whole one's first byte alone", {cut, piece(0, 1), piece(1, whole.size())}, 1},
        {"both in one datagram", {together}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSbgEkinox decoder(false);
        std::vector<double> rolls;
        std::vector<double> times;
        // The callback notes the roll and time of each decoded message, so a cut frame that passed
        // for whole would show up as an extra roll of 0.2.
        DecodeTenthsApart(decoder, row.datagrams, Time(2024, 5, 1, 0, 0, 2),
                          [&]
                          {
                              rolls.push_back(decoder.GetRoll(0) / kRadian);
                              times.push_back(Seconds(decoder.GetVruObsTime(0)));
                          });
        // Dividing by the factor that the decoder multiplied with gives back the float's value;
        // the braces widen 0.1f to match it.
        EXPECT_EQ(rolls, std::vector<double>{0.1f});
        // Stops the row here if no message came, as the next check reads the first time.
        ASSERT_EQ(times.size(), 1u);
        // The time is that of the datagram with the frame's first byte, not of the one completing
        // it: a whole frame starting in datagram 1 gives 2.1 s, even if it ends in datagram 2.
        EXPECT_NEAR(times[0], 2 + 0.1 * row.first, 1e-6);
        // The cut frame is rejected exactly once; which of the two counters takes it may depend on
        // how the bytes arrive, so only their sum is checked.
        EXPECT_EQ(decoder.GetRejections().cut + decoder.GetRejections().checksum, 1u);
    }
}

TEST_F(Ekinox, SensorTimeRunsFromTheUtcMessage)
{
    EXPECT_FALSE(Push(EkinoxEuler(1000, 0.1f, 0.1f, 0.1f, 0), true)) << "before any UTC time";
    // Ties sensor clock 4000000000 µs to 00:00:10.25; the times below follow from the distance to
    // this pair.
    ASSERT_TRUE(Push(EkinoxUtc(4000000000u, 2024, 5, 1, 0, 0, 10, 250000000), true));
    EXPECT_EQ(decoder.GetTimeTagCount(), 1);
    EXPECT_DOUBLE_EQ(Seconds(decoder.GetTimeTag(0)), 10.25);
    // Find returns the position of the match, so 0 means that the text begins with it.
    EXPECT_EQ(decoder.GetTimeTagText(0).Find("UTC: "), 0);
    // The sensor clock wraps between the two: the difference is taken in 32 bits.
    ASSERT_TRUE(Push(EkinoxEuler(4000000000u + 500000u, 0.1f, 0.1f, 0.1f, 0), true));
    // 500000 µs after the UTC message: 10.25 + 0.5 = 10.75.
    EXPECT_NEAR(Seconds(decoder.GetVruObsTime(0)), 10.75, 1e-3);
    // The sum 4300000000 exceeds 32 bits and is sent as 5032704. Subtracting 4000000000 modulo
    // 2^32 gives 300000000 µs again, so the time is 10.25 + 300 = 310.25; a signed or wider
    // difference would land more than an hour before.
    ASSERT_TRUE(
        Push(EkinoxShipMotion(9, static_cast<uint32_t>(4000000000ull + 300000000ull - (1ull << 32)), 0.5f, 1),
             true));
    EXPECT_NEAR(Seconds(decoder.GetVruObsTime(5)), 310.25, 1e-3);
    // The combined observation keeps the time of its angles, although the ship motion was the
    // latest to arrive.
    EXPECT_NEAR(Seconds(decoder.GetVruObsTime(1)), 10.75, 1e-3) << "P/R/H0 at the Euler time";
    // Without the sensor's time, the datagram's.
    ASSERT_TRUE(Push(EkinoxEuler(1, 0.1f, 0.1f, 0.1f, 0), false));
    EXPECT_DOUBLE_EQ(Seconds(decoder.GetVruObsTime(0)), 2.0);
    // A reset forgets the UTC time.
    decoder.Reset();
    // The same frame was accepted just before with the datagram's time; asking for the sensor's
    // time fails again until a new UTC message comes.
    EXPECT_FALSE(Push(EkinoxEuler(1, 0.1f, 0.1f, 0.1f, 0), true));
}

// A day of 86400 s has no room for the leap second: it keeps its own day, in the day's last millisecond,
// instead of the next day's first second, which the message a second later names.
TEST_F(Ekinox, ALeapSecondStaysOnItsOwnDay)
{
    // Second 60 is accepted here because it ends a day at 23:59, unlike the one at noon that is
    // refused above.
    ASSERT_TRUE(Push(EkinoxUtc(1000, 2016, 12, 31, 23, 59, 60, 500000000), true));
    const SYSTEMTIME tag = decoder.GetTimeTag(0);
    // The fields are compared as they stand, since turning them into a time value could hide a day
    // that had rolled over.
    EXPECT_EQ(std::make_tuple(tag.wYear, tag.wMonth, tag.wDay, tag.wHour, tag.wMinute, tag.wSecond,
                              tag.wMilliseconds),
              std::make_tuple(2016, 12, 31, 23, 59, 59, 999));
}

// Needs python3 with the crcmod module. The reference is independent of both decoder and encoder,
// so an error shared by the two cannot pass.
TEST(EkinoxCrc, AgreesWithCrcmod)
{
    const Bytes frame = EkinoxEuler(15, 0.1f, -0.05f, 1.0f, 0x30);
    // Skips the two sync bytes in front and the CRC and end byte behind: 2 + 3 = 5 bytes fewer
    // than the frame.
    const std::span<const uint8_t> covered(frame.data() + 2, frame.size() - 5);
    const std::string reference = Vek::TestSupport::run_program(
        {"/usr/bin/python3", "-c",
         "import crcmod.predefined, sys\n"
         "print(crcmod.predefined.mkPredefinedCrcFun('kermit')(bytes.fromhex(sys.argv[1])))\n",
         Vek::TestSupport::hex(covered)});
    EXPECT_EQ(std::stoi(reference), CSbgEkinox::FrameCrc(frame));
    // The frame carries the CRC low byte first, right before the end byte.
    EXPECT_EQ(std::stoi(reference), frame[frame.size() - 3] | frame[frame.size() - 2] << 8);
}

TEST_F(Ekinox, DelayedHeaveGoesToTheLogOfItsPointInsideItsFolder)
{
    const fs::path folder = hive.folder().path() / "heave";
    fs::create_directories(folder);
    CSbgEkinox logging(true);
    // Separators and dots of the system's name do not lead out of the folder.
    logging.InitDelayedHeaveLoggers(folder.string().c_str(), "../../Vessel/A:B");
    // Slashes and the colon each become a space while the dots stay, so the name is a single path
    // component.
    EXPECT_EQ(logging.m_heaveLoggers[2]->m_strFileName,
              CString("Ekinox delayed heave MOTION_HP_2 - .. .. Vessel A B"));

    const Bytes motion = EkinoxShipMotion(10, 70, 0.25f, 1);
    // Ids 32, 33 and 34 are the delayed heave of points 0, 1 and 2, so this one belongs to logger
    // 2 and observation 33.
    const Bytes delayed = EkinoxShipMotion(34, 80, -0.125f, 1);
    logging.AppendData(motion.data(), static_cast<int>(motion.size()));
    ASSERT_TRUE(logging.Decode(&received, false));
    // It also shows that setting the loggers up creates no file; the first delayed message does.
    EXPECT_TRUE(fs::is_empty(folder)) << "real-time motion is not logged";
    logging.AppendData(delayed.data(), static_cast<int>(delayed.size()));
    ASSERT_TRUE(logging.Decode(&received, false));
    EXPECT_DOUBLE_EQ(logging.GetNavObsValue(33), -0.125);
    // The files must be closed before they are read, so that buffered output has reached them.
    for (auto& logger : logging.m_heaveLoggers)
        logger->CloseFiles();

    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        ++files;
        // A search limited to position 0 tests for the prefix; the rest of the name after the
        // bracket is left open.
        EXPECT_EQ(entry.path().filename().string().rfind(
                      "Ekinox delayed heave MOTION_HP_2 - .. .. Vessel A B (", 0),
                  0u)
            << entry.path();
    }
    // One text and one binary file, both for point 2: the loggers of the other points, which got
    // no message, leave none.
    EXPECT_EQ(files, 2);
    const auto [text, binary] = ReadHeaveLogs(folder);
    // The binary log holds the start of the frame as received, cut to the fixed record length.
    EXPECT_EQ(binary, Bytes(delayed.begin(), delayed.begin() + CSbgEkinox::kHeaveLogBytes));
    // The first number is real minus true heave: 0 - (-0.125) = 0.125. The time is the datagram's,
    // as sensor time was not asked for.
    EXPECT_EQ(text, "DD-MM-YY, UTC, (REAL-TRUE), TRUE HEAVE, RMS, REAL HEAVE, RMS\r\n"
                    "01-05-24,00:00:02.000,0.1250,-0.1250,0.0000,0.0000,0.0000\r\n");
}

TEST_F(Ekinox, WithoutTheLogNoLoggerIsMade)
{
    // Checked before and after the message, so that the file's absence at the end is known to hold
    // throughout and not to follow from a removal.
    EXPECT_FALSE(fs::exists(hive.folder().path() / "user.db"));
    const Bytes delayed = EkinoxShipMotion(32, 80, -0.125f, 1);
    EXPECT_TRUE(Push(delayed));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(31), -0.125);
    EXPECT_FALSE(fs::exists(hive.folder().path() / "user.db"));
}
} // namespace
