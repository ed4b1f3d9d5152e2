/*
 * Feeds encoded MS1000 messages to CMS1000Decoder and checks the profile points, navigation values
 * and side-scan lines that come out, and how damaged input is refused. Most tests go through
 * DecodeAll, which appends datagrams one second apart and pulls messages after each, then read the
 * decoder's accessors. Messages start from EncodeMs1000 with a few fields changed; damaged ones
 * are made by altering or cutting the encoded bytes. The last test drives Step with a recording
 * sink instead.
 */
#include "decoders/MS1000Decoder.h"
#include "decoders/tests/Ms1000Encoder.h"

#include "core/time/TimeConversions.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/records/SidescanRecords.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

// What the decode step offered for one message.
class Ms1000Sink : public Vek::obs::MessageSinkBase
{
public:
    void Profiler(IMechanicalProfiler&) override { ++profiles; }
    // Keeps the id rather than a count, so that a test can tell which head the line came from.
    void ScanningSonar(ISssDecoder&, int id) override { lineDevices.push_back(id); }
    void HandOver() override { ++handOvers; }

    int profiles = 0;
    std::vector<int> lineDevices;
    int handOvers = 0;
};

// The messages decoded from the datagrams in turn, each timed as it arrives.
int DecodeAll(CMS1000Decoder& decoder, const std::vector<Bytes>& datagrams, bool sensorTime = false)
{
    int decoded = 0;
    // Starts from 0 on each call: the first datagram is received at 00:00:00, the second at
    // 00:00:01, so a time read back tells which datagram supplied it.
    WORD second = 0;
    for (const Bytes& datagram : datagrams)
    {
        const SYSTEMTIME time = Time(2024, 5, 1, 0, 0, second++);
        decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()), time);
        // One datagram may complete no message, when it holds only the first part, or several,
        // when messages are joined. The loop therefore drains the decoder before the next datagram
        // is appended.
        while (Vek::framing::DecodeNextMessage(decoder, time, {.useMessageTime = sensorTime}))
            ++decoded;
    }
    return decoded;
}

// The bytes step by 7 and wrap at 256, so neighbours differ and a copy shifted by one sample would
// show: sample 36 is 252, sample 37 is 259 - 256 = 3.
Bytes Samples(size_t count)
{
    Bytes samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<uint8_t>(i * 7);
    return samples;
}

// The expected angle is 180 minus the head angle: 30 gives 150 and 270 gives -90. Side 1 is
// expected as direction 1 and side 0 as direction 2.
TEST(MS1000Decoder, ProfilerPointsFromTheHeadAngleAndTheRanges)
{
    struct Row
    {
        const char* label;
        uint32_t type, side, soundVelocity, sampleRate;
        double headAngle;
        int32_t direction;
        double angle, range;
    };
    // The default vector (3000, 4000, 0) has length 5000, hence 5000 / 1500 for the image line and
    // 5000 / 1250 = 4 for the profile without a rate. The first row uses the default range count:
    // 400 * 0.5 / 100000 = 0.002.
    const Row rows[] = {
        {"profile: count x 0.5 / rate", 2, 1, 1500, 100000, 30.0, 1, 150.0, 400 * 0.5 / 100000},
        {"image line: vector length / sound velocity", 0, 0, 1500, 100000, 270.0, 2, -90.0, 5000.0 / 1500},
        {"profile without a rate takes the vector", 2, 1, 1250, 0, 0.0, 1, 180.0, 4.0},
        {"no sound velocity divides nothing", 0, 1, 0, 0, 180.0, 1, 0.0, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Ms1000Message m;
        m.type = row.type;
        m.side = row.side;
        m.soundVelocity = row.soundVelocity;
        m.sampleRate = row.sampleRate;
        m.headAngle = row.headAngle;
        CMS1000Decoder decoder;
        ASSERT_EQ(DecodeAll(decoder, {EncodeMs1000(m)}), 1);
        EXPECT_EQ(decoder.GetMessageType(), row.type);
        EXPECT_STREQ(decoder.GetProfilerName().GetString(), "7");
        ASSERT_EQ(decoder.GetProfilerPointCount(), 1);
        SYSTEMTIME time{};
        int32_t direction = 0;
        // Value and quality start at 1, so the zeros expected below show that the call wrote them.
        double angle = 0, range = 0, value = 1;
        uint8_t quality = 1;
        decoder.GetProfilerPoint(0, time, direction, angle, range, value, quality);
        EXPECT_EQ(direction, row.direction);
        EXPECT_NEAR(angle, row.angle, 1e-12);
        EXPECT_NEAR(range, row.range, 1e-12);
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(quality, 0);
        EXPECT_EQ(decoder.GetProfilerSoundVelocity(), row.soundVelocity);
    }
}

TEST(MS1000Decoder, NavigationValuesAreTimedByTheFirstDatagramOrTheSensor)
{
    const Bytes message = EncodeMs1000({});
    // The message is 4216 bytes long, so 1216 of them arrive with the second datagram. It is
    // complete only at 00:00:01, yet without sensor time it must carry 00:00:00.
    const Bytes first(message.begin(), message.begin() + 3000);
    const Bytes rest(message.begin() + 3000, message.end());
    for (const bool sensorTime : {false, true})
    {
        SCOPED_TRACE(sensorTime ? "sensor time" : "datagram time");
        CMS1000Decoder decoder;
        ASSERT_EQ(DecodeAll(decoder, {first, rest}, sensorTime), 1);
        // The message's own 1.250 s matches neither datagram's time, so taking the wrong source
        // cannot go unnoticed.
        const SYSTEMTIME expected = sensorTime ? Time(2024, 5, 1, 0, 0, 1, 250) : Time(2024, 5, 1, 0, 0, 0);
        ASSERT_EQ(decoder.GetNavObsCount(), 3);
        // The names begin with the head id, 7 by default. The heading is sent in hundredths of a
        // degree: 12345 becomes 123.45.
        const char* names[] = {"7Angle", "7Heading", "7Pan"};
        const double values[] = {30.0, 123.45, -12.5};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_STREQ(decoder.GetNavObsName(i).GetString(), names[i]);
            EXPECT_NEAR(decoder.GetNavObsValue(i), values[i], 1e-12);
            EXPECT_EQ(decoder.GetNavObsStdDev(i), 0.0);
            EXPECT_TRUE(decoder.IsNavObsUpdated(i));
            EXPECT_EQ(SystemTimeToMjdTime(decoder.GetNavObsTime(i)), SystemTimeToMjdTime(expected));
        }
        EXPECT_EQ(decoder.UsesDatagramTime(), !sensorTime);
    }
}

