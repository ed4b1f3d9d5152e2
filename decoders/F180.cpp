#include "decoders/F180.h"

#include "core/bytes/ByteArrayEx.h"
#include "core/time/TimeConversions.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CheckedFraming.h"
#include "navmath/AngleNormalize.h"

#include <array>
#include <cmath>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;

// The logger takes its registry name by reference and keeps a copy.
CString& LoggerName()
{
    static CString name("F180 True Heave Logger");
    return name;
}

CVEKTime ToTime(const SYSTEMTIME* time)
{
    return time != nullptr ? CVEKTime(SystemTimeToMjdTime(*time)) : CVEKTime();
}
} // namespace

CF180::CF180(bool allowAllNavStatus, bool withHeaveLogger) : m_bAllowAllNavStatus(allowAllNavStatus)
{
    if (withHeaveLogger)
    {
        m_pHeaveLogger = std::make_unique<CHeaveLogger>(LoggerName(), true);
        m_pHeaveLogger->m_nActive = 1;
    }
    SetPattern(&kSync, 1);
    SetObservationTime(CVEKTime());
    m_posSlots[0].gpsTime = TimeToSystemTime(CVEKTime());
    Reset();
}

void CF180::Reset()
{
    CBaseDecoder::Reset();
    SetValid(false);
}

void CF180::SetValid(bool valid)
{
    m_navSlots[0].updated = m_posSlots[0].updated = valid;
    Vek::obs::VruSlot& motion = m_vruSlots[0];
    motion.updated = motion.hasRoll = motion.hasPitch = motion.hasHeave = valid;
}

void CF180::SetObservationTime(const CVEKTime& time)
{
    m_navSlots[0].time = m_posSlots[0].time = m_vruSlots[0].time = TimeToSystemTime(time);
}

BYTE CF180::SumBytes(const BYTE* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<BYTE>(sum);
}

bool CF180::ValidateChecksum(std::span<const BYTE> message)
{
    return message.size() == kMessageLength && SumBytes(message.data(), 21) == message[21] &&
           SumBytes(message.data(), 60) == message[60] && SumBytes(message.data(), 82) == message[82];
}

namespace
{
// The message in the form with the sync byte last: as it stands, or the 83 bytes after a leading sync
// byte with the sync byte moved to the end.
std::array<BYTE, CF180::kMessageLength> Canonical(std::span<const BYTE> window)
{
    std::array<BYTE, CF180::kMessageLength> canonical;
    if (window[CF180::kMessageLength - 1] == CF180::kSync)
        std::copy(window.begin(), window.end(), canonical.begin());
    else
    {
        std::copy(window.begin() + 1, window.end(), canonical.begin());
        canonical[CF180::kMessageLength - 1] = CF180::kSync;
    }
    return canonical;
}

// A message is known by its sync byte at either end and its three sums. A sync byte that ends one
// datagram cannot begin the message of the next: it is the end of one that came before, or a stray, and
// taking it for the message's first byte would time the message by the datagram before its own.
Vek::framing::Candidate FrameAt(const Vek::framing::DecoderBuffer& buffer, std::span<const BYTE> bytes)
{
    using Vek::framing::FrameCheck;
    const std::span<const BYTE> window = bytes.first(CF180::kMessageLength);
    const bool syncLast = window[CF180::kMessageLength - 1] == CF180::kSync;
    if (!syncLast && (window[0] != CF180::kSync ||
                      buffer.ArrivalStartsAt(static_cast<size_t>(bytes.data() - buffer.Span().data()) + 1)))
        return {FrameCheck::Bad};
    if (!CF180::ValidateChecksum(Canonical(window)))
        return {FrameCheck::BadChecksum};
    return {FrameCheck::Whole, CF180::kMessageLength};
}
} // namespace

bool CF180::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    SetObservationTime(ToTime(dataTime));
    return Vek::framing::FrameNextMessage(
        m_buffer, kMessageLength, [this](std::span<const BYTE> bytes) { return FrameAt(m_buffer, bytes); },
        [&](std::span<const BYTE> window)
        { return DecodeMessage(dataTime, useMessageTime, Canonical(window)); });
}

bool CF180::DecodeMessage(SYSTEMTIME* dataTime, bool useMessageTime, std::span<const BYTE> message)
{
    const bool previousValid = m_posSlots[0].updated;
    if (!DecodeFields(dataTime, message))
    {
        // A rejected message does not take the place of the one before it.
        SetValid(previousValid);
        return false;
    }
    CVEKTime observationTime = ToTime(dataTime);
    if (useMessageTime && m_nUtcGpsOffset != 0)
        observationTime = m_messageTime;
    SetObservationTime(observationTime);
    if (m_bDelayedHeaveValid && m_pHeaveLogger)
    {
        const HeaveRecord record{m_dDelayedHeave, 0.0, 0.0, 0.0, observationTime - m_dHeaveDelay};
        CByteArray raw;
        SetByteArray(raw, message.data(), static_cast<int>(message.size()));
        m_pHeaveLogger->WriteRecord(&record, raw, kMessageLength);
    }
    return true;
}

