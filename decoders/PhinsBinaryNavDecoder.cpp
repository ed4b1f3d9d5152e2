#include "decoders/PhinsBinaryNavDecoder.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/PlaneGeometry.h"

#include <array>
#include <string_view>

namespace
{
constexpr double kLatLonScale = 180.0 / 2147483648.0;
constexpr double kAngleScale = 180.0 / 32768.0;

const std::array<std::string_view, PhinsBinaryNavDecoder::kNavObsCount> kNavObsNames{
    "ROVDEP", "VEL_N", "VEL_E", "VEL_U", "ANG", "SPD", "GYRO", "ROT_X", "ROT_Y", "ROT_Z"};
} // namespace

PhinsBinaryNavDecoder::PhinsBinaryNavDecoder()
{
    SetPattern(&kSync, 1);
    Reset();
}

void PhinsBinaryNavDecoder::Reset()
{
    CBaseDecoder::Reset();
    m_time = SYSTEMTIME{};
    m_dLatitude = m_dLongitude = m_dHeight = m_dHeave = 0.0;
    m_dVelocityNorth = m_dVelocityEast = m_dVelocityUp = m_dCourse = m_dSpeed = 0.0;
    m_dRoll = m_dPitch = m_dHeading = m_dRateX = m_dRateY = m_dRateZ = 0.0;
    m_nStatus = 0;
}

bool PhinsBinaryNavDecoder::CrcMatches(std::span<const BYTE> record)
{
    const auto crc = static_cast<uint16_t>(Vek::encoding::kCrc16X25Engine.Compute(record.subspan(1, 39)));
    return crc == static_cast<uint16_t>(record[40] | record[41] << 8);
}

CVEKTime PhinsBinaryNavDecoder::TagTime(const CVEKTime& received, double secondsOfWeek)
{
    CVEKTime time(GpsTime{received.GetGpsTime().week, 0, secondsOfWeek});
    time.AlignGpsWeek(received);
    return time;
}

bool PhinsBinaryNavDecoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    for (;;)
    {
        if (!SyncToPattern() || m_buffer.GetSize() < kRecordSize)
            return false;
        const std::span<const BYTE> record = m_buffer.Span().first(kRecordSize);
        if (CrcMatches(record))
        {
            if (!DecodeRecord(record, dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useMessageTime))
            {
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, kRecordSize);
                continue;
            }
            RemoveLeadingBytes(kRecordSize);
            m_bMessageDecoded = true;
            return true;
        }
        // A record whose CRC fails may be one cut short with the next starting inside it.
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
    }
}

bool PhinsBinaryNavDecoder::DecodeRecord(std::span<const BYTE> record, const SYSTEMTIME& received,
                                         bool useMessageTime)
{
    const Vek::framing::FieldReader fields(record, true);
    if (useMessageTime)
    {
        // A time of week outside the week, or hundredths of a hundred or more, name no time: carried
        // over, they would stamp the record in another week.
        const int32_t whole = fields.I32(1);
        const uint8_t hundredths = fields.U8(5);
        if (whole < 0 || whole >= static_cast<int32_t>(VekTimeConstants::SecondsPerWeek) || hundredths >= 100)
            return false;
        m_time =
            TimeToSystemTime(TagTime(CVEKTime(SystemTimeToMjdTime(received)), whole + hundredths / 100.0));
    }
    else
        m_time = received;
    m_dLatitude = fields.I32(6) * kLatLonScale;
    m_dLongitude = fields.I32(10) * kLatLonScale;
    m_dHeight = fields.I32(14) / 100.0;
    m_dHeave = fields.I16(18) * -0.01;
    m_dVelocityNorth = fields.I16(20) / 100.0;
    m_dVelocityEast = fields.I16(22) / 100.0;
    m_dVelocityUp = fields.I16(24) * -0.01;
    m_dCourse = DirectionDeg(m_dVelocityEast, m_dVelocityNorth);
    m_dSpeed = Hypotenuse(m_dVelocityEast, m_dVelocityNorth);
    m_dRoll = fields.I16(26) * kAngleScale;
    m_dPitch = fields.I16(28) * kAngleScale;
    m_dHeading = fields.U16(30) * kAngleScale;
    m_dRateY = fields.I16(32) * kAngleScale;
    m_dRateX = fields.I16(34) * -0.1 * kAngleScale;
    m_dRateZ = fields.I16(36) * kAngleScale;
    m_nStatus = fields.U16(38) == 0 ? 1 : -1;
    return true;
}

CString PhinsBinaryNavDecoder::GetNavObsName(int i)
{
    return i >= 0 && i < kNavObsCount ? CString(kNavObsNames[static_cast<size_t>(i)]) : CString();
}

double PhinsBinaryNavDecoder::GetNavObsValue(int i)
{
    const std::array<double, kNavObsCount> values{
        -m_dHeight, m_dVelocityNorth, m_dVelocityEast, m_dVelocityUp, m_dCourse,
        m_dSpeed,   m_dHeading,       m_dRateX,        m_dRateY,      m_dRateZ};
    return i >= 0 && i < kNavObsCount ? values[static_cast<size_t>(i)] : 0.0;
}

std::unique_ptr<CBaseDecoder> PhinsBinaryNavDecoder::Make(const Vek::framing::StreamDecoderSettings&)
{
    // The CRC is always checked: a record that fails it carries no value worth keeping.
    return std::make_unique<PhinsBinaryNavDecoder>();
}

bool PhinsBinaryNavDecoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                                 const Vek::framing::StreamDecodeOptions& options,
                                 Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<PhinsBinaryNavDecoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Position(decoder);
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
