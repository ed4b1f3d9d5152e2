/*
 * Checks the sample operations of a single side scan channel: resampling, range and time
 * conversion, gain, statistics, dropout filling and delays. Channel() builds a channel of 16-bit
 * samples whose count matches its storage, and SamplesOf() reads the stored samples back.
 * NumpyLine() gets the expected resampling values from a Python script, so those come from outside
 * the C++ code. Timing and range are not set by Channel(), so tests that convert between samples
 * and metres set DurationUs and RangeM first.
 */
#include "obs/sidescan/C6041SideScanChannelData.h"
#include "obs/sidescan/C6041SideScanLine.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Storage size and SampleCount are separate fields and both are set here, since resizing Samples
// directly does not go through the channel. SecondSamples is left alone.
C6041SideScanChannelData Channel(const std::vector<WORD>& samples)
{
    C6041SideScanChannelData channel;
    channel.Samples.SetSize(static_cast<INT_PTR>(samples.size()));
    for (std::size_t k = 0; k < samples.size(); ++k)
        channel.Samples[static_cast<INT_PTR>(k)] = samples[k];
    channel.SampleCount = static_cast<uint16_t>(samples.size());
    return channel;
}

// The script takes the samples as one comma-separated argument and prints one number per line;
// std::stod throws if a line holds no number.
std::vector<double> NumpyLine(std::size_t count, const std::vector<WORD>& samples)
{
    std::string joined;
    // The separator is empty for the first sample only, so {0, 100} becomes "0,100".
    for (const WORD sample : samples)
        joined += (joined.empty() ? "" : ",") + std::to_string(sample);
    std::vector<double> values;
    for (const std::string& line : Vek::TestSupport::lines_of(Vek::TestSupport::run_python(
             VEK_SOURCE_DIR "/obs/tests/resample_reference.py", {"line", std::to_string(count), joined})))
        values.push_back(std::stod(line));
    return values;
}

// The values follow a sine between 1000 and 59000, about 15 samples per period, so the cast to
// WORD never overflows.
std::vector<WORD> Ramp(std::size_t n)
{
    std::vector<WORD> samples(n);
    for (std::size_t k = 0; k < n; ++k)
        samples[k] = static_cast<WORD>(30000 + 29000 * std::sin(0.41 * static_cast<double>(k)));
    return samples;
}

TEST(SideScanChannelSamplesTest, ResampleRoundsTheLineThroughTheSamplesAsNumpyInterpReadsIt)
{
    const struct
    {
        const char* what;
        std::vector<WORD> samples;
        std::size_t count;
    } rows[] = {
        {"2 up to 4 reaches the last sample", {0, 100}, 4},
        {"one sample", {7, 100, 3}, 1},
        {"13 up to 40", Ramp(13), 40},
        {"40 down to 13", Ramp(40), 13},
        {"the widest values", {65535, 0, 65535}, 8},
    };
    for (const auto& row : rows)
    {
        C6041SideScanChannelData channel = Channel(row.samples);
        // Channel() fills only Samples. Without this there would be no second samples to cut, and
        // the min() below could not hold.
        channel.SecondSamples.SetSize(static_cast<INT_PTR>(row.samples.size()));
        ASSERT_TRUE(channel.Resample(row.count)) << row.what;
        const std::vector<double> reference = NumpyLine(row.count, row.samples);
        ASSERT_EQ(static_cast<std::size_t>(channel.Samples.GetSize()), row.count) << row.what;
        EXPECT_EQ(channel.SampleCount, row.count) << row.what;
        EXPECT_EQ(static_cast<std::size_t>(channel.SecondSamples.GetSize()),
                  std::min(row.count, row.samples.size()))
            << row.what << ": second samples are cut, never lengthened";
        // Rounding to a whole count moves a value by at most 0.5; the 1e-9 leaves room for
        // floating-point error at exact halves.
        for (std::size_t k = 0; k < row.count; ++k)
            EXPECT_NEAR(channel.Samples[static_cast<INT_PTR>(k)], reference[k], 0.5 + 1e-9)
                << row.what << " " << k;
    }
}

TEST(SideScanChannelSamplesTest, ResampleRefusesCountsOutsideTheRecord)
{
    C6041SideScanChannelData channel = Channel({1, 2, 3});
    EXPECT_FALSE(channel.Resample(0));
    // SampleCount is 16 bits wide, so 70000 would wrap to 4464 if it were accepted.
    EXPECT_FALSE(channel.Resample(70000));
    EXPECT_EQ(channel.SampleCount, 3);
    channel.SetSamplesFloat(std::vector<float>{1, 2, 3});
    EXPECT_FALSE(channel.Resample(1)) << "a container keeps at least its ends";
    // From three values to five the step is 2 / 4 = 0.5, so index 1 lies halfway between 1 and 2,
    // at 1.5.
    ASSERT_TRUE(channel.Resample(5));
    EXPECT_EQ(channel.SampleCount, 5);
    EXPECT_EQ(channel.Amplitudes->GetAt(1), 1.5);
}

