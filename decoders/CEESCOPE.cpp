/*
 * Turns one datagram into one echo-sounder ping and serves it through several observation
 * interfaces. Step drives the work: Decode drops a cut-off message from the front of the buffer,
 * ParseHeader scales the fields to metres and judges their ranges, ParseSamples takes the sample
 * bytes, and FillSoundingSlots publishes the sounding. The getters read this shared state
 * directly, so the sink has to take everything before EndDatagram empties the buffer and resets.
 * Flags that a message does not rewrite rely on that reset.
 */
#include "decoders/CEESCOPE.h"

#include "core/bytes/ByteArrayEx.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "platform/unit/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
constexpr uint8_t kStart = 0x23;

// Both ends count as inside. A NaN fails the comparisons, so it never passes as a valid value.
bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}
} // namespace

CCEESCOPE::CCEESCOPE(double, double defaultSoundVelocity) : m_dDefaultSoundVelocity(defaultSoundVelocity)
{
    // The pattern is one byte because the two variants already differ in the second; StartVariant
    // checks the other three.
    SetPattern(&kStart, 1);
    Reset();
}

CCEESCOPE::Variant CCEESCOPE::StartVariant(std::span<const uint8_t> s)
{
    if (s.size() < 4 || s[0] != kStart)
        return kNone;
    if (s[1] == 'C' && s[2] == 'E' && s[3] == 'E')
        return kCee;
    if (s[1] == 'M' && s[2] == 'K' && s[3] == '3')
        return kMk3;
    return kNone;
}

CCEESCOPE::Variant CCEESCOPE::MessageVariant() const
{
    return StartVariant(m_header.start);
}

void CCEESCOPE::Reset()
{
    CBaseDecoder::Reset();
    m_nState = 0;
    m_header = {};
    m_nChannel = -1;
    m_dFactor = 1.0;
    m_dResolution = 0.1;
    m_nPingNumber = 0;
    m_dDepth = m_dDraft = m_dOffset = m_dTide = 0.0;
    m_vruSlots[0] = {};
    m_dSoundVelocity = m_dSampleRate = 0.0;
    m_bDepthValid = m_bDraftValid = m_bOffsetValid = m_bMotionValid = m_bTideValid = false;
    m_bSoundVelocityValid = m_bEchoSounderSamples = m_bSidescanSamples = false;
    m_samples.RemoveAll();
    FillSoundingSlots(false);
}

bool CCEESCOPE::Fail()
{
    // A datagram holds one message: one that does not decode is passed over whole, and counted so that
    // the summary says why nothing came of it.
    m_buffer.SkipGarbage(m_buffer.GetSize());
    m_nState = 0;
    FillSoundingSlots(false);
    return false;
}

// Looks only at the bytes given, so it serves the buffer's front as well as any later candidate
// start. A CEE message with 1000 samples of 2 bytes announces 58 + 2000 = 2058.
size_t CCEESCOPE::AnnouncedLength(std::span<const uint8_t> bytes) const
{
    const Variant variant = StartVariant(bytes);
    const size_t header = static_cast<size_t>(HeaderLength(variant));
    if (variant == kNone || bytes.size() < header)
        return 0;
    const Vek::framing::FieldReader fields(bytes, m_reader.m_nSwap != 0);
    const size_t countAt = variant == kCee ? 50 : 46;
    // Widening the first factor to size_t keeps the product of two 16-bit fields from overflowing
    // int, as 65535 * 65535 would.
    return header + size_t{fields.U16(countAt)} * fields.U16(countAt + 2);
}

