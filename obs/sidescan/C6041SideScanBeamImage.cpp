// Side-scan lines built from the beam time series of a multibeam image.
#include "obs/sidescan/C6041SideScanLine.h"

#include "obs/sidescan/CMBEImage.h"
#include "obs/sidescan/FiniteFloat.h"
#include "platform/mfc/CException.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
constexpr std::size_t MAX_SAMPLES = C6041SideScanChannelData::MAX_SAMPLES;

// The sum and count of the samples that land on each output index of one build.
class Accumulator
{
public:
    Accumulator() : m_sum(MAX_SAMPLES), m_count(MAX_SAMPLES) {}

    // Only the indices the last build reached hold anything.
    void Clear()
    {
        if (m_low <= m_high)
        {
            std::fill(m_sum.begin() + static_cast<std::ptrdiff_t>(m_low),
                      m_sum.begin() + static_cast<std::ptrdiff_t>(m_high) + 1, 0);
            std::fill(m_count.begin() + static_cast<std::ptrdiff_t>(m_low),
                      m_count.begin() + static_cast<std::ptrdiff_t>(m_high) + 1, 0);
        }
        m_low = MAX_SAMPLES;
        m_high = 0;
    }

    // An index outside the samples a channel can hold, or not a number, drops the sample.
    void Add(double index, WORD value)
    {
        if (!(index >= 0 && index < static_cast<double>(MAX_SAMPLES)))
            return;
        const auto at = static_cast<std::size_t>(index);
        m_sum[at] += value;
        ++m_count[at];
        m_low = std::min(m_low, at);
        m_high = std::max(m_high, at);
    }

    // The averages, zeros where nothing landed; one zero sample when nothing did at all.
    std::size_t WriteTo(C6041SideScanChannelData& channel) const
    {
        const std::size_t count = m_low <= m_high ? m_high + 1 : 1;
        channel.Samples.SetSize(static_cast<INT_PTR>(count));
        std::fill_n(channel.Samples.GetData(), count, WORD{0});
        for (std::size_t i = m_low; i <= m_high && i < count; ++i)
            if (m_count[i] != 0)
                channel.Samples[static_cast<INT_PTR>(i)] = static_cast<WORD>(m_sum[i] / m_count[i]);
        return count;
    }

private:
    // 64 bits, so that any number of samples landing on one index cannot wrap the sum.
    std::vector<uint64_t> m_sum;
    std::vector<int32_t> m_count;
    std::size_t m_low = MAX_SAMPLES;
    std::size_t m_high = 0;
};

// Kept for the thread's life so that a build does not allocate; each thread has its own.
Accumulator& ClearedAccumulator()
{
    thread_local Accumulator accumulator;
    accumulator.Clear();
    return accumulator;
}

// Samples in use: SampleCount, but never past the stored ones.
std::size_t UsedSamples(const CBeamImage& beam)
{
    return static_cast<std::size_t>(std::clamp<int64_t>(beam.SampleCount, 0, beam.Samples.GetSize()));
}

// Samples from the bottom detection outwards, whichever way the beam stores them.
double OffsetFromDetection(const CBeamImage& beam, std::size_t k)
{
    const int64_t offset = static_cast<int64_t>(k) - beam.DetectIndex;
    return static_cast<double>(beam.ReverseOrder ? -offset : offset);
}

// Beam indices from the middle beam outwards to the side's end.
std::vector<std::size_t> BeamsFromTheMiddle(std::size_t beamCount, int side)
{
    std::vector<std::size_t> order;
    if (beamCount == 0)
        return order;
    const std::size_t middle = beamCount / 2;
    if (side == 0)
        for (std::size_t i = middle + 1; i-- > 0;)
            order.push_back(i);
    else
        for (std::size_t i = middle; i < beamCount; ++i)
            order.push_back(i);
    return order;
}

void ZeroSecondSamples(C6041SideScanChannelData& channel, std::size_t count)
{
    channel.SecondSamples.SetSize(static_cast<INT_PTR>(count));
    std::fill_n(channel.SecondSamples.GetData(), count, int16_t{0});
}

// The timing and range of count samples at the image's sample rate; none without a rate.
void FinishFromImage(C6041SideScanChannelData& channel, int side, std::size_t count, const CMBEImage& image)
{
    const float rate = FiniteFloat(image.SampleRate);
    const double duration = rate > 0 ? static_cast<double>(count) * 1000000.0 / rate : 0.0;
    channel.Amplitudes.reset();
    channel.Number = static_cast<uint16_t>(side);
    channel.SampleCount = static_cast<uint16_t>(count);
    channel.DelayUs = 0;
    channel.DurationUs = duration < std::numeric_limits<uint32_t>::max()
                             ? static_cast<uint32_t>(duration)
                             : std::numeric_limits<uint32_t>::max();
    channel.ValueA = 0;
    channel.ValueB = 0;
    channel.RangeM =
        rate > 0 ? FiniteFloat(static_cast<double>(count) / rate * image.SoundVelocity * 0.5) : 0.0F;
}
} // namespace

