/*
 * Decodes ping messages stamped with their receive time, which by default is evened out over each
 * burst after the first. Decode checks a framed record, then decodes it at once or gives it to
 * Interpolate, which gathers it in m_pending; CloseBurst re-times a finished burst into m_ready,
 * and each arriving message lets out at most one ready ping. EndStream must be called until it
 * returns false, or the last pings stay behind.
 */
#include "decoders/ENLWASSP_F.h"

#include "core/time/TimeConversions.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"

using Vek::framing::FieldReader;

namespace
{
constexpr uint8_t kSync[4] = {0xFF, 0x7F, 0x7F, 0xFF};

// Whole degrees with their sign and the minutes that the sign applies to.
double Degrees(float degrees, float minutes)
{
    // The minutes are sent without a sign of their own: -36 and 30 give -0.5 - 36 = -36.5, where
    // plain addition would give -35.5.
    const double sign = degrees >= 0.0f ? 1.0 : -1.0;
    return sign * minutes / 60.0 + degrees;
}
} // namespace

CENLWASSP_F::CENLWASSP_F(bool noInterpolation) : m_bNoInterpolation(noInterpolation)
{
    SyncPattern pattern;
    for (uint8_t b : kSync)
        pattern.syncBytes.Add(b);
    pattern.minimumHeaderLength = static_cast<int>(kHeaderLength);
    pattern.maximumLength = kMaxMessageSize;
    pattern.sizeCallback = LengthFieldSizeRule(4, LengthFieldSizeRule::kUInt32, true, 0);
    SetPattern(pattern);
    m_bCutByInnerRecord = true;
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.name = CString("1");
    slot.beamDataType = 1;
    Reset();
}

void CENLWASSP_F::Reset()
{
    Vek::framing::ClearKeepingBound(m_multibeamSlots[0].beams);
    m_pending.clear();
    m_ready.clear();
    // Time and flag are cleared together, so the first burst after a reset keeps its arrival times
    // instead of being spread from an old one.
    m_lastBurstTime = CVEKTime();
    m_bBurstClosed = false;
    m_multibeamSlots[0].updated = false;
    m_header = Header{};
    CCountedVarSizeDecoder::Reset();
}

bool CENLWASSP_F::Decode(SYSTEMTIME* dataTime, bool)
{
    while (IsRecordComplete())
    {
        const std::span<const uint8_t> message =
            m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
        if (!IsWholePing(message))
        {
            // A ping whose length does not fit its beams is a false sync, and its length may reach over
            // true messages: they are searched for from the next byte.
            RefuseRecord(&Vek::framing::RejectionCounts::cut);
            continue;
        }
        // Only pings are decoded: a message of another type is passed over whole, and counted, before a
        // burst could take it.
        if (FieldReader(message, false).I32(8) != kBathymetry)
        {
            PassOverRecord();
            continue;
        }
        const CVEKTime now(SystemTimeToMjdTime(dataTime != nullptr ? *dataTime : SYSTEMTIME{}));
        // When interpolating, true refers to the oldest re-timed ping, not to this record, which
        // can still be removed because Interpolate copied its bytes.
        if (m_bNoInterpolation ? DecodeMessage(message, now) : Interpolate(message, now))
        {
            RemoveRecord();
            return true;
        }
        // A ping held back for the burst's interpolation is taken, not passed over.
        if (m_bNoInterpolation)
            PassOverRecord();
        else
            RemoveRecord();
    }
    return false;
}

bool CENLWASSP_F::Interpolate(std::span<const uint8_t> message, const CVEKTime& now)
{
    // The message that shows the gap, or finds 64 waiting, closes the burst before it and opens
    // the next. After a burst of 10 it lets out the first ping, and the nine behind it the others;
    // if fewer follow, the rest wait in m_ready in order.
    if (!m_pending.empty() && (now - m_pending.back().time > kBurstGap || m_pending.size() >= kMaxBurst))
        CloseBurst();
    m_pending.push_back(Entry{now, std::vector<uint8_t>(message.begin(), message.end())});
    return DecodeOldestReady();
}

bool CENLWASSP_F::DecodeOldestReady()
{
    if (m_ready.empty())
        return false;
    const Entry oldest = std::move(m_ready.front());
    m_ready.pop_front();
    return DecodeMessage(oldest.bytes, oldest.time);
}

