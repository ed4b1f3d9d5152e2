/*
 * Builds ANPP packets byte by byte, feeds them to CANPP through AppendData and Decode, and checks
 * what its getters then return. The helpers at the top write payload fields at fixed offsets and
 * let EncodeAnpp wrap them with an id. A decoder holds two kinds of state between calls, the bytes
 * not yet decoded and the observations read so far. Tests that drain a stream therefore call
 * Decode until it fails and clear the observations with ResetKeepingBytes, while tests of values
 * gathered from several packets push them without a reset between.
 */
#include "decoders/ANPP.h"
#include "decoders/tests/SensorEncoders.h"

#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::decoders::test;

// 180 / pi. The packets carry angles in radians and the getters give degrees, so the expected
// angles are scaled by this.
constexpr double kDegrees = 57.29577951308232;

// Short vessel state of the GNSS/INS family: 16-bit status words, no attitude deviations.
Bytes ShortState(uint16_t filter, uint32_t seconds, double latitude, float roll)
{
    // The payload length tells the two forms of packet 20 apart: 100 bytes here, 116 in LongState.
    // Each status word takes two bytes, so the filter status is at 2, the seconds at 4 and the
    // latitude at 12.
    AnppData d(100);
    d.U16(0, 0x1234).U16(2, filter).U32(4, seconds).U32(8, 500000);
    d.F64(12, latitude).F64(20, -0.5).F64(28, 12.5);
    // Roll, pitch and heading are at 64, 68 and 72. The heading is negative on purpose, so that a
    // test can see it brought into 0 to 360 degrees.
    d.F32(36, 1.0f).F32(40, 2.0f).F32(44, 3.0f).F32(64, roll).F32(68, -0.1f).F32(72, -0.5f);
    d.F32(76, 0.01f).F32(88, 0.7f).F32(92, 0.8f).F32(96, 0.9f);
    return EncodeAnpp(20, d.bytes);
}

// The 116-byte form of packet 20. Its status words are 32 bits wide, which moves the time and the
// latitude four bytes on from their places in ShortState: seconds from 4 to 8, latitude from 12 to
// 16.
Bytes LongState(uint32_t filter, uint32_t seconds, uint32_t microseconds)
{
    AnppData d(116);
    d.U32(0, 0xABCDEF01).U32(4, filter).U32(8, seconds).U32(12, microseconds);
    d.F64(16, 0.9).F64(24, 0.1).F64(32, -3.0).F32(68, 0.02f).F32(72, 0.03f).F32(76, 1.0f);
    d.F32(104, 0.001f).F32(108, 0.002f).F32(112, 0.003f);
    return EncodeAnpp(20, d.bytes);
}

Bytes Tracking(uint16_t address, uint32_t trackingStatus)
{
    AnppData d(211);
    // The time is 2024-05-01 00:00:00 UTC plus 250000 microseconds. Filter status 0x38 has bit 3
    // set, the UTC bit, so a decoder asked for message time may use it.
    d.U16(0, address).U32(7, 0x38).U32(11, trackingStatus).U32(15, 1714521600).U32(19, 250000);
    d.F64(23, 0.8).F64(31, 0.2).F64(39, 1.5).F32(59, 0.01f).F32(63, 0.02f).F32(67, -1.0f);
    d.F32(71, 1.1f).F32(75, 1.2f).F32(79, 1.3f).F32(91, 0.004f);
    // Raw beacon position at 115 and corrected one at 127, each value of the second one higher
    // than its raw partner, so a mix-up of the two shows in the result.
    d.F32(115, 10.0f).F32(119, 20.0f).F32(123, 30.0f).F32(127, 11.0f).F32(131, 21.0f).F32(135, 31.0f);
    d.F64(151, 0.81).F64(159, 0.21).F64(167, -40.0).F32(187, 2.1f).F32(191, 2.2f).F32(195, 2.3f);
    // Byte 203 is expected back as the beacon's fix quality and byte 204 as the accuracy, where
    // 0xFE must be read as signed: -2, not 254.
    d.U8(203, 4).U8(204, 0xFE);
    return EncodeAnpp(24, d.bytes);
}

