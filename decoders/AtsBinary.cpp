#include "decoders/AtsBinary.h"

#include "core/time/TimeOfDayFields.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CTerminatedDecoder.h"

#include <algorithm>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;

CNautronicsBinary::Message ReadMessage(std::span<const BYTE> telegram)
{
    const Vek::framing::FieldReader f(telegram, false);
    CNautronicsBinary::Message m;
    m.nSOH = f.U8(0);
    m.nLength = f.U8(1);
    m.nIndentity = f.U8(2);
    m.nSequence = f.U16(3);
    m.nBeaconNumber = f.U8(5);
    m.nMillisecond = f.U16(6);
    m.nYear = f.U16(8);
    m.nMonth = f.U8(10);
    m.nDay = f.U8(11);
    m.nHour = f.U8(12);
    m.nMinute = f.U8(13);
    m.nSecond = f.U8(14);
    m.dXCoordinate = f.F64(15);
    m.dYCoordinate = f.F64(23);
    m.dDepth = f.F64(31);
    m.dPitch = f.F64(39);
    m.dRoll = f.F64(47);
    m.dHeave = f.F64(55);
    m.dHeading = f.F64(63);
    m.dSlantRange = f.F64(71);
    m.dTemperature = f.F64(79);
    m.nTransmission = f.I32(87);
    m.nReception = f.I32(91);
    m.nFilterQuality = f.I16(95);
    m.dStandardDeviation = f.F64(97);
    m.nChecksum = f.U8(105);
    return m;
}
} // namespace

CNautronicsBinary::CNautronicsBinary()
{
    SetPattern(&kStart, 1);
    Reset();
}

void CNautronicsBinary::Reset()
{
    CBaseDecoder::Reset();
    m_Message = Message{};
    m_telegram.fill(0);
}

int CNautronicsBinary::GetBytesToRead()
{
    const int held = m_buffer.GetSize();
    if (held == 0)
        return 1;
    return held < 2 ? 2 - held : std::max(1, kMessageLength - held);
}

bool CNautronicsBinary::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    return DecodeSizedMessages(
        "CNautronicsBinary::Decode",
        [](std::span<const BYTE> held) -> int64_t
        {
            if (held.size() < 2)
                return 0;
            // Another length means the start byte was a data byte.
            if (held[1] != kLength)
                return -1;
            return held.size() < static_cast<size_t>(kMessageLength) ? 0 : int64_t{kMessageLength};
        },
        [this](std::span<const BYTE> telegram)
        {
            std::copy_n(telegram.begin(), kMessageLength, m_telegram.begin());
            return ValidateChecksum(false);
        },
        [&](std::span<const BYTE> telegram)
        {
            std::copy_n(telegram.begin(), kMessageLength, m_telegram.begin());
            m_Message = ReadMessage(m_telegram);
            m_dataTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
            if (!useMessageTime)
                return true;
            const double seconds = m_Message.nSecond + m_Message.nMillisecond / 1000.0;
            // A clock past its fields' range names no time; stamped, it would land on another day.
            if (!Vek::core::ClockSecondsOfDay(m_Message.nHour, m_Message.nMinute, seconds))
                return false;
            m_dataTime = Vek::framing::TimeOfDayNear(m_dataTime, m_Message.nHour, m_Message.nMinute, seconds);
            return true;
        });
}

bool CNautronicsBinary::ValidateChecksum(bool ignore) const
{
    unsigned sum = 0;
    for (size_t i = 1; i < kMessageLength; ++i)
        sum += m_telegram[i];
    return static_cast<BYTE>(sum) == 0 || ignore;
}

Vek::decoders::UsblFix CNautronicsBinary::Fix() const
{
    const Message& m = m_Message;
    return {m.nBeaconNumber,
            m.dXCoordinate,
            m.dYCoordinate,
            m.dDepth,
            m.dHeading * kDegreesPerRadian,
            m.dRoll * kDegreesPerRadian,
            m.dPitch * kDegreesPerRadian};
}

std::unique_ptr<CBaseDecoder> CNautronicsBinary::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CNautronicsBinary>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool CNautronicsBinary::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                             const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CNautronicsBinary&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    sink.UsblTarget(decoder);
    sink.Navigation(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
