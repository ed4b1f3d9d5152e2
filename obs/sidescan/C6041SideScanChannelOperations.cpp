// Gain, statistics, bottom detection and dropout filling on the samples of a side-scan channel.
#include "obs/sidescan/C6041SideScanChannelData.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// An inclusive range of sample indices; first is never above last when SpanOf returns one.
struct Span
{
    std::size_t first;
    std::size_t last;
};

// first..last of the statistics, the last replaced by the final sample when it is 0 or past it; none
// when empty or outside the stored samples.
std::optional<Span> SpanOf(int64_t first, int64_t last, std::size_t count, std::size_t stored)
{
    if (first < 0 || count == 0)
        return std::nullopt;
    auto end = static_cast<std::size_t>(std::max<int64_t>(last, 0));
    if (end == 0 || end >= count)
        end = count - 1;
    // SampleCount may state more samples than are stored, so the end is cut again. For first 10,
    // last 0, a count of 100 and 80 stored, the end goes from 0 to 99 to 79, giving 10..79.
    end = std::min(end, stored == 0 ? 0 : stored - 1);
    if (stored == 0 || static_cast<std::size_t>(first) > end)
        return std::nullopt;
    return Span{static_cast<std::size_t>(first), end};
}

WORD Clamped(double value)
{
    // The limits come before the cast, since converting a double outside the range of WORD is
    // undefined. A fraction is cut off, so callers round first if they need it.
    return static_cast<WORD>(std::clamp(value, 0.0, 65535.0));
}
} // namespace

void C6041SideScanChannelData::Fill(WORD value)
{
    if (Amplitudes)
        return Amplitudes->Fill(value);
    std::fill_n(Samples.GetData(), Samples.GetSize(), value);
}

void C6041SideScanChannelData::Scale(double factor)
{
    if (Amplitudes)
        return Amplitudes->Scale(factor);
    const auto n = std::min<INT_PTR>(SampleCount, Samples.GetSize());
    // Adding 0.5 before floor rounds halves up: 101 times 0.5 is 50.5 and becomes 51.
    for (INT_PTR k = 0; k < n; ++k)
        Samples[k] = Clamped(std::floor(Samples[k] * factor + 0.5));
}

void C6041SideScanChannelData::AddOffset(int offset)
{
    if (Amplitudes)
        return Amplitudes->AddOffset(offset);
    const auto n = std::min<INT_PTR>(SampleCount, Samples.GetSize());
    // The sum is taken in double, so neither end can wrap before it is limited: 5 with an offset
    // of -10 gives 0.
    for (INT_PTR k = 0; k < n; ++k)
        Samples[k] = Clamped(static_cast<double>(Samples[k]) + offset);
}

double C6041SideScanChannelData::GetSample(int64_t index) const
{
    if (Amplitudes)
        return Amplitudes->GetAt(index);
    return index >= 0 && index < Samples.GetSize() ? Samples[static_cast<INT_PTR>(index)] : 0.0;
}

void C6041SideScanChannelData::SetSample(std::size_t index, double value)
{
    if (Amplitudes)
        return Amplitudes->SetAt(index, value);
    Samples[static_cast<INT_PTR>(index)] = static_cast<WORD>(static_cast<int64_t>(value));
}

double C6041SideScanChannelData::GetMaximum(int64_t first, int64_t last) const
{
    int64_t unused = 0;
    return GetMaximumWithIndex(unused, first, last);
}

double C6041SideScanChannelData::GetMaximumWithIndex(int64_t& index, int64_t first, int64_t last) const
{
    if (Amplitudes)
        return Amplitudes->GetMaximumWithIndex(index, first, last);
    const auto span = SpanOf(first, last, SampleCount, static_cast<std::size_t>(Samples.GetSize()));
    if (!span)
        return 0.0;
    // Starting from 0 with a strict comparison keeps the first of equal peaks, and leaves index as
    // the caller set it when all samples are 0.
    WORD largest = 0;
    for (std::size_t k = span->first; k <= span->last; ++k)
        if (Samples[static_cast<INT_PTR>(k)] > largest)
        {
            largest = Samples[static_cast<INT_PTR>(k)];
            index = static_cast<int64_t>(k);
        }
    return largest;
}

double C6041SideScanChannelData::GetMinimum(int64_t a, int64_t b) const
{
    if (Amplitudes)
        return Amplitudes->GetMinimum(a, b);
    // The bounds may come in either order. Since a last of 0 stands for the end, passing 0 and 0
    // covers the whole channel, not just its first sample.
    const auto span =
        SpanOf(std::min(a, b), std::max(a, b), SampleCount, static_cast<std::size_t>(Samples.GetSize()));
    if (!span)
        return 0.0;
    WORD smallest = 65535;
    for (std::size_t k = span->first; k <= span->last; ++k)
        smallest = std::min(smallest, Samples[static_cast<INT_PTR>(k)]);
    return smallest;
}