Bytes Remote(uint16_t address, uint32_t remoteStatus)
{
    // No time is written, and filter status 0x20 leaves bit 3 clear, so positions from this packet
    // must carry the receive time.
    AnppData d(130);
    d.U16(0, address).U32(14, 0x20).U32(18, remoteStatus).F64(30, 0.7).F64(38, 0.3).F64(46, 5.0);
    d.F32(90, 3.0f).F32(106, 3.1f).F32(110, 3.2f).F32(114, 3.3f).F32(126, 0.005f);
    return EncodeAnpp(25, d.bytes);
}

Bytes Sensors(size_t length, float imuTemperature)
{
    AnppData d(length);
    d.F32(36, imuTemperature).F32(40, 101.3f).F32(44, 18.5f);
    // The field at 48 ends at byte 52, so it fits only the longer form; in a 48-byte payload it
    // would lie past the end.
    if (length == 52)
        d.F32(48, 1500.0f);
    return EncodeAnpp(28, d.bytes);
}

class Anpp : public ::testing::Test
{
protected:
    // Appends the bytes and decodes at most one packet, returning whether there was one. Whatever
    // follows that packet stays in the decoder's buffer, so a datagram with several packets needs
    // a loop on Decode instead.
    bool Push(CANPP& decoder, const Bytes& bytes, bool useMessageTime = false)
    {
        decoder.AppendData(bytes.data(), static_cast<int>(bytes.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    // Two seconds after the time most packets carry, so the seconds of a decoded time tell its
    // source: 2 is the receive time, 0 or 1 the packet's own.
    SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
};

TEST(AnppCrc, IsCcittFalse)
{
    const std::string text = "123456789";
    // 0x29B1 is the well-known check value of CRC-16/CCITT-FALSE for these nine digits. The
    // terminating zero is not part of size(), so it stays out of the sum.
    EXPECT_EQ(CANPP::Crc({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0x29B1);
    // With no bytes to work on, the CRC is its start value.
    EXPECT_EQ(CANPP::Crc({}), 0xFFFF);
}

// Every packet of a Spatial recording against the standard-library reference script: one packet per
// datagram, and the whole recording as one datagram decoded packet by packet.
TEST_F(Anpp, RecordingMatchesTheReferenceDecoder)
{
    const std::string capture = std::string(VEK_TEST_DATA_DIR) + "/spatial_log.anpp";
    const std::string file = Vek::TestSupport::read_file(capture);
    const std::string reference =
        Vek::TestSupport::run_python(std::string(VEK_TEST_DATA_DIR) + "/anpp_reference.py", {capture});
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());

    for (const bool whole : {false, true})
    {
        SCOPED_TRACE(whole ? "whole recording in one datagram" : "one packet per datagram");
        CANPP decoder(0, true);
        if (whole)
            decoder.AppendData(bytes, static_cast<int>(file.size()));
        // Made anew for each pass, because reading the lines uses the stream up.
        std::istringstream lines(reference);
        std::string line;
        size_t at = 0;
        int packets = 0;
        int states = 0;
        while (std::getline(lines, line))
        {
            std::istringstream fields(line);
            int index = 0;
            int id = 0;
            size_t length = 0;
            // A reference line starts with index, id and data length; for a state, the six
            // expected values follow and are read from the same stream further down.
            fields >> index >> id >> length;
            ASSERT_EQ(index, packets);
            // A packet is five header bytes plus its data. This must hold before the copy below,
            // which would otherwise read beyond the recording.
            ASSERT_LE(at + 5 + length, file.size());
            const Bytes packet(bytes + at, bytes + at + 5 + length);
            at += packet.size();
            ++packets;
            const bool known = id == 20 || id == 28 || id == 23 || id == 26 || id == 58;
            if (!whole)
            {
                // A packet of another kind decodes to nothing but must still be consumed, so the
                // buffer is empty after each datagram either way.
                EXPECT_EQ(Push(decoder, packet), known) << line;
                EXPECT_EQ(decoder.m_buffer.GetSize(), 0) << line;
            }
            else if (known)
            {
                // Packets of other kinds are passed over by the decode of the next known one.
                ASSERT_TRUE(decoder.Decode(&received, false)) << line;
            }
            if (!known)
                continue;
            EXPECT_EQ(decoder.GetNavObsValue(23), id) << line;
            if (id == 20)
            {
                ++states;
                double expected[6] = {};
                for (double& value : expected)
                    fields >> value;
                EXPECT_EQ(decoder.GetPosObsCount(), 1);
                EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), expected[0]) << line;
                EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), expected[1]) << line;
                EXPECT_DOUBLE_EQ(decoder.GetHeight(0), expected[2]) << line;
                EXPECT_DOUBLE_EQ(decoder.GetRoll(0), expected[3]) << line;
                EXPECT_DOUBLE_EQ(decoder.GetPitch(0), expected[4]) << line;
                EXPECT_NEAR(decoder.GetNavObsValue(2), expected[5], 1e-9) << line;
                EXPECT_TRUE(decoder.IsNavObsUpdated(2));
            }
            // Drops this packet's observations but not the bytes behind it, which in the
            // single-datagram pass are the rest of the recording.
            decoder.ResetKeepingBytes();
        }
        // Fixed totals keep the test from passing on an empty or shortened reference, where the
        // loop would compare little or nothing.
        EXPECT_EQ(packets, 632);
        EXPECT_EQ(states, 283);
        // Only the packet cut by the end of the recording stays.
        if (whole)
        {
            EXPECT_FALSE(decoder.Decode(&received, false));
            EXPECT_EQ(static_cast<size_t>(decoder.m_buffer.GetSize()), file.size() - at);
        }
    }
}

