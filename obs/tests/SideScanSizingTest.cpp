/*
 * Checks how sample counts, storage, timing and range change together, for one channel and for a
 * whole line. TimedChannel() builds a channel with either 16-bit samples or a float container, so
 * the sizing tests can run the same steps on both. UnevenLine() joins channels of different
 * lengths and counts fewer than it holds, which shows whether a line operation goes by
 * ChannelCount or by the channels present.
 */
#include "obs/sidescan/C6041SideScanChannelData.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// 1000 samples over 100 ms reaching 75 m, the samples 1, 2, 3 ... in 16 bits or in a float container.
std::unique_ptr<C6041SideScanChannelData> TimedChannel(bool container, std::size_t count = 1000)
{
    auto channel = std::make_unique<C6041SideScanChannelData>();
    std::vector<float> values(count);
    // The value is the index plus one, so a sample still tells its original place after a cut or
    // an insertion.
    for (std::size_t k = 0; k < count; ++k)
        values[k] = static_cast<float>(k + 1);
    if (container)
        channel->SetSamplesFloat(values);
    else
    {
        channel->Samples.SetSize(static_cast<INT_PTR>(count));
        for (std::size_t k = 0; k < count; ++k)
            channel->Samples[static_cast<INT_PTR>(k)] = static_cast<WORD>(values[k]);
    }
    channel->SampleCount = static_cast<uint16_t>(count);
    // Duration and range do not depend on the count, so a channel with fewer samples has a longer
    // interval between them.
    channel->DurationUs = 100000;
    channel->RangeM = 75.0f;
    return channel;
}

TEST(SideScanSizing, ScaledCountsCutOrZeroFillAtTheSameInterval)
{
    struct Row
    {
        const char* label;
        uint16_t count;
        bool changed;
        uint32_t durationUs;
        float rangeM;
    };
    // Duration and range follow the ratio of the counts: 1500 / 1000 turns 100000 us into 150000
    // and 75 m into 112.5. The result tells whether the count changed.
    const Row rows[] = {
        {"half", 500, true, 50000, 37.5f},
        {"half again", 1500, true, 150000, 112.5f},
        {"the same count", 1000, false, 100000, 75.0f},
    };
    for (const bool container : {false, true})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.label) + (container ? " in a container" : " in 16 bits"));
            auto channel = TimedChannel(container);
            EXPECT_EQ(channel->SetSampleCountScaled(row.count), row.changed);
            EXPECT_EQ(channel->SampleCount, row.count);
            EXPECT_EQ(channel->GetStoredSampleCount(), row.count);
            EXPECT_EQ(channel->DurationUs, row.durationUs);
            EXPECT_FLOAT_EQ(channel->RangeM, row.rangeM);
            EXPECT_DOUBLE_EQ(channel->GetSampleRate(), 10000.0) << "the interval stays";
            // After a cut to 500 the last sample is the original 500; after growing to 1500 it is
            // a filled zero.
            EXPECT_EQ(channel->GetSample(row.count - 1), row.count > 1000 ? 0.0 : row.count);
            EXPECT_EQ(channel->GetSample(499), 500.0);
        }
    // Without samples the ratio is 1: the timing stays.
    C6041SideScanChannelData empty;
    empty.DurationUs = 100;
    empty.RangeM = 2.0f;
    EXPECT_TRUE(empty.SetSampleCountScaled(4));
    EXPECT_EQ(empty.DurationUs, 100u);
    EXPECT_EQ(empty.RangeM, 2.0f);
    EXPECT_EQ(empty.GetStoredSampleCount(), 4u);
}

TEST(SideScanSizing, SetCountTrimAndInsertAtFront)
{
    for (const bool container : {false, true})
    {
        SCOPED_TRACE(container ? "container" : "16 bits");
        auto channel = TimedChannel(container, 4);
        // Unlike SetSampleCountScaled, this keeps the duration, so the interval between samples
        // changes. Second samples are resized as well.
        channel->SetSampleCount(6);
        EXPECT_EQ(channel->SampleCount, 6);
        EXPECT_EQ(channel->GetStoredSampleCount(), 6u);
        EXPECT_EQ(channel->SecondSamples.GetSize(), 6);
        EXPECT_EQ(channel->GetSample(3), 4.0);
        EXPECT_EQ(channel->GetSample(5), 0.0);
        EXPECT_EQ(channel->DurationUs, 100000u) << "the timing is not touched";

        // Setting the field leaves six samples in storage; TrimStorage then cuts the storage down
        // to the count.
        channel->SampleCount = 3;
        channel->TrimStorage();
        EXPECT_EQ(channel->GetStoredSampleCount(), 3u);
        EXPECT_EQ(channel->GetSample(2), 3.0);

        // Storage grows from 3 to 5 and the old samples move up by two. SampleCount stays at 3, so
        // a caller who wants all five must raise it.
        channel->InsertAtFront(9.0, 2);
        EXPECT_EQ(channel->GetStoredSampleCount(), 5u);
        EXPECT_EQ(channel->GetSample(0), 9.0);
        EXPECT_EQ(channel->GetSample(1), 9.0);
        EXPECT_EQ(channel->GetSample(2), 1.0);
        EXPECT_EQ(channel->SampleCount, 3) << "the count is the caller's";
    }
}

