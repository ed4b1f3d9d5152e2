// Sizing the samples of a side-scan channel, and the ground range at its last sample or a fraction of it.
#include "obs/sidescan/C6041SideScanChannelData.h"

#include <cmath>

// Resizes a channel's sample storage and finds the ground range at its end or at a fraction of its
// samples. SetSampleCount leaves timing and range alone, while SetSampleCountScaled stretches both
// with the count, which keeps the sample rate nearly the same. InsertAtFront does not touch
// SampleCount, so storage can outgrow it; TrimStorage then cuts the surplus from the end.
void C6041SideScanChannelData::SetSampleCount(uint16_t count)
{
    if (Amplitudes)
        Amplitudes->Resize(count);
    else
        Samples.SetSize(count);
    SecondSamples.SetSize(count);
    SampleCount = count;
}

void C6041SideScanChannelData::TrimStorage()
{
    if (Samples.GetSize() > SampleCount)
        Samples.SetSize(SampleCount);
    if (Amplitudes && Amplitudes->GetCount() > SampleCount)
        Amplitudes->Resize(SampleCount);
}

bool C6041SideScanChannelData::SetSampleCountScaled(uint16_t count)
{
    const std::size_t n = GetEffectiveSampleCount();
    if (n == count)
        return false;
    // Going from 1000 to 1500 samples gives 1.5, so 100000 us become 150000 us and 75 m become
    // 112.5 m. An empty channel has no scale and keeps both values.
    const double ratio = n == 0 ? 1.0 : static_cast<double>(count) / static_cast<double>(n);
    if (Amplitudes)
        Amplitudes->ResizeZeroFill(count);
    else
        Samples.SetSize(count);
    SampleCount = count;
    // Capped before the cast, since converting a double beyond the 32-bit range is undefined.
    DurationUs = static_cast<uint32_t>(std::min(DurationUs * ratio + 0.5, 4294967295.0));
    RangeM = static_cast<float>(RangeM * ratio);
    return true;
}

void C6041SideScanChannelData::InsertAtFront(double value, std::size_t count)
{
    if (count == 0)
        return;
    if (Amplitudes)
        Amplitudes->InsertAtFront(value, count);
    else
        Samples.InsertAt(0, static_cast<WORD>(value), static_cast<INT_PTR>(count));
}

std::size_t C6041SideScanChannelData::GetStoredSampleCount() const
{
    return Amplitudes ? Amplitudes->GetCount() : static_cast<std::size_t>(Samples.GetSize());
}

double C6041SideScanChannelData::GetGroundRangeOfLastSample(double altitude) const
{
    const std::size_t n = GetEffectiveSampleCount();
    return n == 0 ? 0.0 : GetGroundRangeOfSample(static_cast<int64_t>(n) - 1, altitude);
}

double C6041SideScanChannelData::GetGroundRangeAtFraction(double fraction, double altitude) const
{
    // The sign of the fraction is ignored; 0.5 of 1000 samples gives position 500, hence index
    // 499.
    const double position =
        std::floor(std::fabs(fraction) * static_cast<double>(GetEffectiveSampleCount()) + 0.5);
    // Written so that NaN also ends here instead of reaching the integer cast.
    if (!(position <= 4294967296.0))
        return 0.0;
    return GetGroundRangeOfSample(static_cast<int64_t>(position) - 1, altitude);
}
