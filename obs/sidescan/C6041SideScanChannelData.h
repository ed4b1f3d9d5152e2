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

class CMBEImage;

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
    // Every stored sample becomes the value.
    void Fill(WORD value);
    // The samples and the second samples sized to the count, new ones 0.
    void SetSampleCount(uint16_t count);
    // The stored samples cut to SampleCount.
    void TrimStorage();
    // Samples cut off or zeros appended at the same interval, the duration and range following; false
    // when the channel already has that many.
    bool SetSampleCountScaled(uint16_t count);
    // count copies of the value before the first sample.
    void InsertAtFront(double value, std::size_t count);
    std::size_t GetStoredSampleCount() const;
    // Side 0 (port, turned to start nearest the transducer) or 1 (starboard) of a big-endian two-sided ping
    // record; returns the record's length, 0 changing nothing for another side, version or kind of record,
    // or a record shorter than its samples.
    std::size_t ReadSonarRecord(int side, std::span<const uint8_t> record, int version);
    // Side 0 (port) or 1 (starboard) of a multibeam image, nearest sample first: the beams' samples averaged
    // where they land by their offset from each beam's detection (beams of that side, within 5 degrees of
    // nadir on both); by their horizontal distance at each beam's angle, zero samples skipped; or whole beams
    // strung together from the middle beam outwards. Nothing happens without an image or for another side.
    // Stringing beams together raises CInvalidArgException, changing nothing, past MAX_SAMPLES samples.
    void BuildFromBeamsByIndex(int side, const CMBEImage* image);
    void BuildFromBeamsByAngle(int side, const CMBEImage* image);
    void BuildFromBeamsConcatenated(int side, const CMBEImage* image);

    // The first SampleCount samples times the factor, or plus the offset, kept within 16 bits.
    void Scale(double factor);
    void AddOffset(int offset);
    // The stored sample, 0 past the last.
    double GetSample(int64_t index) const;
    // Raises an exception for an index past the stored samples.
    void SetSample(std::size_t index, double value);
    // Over first to last, or to the last sample when last is 0 or past it; 0 for an empty range.
    double GetMaximum(int64_t first, int64_t last) const;
    // As GetMaximum; index takes the first position of the result when a sample exceeds 0.
    double GetMaximumWithIndex(int64_t& index, int64_t first, int64_t last) const;
    // Over the smaller to the larger index, the larger replaced as in GetMaximum.
    double GetMinimum(int64_t a, int64_t b) const;
    double GetMean(int64_t a, int64_t b) const;
    // Horizontal distance at that sample for a sonar that high above the bottom; 0 past the samples or
    // when the slant range is shorter than the altitude.
    double GetGroundRangeOfSample(int64_t index, double altitude) const;
    double GetGroundRangeOfLastSample(double altitude) const;
    // At the sample that fraction of the way out (its magnitude counts); 0 past the last.
    double GetGroundRangeAtFraction(double fraction, double altitude) const;
    // The slant range of the first sample above 0.4 of the range's peak: the sonar's altitude. 0 for a
    // negative index, an empty range or no such sample.
    double FindFirstReturn(int64_t first, int64_t last) const;
    // Runs of samples at or below the threshold shorter than maxGap, between samples above it, become the
    // line between their neighbours; false for a maxGap below 1.
    bool FillDropouts(int maxGap, double threshold);
    // The delay becomes leading zero samples; false, changing nothing, when the record cannot hold them.
    bool ApplyDelay();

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
