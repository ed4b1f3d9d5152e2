/*
 * Holds one line of a side-scan ping, its header fields and the channels it owns, and converts it
 * to and from a byte block. The block is a fixed head followed by the channel records back to
 * back. Their layout depends on Version and on the line's second-sample flag, so both must be in
 * place before channels are sized, written or read. Channels come from a count, a device, another
 * line or a block, and the operations on the whole line then go through them one by one. A version
 * without a layout writes nothing and reads as a line without channels.
 */
#include "obs/sidescan/C6041SideScanLine.h"

#include "database/blockfile/ByteReader.h"
#include "obs/sidescan/C6041SideScanDevice.h"

#include <algorithm>
#include <stdexcept>

IMPLEMENT_DYNAMIC(C6041SideScanLine, CObject)

using Vek::database::ByteReader;
using Vek::database::PutBytes;

// The self test is needed because Copy begins with Clear, which would destroy the channels it is
// about to read.
C6041SideScanLine& C6041SideScanLine::operator=(const C6041SideScanLine& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

void C6041SideScanLine::Clear()
{
    DeleteChannels();
    Version = 2;
    TimeOfDayMs = 0;
    Reserved1 = 0;
    DeviceId = 0;
    PingNumber = 0;
    LineNumber = 0;
    Reserved2 = 0;
    Flags = 0;
    SoundVelocity = 0;
    RecordType = 4;
}

// Ends the life of every channel, so pointers obtained from the Find methods must not be used
// afterwards.
void C6041SideScanLine::DeleteChannels()
{
    Channels.clear();
    ChannelCount = 0;
}

// Replaces all channels, numbering them from 0 by position. Read passes a sample count of 0 and
// lets each channel fill itself from its record.
void C6041SideScanLine::CreateChannels(uint16_t channelCount, uint16_t sampleCount)
{
    DeleteChannels();
    for (uint16_t i = 0; i < channelCount; ++i)
    {
        auto channel = std::make_unique<C6041SideScanChannelData>();
        channel->Number = i;
        channel->Samples.SetSize(sampleCount);
        channel->SecondSamples.SetSize(sampleCount);
        channel->SampleCount = sampleCount;
        Channels.push_back(std::move(channel));
    }
    ChannelCount = channelCount;
}

void C6041SideScanLine::CreateChannelsFromDevice(const C6041SideScanDevice* device, uint16_t sampleCount)
{
    if (!device)
        return;
    const uint16_t count = device->GetChannelCount();
    // Thrown before CreateChannels runs, so the line still has its former channels.
    if (count > device->Channels.size())
        throw std::invalid_argument("side-scan device has fewer table entries than channels");
    CreateChannels(count, sampleCount);
    for (uint16_t i = 0; i < count; ++i)
        Channels[i]->Id = static_cast<uint16_t>(device->Channels[i].channelId);
}

// Line number, device id and sound velocity are set before the channel counts are compared. A
// false result for differing counts therefore leaves those three changed and the channel numbers
// untouched.
bool C6041SideScanLine::AssignDevice(const C6041SideScanDevice* device, int lineIndex)
{
    if (!device || lineIndex < 0)
        return false;
    LineNumber = static_cast<uint16_t>(lineIndex);
    DeviceId = static_cast<uint32_t>(device->Header.deviceId);
    // Adding 0.5 before the cut rounds to the nearest whole m/s: 1465.5 becomes 1466.
    SoundVelocity = static_cast<uint16_t>(static_cast<int>(device->Header.fixedSoundVelocity + 0.5F));
    // The second test keeps the loop below inside the device's table, which may be shorter than
    // its header says.
    if (Channels.size() != static_cast<std::size_t>(device->Header.channelCount) ||
        Channels.size() > device->Channels.size())
        return false;
    for (std::size_t i = 0; i < Channels.size(); ++i)
        Channels[i]->Number = static_cast<uint16_t>(device->Channels[i].channelNumber);
    return true;
}

void C6041SideScanLine::Copy(const C6041SideScanLine& other)
{
    Clear();
    RecordType = other.RecordType;
    Version = other.Version;
    TimeOfDayMs = other.TimeOfDayMs;
    Reserved1 = other.Reserved1;
    DeviceId = other.DeviceId;
    PingNumber = other.PingNumber;
    LineNumber = other.LineNumber;
    Reserved2 = other.Reserved2;
    Flags = other.Flags;
    SoundVelocity = other.SoundVelocity;
    const auto count = static_cast<uint16_t>(other.Channels.size());
    // CreateChannels takes one size for all, so the largest is used and each channel then receives
    // its own count.
    uint16_t largest = 0;
    for (const auto& channel : other.Channels)
        largest = std::max(largest, channel->SampleCount);
    CreateChannels(count, largest);
    for (uint16_t i = 0; i < count; ++i)
    {
        const C6041SideScanChannelData& from = *other.Channels[i];
        C6041SideScanChannelData& to = *Channels[i];
        to.Number = from.Number;
        to.DelayUs = from.DelayUs;
        to.DurationUs = from.DurationUs;
        to.ValueA = from.ValueA;
        to.RangeM = from.RangeM;
        to.ValueB = from.ValueB;
        to.SampleCount = from.SampleCount;
        to.HasSecondSamples = from.HasSecondSamples;
        to.Reversed = from.Reversed;
        // Clone gives the copy its own amplitudes, so changing one line's samples does not reach
        // the other.
        if (from.Amplitudes)
            to.Amplitudes = from.Amplitudes->Clone();
        else
            to.Samples.Copy(from.Samples);
        to.SecondSamples.Copy(from.SecondSamples);
    }
}

// The first match wins. The line keeps ownership; the pointer holds until the channels are deleted
// or created anew.
C6041SideScanChannelData* C6041SideScanLine::FindChannelByNumber(int number) const
{
    for (const auto& channel : Channels)
        if (channel->Number == static_cast<uint16_t>(number))
            return channel.get();
    return nullptr;
}

// Ids need not be unique: channels made from a beam-series device all carry id 0, and the first is
// returned.
C6041SideScanChannelData* C6041SideScanLine::FindChannelById(int id) const
{
    for (const auto& channel : Channels)
        if (channel->Id == static_cast<uint16_t>(id))
            return channel.get();
    return nullptr;
}

std::size_t C6041SideScanLine::GetWriteSize() const
{
    if (!HasLayout())
        return 0;
    std::size_t size = HEADER_SIZE;
    // Write gives every channel the line's second-sample flag before it writes the record.
    for (const auto& channel : Channels)
        size += channel->GetWriteSize(Version, GetFlagBit1() != 0);
    return size;
}

// The size is worked out first, so a buffer that is too small is refused before a byte is written.
// Returns the bytes written, or 0.
std::size_t C6041SideScanLine::Write(std::span<uint8_t> buffer)
{
    const std::size_t size = GetWriteSize();
    if (size == 0 || buffer.size() < size)
        return 0;
    uint8_t* out = buffer.data();
    PutBytes(out, RecordType);
    PutBytes(out + 2, Version);
    PutBytes(out + 4, TimeOfDayMs);
    PutBytes(out + 8, Reserved1);
    PutBytes(out + 12, DeviceId);
    PutBytes(out + 16, PingNumber);
    PutBytes(out + 20, LineNumber);
    PutBytes(out + 22, Reserved2);
    PutBytes(out + 24, Flags);
    PutBytes(out + 28, SoundVelocity);
    // Counts the channels actually held rather than using ChannelCount, so the head agrees with
    // the records that follow.
    PutBytes(out + 30, static_cast<uint16_t>(Channels.size()));
    std::size_t offset = HEADER_SIZE;
    for (const auto& channel : Channels)
    {
        // Must come before the channel's Write, as GetWriteSize reckoned the size with this same
        // flag.
        channel->HasSecondSamples = static_cast<uint32_t>(GetFlagBit1());
        const std::size_t written = channel->Write(buffer.subspan(offset), Version);
        // The head and earlier records are already in the buffer here, so after a 0 its content is
        // not a complete block.
        if (written == 0)
            return 0;
        offset += written;
    }
    return offset;
}

bool C6041SideScanLine::Read(std::span<const uint8_t> block)
{
    const ByteReader reader(block);
    if (!reader.fits(0, HEADER_SIZE))
        return false;
    RecordType = reader.get<uint16_t>(0);
    Version = reader.get<uint16_t>(2);
    // An unknown version is no error: the line ends up without channels, and the remaining header
    // fields keep their former values.
    if (!HasLayout())
    {
        CreateChannels(0, 0);
        return true;
    }
    TimeOfDayMs = reader.get<uint32_t>(4);
    Reserved1 = reader.get<uint32_t>(8);
    DeviceId = reader.get<uint32_t>(12);
    PingNumber = reader.get<uint32_t>(16);
    LineNumber = reader.get<uint16_t>(20);
    Reserved2 = reader.get<uint16_t>(22);
    Flags = reader.get<uint32_t>(24);
    SoundVelocity = reader.get<uint16_t>(28);
    const auto count = reader.get<uint16_t>(30);
    // Every channel record holds at least its head, and in version 2 its encoding tag: a count the block
    // cannot hold is refused before a channel is made for it.
    const std::size_t smallestRecord = C6041SideScanChannelData::HEAD_SIZE + (Version == 2 ? 1 : 0);
    if (count > (block.size() - HEADER_SIZE) / smallestRecord)
        return false;
    // With an unchanged count the existing channel objects are read into again, so pointers to
    // them stay valid from ping to ping.
    if (count == 0 || count != Channels.size())
        CreateChannels(count, 0);
    std::size_t offset = HEADER_SIZE;
    try
    {
        for (const auto& channel : Channels)
        {
            channel->HasSecondSamples = static_cast<uint32_t>(GetFlagBit1());
            offset += channel->Read(block.subspan(offset), Version);
        }
    }
    catch (const std::out_of_range&)
    {
        // The header fields and the channels read up to this point keep their new values.
        return false;
    }
    return true;
}

// Stops at the first channel that fails, with those before it already resampled. A line without
// channels gives true.
bool C6041SideScanLine::ResampleAll(std::size_t count)
{
    return std::all_of(Channels.begin(), Channels.end(),
                       [count](const auto& c) { return c->Resample(count); });
}

bool C6041SideScanLine::ApplyDelays()
{
    bool all = true;
    // ApplyDelay stands to the left of && so that it runs for every channel; the other way round,
    // one failure would skip the rest.
    for (const auto& channel : Channels)
        all = channel->ApplyDelay() && all;
    return all;
}

bool C6041SideScanLine::FillDropouts(int maxGap, double threshold)
{
    if (maxGap < 1)
        return false;
    for (const auto& channel : Channels)
        channel->FillDropouts(maxGap, threshold);
    return true;
}

// At fixed travel times range is proportional to sound velocity, so both take the same factor:
// with 1.1, 1500 m/s becomes 1650 and 75 m becomes 82.5 m. The velocity is rounded and held within
// 16 bits.
void C6041SideScanLine::ScaleRanges(double factor)
{
    SoundVelocity = static_cast<uint16_t>(std::clamp(SoundVelocity * factor + 0.5, 0.0, 65535.0));
    for (const auto& channel : Channels)
        channel->RangeM = static_cast<float>(channel->RangeM * factor);
}

double C6041SideScanLine::EstimateAltitude(bool average, double minimumRangeM) const
{
    // Front() and the division by the channel count below both need at least one channel.
    if (GetTotalSampleCount() == 0)
        return 0.0;
    // Each channel converts the minimum range to its own sample index, since count, delay and
    // range may differ between channels.
    const auto firstReturn = [minimumRangeM](const C6041SideScanChannelData& channel)
    { return channel.FindFirstReturn(static_cast<int64_t>(channel.GetSampleOfRange(minimumRangeM)), 0); };
    if (!average)
        return firstReturn(*Channels.front());
    // A channel yielding 0 still counts in the divisor: 20 m and 0 m average to 10 m.
    double sum = 0;
    for (const auto& channel : Channels)
        sum += firstReturn(*channel);
    return sum / static_cast<double>(Channels.size());
}

// Works on the raw block without reading a line, so the offset must stay the one Write uses.
// 0xFFFF stands for a block too short to hold a version.
uint16_t GetBlockVersion(std::span<const uint8_t> block)
{
    const ByteReader reader(block);
    return reader.fits(2, 2) ? reader.get<uint16_t>(2) : 0xFFFF;
}

// Overwrites the ping number in place at Write's offset 16, leaving the channel records as they
// are. The version is checked on the line, not in the block, so the two must belong together.
bool SetBlockPingNumber(const C6041SideScanLine& line, std::span<uint8_t> block, uint32_t value)
{
    if (block.size() < C6041SideScanLine::HEADER_SIZE || (line.Version != 1 && line.Version != 2))
        return false;
    PutBytes(block.data() + 16, value);
    return true;
}

// A block too short for the flags gives 0, the same as a cleared bit.
int GetBlockFlagBit0(std::span<const uint8_t> block)
{
    const ByteReader reader(block);
    return reader.fits(24, 4) ? static_cast<int>(reader.get<uint32_t>(24) & 1) : 0;
}