// Once the cut bytes are removed, the front is a message that fills the buffer exactly, so the
// next call returns 0 and ends the loop in Decode.
size_t CCEESCOPE::CutMessageLength() const
{
    const std::span<const uint8_t> held = m_buffer.Span();
    if (held.empty() || held[0] != kStart)
        return 0;
    // A front too short for a header announces nothing: any start inside it cuts it.
    const size_t announced = AnnouncedLength(held);
    // A front message that fills the datagram exactly is whole, so start bytes among its samples
    // must not cut it.
    if (announced == held.size())
        return 0;
    const size_t inside = announced == 0 ? held.size() : std::min(announced, held.size());
    // Begins at 1 to pass the front's own start byte, and stops where the front message would end.
    for (ptrdiff_t at = Vek::framing::FindBytes(held, std::span(&kStart, 1), 1);
         at >= 0 && static_cast<size_t>(at) < inside;
         at = Vek::framing::FindBytes(held, std::span(&kStart, 1), static_cast<size_t>(at) + 1))
    {
        const std::span<const uint8_t> rest = held.subspan(static_cast<size_t>(at));
        // The candidate must end exactly with the datagram, which makes a chance match inside
        // sample data unlikely. With 30 bytes of a broken message before an MK3 message of 54 +
        // 200 bytes, 284 are held, 254 remain at offset 30, and 30 is returned. An announced
        // length of 0 cannot match, since the rest holds at least its start byte.
        if (AnnouncedLength(rest) == rest.size())
            return static_cast<size_t>(at);
    }
    return 0;
}

bool CCEESCOPE::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    m_nState = 1;
    // A message cut short by the next one that the datagram holds whole is passed over, counted as cut,
    // so that no value is read across the two.
    while (const size_t cut = CutMessageLength())
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, cut);
    // The header parse holds each message to its own variant's header length.
    if (m_buffer.GetSize() < kMk3HeaderLength)
        return Fail();
    if (dataTime != nullptr)
        m_dataTime = *dataTime;
    if (!ParseHeader())
        return Fail();
    if (useMessageTime)
    {
        // The field counts milliseconds: 43200500 gives 43200.5 s, half a second past noon.
        // Exactly 86400 s is still accepted.
        const double seconds = m_header.timeOfDay / 1000.0;
        if (seconds > 86400.0)
            return Fail();
        // The reference supplies the date and the message the time of day. The day is aligned
        // afterwards because the two can lie on either side of midnight.
        const SYSTEMTIME reference = m_dataTime;
        CVEKTime time(SystemTimeToMjdTime(reference));
        time -= time.GetSeconds();
        time += seconds;
        m_dataTime = TimeToSystemTime(time);
        AlignSystemTimeDay(m_dataTime, reference);
    }
    if (m_header.side < 3 && m_header.sampleCount != 0 &&
        (m_header.bytesPerSample == 1 || m_header.bytesPerSample == 2))
        ParseSamples();
    // Has to follow the time handling, because the slot copies m_dataTime.
    FillSoundingSlots(true);
    m_nState = 0;
    return true;
}