TEST(SideScanSizing, GroundRangeAtTheLastSampleAndAtFractions)
{
    const auto channel = TimedChannel(false);
    // The last sample lies at the full 75 m of slant range, which leaves about 68.74 m on the
    // ground at 30 m altitude.
    const double last = std::sqrt(75.0 * 75.0 - 30.0 * 30.0);
    EXPECT_NEAR(channel->GetGroundRangeOfLastSample(30.0), last, 1e-9);
    struct Row
    {
        double fraction, altitude, expected;
    };
    // The fraction is of the sample count: 0.5 of 1000 is the 500th sample, index 499. Fraction 0
    // is taken as index 0, whose slant range is 75 / 1000 = 0.075 m.
    const Row rows[] = {
        {0.5, 30.0, 22.5},  // sample 499 at 37.5 m
        {-0.5, 30.0, 22.5}, // the magnitude counts
        {1.0, 30.0, last},  // the last sample
        {1.01, 30.0, 0.0},  // past the last
        {0.0, 0.0, 0.075},  // before the first counts as the first
        {0.0, 30.0, 0.0},   // a slant range shorter than the altitude
    };
    for (const Row& row : rows)
        EXPECT_NEAR(channel->GetGroundRangeAtFraction(row.fraction, row.altitude), row.expected, 1e-9)
            << row.fraction << " at " << row.altitude;
    const C6041SideScanChannelData empty;
    EXPECT_EQ(empty.GetGroundRangeOfLastSample(0.0), 0.0);
    EXPECT_EQ(empty.GetGroundRangeAtFraction(0.5, 0.0), 0.0);
}

// Channels of 1000, 400 and 200 samples, the line counting only the first two.
C6041SideScanLine UnevenLine()
{
    C6041SideScanLine line;
    for (const std::size_t count : {1000u, 400u, 200u})
    {
        auto channel = TimedChannel(false, count);
        // Gives every channel 100 us per sample, but all keep a range of 75 m.
        channel->DurationUs = static_cast<uint32_t>(count * 100);
        line.Channels.push_back(std::move(channel));
    }
    line.ChannelCount = 2;
    line.SoundVelocity = 1500;
    return line;
}

TEST(SideScanSizing, LineCountsAndEqualising)
{
    C6041SideScanLine line = UnevenLine();
    // The third channel is not counted: 1000 + 400 = 1400.
    EXPECT_EQ(line.GetTotalSampleCount(), 1400u);
    EXPECT_EQ(line.GetMaxSampleCount(), 1000);
    EXPECT_FALSE(line.SetSampleCountAll(0));
    EXPECT_FALSE(line.SetSampleCountAll(70000));
    EXPECT_EQ(line.Channels[1]->SampleCount, 400) << "a refused count changes nothing";

    // Equalising also reaches the third channel, beyond ChannelCount. The shorter ones are
    // lengthened at their own interval, so range grows with count: 75 * 1000 / 400 = 187.5 m and
    // 75 * 1000 / 200 = 375 m.
    ASSERT_TRUE(line.EqualiseSampleCounts());
    for (const auto& channel : line.Channels)
    {
        EXPECT_EQ(channel->SampleCount, 1000);
        EXPECT_EQ(channel->DurationUs, 100000u) << "the same interval of 100 us";
    }
    EXPECT_FLOAT_EQ(line.Channels[1]->RangeM, 75.0f * 1000 / 400);
    EXPECT_FLOAT_EQ(line.Channels[2]->RangeM, 75.0f * 1000 / 200);

    C6041SideScanLine empty;
    EXPECT_FALSE(empty.EqualiseSampleCounts());
    EXPECT_EQ(empty.GetTotalSampleCount(), 0u);
}

TEST(SideScanSizing, LineWideResamplingRangesAndAltitude)
{
    C6041SideScanLine line = UnevenLine();
    // Resampling covers the uncounted third channel too, as the loop below checks.
    EXPECT_TRUE(line.ResampleAll(300));
    for (const auto& channel : line.Channels)
        EXPECT_EQ(channel->SampleCount, 300);
    EXPECT_FALSE(line.ResampleAll(0));
    EXPECT_FALSE(line.FillDropouts(0, 0.0));

    // The sound velocity is scaled with the ranges: 1500 * 1.01 = 1515, and 75 m becomes 75.75 m.
    line.ScaleRanges(1.01);
    EXPECT_EQ(line.SoundVelocity, 1515);
    EXPECT_FLOAT_EQ(line.Channels[0]->RangeM, static_cast<float>(75.0f * 1.01));

    // A bottom at sample 100 of channel 0 and at sample 200 of channel 1, over the same 75 m.
    C6041SideScanLine bottoms;
    for (const std::size_t at : {100u, 200u})
    {
        auto channel = TimedChannel(false);
        for (INT_PTR k = 0; k < 1000; ++k)
            channel->Samples[k] = static_cast<WORD>(static_cast<std::size_t>(k) >= at ? 1000 : 10);
        bottoms.Channels.push_back(std::move(channel));
    }
    bottoms.ChannelCount = 2;
    // Sample 100 ends at 101 / 1000 * 75 = 7.575 m and sample 200 at 15.075 m. With true the two
    // are averaged to 11.325 m; with false the result is that of channel 0.
    const double first = 101.0 / 1000 * 75;
    const double second = 201.0 / 1000 * 75;
    EXPECT_NEAR(bottoms.EstimateAltitude(false, 0.0), first, 1e-9);
    EXPECT_NEAR(bottoms.EstimateAltitude(true, 0.0), (first + second) / 2, 1e-9);
    // Both channels are still in the line, but the estimate goes by ChannelCount.
    bottoms.ChannelCount = 0;
    EXPECT_EQ(bottoms.EstimateAltitude(false, 0.0), 0.0) << "no counted samples";
}
} // namespace