// Milliseconds of a whole second or more name no time: carried over, 4294967295 of them stamped the
// message 49 days on. Such a message is passed over when its own time is asked for and taken otherwise.
TEST(MS1000Decoder, ASensorTimeOfAWholeSecondOfMillisecondsIsRefused)
{
    for (const uint32_t milliseconds : {1000u, 4294967295u})
    {
        SCOPED_TRACE(milliseconds);
        Ms1000Message message;
        message.milliseconds = milliseconds;
        CMS1000Decoder sensorTimed;
        EXPECT_EQ(DecodeAll(sensorTimed, {EncodeMs1000(message)}, true), 0);
        EXPECT_EQ(sensorTimed.GetRejections().unread, 1u);
        // The same bytes go to a second decoder that does not ask for the message's time, so the
        // millisecond field no longer decides.
        CMS1000Decoder receiveTimed;
        EXPECT_EQ(DecodeAll(receiveTimed, {EncodeMs1000(message)}), 1);
    }
}

TEST(MS1000Decoder, AnImageLineFillsAndSerialisesALine)
{
    Ms1000Message m;
    m.samples = Samples(1000);
    CMS1000Decoder decoder;
    ASSERT_EQ(DecodeAll(decoder, {EncodeMs1000(m)}), 1);

    C6041SideScanLine line;
    line.CreateChannels(2, 16);
    // The message carries no ping number: filling raises the one the line already holds, here from
    // 41 to 42.
    line.PingNumber = 41;
    sSssBlockHeader header{};
    ASSERT_TRUE(decoder.FillSidescanLine(header, line));
    EXPECT_EQ(line.PingNumber, 42u);
    EXPECT_EQ(line.LineNumber, 1);
    EXPECT_EQ(line.SoundVelocity, 1500);
    const C6041SideScanChannelData& channel = *line.Channels[0];
    EXPECT_EQ(channel.DelayUs, 0u);
    // 1000 samples at 100000 per second last 0.01 s, or 10000 µs. The range below is half the way
    // sound travels in that time: 1500 * 0.01 / 2 = 7.5.
    EXPECT_EQ(channel.DurationUs, 10000u);
    EXPECT_FLOAT_EQ(channel.ValueA, 100.0f);
    EXPECT_FLOAT_EQ(channel.RangeM, 7.5f);
    ASSERT_EQ(channel.SampleCount, 1000);
    ASSERT_EQ(channel.Samples.GetSize(), 1000);
    // Each byte becomes the high half of a 16-bit sample: sample 37 is 3 and is stored as 768.
    // Index 37 is the first after the pattern wraps, and 999 is the last.
    for (INT_PTR i : {0, 1, 37, 999})
        EXPECT_EQ(channel.Samples[i], static_cast<WORD>(m.samples[static_cast<size_t>(i)] << 8)) << i;
    EXPECT_EQ(line.Channels[1]->SampleCount, 16) << "only the first channel";
    EXPECT_EQ(header.lineCount, 1);
    EXPECT_EQ(header.writtenSize, static_cast<int32_t>(line.GetWriteSize() + 8));
    EXPECT_EQ(SystemTimeToMjdTime(header.time), SystemTimeToMjdTime(Time(2024, 5, 1, 0, 0, 0)));

    // The round trip needs a buffer of exactly GetWriteSize bytes; the last sample is compared
    // too, so a block cut short would show.
    std::vector<uint8_t> block(line.GetWriteSize());
    ASSERT_EQ(line.Write(block), block.size());
    C6041SideScanLine back;
    ASSERT_TRUE(back.Read(block));
    EXPECT_EQ(back.PingNumber, 42u);
    EXPECT_EQ(back.SoundVelocity, 1500);
    ASSERT_EQ(back.Channels.size(), 2u);
    EXPECT_EQ(back.Channels[0]->DurationUs, 10000u);
    EXPECT_FLOAT_EQ(back.Channels[0]->RangeM, 7.5f);
    ASSERT_EQ(back.Channels[0]->Samples.GetSize(), 1000);
    EXPECT_EQ(back.Channels[0]->Samples[999], channel.Samples[999]);
}

