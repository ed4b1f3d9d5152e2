/*
 * Drives the TiltTrac decoder without hardware: each test builds a definition list, constructs a
 * decoder on it and plays the sensor by appending reply bytes. The order matters, since
 * Interrogate() leaves its request in m_buffer, the buffer is then emptied, the reply goes in and
 * Decode() reads it for the address that was asked. A decoded reply, one of the wrong length or a
 * timeout each ends the turn, and the next address follows until the cycle is complete. The later
 * tests move a clock by hand to check the timeout and the cycle interval, then run the same
 * sequence through Poll() and Step().
 */
#include "decoders/TiltTracDecoder.h"

#include "core/time/TimeConversions.h"
#include "database/lists/ObsDefList.h"
#include "obs/interfaces/IMessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kPitchType = 46;
constexpr int kRotationY = 93;

// The definitions of the types with their tag texts, owned by the list.
struct TiltTracDefinitions
{
    // Ownership of each new definition passes to the list. The tests declare this object before
    // their decoder, so it is destroyed after the decoder and the definitions outlive it.
    explicit TiltTracDefinitions(const std::vector<std::pair<int, std::string>>& rows)
    {
        for (const auto& [type, tag] : rows)
        {
            auto* definition = new sObsDef{};
            definition->type = type;
            // At most size - 1 characters are copied, which leaves the last byte as the {} above
            // set it, so a longer tag is cut but still terminated.
            std::strncpy(definition->tag1, tag.c_str(), sizeof definition->tag1 - 1);
            list.AddTail(definition);
        }
    }
    ~TiltTracDefinitions() { list.DeleteAll(); }
    CObsDefList list;
};

// The decoder on a clock the test moves.
class ClockedTiltTrac : public TiltTracDecoder
{
public:
    using TiltTracDecoder::TiltTracDecoder;
    // The base constructor runs before this member is set, and a Now() call made there reaches the
    // base's own version. Starting from the current time keeps the two clocks close together, so
    // the margins in the timing tests cover the gap.
    CVEKTime now = CurrentUtcTime();

protected:
    CVEKTime Now() const override { return now; }
};

// SYSTEMTIME has the weekday before the day, so 3, 1 is weekday 3 and day 1. The 100 ms at the end
// is what the test of GetNavObsTime() looks for.
const SYSTEMTIME kTiltTracReceived{2024, 5, 3, 1, 12, 0, 0, 100};

// Asks the sensor whose turn it is and decodes the reply to it.
bool Answer(TiltTracDecoder& decoder, std::vector<uint8_t> reply)
{
    if (!decoder.Interrogate())
        return false;
    // The buffer still holds the two request bytes. Left there, they would stand in front of the
    // reply and make its length wrong.
    decoder.m_buffer.RemoveAll();
    decoder.AppendData(reply.data(), static_cast<int>(reply.size()));
    SYSTEMTIME time = kTiltTracReceived;
    return decoder.Decode(&time, false);
}

// The reply's middle bytes 0x01 0x2C are 300, read as 30.0. The high nibble of the last byte is
// the sensor status, reported negated as the deviation, and the low nibble is the check. It stays
// A when the status goes from 0 to 3, so the status is not part of it. A failed check still
// decodes and counts as an update, but with value 0.0 and deviation -16.
TEST(TiltTracDecoder, RepliesGiveValueAndStatus)
{
    const struct
    {
        const char* label;
        uint8_t lastByte;
        bool checking;
        double value, status;
    } rows[] = {
        {"good reply", 0x0A, true, 30.0, 0.0},
        {"sensor status 3", 0x3A, true, 30.0, -3.0},
        {"bad check nibble, checking", 0x0B, true, 0.0, -16.0},
        {"bad check nibble, not checking", 0x0B, false, 30.0, 0.0},
    };
    for (const auto& row : rows)
    {
        TiltTracDefinitions definitions({{kRotationY, "2"}});
        TiltTracDecoder decoder(definitions.list, 1.0);
        decoder.m_bValidateChecksum = row.checking;
        EXPECT_FALSE(decoder.IsNavObsUpdated(0)) << row.label;
        EXPECT_TRUE(Answer(decoder, {0x41, 0x01, 0x2C, row.lastByte})) << row.label;
        EXPECT_EQ(decoder.GetNavObsValue(0), row.value) << row.label;
        EXPECT_EQ(decoder.GetNavObsStdDev(0), row.status) << row.label;
        // EXPECT_EQ above takes -0.0 and 0.0 as equal, so only the sign bit shows whether a status
        // of 0 was negated into -0.
        EXPECT_EQ(std::signbit(decoder.GetNavObsStdDev(0)), std::signbit(row.status))
            << row.label << ": no -0";
        EXPECT_TRUE(decoder.IsNavObsUpdated(0)) << row.label;
        EXPECT_EQ(decoder.GetNavObsTime(0).wMilliseconds, 100) << row.label;
        EXPECT_EQ(decoder.GetBytesToRead(), 0) << row.label;
    }
}

