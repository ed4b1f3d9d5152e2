// One side-scan ping of one side-scan device: a 32-byte header and one data object per transducer channel,
// serialised in the 6041 line layout.
#pragma once

#include "obs/sidescan/C6041SideScanChannelData.h"
#include "platform/mfc/CObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class C6041SideScanDevice;
class CMBEImage;

class C6041SideScanLine : public CObject
{
    DECLARE_DYNAMIC(C6041SideScanLine)

public:
    static constexpr std::size_t HEADER_SIZE = 32;

    C6041SideScanLine() = default;
    C6041SideScanLine(const C6041SideScanLine& other) { Copy(other); }
    C6041SideScanLine& operator=(const C6041SideScanLine& other);
    C6041SideScanLine(C6041SideScanLine&&) = default;
    C6041SideScanLine& operator=(C6041SideScanLine&&) = default;
    ~C6041SideScanLine() override = default;

    void Clear();
    void DeleteChannels();
    // Replaces the channels by count new ones, channel i numbered i, with sampleCount zero samples in both
    // sample arrays.
    void CreateChannels(uint16_t channelCount, uint16_t sampleCount);
    // Like CreateChannels with the device's channel count, each channel taking its table entry's id.
    void CreateChannelsFromDevice(const C6041SideScanDevice* device, uint16_t sampleCount);
    // Takes the device's id and fixed sound velocity, and the channel numbers of its table when the line
    // has as many channels as the device; false when it has not, or without a device.
    bool AssignDevice(const C6041SideScanDevice* device, int lineIndex);
    void Copy(const C6041SideScanLine& other);

    C6041SideScanChannelData* FindChannelByNumber(int number) const;
    C6041SideScanChannelData* FindChannelById(int id) const;

    // A port and a starboard channel from a big-endian two-sided ping record; false, the line untouched,
    // for another kind of record or one shorter than its samples.
    bool ReadSonarRecord(std::span<const uint8_t> record);
    // Over the first ChannelCount channels.
    std::size_t GetTotalSampleCount() const;
    uint16_t GetMaxSampleCount() const;
    // Every channel with another count cut or zero-filled to it at its sample interval; false for a count
    // below 1 or above what a record counts.
    bool SetSampleCountAll(int count);
    // Every channel sized to the longest; false when no channel has samples.
    bool EqualiseSampleCounts();
    // A port and a starboard channel from a multibeam image: method 0 by beam index, 1 by angle, 2 beams
    // strung together (another method leaves the two channels empty); false without an image.
    bool BuildFromBeamImage(const CMBEImage* image, int method);
    // Every channel resampled to count; false at the first that refuses.
    bool ResampleAll(std::size_t count);
    // Every channel's delay made leading zero samples; false when a channel cannot hold them.
    bool ApplyDelays();
    bool FillDropouts(int maxGap, double threshold);
    // The sound velocity and every channel's range times the factor.
    void ScaleRanges(double factor);
    // The first return beyond minimumRangeM: of channel 0, or averaged over the channels; 0 without samples.
    double EstimateAltitude(bool average, double minimumRangeM) const;

    // 0 for a version other than 1 or 2.
    std::size_t GetWriteSize() const;
    // Returns the bytes written, 0 (writing nothing) when the buffer is shorter than GetWriteSize. Every
    // channel first takes its second-sample flag from Flags bit 1.
    std::size_t Write(std::span<uint8_t> buffer);
    // False for a block shorter than its header, too short for as many channel records as it counts, or
    // with a channel record that runs past it; the line then holds what was read up to there (its channels
    // as they were when the count does not fit).
    bool Read(std::span<const uint8_t> block);

    int GetFlagBit0() const { return Flags & 1; }
    int GetFlagBit1() const { return (Flags >> 1) & 1; }
    int GetFlagBit2() const { return (Flags >> 2) & 1; }

    uint16_t Version = 2;
    // Since midnight.
    uint32_t TimeOfDayMs = 0;
    uint32_t Reserved1 = 0;
    uint32_t DeviceId = 0;
    uint32_t PingNumber = 0;
    // 1-based within the device.
    uint16_t LineNumber = 0;
    uint16_t Reserved2 = 0;
    // Bit 1: every channel carries a second sample array.
    uint32_t Flags = 0;
    // m/s.
    uint16_t SoundVelocity = 0;
    std::vector<std::unique_ptr<C6041SideScanChannelData>> Channels;
    uint16_t RecordType = 4;
    uint16_t ChannelCount = 0;

private:
    bool HasLayout() const { return Version == 1 || Version == 2; }
};

// Microseconds that the samples of a two-sided ping record span; 0 without a sample rate.
uint32_t GetSonarRecordDuration(std::span<const uint8_t> record);

// Functions on a serialised line.
uint16_t GetBlockVersion(std::span<const uint8_t> block);
// Writes the ping number into the block when it holds a header and the line's version has one.
bool SetBlockPingNumber(const C6041SideScanLine& line, std::span<uint8_t> block, uint32_t value);
int GetBlockFlagBit0(std::span<const uint8_t> block);
