#include "obs/sidescan/C6041SideScanLine.h"
#include "obs/sidescan/CMBEImage.h"
#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
struct BeamRow
{
    float range = 0;
    float angle = 0;
    int32_t detectIndex = 0;
    std::vector<WORD> samples;
    uint32_t reverse = 0;
};

std::unique_ptr<CMBEImage> MakeImage(const std::vector<BeamRow>& beams, double sampleRate = 10000)
{
    auto image = std::make_unique<CMBEImage>();
    image->PingNumber = 31;
    image->SampleRate = sampleRate;
    image->SoundVelocity = 1500;
    image->SetBeamCount(static_cast<int64_t>(beams.size()));
    for (std::size_t i = 0; i < beams.size(); ++i)
    {
        CBeamImage& beam = image->GetBeam(i);
        beam.Range = beams[i].range;
        beam.Angle = beams[i].angle;
        beam.DetectIndex = beams[i].detectIndex;
        beam.ReverseOrder = beams[i].reverse;
        beam.SampleCount = static_cast<int32_t>(beams[i].samples.size());
        beam.SetSamples(beam.SampleCount, beams[i].samples);
    }
    return image;
}

std::vector<WORD> ChannelSamples(const C6041SideScanChannelData& channel)
{
    std::vector<WORD> samples;
    for (INT_PTR i = 0; i < channel.Samples.GetSize(); ++i)
        samples.push_back(channel.Samples[i]);
    return samples;
}

// The samples from index first on.
std::vector<WORD> ChannelSamplesFrom(const C6041SideScanChannelData& channel, std::size_t first)
{
    const std::vector<WORD> all = ChannelSamples(channel);
    return first <= all.size()
               ? std::vector<WORD>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end())
               : std::vector<WORD>{};
}

TEST(SideScanBeamImageTest, ByIndexPlacesSamplesByTheirOffsetFromTheDetection)
{
    const struct
    {
        const char* what;
        uint32_t reverse;
        std::size_t count;
        std::vector<WORD> fromEighteen;
    } rows[] = {
        {"outwards", 0, 22, {5, 6, 7, 8}},
        {"stored towards the transducer", 1, 23, {0, 8, 7, 6, 5}},
    };
    for (const auto& row : rows)
    {
        const auto image = MakeImage({{10, 0, 2, {5, 6, 7, 8}, row.reverse}});
        C6041SideScanLine line;
        line.Flags = 2;
        ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 0)) << row.what;
        EXPECT_EQ(line.Flags, 0u) << row.what;
        EXPECT_EQ(line.PingNumber, 31u) << row.what;
        EXPECT_EQ(line.SoundVelocity, 1500) << row.what;
        ASSERT_EQ(line.Channels.size(), 2u) << row.what;
        for (const auto& channel : line.Channels)
        {
            EXPECT_EQ(channel->SampleCount, row.count) << row.what;
            EXPECT_EQ(ChannelSamples(*channel).size(), row.count) << row.what;
            EXPECT_EQ(channel->SecondSamples.GetSize(), static_cast<INT_PTR>(row.count)) << row.what;
            EXPECT_EQ(ChannelSamplesFrom(*channel, 18), row.fromEighteen) << row.what;
            EXPECT_EQ(channel->Samples[17], 0) << row.what;
        }
        const C6041SideScanChannelData& starboard = *line.Channels[1];
        EXPECT_EQ(starboard.Number, 1) << row.what;
        EXPECT_EQ(starboard.DurationUs, row.count * 100u) << row.what;
        EXPECT_FLOAT_EQ(starboard.RangeM, static_cast<float>(row.count) / 10000.0F * 750.0F) << row.what;
    }
}

TEST(SideScanBeamImageTest, ByIndexFeedsEachSideItsBeams)
{
    // Every beam puts one sample, ten times its index plus ten, at output index 20.
    const auto beamsAt = [](const std::vector<float>& angles)
    {
        std::vector<BeamRow> beams;
        for (std::size_t i = 0; i < angles.size(); ++i)
            beams.push_back({10, angles[i], 0, {static_cast<WORD>(10 * i + 10)}});
        return beams;
    };
    const struct
    {
        const char* what;
        std::vector<float> angles;
        WORD port;
        WORD starboard;
    } rows[] = {
        {"without angles, by the middle index", {0, 0, 0, 0, 0}, (10 + 20 + 30) / 3, (30 + 40 + 50) / 3},
        {"by angle, within 5 degrees on both sides",
         {-30, -4, 0, 5, 30},
         (10 + 20 + 30 + 40) / 4,
         (20 + 30 + 40 + 50) / 4},
    };
    for (const auto& row : rows)
    {
        const auto image = MakeImage(beamsAt(row.angles));
        C6041SideScanLine line;
        ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 0)) << row.what;
        EXPECT_EQ(ChannelSamplesFrom(*line.Channels[0], 20), (std::vector<WORD>{row.port})) << row.what;
        EXPECT_EQ(ChannelSamplesFrom(*line.Channels[1], 20), (std::vector<WORD>{row.starboard})) << row.what;
    }
}

TEST(SideScanBeamImageTest, ByAnglePlacesSamplesAtTheirHorizontalDistance)
{
    const auto image = MakeImage({
        {10, -30, 0, {4, 0, 6}}, // half of 20, 21 and 22 samples out: indices 10 and 11, the 0 skipped
        {0, -30, 0, {9, 9, 9}},  // no range: skipped
        {5, 0, 0, {3}},          // straight down: index 0, port
        {10, 30, 0, {7}},        // starboard
    });
    C6041SideScanLine line;
    ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 1));
    EXPECT_EQ(line.Flags, 4u);
    EXPECT_EQ(ChannelSamples(*line.Channels[0]), (std::vector<WORD>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6}));
    EXPECT_EQ(ChannelSamplesFrom(*line.Channels[1], 9), (std::vector<WORD>{0, 7}));
    EXPECT_EQ(line.Channels[1]->SampleCount, 11);
}