bool CCEESCOPE::ParseHeader()
{
    const std::span<const uint8_t> message = m_buffer.Span();
    // Stored before any check because MessageVariant reads the start from m_header, here and later
    // in ParseSamples and MessageLength.
    std::copy_n(message.begin(), std::min<size_t>(message.size(), m_header.start.size()),
                m_header.start.begin());
    const Variant variant = MessageVariant();
    if (variant == kNone || message.size() < static_cast<size_t>(HeaderLength(variant)))
        return false;
    // The length check above covers all the fixed offsets below: the last field read ends at byte
    // 58 for CEE and at byte 54 for MK3.
    const uint8_t channel = message[5];
    if (channel < '1' || channel > '3')
    {
        m_nChannel = -1;
        return false;
    }
    m_nChannel = channel - '1';
    if (message[7] == 'F')
    {
        // In feet a depth count is a tenth of a foot, otherwise a centimetre: 1234 means 123.4 ft
        // or 12.34 m. The scale fields are whole feet or metres and take m_dFactor alone.
        m_dFactor = UnitsToMeters(FeetToUnits(1.0));
        m_dResolution = 0.1;
    }
    else
    {
        m_dFactor = 1.0;
        m_dResolution = 0.01;
    }

    const Vek::framing::FieldReader fields(message, m_reader.m_nSwap != 0);
    Header& h = m_header;
    h.pingNumber = fields.U32(8);
    h.side = fields.U16(12);
    h.timeOfDay = fields.U32(14);
    h.depth = fields.U32(18);
    h.draft = fields.U16(22);
    h.offset = fields.U16(24);
    h.highGate = fields.U32(26);
    h.lowGate = fields.U32(30);
    h.scaleWidth = fields.U16(34);
    h.endOfScale = fields.U16(36);
    for (size_t i = 0; i < h.motion.size(); ++i)
        h.motion[i] = fields.U8(38 + i);

    const double scaleWidth = h.scaleWidth * m_dFactor;
    if (variant == kCee)
    {
        h.tide = fields.I32(46);
        h.sampleCount = fields.U16(50);
        h.bytesPerSample = fields.U16(52);
        h.sampleRate = fields.U32(54);
        m_dSampleRate = h.sampleRate;
        // Some sounders send no rate, or a placeholder of 100 kHz with the time field copying the
        // ping number: the rate then follows from the samples spread over the scale. Without a scale
        // width there is nothing to spread them over, and the rate stays unknown.
        if (h.sampleRate == 0 || (h.timeOfDay == h.pingNumber && h.sampleRate == 100000))
        {
            // The validity flag is not yet updated for this message, so after a reset this is the
            // default velocity. With 2000 samples, 1500 m/s and a width of 20 m the rate becomes
            // 2000 * 1500 / 40 = 75000 Hz.
            const double c = GetRawSampleSoundVelocity(0);
            m_dSampleRate = scaleWidth > 0.0 ? h.sampleCount * c / (2.0 * scaleWidth) : 0.0;
        }
    }
    else
    {
        h.tide = 0;
        h.sampleCount = fields.U16(46);
        h.bytesPerSample = fields.U16(48);
        h.sampleRate = fields.U32(50);
        m_dSampleRate = h.sampleRate;
    }
    // The samples last sampleCount / rate seconds, in which sound travels to the end of the scale
    // and back. At 50000 Hz, 30 m and 2000 samples this gives 2 * 50000 * 30 / 2000 = 1500 m/s.
    // Without samples the earlier value stays, which is 0 after a reset.
    if (h.sampleCount != 0)
        m_dSoundVelocity = 2.0 * m_dSampleRate * h.endOfScale * m_dFactor / h.sampleCount;
    m_nPingNumber = h.pingNumber;

    const double unit = m_dResolution * m_dFactor;
    m_dDepth = h.depth * unit;
    m_dDraft = h.draft * unit;
    m_dOffset = h.offset * unit;
    m_dTide = h.tide * unit;

    // A motion block that fails this test leaves the slot and its flag as they were.
    if (h.motion[0] == 0 && h.motion[1] != 0)
    {
        const bool cee = variant == kCee;
        // The second byte must be 4 for CEE and 2 for MK3. The variants also swap heave and pitch
        // between offsets 40 and 44, while roll stays at 42.
        m_bMotionValid = h.motion[1] == (cee ? 4 : 2);
        Vek::obs::VruSlot& motion = m_vruSlots[0];
        motion.updated = motion.hasRoll = motion.hasPitch = motion.hasHeave = m_bMotionValid;
        motion.heave = fields.I16(cee ? 40 : 44) * unit;
        motion.roll = fields.I16(42) / 100.0;
        motion.pitch = fields.I16(cee ? 44 : 40) / 100.0;
    }

    m_bDepthValid = Within(m_dDepth, 0.0, 12000.0);
    m_bDraftValid = Within(m_dDraft, 0.0, 15.0);
    m_bOffsetValid = Within(m_dOffset, 0.0, 15.0);
    // MK3 has its tide set to 0, which lies in range, so the variant must be tested too.
    m_bTideValid = Within(m_dTide, -999.99, 999.99) && variant == kCee;
    m_bSoundVelocityValid = Within(m_dSoundVelocity, 1300.0, 1600.0);
    return true;
}

size_t CCEESCOPE::MessageLength() const
{
    const size_t length = static_cast<size_t>(HeaderLength(MessageVariant())) +
                          size_t{m_header.sampleCount} * m_header.bytesPerSample;
    return std::min(length, static_cast<size_t>(m_buffer.GetSize()));
}

void CCEESCOPE::EndDatagram()
{
    // The message goes first, so that only the bytes behind it count as garbage. Reset comes last
    // because MessageLength needs the header.
    m_buffer.RemoveLeading(MessageLength());
    m_buffer.SkipGarbage(static_cast<size_t>(m_buffer.GetSize()));
    Reset();
}