// One stream cut into datagrams, with what must come out of it. The entries of decoded pair up
// with datagrams by index, so both lists need the same length.
struct FramingCase
{
    const char* name;
    std::vector<Bytes> datagrams;
    // Packets decoded from each datagram.
    std::vector<int> decoded;
    // Bytes held after the last datagram, and the received flags of the last packet decoded.
    int remaining;
    uint32_t received;
};

// A header whose LRC checks, announcing length data bytes that never come.
Bytes FalseHeader(uint8_t length)
{
    Bytes header{0, 20, length, 0x12, 0x34};
    // The first byte makes the five sum to 0 modulo 256. For length 255 the other four sum to 20 +
    // 255 + 18 + 52 = 345, so it becomes 167 and the total is 512.
    header[0] = static_cast<uint8_t>(-(header[1] + header[2] + header[3] + header[4]));
    return header;
}

TEST_F(Anpp, FramesPacketsAcrossDatagrams)
{
    const Bytes state = ShortState(0x02, 1714521600, 0.9, 0.1f);
    const Bytes tracking = Tracking(7, 0);
    const Bytes bad = EncodeAnpp(20, Bytes(100, 1), true);
    Bytes badHeader = state;
    // Flipping one bit of the LRC moves the header sum by 64, so it is no longer a multiple of 256
    // while the rest of the packet stays intact.
    badHeader[0] ^= 0x40;
    const auto part = [&](size_t from, size_t to) { return Bytes(state.begin() + from, state.begin() + to); };
    // A short state is 105 bytes with its header. The first 40 include the whole header, so the
    // decoder knows the length and has to wait for the other 65.
    const Bytes head = part(0, 40);
    const Bytes tail = part(40, state.size());
    // The length is a single byte, so 255 data bytes are the most a packet can have, 260 with the
    // header. Id 200 is not decoded, so it must be skipped whole.
    const Bytes largest = EncodeAnpp(200, Bytes(255, 9));
    // Five ones never sum to 0, so no header can start in them.
    const Bytes junk(255, 1);
    const Bytes junkWithHeader = Join({junk, FalseHeader(255)});
    // What remains follows from what can still become a packet. Junk leaves 4 bytes, too few to
    // judge as a header of 5; a valid header at the very end leaves its 5. Yet a false header must
    // not hold up a complete packet: 255 announced with only 105 bytes behind it still yields the
    // state in the same datagram. The garbage row includes 0x14 0x64, the id and length of a short
    // state, but its first five bytes sum to 382, which is no multiple of 256.
    const std::vector<FramingCase> cases{
        {"one packet", {state}, {1}, 0, CANPP::kState},
        {"split, its head alone in the first datagram", {head, tail}, {0, 1}, 0, CANPP::kState},
        {"split over three datagrams, the header cut",
         {part(0, 3), part(3, 60), part(60, state.size())},
         {0, 0, 1},
         0,
         CANPP::kState},
        {"split after a decoded packet", {Join({tracking, head}), tail}, {1, 1}, 0, CANPP::kState},
        {"decoded packet, then a short one", {Join({tracking, head})}, {1}, 40, CANPP::kTracking},
        {"a state, a tracking packet and a state", {Join({state, tracking, state})}, {3}, 0, CANPP::kState},
        {"bad CRC, then a state", {Join({bad, state})}, {1}, 0, CANPP::kState},
        {"bad header LRC, then a state", {Join({badHeader, state})}, {1}, 0, CANPP::kState},
        {"decoded packet and a corrupt one, then a state",
         {Join({tracking, bad}), state},
         {1, 1},
         0,
         CANPP::kState},
        {"garbage, then a state",
         {Join({Bytes{0x00, 0xFF, 0x14, 0x64, 0x07, 0x20}, state})},
         {1},
         0,
         CANPP::kState},
        {"junk only", {junk, junk}, {0, 0}, 4, 0},
        {"junk ending in a header announcing more than ever comes",
         {junkWithHeader, junkWithHeader, junkWithHeader},
         {0, 0, 0},
         5,
         0},
        {"header announcing more than follows, then a state",
         {Join({FalseHeader(255), state})},
         {1},
         0,
         CANPP::kState},
        {"known id, other length, then a state",
         {Join({EncodeAnpp(20, Bytes(104, 0)), state})},
         {1},
         0,
         CANPP::kState},
        {"unknown id only", {EncodeAnpp(3, Bytes(24, 0))}, {0}, 0, 0},
        {"empty packet, then a state", {Join({EncodeAnpp(31, {}), state})}, {1}, 0, CANPP::kState},
        {"largest packet, then a state", {Join({largest, state})}, {1}, 0, CANPP::kState},
    };
    for (const FramingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CANPP decoder(0, true);
        uint32_t last = 0;
        for (size_t i = 0; i < c.datagrams.size(); ++i)
        {
            decoder.AppendData(c.datagrams[i].data(), static_cast<int>(c.datagrams[i].size()));
            int packets = 0;
            // Decode yields one packet per call, so it is repeated until it finds none; only then
            // do the bytes left over mean anything.
            while (decoder.Decode(&received, false))
            {
                ++packets;
                // Saved before ResetKeepingBytes, after which the flags are expected to be 0
                // again.
                last = decoder.m_dwReceived;
                // The debug value names the packet decoded, never bytes passed over before it.
                EXPECT_EQ(decoder.GetNavObsValue(23), last == CANPP::kTracking ? 24 : 20) << i;
                if ((last & CANPP::kState) != 0)
                {
                    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 0.9 * kDegrees) << i;
                }
                decoder.ResetKeepingBytes();
            }
            EXPECT_EQ(packets, c.decoded[i]) << i;
            EXPECT_EQ(decoder.m_dwReceived, 0u) << i;
            // Undecoded bytes must stay below one packet's length after every datagram, or endless
            // junk would make the buffer grow without limit.
            EXPECT_LT(decoder.m_buffer.GetSize(), CANPP::kMaxPacketLength) << i;
        }
        EXPECT_EQ(decoder.m_buffer.GetSize(), c.remaining);
        EXPECT_EQ(last, c.received);
    }
}