// Two orders are at work: sensors are asked by ascending address, here 2 before 5, while
// observation indexes follow the definition list, so index 0 belongs to address 5. The request's
// first byte is 0x20 plus the address: 0x22 for 2 and 0x2F for F.
TEST(TiltTracDecoder, PollsTheSensorsInAddressOrder)
{
    TiltTracDefinitions definitions({{kRotationY, "5"}, {kRotationY, "2"}});
    TiltTracDecoder decoder(definitions.list, 1.0);
    EXPECT_EQ(decoder.GetBytesToRead(), 0);
    ASSERT_TRUE(decoder.Interrogate());
    EXPECT_EQ(std::vector<uint8_t>(decoder.m_buffer.Span().begin(), decoder.m_buffer.Span().end()),
              std::vector<uint8_t>({0x22, 0x00}));
    EXPECT_EQ(decoder.GetBytesToRead(), 4);
    EXPECT_FALSE(decoder.Interrogate()) << "a request is pending";
    // A reply of the wrong length loses the sensor its turn.
    decoder.m_buffer.RemoveAll();
    const uint8_t shortReply[3] = {0x41, 0x01, 0x2C};
    decoder.AppendData(shortReply, 3);
    SYSTEMTIME time = kTiltTracReceived;
    EXPECT_FALSE(decoder.Decode(&time, false));
    // Address 2 was asked and its reply refused, so the turn has moved on to 5 although nothing
    // was stored.
    EXPECT_EQ(decoder.CurrentAddress(), 5);
    EXPECT_FALSE(decoder.IsCycleComplete());
    EXPECT_TRUE(Answer(decoder, {0x41, 0x01, 0x2C, 0x0A}));
    EXPECT_EQ(decoder.CurrentAddress(), 2);
    EXPECT_TRUE(decoder.IsCycleComplete());
    EXPECT_EQ(decoder.GetNavObsValue(0), 30.0) << "address 5 is the first rotation";
    EXPECT_FALSE(decoder.IsNavObsUpdated(1));

    TiltTracDefinitions highAddress({{kRotationY, "F"}});
    TiltTracDecoder high(highAddress.list, 1.0);
    ASSERT_TRUE(high.Interrogate());
    EXPECT_EQ(std::vector<uint8_t>(high.m_buffer.Span().begin(), high.m_buffer.Span().end()),
              std::vector<uint8_t>({0x2F, 0x00}));
}