TEST(SideScanBeamImageTest, ConcatenatedBeamsRunFromTheMiddleOutwards)
{
    const auto image = MakeImage({{0, 0, 0, {1, 2}}, {0, 0, 0, {3}}, {0, 0, 0, {4, 5}}});
    C6041SideScanLine line;
    ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 2));
    EXPECT_EQ(line.Flags, 4u);
    EXPECT_EQ(ChannelSamples(*line.Channels[0]), (std::vector<WORD>{3, 1, 2}));
    EXPECT_EQ(ChannelSamples(*line.Channels[1]), (std::vector<WORD>{3, 4, 5}));
    EXPECT_EQ(line.Channels[1]->SampleCount, 3);
    EXPECT_EQ(line.Channels[1]->DurationUs, 300u);

    // Port would take both beams, more than a channel holds; starboard only the middle one.
    const auto wide =
        MakeImage({{0, 0, 0, std::vector<WORD>(40000, 1)}, {0, 0, 0, std::vector<WORD>(40000, 2)}});
    C6041SideScanChannelData channel;
    channel.SampleCount = 7;
    EXPECT_THROW(channel.BuildFromBeamsConcatenated(0, wide.get()), CInvalidArgException);
    EXPECT_EQ(channel.SampleCount, 7) << "refused whole";
    channel.BuildFromBeamsConcatenated(1, wide.get());
    EXPECT_EQ(channel.SampleCount, 40000);
}

TEST(SideScanBeamImageTest, BeamsThatCannotLandLeaveAnEmptyChannel)
{
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        BeamRow beam;
        int32_t sampleCount;
    } rows[] = {
        {"a range beyond any channel", {huge, 10, 0, {5, 6}}, 2},
        {"a range that is not a number", {nan, 10, 0, {5, 6}}, 2},
        {"an angle that is not a number", {10, nan, 0, {5, 6}}, 2},
        {"before the first sample", {1, 10, 40, {5, 6}}, 2},
        {"a count past the stored samples", {1, 10, 0, {}}, 1000},
        {"a negative count", {10, 10, 0, {5}}, -3},
    };
    for (const auto& row : rows)
    {
        const auto image = MakeImage({row.beam});
        image->GetBeam(0).SampleCount = row.sampleCount;
        for (const int method : {0, 1})
        {
            C6041SideScanLine line;
            ASSERT_TRUE(line.BuildFromBeamImage(image.get(), method)) << row.what;
            for (const auto& channel : line.Channels)
                EXPECT_EQ(ChannelSamples(*channel), (std::vector<WORD>{0}))
                    << row.what << ", method " << method;
        }
    }
}

TEST(SideScanBeamImageTest, TimingWithoutARateOrSoundVelocity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        double sampleRate;
        double soundVelocity;
        uint16_t lineSoundVelocity;
        uint32_t durationUs;
        float rangeM;
    } rows[] = {
        {"10 kHz", 10000, 1500, 1500, 2200, 1.65F},
        {"no sample rate", 0, 1500, 1500, 0, 0},
        {"a sample rate that is not a number", nan, 1500, 1500, 0, 0},
        {"a rate so low the duration overflows", 1e-9, 1500, 1500, 0xFFFFFFFF,
         static_cast<float>(22 / static_cast<double>(1e-9F) * 750)},
        {"a sound velocity that is not a number", 10000, nan, 0, 2200, 0},
        {"a sound velocity beyond 16 bits", 10000, 1e9, 65535, 2200, 1.1e6F},
    };
    for (const auto& row : rows)
    {
        const auto image = MakeImage({{10, 0, 2, {5, 6, 7, 8}}}, row.sampleRate);
        image->SoundVelocity = row.soundVelocity;
        C6041SideScanLine line;
        ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 0)) << row.what;
        EXPECT_EQ(line.SoundVelocity, row.lineSoundVelocity) << row.what;
        EXPECT_EQ(line.Channels[0]->DurationUs, row.durationUs) << row.what;
        EXPECT_FLOAT_EQ(line.Channels[0]->RangeM, row.rangeM) << row.what;
    }
}

TEST(SideScanBeamImageTest, LineFromAnImageWritesAndReadsBack)
{
    const auto image = MakeImage({{10, -20, 2, {5, 6, 7, 8}}, {12, 20, 0, {9, 10}}});
    C6041SideScanLine line;
    line.CreateChannels(3, 4);
    EXPECT_FALSE(line.BuildFromBeamImage(nullptr, 0));
    ASSERT_TRUE(line.BuildFromBeamImage(image.get(), 7));
    ASSERT_EQ(line.ChannelCount, 2) << "another method leaves two empty channels";
    EXPECT_EQ(line.Channels[0]->SampleCount, 0);

    for (const int method : {0, 1, 2})
    {
        ASSERT_TRUE(line.BuildFromBeamImage(image.get(), method));
        std::vector<uint8_t> bytes(line.GetWriteSize());
        ASSERT_EQ(line.Write(bytes), bytes.size());
        C6041SideScanLine again;
        ASSERT_TRUE(again.Read(bytes)) << method;
        ASSERT_EQ(again.Channels.size(), 2u);
        EXPECT_EQ(ChannelSamples(*again.Channels[1]), ChannelSamples(*line.Channels[1])) << method;
    }
}
} // namespace
