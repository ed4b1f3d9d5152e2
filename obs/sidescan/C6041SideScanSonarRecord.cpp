// Side-scan lines read from a big-endian two-sided sonar ping record.
#include "obs/sidescan/C6041SideScanLine.h"

#include "database/blockfile/ByteReader.h"

#include <cstdlib>

using Vek::database::ByteReader;

namespace
{
constexpr std::size_t HEAD = 44;

uint16_t BigU16(const ByteReader& reader, std::size_t offset)
{
    return static_cast<uint16_t>(reader.u8(offset) << 8 | reader.u8(offset + 1));
}

// Samples per side of a record of this kind that holds all of them, else 0 with ok false.
std::size_t SampleCountOf(std::span<const uint8_t> record, bool& ok)
{
    const ByteReader reader(record);
    ok = reader.fits(0, HEAD) && reader.u8(0) == 2 && reader.u8(1) == 0x48;
    if (!ok)
        return 0;
    // The field counts both sides together, so half of it is one side's samples: 2048 gives n =
    // 1024, and an odd count loses its last. Two sides of n 16-bit samples then take 4 * n bytes
    // after the head.
    const std::size_t n = BigU16(reader, 16) / 2u;
    ok = reader.fits(HEAD, 4 * n);
    return ok ? n : 0;
}
} // namespace

uint32_t GetSonarRecordDuration(std::span<const uint8_t> record)
{
    bool ok = false;
    const std::size_t n = SampleCountOf(record, ok);
    const ByteReader reader(record);
    // The rate may be read only after the length check in SampleCountOf has passed; a rate of 0
    // would divide by zero below.
    const uint16_t rate = ok ? BigU16(reader, 22) : 0;
    if (rate == 0)
        return 0;
    // Adding 0.5 rounds to the nearest microsecond: 1000 samples at a rate of 20000 give 50000.
    const auto duration = static_cast<uint32_t>(static_cast<double>(n) / rate * 1000000.0 + 0.5);
    // Read as signed, so a field of 0x8000 or more counts as no sound velocity and the sample rate
    // decides.
    const auto soundVelocity = static_cast<int16_t>(BigU16(reader, 20));
    // Records of 1024 samples may carry a rate that does not match their range: the range then rules.
    if (n != 1024 || soundVelocity <= 0)
        return duration;
    // Out and back: a range of 75 at 1500 m/s gives 100000 microseconds. A difference of up to 100
    // microseconds keeps the duration from the rate.
    const auto byRange = static_cast<uint32_t>(2.0 * BigU16(reader, 26) / soundVelocity * 1000000.0 + 0.5);
    return std::llabs(static_cast<long long>(byRange) - duration) > 100 ? byRange : duration;
}

// Fills one channel from its half of the record and returns the record's used length, or 0 with
// the channel unchanged. HasSecondSamples must be set before the call, since it decides whether
// the second array is sized or emptied.
std::size_t C6041SideScanChannelData::ReadSonarRecord(int side, std::span<const uint8_t> record, int version)
{
    bool ok = false;
    const std::size_t n = SampleCountOf(record, ok);
    if (!ok || (side != 0 && side != 1) || (version != 1 && version != 2))
        return 0;
    const ByteReader reader(record);
    Number = static_cast<uint16_t>(side);
    DelayUs = 0;
    SampleCount = static_cast<uint16_t>(n);
    DurationUs = GetSonarRecordDuration(record);
    ValueA = static_cast<float>(BigU16(reader, 24) / 1000.0);
    RangeM = BigU16(reader, 26);
    ValueB = static_cast<float>(BigU16(reader, 30) & 0x3F);
    Amplitudes.reset();
    Samples.SetSize(static_cast<INT_PTR>(n));
    if (HasSecondSamples)
    {
        SecondSamples.SetSize(static_cast<INT_PTR>(n));
        // SetSize keeps the elements that were already there, so a reused channel has to be zeroed
        // explicitly.
        for (INT_PTR k = 0; k < SecondSamples.GetSize(); ++k)
            SecondSamples[k] = 0;
    }
    else
        SecondSamples.RemoveAll();
    const std::size_t block = HEAD + (side == 0 ? 0 : 2 * n);
    // Port samples are stored in reverse and starboard samples in order: with n = 4, port sample 0
    // comes from the fourth value of its block.
    for (std::size_t i = 0; i < n; ++i)
        Samples[static_cast<INT_PTR>(i)] = BigU16(reader, block + 2 * (side == 0 ? n - 1 - i : i));
    return HEAD + 4 * n;
}

bool C6041SideScanLine::ReadSonarRecord(std::span<const uint8_t> record)
{
    bool ok = false;
    SampleCountOf(record, ok);
    if (!ok)
        return false;
    if (!HasLayout())
        return true;
    const ByteReader reader(record);
    TimeOfDayMs = 0;
    DeviceId = 0;
    // Two 16-bit halves, high one first: 1 and 2 give 65538.
    PingNumber = static_cast<uint32_t>(BigU16(reader, 4)) << 16 | BigU16(reader, 6);
    LineNumber = 1;
    Reserved2 = 0;
    Flags = 0;
    SoundVelocity = BigU16(reader, 20);
    // Both counts are tested because ChannelCount and the vector can disagree; the loop below
    // indexes two channels.
    if (ChannelCount != 2 || Channels.size() != 2)
        CreateChannels(2, 0);
    for (std::size_t side = 0; side < 2; ++side)
    {
        // Cleared before the channel reads, which looks at it, and in step with Flags being 0.
        Channels[side]->HasSecondSamples = 0;
        Channels[side]->ReadSonarRecord(static_cast<int>(side), record, Version);
    }
    return true;
}
