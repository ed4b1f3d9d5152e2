/*
 * Builds sonar records byte by byte and checks how a side scan line and its channels read them.
 * Record::Build lays out a 44-byte head, then the port samples, then the starboard ones, with
 * 16-bit numbers high byte first. The tests follow a good record into the line's two channels,
 * check two ways of working out the duration, and check that foreign or cut records are refused.
 */
#include "obs/sidescan/C6041SideScanLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes the high byte first, so 0x0102 is stored as 01 02. The vector must already reach offset +
// 1, because operator[] neither checks nor grows.
void PutBig(Bytes& bytes, std::size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

struct Record
{
    uint16_t rate = 10000;
    int16_t soundVelocity = 1500;
    uint16_t rangeM = 75;
    std::vector<uint16_t> port;
    std::vector<uint16_t> starboard;

    Bytes Build() const
    {
        // The port count sizes both sides, so starboard needs at least as many samples or the loop
        // below reads past its end.
        const std::size_t n = port.size();
        Bytes bytes(44 + 4 * n);
        bytes[0] = 2;
        bytes[1] = 0x48;
        PutBig(bytes, 4, 0x0102);
        PutBig(bytes, 6, 0x0304);
        PutBig(bytes, 16, static_cast<uint16_t>(2 * n));
        PutBig(bytes, 20, static_cast<uint16_t>(soundVelocity));
        PutBig(bytes, 22, rate);
        PutBig(bytes, 24, 2500);
        PutBig(bytes, 26, rangeM);
        PutBig(bytes, 30, 0xFFC5);
        for (std::size_t i = 0; i < n; ++i)
        {
            PutBig(bytes, 44 + 2 * i, port[i]);
            PutBig(bytes, 44 + 2 * n + 2 * i, starboard[i]);
        }
        return bytes;
    }
};

TEST(SideScanSonarRecordTest, PortTurnsToStartNearestTheTransducer)
{
    const Bytes bytes = Record{.port = {1, 2, 3}, .starboard = {4, 5, 6}}.Build();
    C6041SideScanLine line;
    // Nonzero beforehand, so that the later check for 0 shows the read itself resets it.
    line.Flags = 2;
    ASSERT_TRUE(line.ReadSonarRecord(bytes));
    EXPECT_EQ(line.PingNumber, 0x01020304u);
    EXPECT_EQ(line.SoundVelocity, 1500);
    EXPECT_EQ(line.Flags, 0u);
    ASSERT_EQ(line.Channels.size(), 2u);
    const C6041SideScanChannelData& port = *line.Channels[0];
    const C6041SideScanChannelData& starboard = *line.Channels[1];
    EXPECT_EQ(port.SampleCount, 3);
    EXPECT_EQ((std::vector<WORD>{port.Samples[0], port.Samples[1], port.Samples[2]}),
              (std::vector<WORD>{3, 2, 1}));
    EXPECT_EQ((std::vector<WORD>{starboard.Samples[0], starboard.Samples[2]}), (std::vector<WORD>{4, 6}));
    EXPECT_EQ(starboard.Number, 1);
    // 3 samples at 10000 Hz take 300 us, whereas the 75 m range would give 100000 us.
    EXPECT_EQ(port.DurationUs, 300u);
    EXPECT_EQ(port.RangeM, 75.0F);
    EXPECT_EQ(port.ValueA, 2.5F);
    EXPECT_EQ(port.ValueB, 5.0F);
    EXPECT_EQ(port.SecondSamples.GetSize(), 0);
}

TEST(SideScanSonarRecordTest, DurationFromSamplesOrFromRange)
{
    // 1024 samples at 10 kHz would last 102400 us, but the expected time is that of sound going 75
    // m out and back at 1500 m/s: 150 / 1500 s = 100000 us. With a velocity of 0 there is no such
    // time and the sample time stands.
    const struct
    {
        const char* what;
        std::size_t n;
        uint16_t rate;
        int16_t soundVelocity;
        uint32_t expected;
    } rows[] = {
        {"1000 samples at 10 kHz", 1000, 10000, 1500, 100000},
        {"1024 samples take the range's time", 1024, 10000, 1500, 100000},
        {"1024 samples without a sound velocity", 1024, 10000, 0, 102400},
        {"no sample rate", 1000, 0, 1500, 0},
    };
    for (const auto& row : rows)
    {
        Record record{.rate = row.rate, .soundVelocity = row.soundVelocity, .port = {}, .starboard = {}};
        record.port.assign(row.n, 1);
        record.starboard.assign(row.n, 1);
        EXPECT_EQ(GetSonarRecordDuration(record.Build()), row.expected) << row.what;
    }
}

TEST(SideScanSonarRecordTest, OtherOrShortRecordsLeaveTheLineAlone)
{
    const Bytes good = Record{.port = {1, 2}, .starboard = {3, 4}}.Build();
    Bytes otherKind = good;
    otherKind[1] = 0x49;
    const struct
    {
        const char* what;
        Bytes record;
    } rows[] = {
        {"another kind", otherKind},
        {"shorter than the head", Bytes(good.begin(), good.begin() + 43)},
        {"last sample cut", Bytes(good.begin(), good.end() - 1)},
        {"empty", Bytes{}},
    };
    for (const auto& row : rows)
    {
        C6041SideScanLine line;
        // A value the good record does not carry, so a partial read before the refusal would show.
        line.PingNumber = 7;
        EXPECT_FALSE(line.ReadSonarRecord(row.record)) << row.what;
        EXPECT_EQ(line.PingNumber, 7u) << row.what;
        C6041SideScanChannelData channel;
        EXPECT_EQ(channel.ReadSonarRecord(0, row.record, 2), 0u) << row.what;
    }
    C6041SideScanChannelData channel;
    EXPECT_EQ(channel.ReadSonarRecord(2, good, 2), 0u) << "no third side";
    EXPECT_EQ(channel.ReadSonarRecord(1, good, 3), 0u) << "no such version";
    // The return value is the whole record's size, 44 + 4 * 2 = 52, although only one side is
    // read.
    EXPECT_EQ(channel.ReadSonarRecord(1, good, 1), good.size());
}
} // namespace