void C6041SideScanChannelData::BuildFromBeamsByIndex(int side, const CMBEImage* image)
{
    if (!image || (side != 0 && side != 1))
        return;
    Accumulator& accumulator = ClearedAccumulator();
    const bool byAngle = image->HasAngles();
    const std::size_t half = image->Beams.size() / 2;
    for (std::size_t i = 0; i < image->Beams.size(); ++i)
    {
        const CBeamImage& beam = *image->Beams[i];
        // Beams near nadir feed both sides.
        const bool onSide =
            byAngle ? (side == 0 ? beam.Angle <= 5 : beam.Angle >= -5) : (side == 0 ? i <= half : i >= half);
        if (!(beam.Range > 0) || !onSide)
            continue;
        const double detection = std::trunc(2.0 * beam.Range + 0.5);
        const WORD* samples = beam.Samples.GetData();
        const std::size_t used = UsedSamples(beam);
        for (std::size_t k = 0; k < used; ++k)
            accumulator.Add(detection + OffsetFromDetection(beam, k), samples[k]);
    }
    const std::size_t count = accumulator.WriteTo(*this);
    ZeroSecondSamples(*this, count);
    FinishFromImage(*this, side, count, *image);
}

void C6041SideScanChannelData::BuildFromBeamsByAngle(int side, const CMBEImage* image)
{
    if (!image || (side != 0 && side != 1))
        return;
    Accumulator& accumulator = ClearedAccumulator();
    for (const auto& pointer : image->Beams)
    {
        const CBeamImage& beam = *pointer;
        const bool onSide = side == 0 ? beam.Angle <= 0 : beam.Angle > 0;
        if (!(beam.Range > 0) || !onSide)
            continue;
        // Each sample lands at its horizontal distance.
        const double across = std::fabs(std::sin(beam.Angle * std::numbers::pi / 180.0));
        const WORD* samples = beam.Samples.GetData();
        const std::size_t used = UsedSamples(beam);
        for (std::size_t k = 0; k < used; ++k)
            if (samples[k] != 0)
                accumulator.Add(std::trunc((OffsetFromDetection(beam, k) + 2.0 * beam.Range) * across + 0.5),
                                samples[k]);
    }
    const std::size_t count = accumulator.WriteTo(*this);
    ZeroSecondSamples(*this, count);
    FinishFromImage(*this, side, count, *image);
}

void C6041SideScanChannelData::BuildFromBeamsConcatenated(int side, const CMBEImage* image)
{
    if (!image || (side != 0 && side != 1))
        return;
    const std::vector<std::size_t> order = BeamsFromTheMiddle(image->Beams.size(), side);
    std::size_t count = 0;
    for (const std::size_t i : order)
        count += static_cast<std::size_t>(image->Beams[i]->Samples.GetSize());
    if (count > MAX_SAMPLES)
        throw CInvalidArgException();
    Samples.SetSize(static_cast<INT_PTR>(count));
    std::size_t at = 0;
    for (const std::size_t i : order)
    {
        const CWordArray& samples = image->Beams[i]->Samples;
        if (samples.GetSize() > 0)
            std::copy_n(samples.GetData(), samples.GetSize(), Samples.GetData() + at);
        at += static_cast<std::size_t>(samples.GetSize());
    }
    Samples.FreeExtra();
    ZeroSecondSamples(*this, count);
    FinishFromImage(*this, side, count, *image);
}

bool C6041SideScanLine::BuildFromBeamImage(const CMBEImage* image, int method)
{
    if (!image)
        return false;
    TimeOfDayMs = 0;
    DeviceId = 0;
    PingNumber = image->PingNumber;
    LineNumber = 1;
    Reserved2 = 0;
    Flags = method == 1 || method == 2 ? 4 : 0;
    const double soundVelocity = image->SoundVelocity + 0.5;
    SoundVelocity = soundVelocity >= 0 ? static_cast<uint16_t>(std::min(soundVelocity, 65535.0)) : 0;
    if (ChannelCount != 2 || Channels.size() != 2)
        CreateChannels(2, 0);
    for (int side = 0; side < 2; ++side)
    {
        C6041SideScanChannelData& channel = *Channels[static_cast<std::size_t>(side)];
        channel.HasSecondSamples = 0;
        if (method == 0)
            channel.BuildFromBeamsByIndex(side, image);
        else if (method == 1)
            channel.BuildFromBeamsByAngle(side, image);
        else if (method == 2)
            channel.BuildFromBeamsConcatenated(side, image);
    }
    return true;
}
