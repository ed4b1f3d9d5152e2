/*
 * Turns a byte stream of length-framed sonar messages into ping, motion, navigation, position and
 * raw-data observations. Step asks for the next message, Decode cuts records from the buffer until
 * ParseMessage accepts one, and the sink then reads the result through the getters. The
 * constructor's variant picks the active ping parser; m_pAux is set for the corrected one alone
 * and decides whether motion and navigation come from the ping or from a wrapped sensor line. The
 * getters describe the last parsed message, so read them before the next Decode.
 */
#include "decoders/ENLWASSP.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/TSSxAuto.h"
#include "decoders/WasspMessage.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"

#include <array>
#include <string_view>

using Vek::framing::FieldReader;
namespace wassp = Vek::decoders::wassp;

namespace
{
// Each name's position is its MessageKind value, as KindOf casts the index: "RAWSONAR" at 7
// becomes kRawSonar. Keep the two in the same order.
constexpr std::array<std::string_view, 8> kTypes{"",         "GENBATHY", "CORBATHY", "GEN_SENS",
                                                 "NVUPDATE", "WCD_NAVI", "SYS_CFG1", "RAWSONAR"};
} // namespace

CENLWASSP::CENLWASSP(int variant)
    : m_pActive(variant == 1 ? static_cast<IBathyParser*>(&m_corrected) : &m_uncorrected),
      m_pAux(variant == 1 ? &m_corrected : nullptr)
{
    SyncPattern pattern;
    for (uint8_t b : wassp::kSync)
        pattern.syncBytes.Add(b);
    pattern.minimumHeaderLength = static_cast<int>(wassp::kHeaderLength);
    pattern.maximumLength = kMaxMessageSize;
    pattern.sizeCallback = LengthFieldSizeRule(4, LengthFieldSizeRule::kUInt32, true, 0);
    // Setting the pattern resets the decoder, the active parser with it.
    SetPattern(pattern);
    m_bCutByInnerRecord = true;
}

void CENLWASSP::Reset()
{
    m_bMessageConsumed = false;
    m_dPitch = m_dRoll = m_dHeave = m_dMotionStatus = m_dHeading = m_dHeadingStatus = 0.0;
    m_bPingAccepted = false;
    Vek::framing::ClearKeepingBound(m_rawData.m_bytes);
    // The other parser is never fed, so it has nothing to clear. m_pActive must be set before this
    // runs, as the constructor's SetPattern call leads here.
    m_pActive->Reset();
    CCountedVarSizeDecoder::Reset();
}

CENLWASSP::MessageKind CENLWASSP::KindOf(std::span<const uint8_t> message)
{
    if (message.size() < wassp::kHeaderLength)
        return kOther;
    const std::string_view type = wassp::TypeOf(message);
    for (size_t kind = 1; kind < kTypes.size(); ++kind)
        if (type == kTypes[kind])
            return static_cast<MessageKind>(kind);
    return kOther;
}

bool CENLWASSP::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    while (IsRecordComplete())
    {
        m_bMessageConsumed = true;
        if (ParseMessage(m_buffer.Span().first(static_cast<size_t>(GetRecordLength())),
                         dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useMessageTime))
        {
            RemoveRecord();
            return true;
        }
        PassOverRecord();
    }
    return false;
}

bool CENLWASSP::ParseMessage(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime)
{
    // Cleared before the kind is looked at, so a refused message cannot leave the previous one's
    // results marked as updated.
    m_nGenericResult = kNothing;
    m_bPingAccepted = false;
    m_rawData.m_bytes.clear();
    m_nMessageKind = KindOf(message);
    switch (m_nMessageKind)
    {
    case kGenBathy:
    case kCorBathy:
        m_bPingAccepted = m_pActive->ParsePacket(message, time, useSensorTime);
        // Only the uncorrected ping is also kept as raw data, stamped with the time its parser
        // gave it; a raw sonar message takes the time passed in.
        if (m_bPingAccepted && m_nMessageKind == kGenBathy)
        {
            m_rawData.m_bytes.assign(message.begin(), message.end());
            m_rawData.m_time = m_pActive->GetPingTime(0);
        }
        return m_bPingAccepted;
    case kGenericSensor:
        m_nGenericResult = ParseGenericSensorData(message, time, useSensorTime);
        return m_nGenericResult != kNothing;
    case kRawSonar:
        m_rawData.m_bytes.assign(message.begin(), message.end());
        m_rawData.m_time = time;
        return true;
    default:
        return false;
    }
}

