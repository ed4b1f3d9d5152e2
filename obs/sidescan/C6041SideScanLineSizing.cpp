// Sample counts over the channels of a side-scan line.
#include "obs/sidescan/C6041SideScanLine.h"

#include <algorithm>

namespace
{
// The channels the line counts, never more than it holds.
std::size_t CountedChannels(const C6041SideScanLine& line)
{
    return std::min<std::size_t>(line.ChannelCount, line.Channels.size());
}
} // namespace

// Adds up in size_t because a sum of 16-bit counts can pass 65535: two channels of 40000 samples
// give 80000.
std::size_t C6041SideScanLine::GetTotalSampleCount() const
{
    std::size_t total = 0;
    for (std::size_t i = 0; i < CountedChannels(*this); ++i)
        total += Channels[i]->SampleCount;
    return total;
}

uint16_t C6041SideScanLine::GetMaxSampleCount() const
{
    uint16_t largest = 0;
    for (std::size_t i = 0; i < CountedChannels(*this); ++i)
        largest = std::max(largest, Channels[i]->SampleCount);
    return largest;
}

// The range is checked before the cast to uint16_t and before a channel is touched, so a refused
// count leaves the line as it was. The loop covers all held channels, including those beyond
// ChannelCount.
bool C6041SideScanLine::SetSampleCountAll(int count)
{
    if (count < 1 || static_cast<std::size_t>(count) > C6041SideScanChannelData::MAX_SAMPLES)
        return false;
    for (const auto& channel : Channels)
        channel->SetSampleCountScaled(static_cast<uint16_t>(count));
    return true;
}

bool C6041SideScanLine::EqualiseSampleCounts()
{
    // With no counted samples this is 0, and the test below stops before a resize.
    const uint16_t largest = GetMaxSampleCount();
    return largest >= 1 && SetSampleCountAll(largest);
}