bool CF180::DecodeFields(SYSTEMTIME* dataTime, std::span<const BYTE> message)
{
    SetValid(false);
    if (message.size() != kMessageLength || message[kMessageLength - 1] != kSync ||
        !ValidateChecksum(message))
        return false;
    const Vek::framing::FieldReader fields(message, m_reader.m_nSwap != 0);
    const uint16_t milliseconds = fields.U16(0);
    if (milliseconds % 10 != 0)
        return false;

    m_nNavStatus = fields.U8(20);
    m_navSlots[0].stdDev = m_nNavStatus;
    switch (m_nNavStatus)
    {
    case 4:
        SetValid(true);
        break;
    case 10:
        break;
    case 0:
    case 5:
    case 11:
        return false;
    default:
        if (!m_bAllowAllNavStatus)
            return false;
        SetValid(true);
        break;
    }

    m_dSecondsOfMinute = milliseconds * 0.001;
    Vek::obs::PosSlot& position = m_posSlots[0];
    position.latitude = fields.F64(22) * kDegreesPerRadian;
    position.longitude = fields.F64(30) * kDegreesPerRadian;
    position.height = fields.F32(38);
    // The 24-bit field reaches beyond a turn either way: a heading is handed on within one turn.
    m_navSlots[0].value = NormalizeAngle360(fields.I24(51) * 1e-6 * kDegreesPerRadian);
    Vek::obs::VruSlot& motion = m_vruSlots[0];
    motion.pitch = fields.I24(54) * 1e-6 * kDegreesPerRadian;
    motion.roll = fields.I24(57) * 1e-6 * kDegreesPerRadian;
    motion.heave = fields.I16(61) * 0.002;
    m_dDelayedHeave = fields.I16(63) * 0.002;

    // The age of the message: how far the receive time, on the GPS time base, is past its time stamp
    // within the minute.
    const CVEKTime received = ToTime(dataTime);
    const CVEKTime receivedGps = received - static_cast<double>(m_nUtcGpsOffset);
    double age = std::fmod(receivedGps.GetSeconds(), 60.0) - m_dSecondsOfMinute;
    if (age > 30.0)
        age -= 60.0;
    if (age < -30.0)
        age += 60.0;
    m_messageTime = received - (age + 0.005);
    position.gpsTime = TimeToSystemTime(m_messageTime - static_cast<double>(m_nUtcGpsOffset));

    DecodeStatusChannel(fields.U8(73), message.subspan<74, 8>());
    return true;
}

void CF180::DecodeStatusChannel(BYTE channel, std::span<const BYTE, 8> data)
{
    // Offsets in the table are from the start of the message; data begins at 74.
    const Vek::framing::FieldReader fields(data, m_reader.m_nSwap != 0);
    switch (channel)
    {
    case 0:
        m_posSlots[0].fixQuality = fields.U8(79 - 74);
        break;
    case 3:
    {
        Vek::obs::PosSlot& position = m_posSlots[0];
        const bool known = fields.U8(80 - 74) < 150;
        position.latitudeStdDev = known ? fields.I16(0) / 1000.0 : 0.0;
        position.longitudeStdDev = known ? fields.I16(2) / 1000.0 : 0.0;
        position.heightStdDev = known ? fields.I16(4) / 1000.0 : 0.0;
        break;
    }
    case 16:
    {
        m_vruSlots[0].rollStdDev = m_vruSlots[0].pitchStdDev = fields.U8(80 - 74);
        const BYTE status = fields.U8(81 - 74);
        const BYTE shifted = static_cast<BYTE>((status >> 1) | ((status & 0x40) != 0 ? 0x80 : 0));
        const int offset = static_cast<int8_t>(shifted);
        if ((status & 1) != 0 && std::fabs(-m_dLeapSeconds - offset) <= 1.0)
            m_nUtcGpsOffset = offset;
        break;
    }
    case 20:
        m_posSlots[0].correctionAge = std::max(0.0, fields.I16(0) / 100.0);
        break;
    case 40:
    {
        const uint16_t delay = fields.U16(78 - 74);
        m_dHeaveDelay = delay / 100.0;
        m_bDelayedHeaveValid = delay != 0xFFFF;
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<CBaseDecoder> CF180::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CF180>(settings.allowAllNavStatus, settings.trueHeaveLog);
    decoder->m_dLeapSeconds = settings.utcToGps;
    if (decoder->m_pHeaveLogger)
        decoder->m_pHeaveLogger->Place(settings.heaveLogFolder, "MCOM iHEAVE - %s", settings.systemName);
    return decoder;
}

bool CF180::Step(CBaseDecoder& base, const SYSTEMTIME& time, const Vek::framing::StreamDecodeOptions& options,
                 Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CF180&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