TEST(SideScanChannelSamplesTest, RangeAndSampleConvertOnTheUniformScale)
{
    // 1000 samples in 100 ms give 10000 per second. A sample's range is taken at its end: (499 +
    // 1) / 1000 * 75 = 37.5 m. The way back gives 37.5 / 75 * 1000 = 500, so the two calls are not
    // exact inverses. An index past the end has range 0, while a range past the end yields the
    // last index.
    C6041SideScanChannelData channel = Channel(std::vector<WORD>(1000, 1));
    channel.DurationUs = 100000;
    channel.RangeM = 75;
    EXPECT_EQ(channel.GetSampleRate(), 10000.0);
    EXPECT_EQ(channel.GetDelayInSamples(), 0u);
    EXPECT_DOUBLE_EQ(channel.GetRangeOfSample(499), 37.5);
    EXPECT_EQ(channel.GetSampleOfRange(37.5), 500u);
    EXPECT_EQ(channel.GetRangeOfSample(1000), 0.0);
    EXPECT_EQ(channel.GetSampleOfRange(1e6), 999u);

    // 10 ms of delay is 100 samples, and RangeM now spans 1100. Sample 0 is therefore the 101st,
    // at about 6.89 m; a range of 1 m falls inside the delay and counts as sample 0.
    channel.DelayUs = 10000;
    EXPECT_EQ(channel.GetDelayInSamples(), 100u);
    EXPECT_DOUBLE_EQ(channel.GetRangeOfSample(0), 101.0 / 1100 * 75);
    EXPECT_DOUBLE_EQ(channel.GetRangeOfSample(-4), 101.0 / 1100 * 75);
    EXPECT_EQ(channel.GetSampleOfRange(1.0), 0u);
}

// With no duration the rate is 0, and a delay then converts to 0 samples.
TEST(SideScanChannelSamplesTest, ZeroDurationRangeOrRateDividesNothing)
{
    C6041SideScanChannelData channel = Channel({1, 2, 3});
    channel.DelayUs = 5000;
    EXPECT_EQ(channel.GetSampleRate(), 0.0);
    EXPECT_EQ(channel.GetDelayInSamples(), 0u);
    EXPECT_EQ(channel.GetSampleOfRange(10.0), 0u) << "no range";
    EXPECT_FALSE(channel.SetSampling(500, 0.0, 0.001, 1500));
    EXPECT_EQ(channel.SampleCount, 3);
    // 500 samples at 10000 per second last 50000 us. Delay and duration add up to 0.051 s of
    // two-way travel, hence the factor 0.5: 0.051 * 1500 / 2 = 38.25 m.
    ASSERT_TRUE(channel.SetSampling(500, 10000.0, 0.001, 1500));
    EXPECT_EQ(channel.SampleCount, 500);
    EXPECT_EQ(channel.DelayUs, 1000u);
    EXPECT_EQ(channel.DurationUs, 50000u);
    EXPECT_FLOAT_EQ(channel.RangeM, 0.051F * 1500 * 0.5F);
}
// Goes by the storage size, not by SampleCount.
std::vector<WORD> SamplesOf(const C6041SideScanChannelData& channel)
{
    std::vector<WORD> samples;
    for (INT_PTR k = 0; k < channel.Samples.GetSize(); ++k)
        samples.push_back(channel.Samples[k]);
    return samples;
}

TEST(SideScanChannelSamplesTest, GainAndStatisticsStayWithinSixteenBits)
{
    C6041SideScanChannelData channel = Channel({40000, 100, 7});
    // 80000 is held at 65535, and below 200 - 300 is held at 0; neither wraps around.
    channel.Scale(2.0);
    EXPECT_EQ(SamplesOf(channel), (std::vector<WORD>{65535, 200, 14}));
    channel.AddOffset(-300);
    EXPECT_EQ(SamplesOf(channel), (std::vector<WORD>{65235, 0, 0}));

    C6041SideScanChannelData stats = Channel({5, 3, 9});
    EXPECT_EQ(stats.GetMinimum(0, 0), 3);
    EXPECT_EQ(stats.GetMean(0, 0), 5) << "17 / 3 in whole counts";
    EXPECT_EQ(stats.GetMaximum(0, 1), 5);
    EXPECT_EQ(stats.GetMaximum(3, 0), 0) << "an empty range";
    // The index counts from the start of the channel, not from the start of the searched range:
    // searching from 1 finds the 9 at 2.
    int64_t index = -1;
    EXPECT_EQ(stats.GetMaximumWithIndex(index, 1, 0), 9);
    EXPECT_EQ(index, 2);
    EXPECT_THROW(stats.SetSample(3, 1), std::exception);
}