// A packet whose CRC fails where a packet was due is a checksum failure; the bytes passed over after its
// first, and before a packet found behind garbage, are garbage.
TEST_F(Anpp, RefusedBytesAreCountedByReason)
{
    const Bytes state = ShortState(0x02, 1714521600, 0.9, 0.1f);
    const Bytes bad = EncodeAnpp(20, Bytes(100, 1), true);
    const Bytes junk(7, 1);
    CANPP decoder(0, true);
    // The corrupt packet stands at the very start, where a packet is due, and the junk between two
    // good ones, so each reason for refusal has its own source.
    const Bytes stream = Join({bad, state, junk, state});
    decoder.AppendData(stream.data(), static_cast<int>(stream.size()));
    int packets = 0;
    while (decoder.Decode(&received, false))
    {
        ++packets;
        decoder.ResetKeepingBytes();
    }
    EXPECT_EQ(packets, 2);
    // The corrupt packet is 105 bytes: its first counts as the refused byte and the other 104 as
    // garbage. With the 7 junk bytes that makes 111.
    EXPECT_EQ(decoder.GetRejections(),
              (Vek::framing::RejectionCounts{
                  .checksum = 1, .garbageBytes = bad.size() - 1 + junk.size(), .refusedBytes = 1}));
}

// The packets a GNSS/INS unit sends under ids the USBL family uses for others (24 ECEF position, 25 NED
// velocity deviations, 29 raw GNSS) and a packet of an id not known are each not read, counted so, and
// named with their ids in the note, whose total is the count.
TEST_F(Anpp, EveryPacketNotReadIsCountedAndNamed)
{
    CANPP decoder(0, true);
    const Bytes state = ShortState(0x02, 1714521600, 0.9, 0.1f);
    // Id 29 comes twice and 27 after it, so the note has to group by id and sort: 1 + 1 + 1 + 2
    // gives the total of 5. The closing state shows that decoding goes on behind them.
    const Bytes stream =
        Join({EncodeAnpp(24, Bytes(24, 3)), EncodeAnpp(25, Bytes(12, 4)), EncodeAnpp(29, Bytes(74, 5)),
              EncodeAnpp(29, Bytes(74, 6)), EncodeAnpp(27, Bytes(36, 7)), state});
    decoder.AppendData(stream.data(), static_cast<int>(stream.size()));
    int packets = 0;
    while (decoder.Decode(&received, false))
    {
        ++packets;
        decoder.ResetKeepingBytes();
    }
    EXPECT_EQ(packets, 1);
    EXPECT_EQ(decoder.GetRejections().unread, 5u);
    const std::vector<std::string> notes = decoder.GetDecodeNotes();
    ASSERT_FALSE(notes.empty());
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the note free.
    EXPECT_EQ(
        notes.back().rfind("5 packets not read passed over (id: count, 24: 1; 25: 1; 27: 1; 29: 2); ", 0), 0u)
        << notes.back();
}

