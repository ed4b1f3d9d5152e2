#include "decoders/MS1000Decoder.h"

#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "navmath/AngleNormalize.h"
#include "obs/records/SidescanRecords.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <algorithm>
#include <cmath>

using namespace Vek::decoders::ms1000;
using Vek::framing::FieldReader;

namespace
{
constexpr uint8_t kStart[] = {0x00, 0x80};
constexpr size_t kLengthAt = 12;
constexpr size_t kDataLengthAt = 104;
// The header's bytes that tell a message's length.
constexpr size_t kHeadOfLength = kDataLengthAt + 4;

// The whole units of value x factor, held to what 32 bits count; 0 for a value that is not above 0.
uint32_t WholeUnits(double value, double factor)
{
    const double units = value * factor;
    if (!(units > 0))
        return 0;
    return units >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(units);
}
} // namespace

namespace Vek::decoders::ms1000
{
int64_t MessageSize(std::span<const uint8_t> held)
{
    if (held.size() < 2)
        return 0;
    if (held[0] != kStart[0] || held[1] != kStart[1])
        return -1;
    if (held.size() < kLengthAt + 4)
        return 0;
    const FieldReader f(held, false);
    const uint32_t length = f.U32(kLengthAt);
    if (length >= kLengthLimit || length < kLengthBeyondData)
        return -1;
    if (held.size() < kHeadOfLength)
        return 0;
    if (f.U32(kDataLengthAt) != length - kLengthBeyondData)
        return -1;
    return int64_t{length} + kLengthBeyondMessage;
}
} // namespace Vek::decoders::ms1000

CMS1000Decoder::CMS1000Decoder()
{
    SetPattern(kStart, 2);
    Reset();
}

void CMS1000Decoder::Reset()
{
    CBaseDecoder::Reset();
    Vek::framing::ClearKeepingBound(m_message);
    m_messageTime = m_startTime = SYSTEMTIME{};
    m_usesDatagramTime = true;
    m_navSlots = {};
}

int CMS1000Decoder::GetBytesToRead()
{
    const size_t held = m_buffer.Span().size();
    if (held == 0)
        return 16;
    if (held < kFixedPart)
        return static_cast<int>(kFixedPart - held);
    const int64_t size = MessageSize(m_buffer.Span());
    return size > static_cast<int64_t>(held) ? static_cast<int>(size - static_cast<int64_t>(held)) : 0;
}

bool CMS1000Decoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    return DecodeSizedMessages(
        "CMS1000Decoder::Decode",
        [](std::span<const uint8_t> held)
        {
            const int64_t size = MessageSize(held);
            if (size <= 0 || size > static_cast<int64_t>(held.size()))
                return std::min<int64_t>(size, 0);
            // The trailer repeats the length: a message whose trailer differs was cut short and the next
            // one's bytes took the place of its end. It is the format's only check, tested whatever the
            // checksum setting.
            const FieldReader f(held, false);
            if (f.U32(static_cast<size_t>(size) - kTrailerLength) != f.U32(kLengthAt))
                return kCutShort;
            // The trailer's last byte is 0, as a start's first is: a message cut by its last byte passes
            // its trailer with the first byte of the next one. A message start at the last byte shows the
            // cut; bytes too few to tell it are waited for.
            if (held.size() > static_cast<size_t>(size))
            {
                const int64_t next = MessageSize(held.subspan(static_cast<size_t>(size) - 1));
                if (next > 0)
                    return kCutShort;
                if (next == 0)
                    return int64_t{0};
            }
            return size;
        },
        [](std::span<const uint8_t>) { return true; },
        [&](std::span<const uint8_t> message)
        {
            if (FieldReader(message, false).U32(16) == 0)
                return false;
            // Milliseconds of a whole second or more name no time: carried over, they would stamp the
            // message up to 49 days later.
            if (useMessageTime && FieldReader(message, false).U32(100) >= 1000)
                return false;
            m_startTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            TakeMessage(message, useMessageTime);
            return true;
        });
}

void CMS1000Decoder::TakeMessage(std::span<const uint8_t> message, bool useMessageTime)
{
    m_message.assign(message.begin(), message.end());
    m_usesDatagramTime = !useMessageTime;
    m_messageTime = m_startTime;
    if (useMessageTime)
        m_messageTime = TimeToSystemTime(CVEKTime(U32(96) + U32(100) * 1e-3));
    const uint32_t head = GetHeadId();
    const char* const names[] = {"%dAngle", "%dHeading", "%dPan"};
    const double values[] = {F64(32), F64(48) * 0.01, F64(124)};
    for (size_t i = 0; i < m_navSlots.size(); ++i)
    {
        Vek::obs::NavSlot& slot = m_navSlots[i];
        slot.name.Format(names[i], static_cast<int>(head));
        slot.value = values[i];
        slot.stdDev = 0.0;
        slot.time = m_messageTime;
        slot.updated = true;
    }
}