TEST(SideScanChannelSamplesTest, FirstReturnAndGroundRange)
{
    C6041SideScanChannelData channel = Channel({0, 10, 50, 100, 80});
    channel.DurationUs = 1000;
    channel.RangeM = 50;
    // Sample 2, at 50, already has half the height of the peak; the peak itself comes one sample
    // later.
    EXPECT_DOUBLE_EQ(channel.FindFirstReturn(0, 0), channel.GetRangeOfSample(2));
    EXPECT_EQ(channel.FindFirstReturn(-1, 0), 0.0);
    EXPECT_EQ(channel.FindFirstReturn(3, 3), 0.0);

    C6041SideScanChannelData wide = Channel(std::vector<WORD>(1000, 1));
    wide.DurationUs = 100000;
    wide.RangeM = 75;
    // Slant range 37.5 m and altitude 30 m leave sqrt(37.5² - 30²) = 22.5 m on the ground. Sample
    // 10 lies at 0.825 m, where the root would be of a negative number, so the result is 0.
    EXPECT_DOUBLE_EQ(wide.GetGroundRangeOfSample(499, 30), 22.5);
    EXPECT_EQ(wide.GetGroundRangeOfSample(10, 30), 0.0) << "slant range shorter than the altitude";
    EXPECT_EQ(wide.GetGroundRangeOfSample(1000, 30), 0.0);
}

TEST(SideScanChannelSamplesTest, ShortDropoutsBecomeTheLineBetweenTheirNeighbours)
{
    const struct
    {
        const char* what;
        std::vector<WORD> samples;
        std::vector<WORD> expected;
    } rows[] = {
        {"gap of two", {10, 0, 0, 40}, {10, 20, 30, 40}},
        {"gap of three is kept", {10, 0, 0, 0, 40}, {10, 0, 0, 0, 40}},
        {"gap at the start takes the value after", {0, 0, 40}, {40, 40, 40}},
        {"gap open at the end is kept", {10, 0}, {10, 0}},
    };
    for (const auto& row : rows)
    {
        C6041SideScanChannelData channel = Channel(row.samples);
        // With a limit of 3 a gap of two is filled and a gap of three is not, so the limit itself
        // is already too long. The call returns true even when it changes nothing.
        EXPECT_TRUE(channel.FillDropouts(3, 0)) << row.what;
        EXPECT_EQ(SamplesOf(channel), row.expected) << row.what;
    }
    C6041SideScanChannelData floats;
    // 0.5 equals the threshold and still counts as a dropout. The fill is expected as 2.0, not as
    // the midpoint 2.5.
    floats.SetSamplesFloat(std::vector<float>{1, 0.5F, 4});
    EXPECT_TRUE(floats.FillDropouts(2, 0.5));
    EXPECT_EQ(floats.GetSample(1), 2.0);
    EXPECT_FALSE(floats.FillDropouts(0, 0.5));
}

TEST(SideScanChannelSamplesTest, DelaysBecomeLeadingZeros)
{
    C6041SideScanLine line;
    line.CreateChannels(2, 1000);
    for (const auto& channel : line.Channels)
    {
        channel->Fill(7);
        channel->DurationUs = 100000;
        channel->DelayUs = 10000;
        channel->RangeM = 75;
    }
    // Only the count is raised, not the storage. It is 35 short of 65535, so the zeros for a 10 ms
    // delay cannot fit.
    line.Channels[1]->SampleCount = 65500;
    ASSERT_FALSE(line.ApplyDelays()) << "a record cannot count 65600 samples";
    // The refusal of channel 1 does not undo channel 0: its 100 delay samples are now leading
    // zeros at indices 0 to 99. DelayUs is cleared because the time is now part of the samples.
    const C6041SideScanChannelData& delayed = *line.Channels[0];
    EXPECT_EQ(delayed.SampleCount, 1100);
    EXPECT_EQ(delayed.DelayUs, 0u);
    EXPECT_EQ(delayed.RangeM, 75.0F);
    EXPECT_EQ(delayed.Samples[99], 0);
    EXPECT_EQ(delayed.Samples[100], 7);
    EXPECT_EQ(line.Channels[1]->DelayUs, 10000u) << "left as it was";
}
} // namespace