TEST_F(Anpp, ShortStateIsWidenedAndSpatialTakesDeviationsFromTheirPacket)
{
    CANPP decoder(0, true);
    AnppData deviations(12);
    // Three floats for roll, pitch and heading, the deviations the short state has no room for.
    // They arrive in radians like the angles.
    deviations.F32(0, 0.01f).F32(4, 0.02f).F32(8, 0.03f);
    AnppData heave(16);
    heave.F32(0, -0.25f);
    // Filter status: orientation, navigation and heading initialised, fix type 5.
    // The packets of one state, decoded one by one without a reset between them.
    for (const Bytes& packet : {ShortState(0x57, 1714521600, 0.9, 0.1f), EncodeAnpp(26, deviations.bytes),
                                Sensors(48, 40.0f), EncodeAnpp(58, heave.bytes)})
        ASSERT_TRUE(Push(decoder, packet));

    EXPECT_EQ(decoder.GetNavObsValue(0), 0x1234);
    // 0x57 is binary 0101 0111: bits 0 to 2 are the initialised flags, and bits 4 to 6 hold 5, the
    // fix type checked next.
    EXPECT_EQ(decoder.GetNavObsValue(1), 0x57);
    EXPECT_EQ(decoder.GetFixQuality(0), 5);
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 0.9 * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -0.5 * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 12.5);
    // The float is widened before scaling, as in the decoder's result. 0.1f differs from 0.1 by
    // about 1.5e-9, far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), double(0.1f) * kDegrees);
    // -0.5 rad is about -28.65 degrees, so the heading is expected near 331.35.
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(2), 360.0 + double(-0.5f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(5), 1.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(12), double(0.01f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetLatitudeStdDev(0), double(0.7f));
    EXPECT_DOUBLE_EQ(decoder.GetRollStdDev(0), double(0.01f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetPitchStdDev(0), double(0.02f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(2), double(0.03f) * kDegrees);
    EXPECT_TRUE(decoder.HasHeave(0));
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.25);
    EXPECT_EQ(decoder.GetHeaveStdDev(0), 0.0);
    EXPECT_TRUE(decoder.IsVruObsUpdated(0));
    EXPECT_TRUE(decoder.IsNavObsUpdated(17));
    EXPECT_TRUE(decoder.IsNavObsUpdated(21));
    EXPECT_FALSE(decoder.IsNavObsUpdated(18));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(21), double(101.3f));
    // Index 23 holds the id of the last packet decoded, here the heave packet.
    EXPECT_EQ(decoder.GetNavObsValue(23), 58);
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_EQ(decoder.GetPosObsName(0), CString("0"));

    // Without the initialised bits the deviations turn negative.
    decoder.Reset();
    // The values sent are those of the first state; only the status and the second differ, so the
    // changes below come from the cleared bits and the reset.
    ASSERT_TRUE(Push(decoder, ShortState(0x00, 1714521601, 0.9, 0.1f)));
    EXPECT_LT(decoder.GetRollStdDev(0), 0.0);
    EXPECT_LT(decoder.GetNavObsStdDev(2), 0.0);
    EXPECT_EQ(decoder.GetHeaveStdDev(0), -1.0);
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));
}