uint32_t CMS1000Decoder::U32(size_t offset) const
{
    return m_message.size() < kFixedPart ? 0 : FieldReader(m_message, false).U32(offset);
}

double CMS1000Decoder::F64(size_t offset) const
{
    return m_message.size() < kFixedPart ? 0.0 : FieldReader(m_message, false).F64(offset);
}

uint32_t CMS1000Decoder::GetMessageType() const
{
    return U32(24);
}

uint32_t CMS1000Decoder::GetHeadId() const
{
    return U32(20);
}

CString CMS1000Decoder::GetProfilerName()
{
    CString name;
    if (!m_message.empty())
        name.Format("%d", static_cast<int>(GetHeadId()));
    return name;
}

double CMS1000Decoder::GetProfilerSoundVelocity()
{
    return U32(80);
}

void CMS1000Decoder::GetProfilerPoint(int, SYSTEMTIME& time, int32_t& direction, double& angle, double& range,
                                      double& value, uint8_t& quality)
{
    time = m_messageTime;
    direction = U32(28) != 0 ? 1 : 2;
    angle = NormalizeAngle180(180.0 - F64(32));
    const uint32_t sampleRate = U32(88);
    const uint32_t soundVelocity = U32(80);
    if (GetMessageType() == kProfile && sampleRate != 0)
        range = U32(116) * 0.5 / sampleRate;
    else if (soundVelocity != 0)
        range = std::sqrt(F64(64) * F64(64) + F64(56) * F64(56) + F64(72) * F64(72)) / soundVelocity;
    else
        range = 0.0;
    value = 0.0;
    quality = 0;
}

bool CMS1000Decoder::FillSidescanLine(sSssBlockHeader& header, C6041SideScanLine& line)
{
    if (m_message.size() < kFixedPart || GetMessageType() != kImageLine || line.Channels.empty())
        return false;
    const uint32_t count = U32(84);
    const uint32_t dataLength = U32(kDataLengthAt);
    if (count > dataLength || count > C6041SideScanChannelData::MAX_SAMPLES)
        return false;
    const uint32_t soundVelocity = U32(80);
    const uint32_t sampleRate = U32(88);
    line.PingNumber += 1;
    line.LineNumber = 1;
    line.SoundVelocity = static_cast<uint16_t>(soundVelocity & 0xFFFF);

    C6041SideScanChannelData& channel = *line.Channels.front();
    const double seconds = sampleRate != 0 ? static_cast<double>(count) / sampleRate : 0.0;
    channel.DelayUs = 0;
    channel.DurationUs = WholeUnits(seconds, 1e6);
    channel.ValueA = seconds != 0.0 ? static_cast<float>(1.0 / seconds) : 0.0f;
    channel.RangeM = static_cast<float>(seconds * 0.5 * soundVelocity);
    channel.ValueB = 0.0f;
    channel.HasSecondSamples = 0;
    channel.Amplitudes.reset();
    channel.SampleCount = static_cast<uint16_t>(count);
    channel.Samples.SetSize(static_cast<INT_PTR>(count));
    for (uint32_t i = 0; i < count; ++i)
        channel.Samples[static_cast<INT_PTR>(i)] = static_cast<WORD>(m_message[kFixedPart + i] << 8);

    header.time = m_messageTime;
    header.lineCount = 1;
    header.writtenSize = static_cast<int32_t>(line.GetWriteSize() + 8);
    return count != 0;
}

std::unique_ptr<CBaseDecoder> CMS1000Decoder::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CMS1000Decoder>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CMS1000Decoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                          const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CMS1000Decoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    VLog::Log(VLog::Debug, "MS1000 Complete message received of type %d, Id = %s\n",
              static_cast<int>(decoder.GetMessageType()), decoder.GetProfilerName().GetString());
    if (decoder.GetMessageType() == kImageLine)
        sink.ScanningSonar(decoder, static_cast<int>(decoder.GetHeadId()));
    else if (decoder.GetMessageType() == kProfile)
        sink.Profiler(decoder);
    sink.Navigation(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