void CCEESCOPE::ParseSamples()
{
    const size_t header = static_cast<size_t>(HeaderLength(MessageVariant()));
    const size_t length = size_t{m_header.sampleCount} * m_header.bytesPerSample;
    const std::span<const uint8_t> message = m_buffer.Span();
    m_samples.RemoveAll();
    // All or nothing: if the datagram ends before the announced samples do, none are taken.
    if (message.size() >= header + length)
        AppendToByteArray(m_samples, message.data() + header, static_cast<int>(length));
    if (m_samples.GetSize() == 0)
        return;
    // Without a usable scale the bytes stay stored, but neither sample flag is set, so the
    // channels do not report an update.
    if (!(Within(m_header.scaleWidth * m_dFactor, 0.0, 1600.0) && m_header.scaleWidth != 0 &&
          Within(m_header.endOfScale * m_dFactor, 0.0, 12000.0) && m_header.endOfScale != 0))
        return;
    m_bEchoSounderSamples = m_header.side == 0;
    m_bSidescanSamples = m_header.side == 1 || m_header.side == 2;
}

void CCEESCOPE::FillSoundingSlots(bool decoded)
{
    static const char* const names[] = {"1", "2", "3"};
    // All three slots are renewed each time, so a sounding of another channel never outlasts the
    // next message.
    for (size_t i = 0; i < m_sbeSlots.size(); ++i)
        m_sbeSlots[i] = {.name = names[i]};
    if (!decoded || m_nChannel < 0 || m_nChannel >= static_cast<int>(m_sbeSlots.size()))
        return;
    Vek::obs::SbeSlot& s = m_sbeSlots[static_cast<size_t>(m_nChannel)];
    s.hasData = m_bDepthValid;
    s.time = m_dataTime;
    s.counter = static_cast<int32_t>(m_nPingNumber);
    s.value1Valid = m_bSoundVelocityValid;
    s.value2Valid = m_bDraftValid;
    s.value3Valid = m_bMotionValid;
    s.value4Valid = m_bOffsetValid;
    // The velocity at float precision, as the draft, heave and offset beside it.
    s.value1 = m_bSoundVelocityValid ? static_cast<float>(m_dSoundVelocity) : 0.0;
    s.value2 = m_bDraftValid ? static_cast<float>(m_dDraft) : 0.0f;
    s.value3 = m_bMotionValid ? static_cast<float>(m_vruSlots[0].heave) : 0.0f;
    s.value4 = m_bOffsetValid ? static_cast<float>(m_dOffset) : 0.0f;
    // Only a valid draft is taken off, since value2 is 0 otherwise: 12.34 m with a draft of 0.50 m
    // gives 11.84 m.
    s.depth = m_dDepth - s.value2;
}

namespace
{
// The order is the index used by GetNavObsValue and IsNavObsUpdated, and the length matches
// GetNavObsCount; change them together.
const std::string_view kNavNames[] = {"TIDE",    "DRAFT1",   "DRAFT2",  "DRAFT3",     "OFFSET1",    "OFFSET2",
                                      "OFFSET3", "GATEHIGH", "GATELOW", "SCALEWIDTH", "ENDOFSCALE", "SV"};
}

CString CCEESCOPE::GetNavObsName(int i)
{
    return i >= 0 && i < 12 ? CString(kNavNames[i]) : CString();
}

double CCEESCOPE::GetNavObsValue(int i)
{
    if (i == 0)
        return m_dTide;
    if (i >= 1 && i <= 3)
        return m_dDraft;
    if (i >= 4 && i <= 6)
        return m_dOffset;
    if (i == 7)
        return m_header.highGate * m_dResolution * m_dFactor;
    if (i == 8)
        return m_header.lowGate * m_dResolution * m_dFactor;
    if (i == 9)
        return m_header.scaleWidth * m_dFactor;
    if (i == 10)
        return m_header.endOfScale * m_dFactor;
    if (i == 11)
        return m_dSoundVelocity;
    return 0.0;
}

bool CCEESCOPE::IsNavObsUpdated(int i)
{
    if (i == 0)
        return m_bTideValid;
    // GetNavObsValue gives the same draft for indices 1 to 3, so this test is what ties it to the
    // message's channel. The offsets work alike.
    if (i >= 1 && i <= 3)
        return m_bDraftValid && m_nChannel == i - 1;
    if (i >= 4 && i <= 6)
        return m_bOffsetValid && m_nChannel == i - 4;
    if (i == 7 || i == 8)
        return m_nChannel == 0;
    if (i == 9 || i == 10)
        return true;
    if (i == 11)
        return m_bSoundVelocityValid;
    return false;
}

