#include "decoders/PicoSonarMBES.h"

#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/DecoderBuffer.h"
#include "driverfw/framing/KeptCapacity.h"

using Vek::framing::FieldReader;

namespace
{
constexpr uint8_t kMagicBytes[4] = {0xE5, 0x3B, 0xC0, 0x51};
constexpr uint32_t kMicrosecondsPerSecond = 1000000;
} // namespace

CPicoMBESDecoder::CPicoMBESDecoder()
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    // The one system counts as updated at every hand-over, which follows only a decoded ping.
    slot.updated = true;
    slot.name = CString("1");
    slot.status = 2;
    slot.sampleRate = kSampleRate;
    SetPattern(kMagicBytes, 4);
    Reset();
}

void CPicoMBESDecoder::Reset()
{
    CBaseDecoder::Reset();
    Vek::framing::ClearKeepingBound(m_multibeamSlots[0].beams);
}

bool CPicoMBESDecoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const bool given = m_buffer.GetSize() > 0;
    while (SyncToPattern())
    {
        const std::span<const uint8_t> held = m_buffer.Span();
        if (held.size() < kHeaderLength)
        {
            VLog::Log(VLog::Debug, "Buffer to small for header. Size%zu Bytes. Expected: %zu", held.size(),
                      kHeaderLength);
            return false;
        }
        const uint64_t size = PingSize(FieldReader(held, false).U32(24));
        if (size > static_cast<uint64_t>(kMaxPingSize))
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::badLength, 1);
            continue;
        }
        // The format has no checksum: a ping cut short by a lost datagram would take the start of the next
        // ping for its own end.
        const ptrdiff_t next = Vek::framing::FindBytes(held, kMagicBytes, 1);
        if (next > 0 && static_cast<uint64_t>(next) < size)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, static_cast<size_t>(next));
            continue;
        }
        if (held.size() < size)
        {
            VLog::Log(VLog::Debug, "Buffer to small for beam data. Size: %zu Bytes. Expected: %llu",
                      held.size(), static_cast<unsigned long long>(size));
            return false;
        }
        // Microseconds of a whole second or more name no time: carried over, they would stamp the ping
        // in a later second.
        if (useMessageTime && FieldReader(held, false).U32(8) >= kMicrosecondsPerSecond)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, static_cast<size_t>(size));
            continue;
        }
        ReadPing(held.first(size), dataTime, useMessageTime);
        RemoveLeadingBytes(static_cast<int>(size));
        m_bMessageDecoded = true;
        return true;
    }
    if (given)
        VLog::Log(VLog::Debug, "Not the correct header");
    return false;
}

void CPicoMBESDecoder::ReadPing(std::span<const uint8_t> ping, const SYSTEMTIME* dataTime,
                                bool useMessageTime)
{
    const FieldReader f(ping, false);
    const uint64_t beams = f.U32(24);
    m_headerValue4 = f.U16(4);
    m_headerValue6 = f.U16(6);
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    if (useMessageTime)
    {
        // Seconds since 1970 in UTC, whatever the machine's time zone.
        slot.time = TimeToSystemTime(CVEKTime(f.U32(12) + f.U32(8) * 1e-6));
    }
    else
        slot.time = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
    const float soundVelocity = f.F32(16);
    slot.soundVelocity = soundVelocity;
    const float firstAngle = f.F32(28);
    const float span = f.F32(32) - firstAngle;
    // Equiangular from the first angle to the last, port up; a ping of one beam has it at the first.
    const size_t last = beams - 1;
    slot.beams.assign(beams, sEchoSounderBeamEntry{});
    for (size_t j = 0; j < beams; ++j)
    {
        sEchoSounderBeamEntry& beam = slot.beams[j];
        beam.beamNumber = static_cast<int32_t>(j + 1);
        beam.value1 = f.F32(kHeaderLength + 4 * j) / soundVelocity * static_cast<float>(kSampleRate);
        beam.value3 =
            last == 0 ? -firstAngle : -(firstAngle + span * static_cast<float>(j) / static_cast<float>(last));
        const uint8_t packed = f.U8(kHeaderLength + 4 * beams + j / 4);
        beam.quality = static_cast<uint8_t>((packed >> (2 * (j % 4))) & 3u);
    }
    slot.pingNumber = ++m_pingCounter;
}

std::unique_ptr<CBaseDecoder> CPicoMBESDecoder::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CPicoMBESDecoder>();
}

bool CPicoMBESDecoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                            const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CPicoMBESDecoder&>(base);
    // A ping has the time of the datagram that completed it, as the sounder sends one ping a datagram.
    SYSTEMTIME dataTime = time;
    if (!decoder.Decode(&dataTime, options.useMessageTime))
        return false;
    sink.Multibeam(decoder);
    sink.HandOver();
    return true;
}
