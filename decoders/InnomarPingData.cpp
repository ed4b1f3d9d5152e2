/*
 * Turns one whole message into a ping, or throws with the reason. Parse checks the size, then the
 * header fields the layout depends on, and only then copies the header and converts the samples,
 * so the message may go once it returns. Pressure, time and ping value are read from the copied
 * header each time they are asked for; a ping that parsed can therefore still throw from GetTime.
 */
#include "decoders/InnomarPingData.h"

#include "core/time/TimeOfDayFields.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace Vek::Decode::SBP
{
namespace
{
using Vek::framing::FieldReader;

constexpr std::string_view kIdentifier = "$SES2000****";
// Byte offsets from the start of the message. A value held per channel has the second directly
// after the first: the depth of channel 2 is at 267 + 4 = 271, its channel value at 342 + 2 = 344.
constexpr size_t kBlockSize = 13;
constexpr size_t kDataType = 106;
constexpr size_t kHeaveFlag = 108;
constexpr size_t kDate = 120;
constexpr size_t kTime = 131;
constexpr size_t kChannels = 236;
constexpr size_t kDepth = 267;
constexpr size_t kPressure = 286;
constexpr size_t kHeave = 298;
constexpr size_t kFrequency = 304;
constexpr size_t kChannelValue = 342;
constexpr size_t kPingValue = 346;
constexpr size_t kSampleRate = 351;
constexpr size_t kSampleCount = 359;

std::string Text(std::span<const uint8_t> header, size_t offset, size_t length)
{
    return std::string(reinterpret_cast<const char*>(header.data()) + offset, length);
}

[[noreturn]] void Fail(const std::string& reason)
{
    throw std::runtime_error(reason);
}

// The decimal number that starts the two or four characters of a date or time text.
int Number(const std::string& text, size_t at, size_t length, const std::string& time,
           const std::string& date)
{
    const std::string failed =
        "Failed to create a timestamp out of the time and date strings. Time: " + time + ". Date: " + date +
        ". ";
    try
    {
        // Blanks before the digits and text after them are accepted, so "7:" reads as 7. The
        // exceptions of stoi are logic errors, which a handler for std::runtime_error would miss,
        // so they are rethrown as one.
        return std::stoi(text.substr(at, length));
    }
    catch (const std::invalid_argument& error)
    {
        Fail(failed + "Reported error: " + error.what());
    }
    catch (const std::out_of_range& error)
    {
        Fail(failed + "Reported error: " + error.what());
    }
}
} // namespace

std::unique_ptr<InnomarData> InnomarData::Parse(std::span<const uint8_t> message)
{
    const size_t n = message.size();
    if (n < kHeaderLength)
        Fail("Encountered invalid packet. The data size was smaller than the header");
    const FieldReader f(message, false);
    const std::string identifier = Text(message, 0, kIdentifier.size());
    if (identifier != kIdentifier)
        Fail("Encountered invalid packet. Invalid SES identifier: " + identifier);
    if (f.U32(kBlockSize) != n)
        Fail("Data block size in header (" + std::to_string(f.U32(kBlockSize)) +
             ") not equal to actual received packet length (" + std::to_string(n) + ")");
    if (f.U8(kDataType) != 0)
        Fail("Invalid datatype: " + std::to_string(f.U8(kDataType)) +
             ". Only envelope (0) data is supported");
    if (f.U8(kChannels) != 2)
        Fail("Invalid number of channels: " + std::to_string(f.U8(kChannels)) +
             ". The number of channels should always be two");
    // 64 bits, because two 32-bit counts added and doubled can pass 32 bits and would wrap to a
    // small size. With 1000 samples in each channel the message needs at least 4000 + 512 = 4512
    // bytes.
    const uint64_t counts[2] = {f.U32(kSampleCount), f.U32(kSampleCount + 4)};
    if (n < (counts[0] + counts[1]) * 2 + kHeaderLength)
        Fail("Size of message (" + std::to_string(n) + " bytes. Does not match number of samples (" +
             std::to_string(counts[0]) + " samples in channel 1 and " + std::to_string(counts[1]) +
             " samples in channel 2");

    auto ping = std::make_unique<InnomarData>();
    std::copy_n(message.begin(), kHeaderLength, ping->m_header.begin());
    const int64_t heaveReduction = f.U8(kHeaveFlag) != 0 ? 10 * int64_t{f.I16(kHeave)} : 0;
    const uint32_t frequencies[2] = {f.U32(kFrequency), f.U32(kFrequency + 4)};
    // Runs on through both channels, whose samples lie one after the other: with 1000 in channel
    // 1, channel 2 starts at 512 + 2000 = 2512.
    size_t at = kHeaderLength;
    for (size_t c = 0; c < 2; ++c)
    {
        InnomarChannelData& channel = ping->m_channels[c];
        // The comparison is strict, so two equal frequencies name both channels LF.
        channel.name = frequencies[c] > frequencies[1 - c] ? "HF" : "LF";
        channel.sampleRate = f.U32(kSampleRate + 4 * c);
        channel.frequency = frequencies[c];
        channel.value = f.U16(kChannelValue + 2 * c);
        channel.depth = int64_t{f.U32(kDepth + 4 * c)} - heaveReduction;
        channel.samples.resize(counts[c]);
        for (float& sample : channel.samples)
        {
            sample = static_cast<float>(f.I16(at));
            at += 2;
        }
    }
    return ping;
}

std::optional<int32_t> InnomarData::GetPressureMilli() const
{
    const double milli = std::trunc(double{FieldReader(m_header, false).F32(kPressure)} * 1000.0);
    // Written as a negated range test because a NaN fails both comparisons and so ends here too;
    // casting it or a value out of range would be undefined.
    if (!(milli >= INT32_MIN && milli <= INT32_MAX))
        return std::nullopt;
    return static_cast<int32_t>(milli);
}

CVEKTime InnomarData::GetTime() const
{
    const std::string date = Text(m_header, kDate, 10);
    const std::string time = Text(m_header, kTime, 8);
    // Day, month and year stand at fixed places, as in "05.03.2021", and the time likewise, as in
    // "14:07:09"; the separators are not checked.
    const int day = Number(date, 0, 2, time, date);
    const int month = Number(date, 3, 2, time, date);
    const int year = Number(date, 6, 4, time, date);
    const CVEKTime stamp =
        Vek::core::CalendarTime(year, month, day, Number(time, 0, 2, time, date),
                                Number(time, 3, 2, time, date), Number(time, 6, 2, time, date));
    // Fields past their range would carry over into another day, which the profiler never named.
    if (!stamp.IsValid())
        Fail("Failed to create a timestamp out of the time and date strings. Time: " + time +
             ". Date: " + date + ". Reported error: no day or time of the calendar");
    return stamp;
}

const IChannelData& InnomarData::GetChannel(int index) const
{
    if (index != 0 && index != 1)
        Fail("Channel data for invalid channel (" + std::to_string(index) + ") requested");
    // The reference points into this ping and ends with it.
    return m_channels[static_cast<size_t>(index)];
}

std::optional<uint16_t> InnomarData::GetPingValue() const
{
    return FieldReader(m_header, false).U16(kPingValue);
}
} // namespace Vek::Decode::SBP
