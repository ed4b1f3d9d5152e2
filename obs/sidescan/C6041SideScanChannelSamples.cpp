// The sample timing, geometry and resampling of a side-scan channel.
#include "obs/sidescan/C6041SideScanChannelData.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Converts between sample index, time and range for one channel, and changes how many samples it
// holds. The count found here feeds all of it: SampleCount when set, else what is stored in
// Amplitudes or, without those, in Samples. The sample rate follows from count and duration, the
// delay in samples from that rate, and both range conversions add the delay to the count, so
// RangeM belongs to the last sample. SetSampling writes the fields the getters read; Resample
// changes the count but leaves duration and range, so the rate changes with it.
std::size_t C6041SideScanChannelData::GetEffectiveSampleCount() const
{
    if (SampleCount != 0)
        return SampleCount;
    return Amplitudes ? Amplitudes->GetCount() : static_cast<std::size_t>(Samples.GetSize());
}

double C6041SideScanChannelData::GetSampleRate() const
{
    // A rate of 0 also makes the delay in samples 0.
    if (DurationUs == 0)
        return 0.0;
    return static_cast<double>(GetEffectiveSampleCount()) / (DurationUs / 1000000.0);
}

uint32_t C6041SideScanChannelData::GetDelayInSamples() const
{
    if (DelayUs == 0)
        return 0;
    // Rounds to the nearest sample: 10000 Hz and 2550 us give 25.5, so 26.
    return static_cast<uint32_t>(GetSampleRate() * DelayUs / 1000000.0 + 0.5);
}

double C6041SideScanChannelData::GetRangeOfSample(int64_t index) const
{
    const std::size_t n = GetEffectiveSampleCount();
    // Without samples there is no scale: a negative index would divide by 0 delay and samples.
    if (n == 0 || (index >= 0 && static_cast<std::size_t>(index) >= n))
        return 0.0;
    const double d = GetDelayInSamples();
    // A negative index counts as 0. With 1000 samples, a delay of 200 and RangeM 90, index 0 lies
    // at 201 / 1200 * 90 = 15.075 m and index 999 at 90 m.
    return (static_cast<double>(std::max<int64_t>(index, 0)) + d + 1) / (d + static_cast<double>(n)) * RangeM;
}

std::size_t C6041SideScanChannelData::GetSampleOfRange(double range) const
{
    const std::size_t n = GetEffectiveSampleCount();
    // Without samples, n - 1 below would wrap to a huge upper bound.
    if (RangeM == 0 || n == 0)
        return 0;
    const double d = GetDelayInSamples();
    // With the same 1000 samples, delay of 200 and RangeM 90, a range of 45 gives floor(600.5) -
    // 200 = 400. Ranges inside the delay clamp to 0, those past the end to n - 1.
    const double sample = std::floor((static_cast<double>(n) + d) * range / RangeM + 0.5) - d;
    return static_cast<std::size_t>(std::clamp(sample, 0.0, static_cast<double>(n - 1)));
}

bool C6041SideScanChannelData::SetSampling(uint16_t count, double sampleRateHz, double delayS,
                                           uint16_t soundVelocity)
{
    // Negated so that NaN is refused too, before anything has changed.
    if (!(sampleRateHz > 0))
        return false;
    if (Amplitudes)
        Amplitudes->Resize(count);
    else
        Samples.SetSize(count);
    SampleCount = count;
    DelayUs = static_cast<uint32_t>(delayS * 1000000.0);
    DurationUs = static_cast<uint32_t>(count * 1000000.0 / sampleRateHz);
    // Halved because the sound travels out and back: 100000 us without delay at 1500 m/s give 75
    // m. The sum is taken in double, so it cannot wrap at 32 bits.
    RangeM = static_cast<float>((DelayUs + static_cast<double>(DurationUs)) * 0.000001 * soundVelocity * 0.5);
    return true;
}

bool C6041SideScanChannelData::Resample(std::size_t count)
{
    if (Amplitudes)
    {
        if (count > MAX_SAMPLES || !Amplitudes->Resample(count))
            return false;
        SampleCount = static_cast<uint16_t>(count);
        return true;
    }
    if (count == 0 || count > MAX_SAMPLES)
        return false;
    // Only samples both counted and stored serve as input; with none, the output stays zero.
    const std::size_t a = std::min<std::size_t>(SampleCount, static_cast<std::size_t>(Samples.GetSize()));
    if (count != SampleCount || a != SampleCount)
    {
        // Output k reads the line through the samples at k (a - 1) / (count - 1), rounded to the nearest
        // count; exact in integers, so the last output is the last sample.
        std::vector<WORD> resampled(count, 0);
        const uint64_t span = count - 1;
        for (std::size_t k = 0; a > 0 && k < count; ++k)
        {
            // For 3 samples stretched to 5, k = 1 gives position 2 and span 4, so j = 0 and rest
            // 2: halfway between samples 0 and 1. Values 10 and 21 total 62, and (124 + 4) / 8
            // rounds 15.5 to 16.
            const uint64_t position = span == 0 ? 0 : k * (a - 1);
            const std::size_t j = span == 0 ? 0 : static_cast<std::size_t>(position / span);
            const uint64_t rest = span == 0 ? 0 : position % span;
            const int64_t before = Samples[static_cast<INT_PTR>(j)];
            // The last output has rest 0 and j = a - 1, so j + 1 must not be read there.
            const int64_t after = rest == 0 ? before : Samples[static_cast<INT_PTR>(j + 1)];
            const auto scale = static_cast<int64_t>(std::max<uint64_t>(span, 1));
            const int64_t total = before * scale + (after - before) * static_cast<int64_t>(rest);
            resampled[k] = static_cast<WORD>((2 * total + scale) / (2 * scale));
        }
        Samples.SetSize(static_cast<INT_PTR>(count));
        std::copy(resampled.begin(), resampled.end(), Samples.GetData());
    }
    if (static_cast<std::size_t>(SecondSamples.GetSize()) > count)
        SecondSamples.SetSize(static_cast<INT_PTR>(count));
    SampleCount = static_cast<uint16_t>(count);
    return true;
}