double C6041SideScanChannelData::GetMean(int64_t a, int64_t b) const
{
    if (Amplitudes)
        return Amplitudes->GetMean(a, b);
    const auto span =
        SpanOf(std::min(a, b), std::max(a, b), SampleCount, static_cast<std::size_t>(Samples.GetSize()));
    if (!span)
        return 0.0;
    // 32 bits are enough: at most 65535 samples of 65535 add up to 4294836225, just below the
    // limit.
    uint32_t sum = 0;
    for (std::size_t k = span->first; k <= span->last; ++k)
        sum += Samples[static_cast<INT_PTR>(k)];
    // The division is between integers, so the fraction is dropped before the conversion: samples
    // 1 and 2 have a mean of 1.
    return static_cast<double>(sum / static_cast<uint32_t>(span->last - span->first + 1));
}

double C6041SideScanChannelData::GetGroundRangeOfSample(int64_t index, double altitude) const
{
    if (index >= 0 && static_cast<std::size_t>(index) >= GetEffectiveSampleCount())
        return 0.0;
    const double range = GetRangeOfSample(index);
    // The slant range is the hypotenuse and the altitude one leg: a range of 50 at an altitude of
    // 30 gives 40.
    const double square = range * range - altitude * altitude;
    return square < 0 ? 0.0 : std::sqrt(square);
}

double C6041SideScanChannelData::FindFirstReturn(int64_t first, int64_t last) const
{
    if (first < 0 || last < 0)
        return 0.0;
    if (last == 0 || last >= SampleCount)
        last = static_cast<int64_t>(SampleCount) - 1;
    // A range of a single sample counts as empty here, unlike in GetMaximum. A SampleCount of 0
    // also ends here, as last has then become -1.
    if (first >= last)
        return 0.0;
    // With a peak of 1000 the threshold is 400 and a sample of exactly 400 does not count. In an
    // all-zero range the threshold is 0, which no sample exceeds, so the result is 0.
    const double threshold = 0.4 * GetMaximum(first, last);
    for (int64_t k = first; k <= last; ++k)
        if (GetSample(k) > threshold)
            return GetRangeOfSample(k);
    return 0.0;
}

bool C6041SideScanChannelData::FillDropouts(int maxGap, double threshold)
{
    if (maxGap < 1)
        return false;
    // All stored samples are walked, whatever SampleCount says.
    const auto n = static_cast<int64_t>(Amplitudes ? Amplitudes->GetCount() : Samples.GetSize());
    std::optional<int64_t> start;
    double before = 0;
    for (int64_t k = 0; k < n; ++k)
    {
        const double value = GetSample(k);
        if (value <= threshold)
        {
            if (!start)
            {
                start = k;
                before = k == 0 ? 0.0 : GetSample(k - 1);
            }
            continue;
        }
        // The run covers start to k - 1 and is filled only once a sample above the threshold
        // closes it, so a run reaching the end of the channel stays as it is. A maxGap of 1 fills
        // nothing, because a run has at least one sample.
        if (start && k - *start < maxGap)
        {
            // This holds only for a run starting at sample 0, which has no left neighbour; it is
            // filled flat with the value that closes it.
            if (before <= threshold)
                before = value;
            // Multiplied before dividing, so that whole steps stay whole.
            const double length = static_cast<double>(k - *start + 1);
            // Three samples between 10 and 20 have a length of 4 and become 12, 15 and 17. The
            // results stay between the two neighbours, which matters because SetSample does not
            // limit its value.
            for (int64_t j = *start; j < k; ++j)
                SetSample(static_cast<std::size_t>(j),
                          before +
                              std::trunc(static_cast<double>(j - *start + 1) * (value - before) / length));
        }
        start.reset();
    }
    return true;
}

bool C6041SideScanChannelData::ApplyDelay()
{
    if (DelayUs == 0)
        return true;
    // The count is taken while DelayUs still holds the delay, and checked before anything is
    // inserted, so a refusal leaves the channel unchanged.
    const uint32_t k = GetDelayInSamples();
    if (SampleCount + static_cast<std::size_t>(k) > MAX_SAMPLES)
        return false;
    // A delay that rounds to no whole sample inserts nothing and is simply cleared below.
    if (k > 0)
    {
        InsertAtFront(0.0, k);
        // The second samples shift by the same amount, so that an index still means the same
        // moment in both arrays.
        if (HasSecondSamples)
            SecondSamples.InsertAt(0, 0, static_cast<INT_PTR>(k));
        SampleCount = static_cast<uint16_t>(SampleCount + k);
    }
    DelayUs = 0;
    return true;
}