TEST_F(Anpp, ReceivedBitFollowsTheExpectedForm)
{
    // One packet given to a decoder of one family: bit is the received flag to look at, and set
    // whether that family expects this form.
    struct Case
    {
        bool spatial;
        Bytes packet;
        uint32_t bit;
        bool set;
    };
    const std::vector<Case> cases{
        {true, ShortState(2, 1, 0.1, 0.0f), CANPP::kState, true},
        {true, LongState(2, 1, 0), CANPP::kState, false},
        {false, LongState(2, 1, 0), CANPP::kState, true},
        {false, ShortState(2, 1, 0.1, 0.0f), CANPP::kState, false},
        {true, EncodeAnpp(23, Bytes(4, 1)), CANPP::kStatus, true},
        {false, EncodeAnpp(23, Bytes(4, 1)), CANPP::kStatus, false},
        {true, Sensors(52, 1.0f), CANPP::kSensors, false},
        {false, Sensors(52, 1.0f), CANPP::kSensors, true},
        {false, EncodeAnpp(26, Bytes(12, 0)), CANPP::kAttitudeStdDev, false},
        {true, EncodeAnpp(29, Bytes(20, 0)), CANPP::kDebug, false},
        {false, EncodeAnpp(29, Bytes(20, 0)), CANPP::kDebug, true},
        {false, EncodeAnpp(58, Bytes(16, 0)), CANPP::kHeave, false},
    };
    // A new decoder for each case, so that no flag or value of an earlier packet can show up in a
    // later one.
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        CANPP decoder(0, cases[i].spatial);
        // Stored whatever the bit becomes.
        EXPECT_TRUE(Push(decoder, cases[i].packet));
        EXPECT_EQ((decoder.m_dwReceived & cases[i].bit) != 0, cases[i].set);
    }

    // A long state to a spatial decoder is stored but reports nothing as updated.
    CANPP spatial(0, true);
    // The values can be read although the form is not the expected one, so the update flags and
    // the count, not the values, say whether there is anything to use.
    Push(spatial, LongState(2, 1, 0));
    EXPECT_EQ(spatial.GetPosObsCount(), 0);
    EXPECT_FALSE(spatial.IsPosObsUpdated(0));
    EXPECT_FALSE(spatial.IsNavObsUpdated(2));
    EXPECT_DOUBLE_EQ(spatial.GetLatitude(0), 0.9 * kDegrees);
}

TEST_F(Anpp, ShortStatusWordsAreZeroExtended)
{
    CANPP decoder(0, true);
    // The words are little-endian, 0xFFFF and 0x8001. Both have their top bit set, so sign
    // extension would show as -1 and -32767.
    ASSERT_TRUE(Push(decoder, EncodeAnpp(23, {0xFF, 0xFF, 0x01, 0x80})));
    EXPECT_EQ(decoder.GetNavObsValue(15), 65535.0);
    EXPECT_EQ(decoder.GetNavObsValue(16), 32769.0);
    EXPECT_TRUE(decoder.IsNavObsUpdated(15));
}