TEST(TiltTracDecoder, TagsNameTheSensors)
{
    // Pitch type tags name a sensor after P and one after R: "p1r1" reads both from sensor 1, in
    // either case of letter, and "PXR4" has no pitch but takes roll from sensor 4. Rotation tags
    // are hexadecimal, so "1A" is 26. The row of type 11 adds to neither count.
    TiltTracDefinitions definitions({{kPitchType, "p1r1"},
                                     {kPitchType, "PXR4"},
                                     {kRotationY, "1A"},
                                     {kRotationY, ""},
                                     {kRotationY, "G7"},
                                     {kRotationY, "123456789"},
                                     {11, "P9"}});
    TiltTracDecoder decoder(definitions.list, 1.0);
    // Construction never fails on a tag: the two malformed rotation tags give rotations without a sensor.
    EXPECT_EQ(decoder.GetVruObsCount(), 2);
    EXPECT_EQ(decoder.GetNavObsCount(), 4);
    std::vector<int> addresses;
    for (const auto& [address, sensor] : decoder.Sensors())
        addresses.push_back(address);
    EXPECT_EQ(addresses, std::vector<int>({0, 1, 4, 26}));
    EXPECT_EQ(std::string(decoder.GetNavObsName(2).GetString()), "G7");
    // Four sensors are known, so four answers give each of them one turn.
    for (int k = 0; k < 4; ++k)
    {
        ASSERT_TRUE(Answer(decoder, {0x41, 0x01, 0x2C, 0x0A})) << k;
    }
    EXPECT_TRUE(decoder.HasPitch(0) && decoder.HasRoll(0));
    EXPECT_EQ(decoder.GetPitch(0), decoder.GetRoll(0));
    EXPECT_FALSE(decoder.HasPitch(1));
    EXPECT_TRUE(decoder.HasRoll(1));
    EXPECT_TRUE(decoder.IsVruObsUpdated(1));
    EXPECT_TRUE(decoder.IsNavObsUpdated(0) && decoder.IsNavObsUpdated(1));
    EXPECT_FALSE(decoder.IsNavObsUpdated(2));
    EXPECT_FALSE(decoder.IsNavObsUpdated(3));
    EXPECT_EQ(decoder.GetNavObsValue(2), 0.0);

    // Reset clears the updated flags and the pitch and roll presence, but not the stored numbers,
    // so a reader has to check the flag before using a value.
    decoder.Reset();
    EXPECT_FALSE(decoder.HasRoll(0) || decoder.HasPitch(0) || decoder.IsVruObsUpdated(0) ||
                 decoder.IsVruObsUpdated(1) || decoder.IsNavObsUpdated(0));
    EXPECT_EQ(decoder.GetNavObsValue(0), 30.0) << "a reset keeps the values";
}

// With no request pending, Decode() refuses even a well-formed reply. The buffer must not grow
// meanwhile: after 1000 rounds it holds 4 bytes, the length of one reply, instead of 4003.
TEST(TiltTracDecoder, BytesNobodyAskedForStayBounded)
{
    TiltTracDefinitions definitions({{kRotationY, "2"}});
    TiltTracDecoder decoder(definitions.list, 1.0);
    const uint8_t reply[4] = {0x41, 0x01, 0x2C, 0x0A};
    SYSTEMTIME time = kTiltTracReceived;
    decoder.AppendData(reply, 3);
    EXPECT_FALSE(decoder.Decode(&time, false));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 3) << "bytes without a request stay in place";
    for (int k = 0; k < 1000; ++k)
    {
        decoder.AppendData(reply, 4);
        EXPECT_FALSE(decoder.Decode(&time, false));
    }
    EXPECT_EQ(decoder.m_buffer.GetSize(), 4);
    EXPECT_FALSE(decoder.IsNavObsUpdated(0));
}

