// One transducer channel of a side-scan line: its timing, range and amplitude samples.
#pragma once

#include "obs/sidescan/SamplesContainer.h"
#include "platform/mfc/CArray.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CWordArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class C6041SideScanChannelData : public CObject
{
    DECLARE_DYNAMIC(C6041SideScanChannelData)

public:
    // Bytes of a channel record before the sample encoding tag.
    static constexpr std::size_t HEAD_SIZE = 24;
    // A record counts its samples in 16 bits.
    static constexpr std::size_t MAX_SAMPLES = 0xFFFF;

    C6041SideScanChannelData() = default;

    // Bytes of the record in the layout of that version (1 or 2); 0 for any other.
    std::size_t GetWriteSize(int version) const { return GetWriteSize(version, HasSecondSamples != 0); }
    std::size_t GetWriteSize(int version, bool secondSamples) const;
    // Writes the record and returns its length; 0, writing nothing, for another version or a buffer
    // shorter than the record.
    std::size_t Write(std::span<uint8_t> buffer, int version) const;
    // Reads one record and returns the bytes it took; 0 for another version. Throws std::out_of_range
    // for a record that runs past the bytes or has an unknown sample encoding.
    std::size_t Read(std::span<const uint8_t> bytes, int version);

    // The amplitudes become these floats, kept in a float container.
    void SetSamplesFloat(std::span<const float> values);
    // The amplitudes become these values, kept in an unsigned container when the channel has none.
    void SetSamplesInt32(std::span<const uint32_t> values);

    // SampleCount, or when that is 0 the stored samples.
    std::size_t GetEffectiveSampleCount() const;
    // Hz; 0 without a duration.
    double GetSampleRate() const;
    // The delay as whole samples at the sample rate, rounded.
    uint32_t GetDelayInSamples() const;
    // Slant range at the end of that sample, on a uniform scale from transmission on which RangeM ends the
    // last sample and the delay samples come before the first; 0 for an index past the samples.
    double GetRangeOfSample(int64_t index) const;
    // The sample at that slant range, clamped to the samples; 0 without a range.
    std::size_t GetSampleOfRange(double range) const;
    // Sizes the samples and sets the timing and the range they cover; false, changing nothing, for a rate
    // that is not above 0.
    bool SetSampling(uint16_t count, double sampleRateHz, double delayS, uint16_t soundVelocity);
    // count samples read off the line through the present ones, first and last kept; second samples are
    // only cut. False, changing nothing, for a count of 0 (below 2 with a container) or above MAX_SAMPLES.
    bool Resample(std::size_t count);

    // 0-based.
    uint16_t Number = 0;
    uint16_t Id = 0;
    uint32_t DelayUs = 0;
    uint32_t DurationUs = 0;
    float ValueA = 0;
    // At the end of the last sample, metres.
    float RangeM = 0;
    float ValueB = 0;
    CArray<int16_t, int16_t> SecondSamples;
    uint16_t SampleCount = 0;
    uint32_t HasSecondSamples = 0;
    uint32_t Reversed = 0;
    CWordArray Samples;
    // When present it replaces Samples as the channel's samples.
    std::unique_ptr<SamplesContainer> Amplitudes;

private:
    // The sample count a record states: the container's elements when there is one.
    uint16_t RecordSampleCount(int version) const;
};
