#include "decoders/PicoSonarMBES.h"

#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"

using Vek::framing::FieldReader;

namespace
{
constexpr uint8_t kMagicBytes[4] = {0xE5, 0x3B, 0xC0, 0x51};
} // namespace

CPicoMBESDecoder::CPicoMBESDecoder()
{
    SetPattern(kMagicBytes, 4);
    Reset();
}

void CPicoMBESDecoder::Reset()
{
    CBaseDecoder::Reset();
    m_ranges.clear();
    m_qualities.clear();
    m_entries.clear();
}

bool CPicoMBESDecoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const bool found = SyncToPattern();
    const std::span<const uint8_t> held = m_buffer.Span();
    bool decoded = false;
    if (!found)
        VLog::Log(VLog::Debug, "Not the correct header");
    else if (held.size() < kHeaderLength)
        VLog::Log(VLog::Debug, "Buffer to small for header. Size%zu Bytes. Expected: %zu", held.size(),
                  kHeaderLength);
    else
    {
        const FieldReader f(held, false);
        const uint64_t beams = f.U32(24);
        const uint64_t size = PingSize(beams);
        if (held.size() < size)
            VLog::Log(VLog::Debug, "Buffer to small for beam data. Size: %zu Bytes. Expected: %llu",
                      held.size(), static_cast<unsigned long long>(size));
        else
        {
            m_headerValue4 = f.U16(4);
            m_headerValue6 = f.U16(6);
            if (useMessageTime)
            {
                const int64_t seconds = f.U32(12);
                m_pingTime = TimeToSystemTime(CVEKTime(TimeT64ToMjdTime(&seconds)) + f.U32(8) * 1e-6);
            }
            else
                m_pingTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            m_soundVelocity = f.F32(16);
            m_firstAngle = f.F32(28);
            m_lastAngle = f.F32(32);
            const float soundVelocity = f.F32(16);
            m_ranges.resize(beams);
            m_qualities.resize(beams);
            for (size_t j = 0; j < beams; ++j)
            {
                m_ranges[j] = f.F32(kHeaderLength + 4 * j) / soundVelocity * static_cast<float>(kSampleRate);
                const uint8_t packed = f.U8(kHeaderLength + 4 * beams + j / 4);
                m_qualities[j] = (packed >> (2 * (j % 4))) & 3u;
            }
            m_entries.assign(beams, sEchoSounderBeamEntry{});
            for (size_t j = 0; j < beams; ++j)
            {
                sEchoSounderBeamEntry& e = m_entries[j];
                CPicoMBESDecoder::GetBeamRangeAngle(0, static_cast<int>(j), e.beamNumber, e.timeOffset,
                                                    e.value1, e.value2, e.value3, e.value4, e.quality);
            }
            ++m_pingCounter;
            decoded = true;
        }
    }
    // A datagram is one ping: what it did not complete is dropped with it.
    m_buffer.RemoveAll();
    m_bMessageDecoded = decoded;
    return decoded;
}

void CPicoMBESDecoder::GetBeamRangeAngle(int, int j, int32_t& beamNumber, double& timeOffset, double& range,
                                         double& secondAngle, double& angle, double& fourth, uint8_t& quality)
{
    beamNumber = j + 1;
    timeOffset = secondAngle = fourth = 0.0;
    range = 0.0;
    angle = 0.0;
    quality = 0;
    if (j < 0 || static_cast<size_t>(j) >= m_ranges.size())
        return;
    range = m_ranges[static_cast<size_t>(j)];
    const float span = m_lastAngle - m_firstAngle;
    const size_t last = m_ranges.size() - 1;
    angle =
        last == 0 ? -m_firstAngle : -(m_firstAngle + span * static_cast<float>(j) / static_cast<float>(last));
    quality = static_cast<uint8_t>(m_qualities[static_cast<size_t>(j)] & 0xFF);
}

std::unique_ptr<CBaseDecoder> CPicoMBESDecoder::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CPicoMBESDecoder>();
}

bool CPicoMBESDecoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                            const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CPicoMBESDecoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Multibeam(decoder);
    sink.HandOver();
    return false;
}