int32_t CENLWASSP::ParseGenericSensorData(std::span<const uint8_t> message, const SYSTEMTIME& time,
                                          bool useSensorTime)
{
    if (message.size() < kGenericOverhead)
        return kNothing;
    const FieldReader f(message, false);
    // A declared length that cannot hold the message's own parts leaves no text to read.
    const uint32_t length = f.U32(4);
    if (length < kGenericOverhead || length > message.size())
        return kNothing;
    // The overhead is the 29 bytes before the text and 4 after it: a length of 50 gives 17 bytes
    // of text from byte 29, and a length of exactly 33 gives none.
    const std::span<const uint8_t> text = message.subspan(kGenericTextOffset, length - kGenericOverhead);
    if (useSensorTime)
    {
        CVEKTime own;
        // The field holds milliseconds of the day without a date, so 43200000 becomes 43200 s,
        // noon, and the receive time supplies the day.
        own.SetSecondsOfDayNear(CVEKTime(SystemTimeToMjdTime(time)), f.F64(20) * 0.001);
        m_dataTime = TimeToSystemTime(own);
    }
    else
        m_dataTime = time;
    // A new sensor decoder for each message, so a partial line is never joined to the text of the
    // next one.
    CTSSxAuto sensor;
    sensor.AppendData(text.data(), static_cast<int>(text.size()));
    // The empty check must come before back(). The added line feed ends a line that was sent
    // without one.
    if (text.empty() || text.back() != '\n')
    {
        const unsigned char lineFeed = '\n';
        sensor.AppendData(&lineFeed, 1);
    }
    SYSTEMTIME sensorTime = time;
    if (!sensor.Decode(&sensorTime, useSensorTime))
        return kNothing;
    const bool motion = sensor.IsVruObsUpdated(0);
    const bool heading = sensor.IsNavObsUpdated(0);
    if (motion)
    {
        m_dPitch = sensor.GetPitch(0);
        m_dRoll = sensor.GetRoll(0);
        m_dHeave = sensor.GetHeave(0);
        // One figure serves roll, pitch and heave: their three StdDev getters return it when there
        // is no m_pAux.
        m_dMotionStatus = sensor.GetRollStdDev(0);
    }
    if (heading)
    {
        m_dHeading = sensor.GetNavObsValue(0);
        m_dHeadingStatus = sensor.GetNavObsStdDev(0);
    }
    if (motion)
        return heading ? kMotionAndHeading : kMotion;
    return heading ? kHeading : kNothing;
}

CString CENLWASSP::GetVruObsName(int index)
{
    return m_pAux ? m_pAux->GetVruObsName(index) : CString();
}

double CENLWASSP::GetRollStdDev(int index)
{
    return m_pAux ? m_pAux->GetRollStdDev(index) : m_dMotionStatus;
}

double CENLWASSP::GetPitchStdDev(int index)
{
    return m_pAux ? m_pAux->GetPitchStdDev(index) : m_dMotionStatus;
}

double CENLWASSP::GetHeaveStdDev(int index)
{
    return m_pAux ? m_pAux->GetHeaveStdDev(index) : m_dMotionStatus;
}

bool CENLWASSP::IsVruObsUpdated(int index)
{
    // The parser may still hold its last ping while a sensor or raw message is current, so its own
    // flag counts only together with m_bPingAccepted.
    if (m_pAux)
        return m_bPingAccepted && m_pAux->IsVruObsUpdated(index);
    return HasGenericResult(kMotion, kMotionAndHeading);
}

int CENLWASSP::GetNavObsCount()
{
    if (m_pAux)
        return m_bPingAccepted ? m_pAux->GetNavObsCount() : 0;
    return IsNavObsUpdated(0) ? 1 : 0;
}

CString CENLWASSP::GetNavObsName(int index)
{
    return m_pAux ? m_pAux->GetNavObsName(index) : CString();
}

double CENLWASSP::GetNavObsStdDev(int index)
{
    return m_pAux ? m_pAux->GetNavObsStdDev(index) : m_dHeadingStatus;
}

bool CENLWASSP::IsNavObsUpdated(int index)
{
    if (m_pAux)
        return m_bPingAccepted && m_pAux->IsNavObsUpdated(index);
    return HasGenericResult(kHeading, kMotionAndHeading);
}

int CENLWASSP::RawMessage::GetRawDataClass(int)
{
    if (m_bytes.empty())
        return 0;
    // Bytes are kept only for uncorrected pings and raw sonar messages, so what is not kGenBathy
    // here is raw sonar.
    return m_owner.m_nMessageKind == kGenBathy ? 1 : 3;
}

int CENLWASSP::RawMessage::GetPacketType(int)
{
    if (m_bytes.empty())
        return 0;
    return m_owner.m_nMessageKind == kGenBathy ? 10500 : 10501;
}

std::unique_ptr<CBaseDecoder> CENLWASSP::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CENLWASSP>(0);
}

std::unique_ptr<CBaseDecoder> CENLWASSP::MakeX230(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CENLWASSP>(1);
}

bool CENLWASSP::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked: base must be a decoder from Make or MakeX230.
    auto& decoder = static_cast<CENLWASSP&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    // Each channel reads only what this message updated.
    sink.Multibeam(decoder);
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.Raw(decoder.RawData());
    sink.Position(decoder);
    sink.HandOver();
    return true;
}