void CENLWASSP_F::CloseBurst()
{
    // m_pending must not be empty; both callers check. The end is taken before the loop, which
    // overwrites the times and moves the entries away.
    const CVEKTime end = m_pending.back().time;
    // With the last burst ending at 10.0 and four messages now ending at 10.4, the step is 0.1 and
    // they get 10.1, 10.2, 10.3 and 10.4: the last keeps its arrival time.
    const double step =
        m_bBurstClosed ? (end - m_lastBurstTime) / static_cast<double>(m_pending.size()) : 0.0;
    for (size_t k = 0; k < m_pending.size(); ++k)
    {
        // The first burst has no interval to spread over: its messages keep their arrival times.
        if (m_bBurstClosed)
            m_pending[k].time = m_lastBurstTime + static_cast<double>(k + 1) * step;
        m_ready.push_back(std::move(m_pending[k]));
    }
    m_pending.clear();
    m_lastBurstTime = end;
    m_bBurstClosed = true;
}

bool CENLWASSP_F::IsWholePing(std::span<const uint8_t> message)
{
    if (message.size() < kHeaderLength)
        return false;
    const FieldReader f(message, false);
    const int32_t beams = f.I32(12);
    // 100 beams need 76 + 12 * 100 = 1276 bytes. The sign is tested first, as a negative count
    // would turn huge when made unsigned; the 64-bit product cannot overflow for a 32-bit count.
    return f.I32(8) != kBathymetry ||
           (beams >= 0 && message.size() == kHeaderLength + kBeamLength * static_cast<uint64_t>(beams));
}

bool CENLWASSP_F::DecodeMessage(std::span<const uint8_t> message, const CVEKTime& time)
{
    if (message.size() < kHeaderLength)
        return false;
    const FieldReader f(message, false);
    // The values follow the declaration order of Header, so reordering its fields would mix them
    // up; pitch at 36 comes before roll at 40.
    const Header header{f.I32(8),  f.I32(12), f.F32(16), f.F32(20), f.F32(24), f.F32(28),
                        f.F32(32), f.F32(36), f.F32(40), f.F32(44), f.F32(48)};
    if (header.type != kBathymetry || header.beamCount < 0 ||
        message.size() != kHeaderLength + kBeamLength * static_cast<uint64_t>(header.beamCount))
        return false;
    // Nothing is changed until the checks have passed, so a refused message leaves the previous
    // ping and its number as they were.
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    ++slot.pingNumber;
    m_header = header;
    slot.beams.assign(static_cast<size_t>(header.beamCount), sEchoSounderBeamEntry{});
    for (size_t j = 0; j < slot.beams.size(); ++j)
    {
        const size_t at = kHeaderLength + kBeamLength * j;
        sEchoSounderBeamEntry& beam = slot.beams[j];
        beam.beamNumber = static_cast<int32_t>(j + 1);
        beam.value1 = f.F32(at);
        // The header's tide is added to the beam's offset: 20.0 with a tide of 1.5 gives 21.5.
        // Beam j = 1 starts at byte 88, so its offset is read at 92.
        beam.value3 = f.F32(at + 4) + m_header.tide;
        beam.value4 = f.U8(at + 8);
    }
    m_dataTime = TimeToSystemTime(time);
    slot.time = m_dataTime;
    // A ping of no beams is decoded but not reported.
    slot.updated = !slot.beams.empty();
    return true;
}

std::vector<std::string> CENLWASSP_F::GetDecodeNotes() const
{
    const size_t waiting = m_pending.size() + m_ready.size();
    if (waiting == 0)
        return {};
    return {std::to_string(waiting) + " pings held back: their burst had not ended, to be re-timed over it"};
}

double CENLWASSP_F::GetLatitude(int)
{
    return Degrees(m_header.latitudeDegrees, m_header.latitudeMinutes);
}

double CENLWASSP_F::GetLongitude(int)
{
    // The negation makes east positive: 174 and 30 give -174.5.
    return -Degrees(m_header.longitudeDegrees, m_header.longitudeMinutes);
}

std::unique_ptr<CBaseDecoder> CENLWASSP_F::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CENLWASSP_F>(settings.noInterpolation);
}

bool CENLWASSP_F::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                       const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CENLWASSP_F&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.HandOver(sink);
    return true;
}

bool CENLWASSP_F::EndStream(CBaseDecoder& base, const SYSTEMTIME&, const Vek::framing::StreamDecodeOptions&,
                            Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CENLWASSP_F&>(base);
    // CloseBurst appends behind the pings already re-timed, which keeps the order. With 3 ready
    // and 5 gathered, the first call makes 8 and hands over one; the ninth returns false.
    if (!decoder.m_pending.empty())
        decoder.CloseBurst();
    // Only whole pings were gathered, so each one decodes.
    if (!decoder.DecodeOldestReady())
        return false;
    decoder.HandOver(sink);
    return true;
}

void CENLWASSP_F::HandOver(Vek::obs::IMessageSink& sink)
{
    sink.Multibeam(*this);
    sink.Navigation(*this);
    sink.Motion(*this);
    sink.Position(*this);
    sink.HandOver();
}