TEST_F(Anpp, UsblFamilyTrackingAndRemoteSystem)
{
    CANPP decoder(0, false);
    // Tracking bits 1, 3, 11 and 14: own position, heading, raw solution and beacon position valid.
    ASSERT_TRUE(Push(decoder, Tracking(12, 0x480A), true));
    const SYSTEMTIME t = decoder.GetPosObsTime(1);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 250);
    // The remote system's packet has no UTC bit: it carries the datagram's time.
    ASSERT_TRUE(Push(decoder, Remote(3, 0x401C), true));
    EXPECT_EQ(decoder.GetPosObsTime(3).wSecond, 2);

    EXPECT_EQ(decoder.GetPosObsCount(), 3);
    // The packet id followed by the address in three digits, 24 and 012, keeps a unit's own
    // position apart from the beacon's, which is named by the bare address.
    EXPECT_EQ(decoder.GetPosObsName(1), CString("24012"));
    EXPECT_EQ(decoder.GetPosObsName(2), CString("12"));
    EXPECT_EQ(decoder.GetPosObsName(3), CString("25003"));
    EXPECT_TRUE(decoder.IsPosObsUpdated(1));
    EXPECT_TRUE(decoder.IsPosObsUpdated(2));
    EXPECT_TRUE(decoder.IsPosObsUpdated(3));
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(1), 0.8 * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetHeight(2), -40.0);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(3), 0.3 * kDegrees);
    // For the tracking unit and the remote system the fix is in bits 4 to 6 of the filter status:
    // 0x38 >> 4 is 3 and 0x20 >> 4 is 2. The beacon's 4 is a byte of its own.
    EXPECT_EQ(decoder.GetFixQuality(1), 3);
    EXPECT_EQ(decoder.GetFixQuality(2), 4);
    EXPECT_EQ(decoder.GetFixQuality(3), 2);
    EXPECT_DOUBLE_EQ(decoder.GetHeightStdDev(2), double(2.3f));
    EXPECT_DOUBLE_EQ(decoder.GetLatitudeStdDev(3), double(3.1f));

    EXPECT_EQ(decoder.GetNavObsName(3), CString("24012"));
    EXPECT_EQ(decoder.GetNavObsName(4), CString("3"));
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(3), double(0.004f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsStdDev(4), double(0.005f) * kDegrees);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(4), double(3.0f) * kDegrees);
    EXPECT_EQ(decoder.GetNavObsValue(23), 25);
    EXPECT_EQ(decoder.GetNavObsStdDev(23), 12);

    // Corrected solution clear, raw set: only the raw index is updated.
    EXPECT_FALSE(decoder.IsUsblTargetUpdated(0));
    EXPECT_FALSE(decoder.IsUsblTargetUpdated(1));
    EXPECT_TRUE(decoder.IsUsblTargetUpdated(2));
    EXPECT_FALSE(decoder.IsUsblTargetUpdated(3));
    EXPECT_EQ(decoder.GetUsblTargetName(1), CString("12C"));
    EXPECT_EQ(decoder.GetUsblTargetName(2), CString("12R"));
    // The first two floats change places: the packet has 10 then 20, and X is the second, Y the
    // first.
    EXPECT_EQ(decoder.GetTargetX(2), 20.0);
    EXPECT_EQ(decoder.GetTargetY(2), 10.0);
    EXPECT_EQ(decoder.GetTargetZ(2), 30.0);
    // The corrected solution can be read although its bit is clear and it is not reported as
    // updated.
    EXPECT_EQ(decoder.GetTargetX(0), 21.0);
    EXPECT_EQ(decoder.GetTargetY(0), 11.0);
    EXPECT_EQ(decoder.GetTargetAccuracy(0), -2.0);
    // The heading in the packet is -1 rad, which comes out as about 302.70 degrees.
    EXPECT_DOUBLE_EQ(decoder.GetTransceiverHeading(0), 360.0 - kDegrees * double(1.0f));
    EXPECT_DOUBLE_EQ(decoder.GetTransceiverPitch(0), double(0.02f) * kDegrees);

    EXPECT_FALSE(decoder.HasHeave(0));

    // Tracking bit 12: both corrected indexes.
    decoder.Reset();
    ITargetObsDecoder& targets = decoder;
    EXPECT_EQ(targets.GetTargetObsCount(), 0);
    // With only bit 12 set, the own position and heading are not valid: position 1 is not updated,
    // and the heading deviation turns negative.
    ASSERT_TRUE(Push(decoder, Tracking(12, 1u << 12)));
    EXPECT_TRUE(decoder.IsUsblTargetUpdated(0));
    EXPECT_TRUE(decoder.IsUsblTargetUpdated(1));
    EXPECT_FALSE(decoder.IsUsblTargetUpdated(2));
    EXPECT_FALSE(decoder.IsPosObsUpdated(1));
    EXPECT_LT(decoder.GetNavObsStdDev(3), 0.0);

    // The beacon as a target: the corrected solution, with the transceiver's attitude.
    ASSERT_EQ(targets.GetTargetObsCount(), 1);
    EXPECT_TRUE(targets.IsTargetObsUpdated(0));
    EXPECT_EQ(targets.GetTargetObsId(0), 12);
    EXPECT_EQ(targets.GetTargetObsName(0), CString("12"));
    EXPECT_EQ(targets.GetTargetObsType(0), 1);
    EXPECT_EQ(targets.GetTargetObsX(0), 21.0);
    EXPECT_EQ(targets.GetTargetObsY(0), 11.0);
    EXPECT_EQ(targets.GetTargetObsZ(0), 31.0);
    EXPECT_EQ(targets.GetTargetObsQuality(0), 0.0);
    EXPECT_EQ(targets.GetTargetObsAttr1(0), -1.0);
    EXPECT_EQ(targets.GetTargetObsAttr2(0), -1.0);
    EXPECT_DOUBLE_EQ(targets.GetTargetObsHeading(0), decoder.GetTransceiverHeading(0));
    EXPECT_DOUBLE_EQ(targets.GetTargetObsRoll(0), double(0.01f) * kDegrees);
    EXPECT_DOUBLE_EQ(targets.GetTargetObsPitch(0), double(0.02f) * kDegrees);
    EXPECT_FALSE(targets.GetTargetObsFlag204(0));
    EXPECT_EQ(targets.GetTargetObsTime(0).wYear, 2024);
}