int CCEESCOPE::GetChannelSide(int)
{
    if (m_bSidescanSamples)
        return m_header.side == 1 ? 0 : 1;
    if (m_bEchoSounderSamples && m_header.side == 0)
    {
        if (m_nChannel == 0)
            return 2;
        if (m_nChannel == 1)
            return 3;
    }
    return -1;
}

int CCEESCOPE::GetChannelSamples(int, uint16_t* samples, int n)
{
    if (samples == nullptr || n <= 0)
        return 0;
    // The room is counted in bytes, and 1-byte samples are copied packed. With n = 100, up to 200
    // of them fit and the result can be 200.
    const size_t room = static_cast<size_t>(n) * sizeof(uint16_t);
    const size_t count = std::min(room, static_cast<size_t>(m_samples.GetSize()));
    if (count == 0)
        return 0;
    std::memcpy(samples, m_samples.GetData(), count);
    return static_cast<int>(count / m_header.bytesPerSample);
}

double CCEESCOPE::GetRawSampleSoundVelocity(int)
{
    return m_bSoundVelocityValid ? m_dSoundVelocity : m_dDefaultSoundVelocity;
}

double CCEESCOPE::GetDelay()
{
    const double v = GetRawSampleSoundVelocity(0);
    if (!(v > 0.0))
        return 0.0;
    // The sampled window ends at endOfScale and is scaleWidth long, so it begins at their
    // difference. For 30 m, 15 m and 1500 m/s the delay is 2 * 15 / 1500 = 0.02 s; a width beyond
    // the end makes it negative.
    const int difference = static_cast<int>(m_header.endOfScale) - static_cast<int>(m_header.scaleWidth);
    return 2.0 * difference * m_dFactor / v;
}

int32_t CCEESCOPE::GetRawSampleInt5(int)
{
    // Sample intervals before the first sample; a count a 32-bit integer cannot hold is not a count.
    const double intervals = std::trunc(GetDelay() * m_dSampleRate);
    // Written as a negated range test so that a NaN also yields 0. A delay of 0.02 s at 50000 Hz
    // gives 1000.
    if (!(intervals >= std::numeric_limits<int32_t>::min() &&
          intervals <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(intervals);
}

float CCEESCOPE::GetRawSampleFullScale(int)
{
    return m_header.bytesPerSample == 1 ? 256.0f : m_header.bytesPerSample == 2 ? 65535.0f : 0.0f;
}

void CCEESCOPE::GetRawSampleValues12(int, double& v1, double& v2, double& v3, double& v4, double& v5)
{
    v1 = v2 = v3 = v4 = v5 = 0.0;
}

void CCEESCOPE::GetRawSamples(int, CByteArray& samples)
{
    CopyByteArray(samples, m_samples);
}

int CCEESCOPE::GetRawSampleBytesPerSample(int)
{
    return m_header.bytesPerSample == 1 || m_header.bytesPerSample == 2 ? m_header.bytesPerSample : 0;
}

void CCEESCOPE::GetRawSampleSounding(int i, float& depth, float& draft, float& value3, float& value4)
{
    draft = m_bDraftValid ? static_cast<float>(m_dDraft) : 0.0f;
    value3 = m_bMotionValid ? static_cast<float>(m_vruSlots[0].heave) : 0.0f;
    value4 = m_bOffsetValid ? static_cast<float>(m_dOffset) : 0.0f;
    depth = HasData(i) ? static_cast<float>(m_dDepth - draft) : 0.0f;
}

std::unique_ptr<CBaseDecoder> CCEESCOPE::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CCEESCOPE>(settings.utcToGps, settings.soundVelocity);
}

bool CCEESCOPE::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked: base must be a decoder of this class, as Make creates it.
    auto& decoder = static_cast<CCEESCOPE&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    sink.Singlebeam(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.RawSamples(decoder);
    sink.Sidescan(decoder);
    sink.HandOver();
    // Its datagram is one whole message, still in the buffer: nothing is left to keep.
    decoder.EndDatagram();
    return false;
}