TEST(TiltTracDecoder, TimeoutAndCyclePacing)
{
    TiltTracDefinitions definitions({{kRotationY, "2"}, {kRotationY, "3"}});
    ClockedTiltTrac decoder(definitions.list, 5.0);
    EXPECT_FALSE(decoder.CheckReplyTimeout()) << "no request yet";
    ASSERT_TRUE(decoder.Interrogate());
    // Exactly 1 s is still in time; the timeout needs more, which the further 0.01 s supplies.
    decoder.now += 1.0;
    EXPECT_FALSE(decoder.CheckReplyTimeout());
    decoder.now += 0.01;
    EXPECT_TRUE(decoder.CheckReplyTimeout());
    EXPECT_EQ(decoder.CurrentAddress(), 3);
    EXPECT_EQ(decoder.GetBytesToRead(), 0);
    decoder.now += 1.5;
    EXPECT_FALSE(decoder.CheckReplyTimeout()) << "nothing is pending";
    EXPECT_EQ(decoder.CurrentAddress(), 3);
    // Due here means that the running cycle still has sensor 3 to ask, so the 5 s interval does
    // not hold it back.
    EXPECT_TRUE(decoder.IsCycleDue());
    ASSERT_TRUE(decoder.Interrogate());
    decoder.now += 1.5;
    EXPECT_TRUE(decoder.CheckReplyTimeout());
    EXPECT_TRUE(decoder.IsCycleComplete());
    // The cycle started at construction; the next starts once more than 5 s have passed since.
    decoder.now += 0.5;
    // The clock has moved 1.0 + 0.01 + 1.5 + 1.5 + 0.5 = 4.51 s, short of the 5 s. The next step
    // makes it 5.51 s.
    EXPECT_FALSE(decoder.IsCycleDue());
    decoder.now += 1.0;
    EXPECT_TRUE(decoder.IsCycleDue());
    EXPECT_FALSE(decoder.IsCycleComplete());
}
// What the driver's pass does: the request of the sensor whose turn it is, taken out of the buffer; none
// while it waits for a reply or for the next cycle. A decoded reply goes to the channels, and a channel
// with a whole reading marks every reading missing until it is read again.
TEST(TiltTracDecoder, PollGivesTheDriverOneRequestAtATime)
{
    class NavigationSink : public Vek::obs::MessageSinkBase
    {
    public:
        // The flag is recorded during the call because Step() has cleared it by the time it
        // returns.
        void Navigation(INavObsDecoder& decoder) override { updated.push_back(decoder.IsNavObsUpdated(0)); }
        void HandOver() override { ++handOvers; }
        std::vector<bool> updated;
        int handOvers = 0;
    };
    using Bytes = std::vector<uint8_t>;
    TiltTracDefinitions definitions({{kRotationY, "5"}, {kRotationY, "2"}});
    ClockedTiltTrac decoder(definitions.list, 10.0);
    // The parentheses around Bytes{...} are needed: the preprocessor would otherwise split the
    // macro argument at the comma inside the braces.
    EXPECT_EQ(TiltTracDecoder::Poll(decoder, decoder.now), (Bytes{0x22, 0x00}));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0) << "the reply arrives in an empty buffer";
    EXPECT_EQ(TiltTracDecoder::Poll(decoder, decoder.now), Bytes{}) << "the reply is awaited";
    decoder.now += 1.5;
    // One call both gives up on sensor 2 and asks sensor 5; no separate CheckReplyTimeout() is
    // needed.
    EXPECT_EQ(TiltTracDecoder::Poll(decoder, decoder.now), (Bytes{0x25, 0x00})) << "sensor 2 timed out";

    const Bytes reply{0x41, 0x01, 0x2C, 0x0A};
    decoder.AppendData(reply.data(), static_cast<int>(reply.size()));
    NavigationSink sink;
    // The reply is already in the decoder's buffer, so Step() is given no further bytes.
    EXPECT_FALSE(TiltTracDecoder::Step(decoder, kTiltTracReceived, {}, sink)) << "one reply per datagram";
    EXPECT_EQ(sink.handOvers, 1);
    EXPECT_EQ(sink.updated, std::vector<bool>{true});
    EXPECT_EQ(decoder.Sensors().at(5).value, 30.0);
    EXPECT_FALSE(decoder.IsNavObsUpdated(0)) << "taken by the channel, the reading is marked missing";

    EXPECT_EQ(TiltTracDecoder::Poll(decoder, decoder.now), Bytes{}) << "the next cycle is not due";
    // That makes 1.5 + 9.0 = 10.5 s since the start, past the 10 s interval, and the cycle begins
    // again at the lowest address.
    decoder.now += 9.0;
    EXPECT_EQ(TiltTracDecoder::Poll(decoder, decoder.now), (Bytes{0x22, 0x00}));
}
} // namespace