TEST_F(Anpp, MessageTimeOnlyWithTheUtcBit)
{
    CANPP decoder(0, false);
    // The packet's own time needs both the UTC bit, bit 3 of the filter status, and the caller's
    // request. 0x02 lacks the bit, 0x0A has it; the first two pushes each miss one condition and
    // fall back to the receive time.
    ASSERT_TRUE(Push(decoder, LongState(0x02, 1714521600, 0), true));
    EXPECT_EQ(decoder.GetNavObsTime(0).wSecond, 2);
    ASSERT_TRUE(Push(decoder, LongState(0x0A, 1714521600, 0), false));
    EXPECT_EQ(decoder.GetNavObsTime(0).wSecond, 2);
    ASSERT_TRUE(Push(decoder, LongState(0x0A, 1714521601, 500000), true));
    const SYSTEMTIME t = decoder.GetVruObsTime(0);
    EXPECT_EQ(t.wSecond, 1);
    EXPECT_EQ(t.wMilliseconds, 500);
    // Microseconds of a whole second or more name no time, as the bit's absence says none: carried over,
    // they stamped the packet up to 71 minutes later.
    ASSERT_TRUE(Push(decoder, LongState(0x0A, 1714521601, 4294967295u), true));
    EXPECT_EQ(decoder.GetNavObsTime(0).wSecond, 2);
    EXPECT_EQ(decoder.GetNavObsTime(0).wMinute, 0);
}

TEST_F(Anpp, PositionRateLimit)
{
    // 5 Hz: of vessel positions at 10 Hz every second one counts.
    CANPP decoder(5, false);
    // Just under the 0.2 seconds of 5 Hz, so positions exactly that far apart are not lost to
    // rounding.
    EXPECT_DOUBLE_EQ(decoder.m_dMinPositionInterval, 0.1998);
    std::vector<bool> updated;
    for (uint32_t i = 0; i < 6; ++i)
    {
        // The receive time is the same in all six pushes, so the spacing of 0.1 seconds can come
        // only from the time in the packets.
        ASSERT_TRUE(Push(decoder, LongState(0x02, 1714521600 + i / 10, (i % 10) * 100000)));
        updated.push_back(decoder.IsPosObsUpdated(0));
        // Asking twice must give the same answer: the question itself may not use up the interval.
        EXPECT_EQ(decoder.IsPosObsUpdated(0), updated.back());
        // The time of the last position that counted has to outlive Reset, otherwise every packet
        // would count as the first.
        decoder.Reset();
    }
    EXPECT_EQ(updated, (std::vector<bool>{true, false, true, false, true, false}));
}
} // namespace