TEST(MS1000Decoder, ALineIsFilledOnlyFromAnImageLineItsDataHolds)
{
    Ms1000Message profile;
    profile.type = 2;
    Bytes countPastData = EncodeMs1000({});
    // Only the count at byte 84 changes. The length at byte 12 and the data length at byte 104
    // still agree with the bytes sent, so the message decodes and it is the filling that turns it
    // down.
    countPastData[84] = 9; // nine samples announced, eight in the data
    Ms1000Message noRate;
    noRate.sampleRate = 0;
    struct Row
    {
        const char* label;
        Bytes message;
        int channels;
        bool filled;
    };
    const Row rows[] = {
        {"a profile", EncodeMs1000(profile), 2, false},
        {"a line without channels", EncodeMs1000({}), 0, false},
        {"more samples than data", countPastData, 2, false},
        {"no sample rate divides nothing", EncodeMs1000(noRate), 2, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMS1000Decoder decoder;
        ASSERT_EQ(DecodeAll(decoder, {row.message}), 1);
        C6041SideScanLine line;
        line.CreateChannels(static_cast<uint16_t>(row.channels), 4);
        sSssBlockHeader header{};
        EXPECT_EQ(decoder.FillSidescanLine(header, line), row.filled);
        // A refused fill must leave the ping number alone, so that a caller's numbering gets no
        // gap; a successful one takes it from 0 to 1.
        EXPECT_EQ(line.PingNumber, row.filled ? 1u : 0u);
        if (row.filled)
        {
            // Duration and range would need a division by the rate, so with a rate of 0 they are
            // expected as 0, not infinity.
            EXPECT_EQ(line.Channels[0]->DurationUs, 0u);
            EXPECT_EQ(line.Channels[0]->ValueA, 0.0f);
            EXPECT_EQ(line.Channels[0]->RangeM, 0.0f);
        }
    }
    CMS1000Decoder empty;
    C6041SideScanLine line;
    line.CreateChannels(2, 4);
    sSssBlockHeader header{};
    EXPECT_FALSE(empty.FillSidescanLine(header, line)) << "no message yet";
}

TEST(MS1000Decoder, BadMessagesAreRefusedAndTheNextOneKept)
{
    const Bytes good = EncodeMs1000({});
    Bytes badTrailer = good;
    // Flips one bit in the top byte of the trailer, which then no longer repeats the length at
    // byte 12.
    badTrailer[badTrailer.size() - 1] ^= 0x10;
    Bytes tooLong = good;
    // Byte 15 needs no change: the good length, 4196, leaves it 0 already.
    tooLong[12] = 0xA0; // 100,000: 0x000186A0
    tooLong[13] = 0x86;
    tooLong[14] = 0x01;
    Bytes zeroWord = good;
    // The word holds 1 by default, so clearing its low byte makes all four bytes zero.
    zeroWord[16] = 0;

    // A bad trailer is known only once the whole message is there.
    CMS1000Decoder decoder;
    EXPECT_EQ(DecodeAll(decoder, {Bytes(badTrailer.begin(), badTrailer.end() - 1)}), 0);
    EXPECT_EQ(decoder.GetBytesToRead(), 1);
    EXPECT_EQ(DecodeAll(decoder, {Bytes{badTrailer.back()}}), 0);

    struct Row
    {
        const char* label;
        Bytes bad;
    };
    const Row rows[] = {{"trailer", badTrailer}, {"length of 100,000", tooLong}, {"word 16 zero", zeroWord}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMS1000Decoder fresh;
        // Bad and good message share one datagram, so a count of 1 means the decoder found the
        // good start behind the refused bytes.
        EXPECT_EQ(DecodeAll(fresh, {Join({row.bad, good})}), 1);
        EXPECT_TRUE(fresh.IsNavObsUpdated(0));
    }
    // A length of 100,000 is refused from the first 16 bytes, without waiting for the rest.
    CMS1000Decoder early;
    // Sixteen bytes reach just to the end of the length field, bytes 12 to 15.
    EXPECT_EQ(DecodeAll(early, {Bytes(tooLong.begin(), tooLong.begin() + 16), good}), 1);
}

// The trailer's last byte is 0, as the first of a start: a message cut by that byte alone would pass its
// trailer with the first byte of the next one, which would be lost with it.
TEST(MS1000Decoder, AMessageCutByItsLastByteIsCountedAndTheNextOnesKeepTheirOwnTimes)
{
    std::vector<Bytes> messages;
    // Distinct headings identify the messages after decoding: 111, 222 and 333 degrees.
    for (const double heading : {11100.0, 22200.0, 33300.0})
    {
        Ms1000Message message;
        message.heading = heading;
        messages.push_back(EncodeMs1000(message));
    }
    const Bytes cut(messages[0].begin(), messages[0].end() - 1);
    struct Row
    {
        const char* label;
        std::vector<Bytes> datagrams;
        // The second of the datagram of B's and C's first byte.
        WORD b, c;
    };
    // In the first row B begins in the second datagram, at second 1. In the second row it shares
    // the cut message's datagram and must be timed 0, although it starts in the middle of it.
    const Row rows[] = {
        {"one a datagram", {cut, messages[1], messages[2]}, 1, 2},
        {"the cut one and the next in one datagram", {Join({cut, messages[1]}), messages[2]}, 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CMS1000Decoder decoder;
        std::vector<double> headings;
        std::vector<WORD> seconds;
        WORD second = 0;
        for (const Bytes& datagram : row.datagrams)
        {
            const SYSTEMTIME time = Time(2024, 5, 1, 0, 0, second++);
            decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()), time);
            while (Vek::framing::DecodeNextMessage(decoder, time, {}))
            {
                // Observation 1 is the heading. It is read inside the loop, while this message is
                // still the current one.
                headings.push_back(decoder.GetNavObsValue(1));
                seconds.push_back(decoder.GetNavObsTime(1).wSecond);
            }
        }
        EXPECT_EQ(headings, (std::vector<double>{222.0, 333.0}));
        EXPECT_EQ(seconds, (std::vector<WORD>{row.b, row.c}));
        EXPECT_EQ(decoder.GetRejections().cut, 1u);
        // An empty buffer shows that no byte of the cut message stays behind to be put before
        // later data.
        EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    }
}

TEST(MS1000Decoder, TheStepOffersTheLineOrTheProfilerByType)
{
    Ms1000Message profile;
    profile.type = 2;
    profile.headId = 12;
    // The image line keeps head 7 and the profile gets head 12, so a profile offered as a line
    // would add a 12 to the recorded devices.
    const Bytes datagram = Join({EncodeMs1000({}), EncodeMs1000(profile)});
    std::unique_ptr<CBaseDecoder> decoder = CMS1000Decoder::Make({});
    Ms1000Sink sink;
    decoder->AppendData(datagram.data(), static_cast<int>(datagram.size()));
    while (CMS1000Decoder::Step(*decoder, Time(2024, 5, 1, 0, 0, 0), {}, sink))
    {
    }
    // Both messages are handed over, whichever kind was offered.
    EXPECT_EQ(sink.handOvers, 2);
    EXPECT_EQ(sink.lineDevices, std::vector<int>{7});
    EXPECT_EQ(sink.profiles, 1);
}
} // namespace
