#include "decoders/GSOF.h"

#include "core/text/TextCharacters.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"

#include <cmath>

using namespace Vek::decoders::gsof;
using Vek::framing::FieldReader;

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
constexpr BYTE kReportPacket = 0x40;

const char* const kBlockSuffixes[13] = {"HEADING", "TOT_SPEED", "TRK_ANGLE", "VER_SPEED", "VELO_N",
                                        "VELO_E",  "VELO_D",    "ACC_X",     "ACC_Y",     "ACC_Z",
                                        "ROT_X",   "ROT_Y",     "ROT_Z"};
const char* const kInsNames[kInsCount] = {"REFERENCE", "VESSEL", "SENSOR1", "SENSOR2"};

bool IsZero(const SYSTEMTIME& time)
{
    return time.wYear == 0;
}

double Hypot(float a, float b)
{
    return std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b);
}

void ReadIns(const FieldReader& f, InsNavigation& s)
{
    s.week = f.U16(0);
    s.milliseconds = f.U32(2);
    s.alignment = f.U8(6);
    s.gnssQuality = f.U8(7);
    s.latitude = f.F64(8);
    s.longitude = f.F64(16);
    s.altitude = f.F64(24);
    s.velocityNorth = f.F32(32);
    s.velocityEast = f.F32(36);
    s.velocityDown = f.F32(40);
    s.totalSpeed = f.F32(44);
    s.roll = f.F64(48);
    s.pitch = f.F64(56);
    s.heading = f.F64(64);
    s.trackAngle = f.F64(72);
    s.rateX = f.F32(80);
    s.rateY = f.F32(84);
    s.rateZ = f.F32(88);
    s.accelerationX = f.F32(92);
    s.accelerationY = f.F32(96);
    s.accelerationZ = f.F32(100);
}

void ReadRms(const FieldReader& f, InsRms& s)
{
    s.week = f.U16(0);
    s.milliseconds = f.U32(2);
    s.alignment = f.U8(6);
    s.gnssQuality = f.U8(7);
    s.positionNorth = f.F32(8);
    s.positionEast = f.F32(12);
    s.positionDown = f.F32(16);
    s.velocityNorth = f.F32(20);
    s.velocityEast = f.F32(24);
    s.velocityDown = f.F32(28);
    s.roll = f.F32(32);
    s.pitch = f.F32(36);
    s.heading = f.F32(40);
}

void ReadLatLonHeight(const FieldReader& f, LatLonHeight& s)
{
    s.latitude = f.F64(0) * kDegreesPerRadian;
    s.longitude = f.F64(8) * kDegreesPerRadian;
    s.height = f.F64(16);
}

// The INS slot (0 to 3) of an INS navigation or RMS record type; -1 for other types.
int InsSlot(BYTE type)
{
    switch (type)
    {
    case 49:
    case 50:
        return 0;
    case 63:
    case 64:
        return 1;
    case 65:
    case 66:
        return 2;
    case 67:
    case 68:
        return 3;
    default:
        return -1;
    }
}

// The bytes of data a record type's fields need; 0 for types not decoded.
size_t RequiredSize(BYTE type)
{
    switch (type)
    {
    case 1:
        return 10;
    case 2:
    case 70:
        return 24;
    case 8:
        return 13;
    case 12:
        return 38;
    case 16:
        return 9;
    case 27:
        return 70;
    case 37:
        return 10;
    case 49:
        return 104;
    case 50:
        return 44;
    case 63:
    case 65:
    case 67:
        return 112;
    case 64:
    case 66:
    case 68:
        return 48;
    default:
        return 0;
    }
}
} // namespace

CGSOF::CGSOF(double leapSeconds, int maxPositionRate)
    : m_dLeapSeconds(leapSeconds),
      m_dMinPositionInterval(maxPositionRate != 0 ? 0.999 / maxPositionRate : 0.0)
{
    SetPattern(&kStx, 1);
    Reset();
}

void CGSOF::Reset()
{
    CBaseDecoder::Reset();
    m_eDecodeState = 0;
    m_received = 0;
    m_header = PacketHeader{};
    m_reportTime = SYSTEMTIME{};
    m_positionTime = PositionTime{};
    m_latLonHeight = LatLonHeight{};
    m_velocity = Velocity{};
    m_currentTime = CurrentTime{};
    m_attitude = Attitude{};
    m_battery = Battery{};
    m_ins.fill(InsNavigation{});
    m_record70 = LatLonHeight{};
    m_positionUpdated.fill(false);
}

SYSTEMTIME CGSOF::GpsToSystemTime(uint16_t week, uint32_t milliseconds, double leapSeconds)
{
    CVEKTime time;
    time.SetGpsWeekSeconds(week, milliseconds * 0.001);
    return TimeToSystemTime(time - leapSeconds);
}

bool CGSOF::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    if (m_eDecodeState == 0)
    {
        m_header = PacketHeader{};
        m_eDecodeState = 1;
    }
    if (m_eDecodeState != 1)
    {
        m_buffer.RemoveAll();
        m_eDecodeState = 0;
        return false;
    }
    m_eDecodeState = 0;
    if (m_buffer.GetSize() < 9 || !CheckPacket(m_header, m_buffer.Span()))
    {
        m_buffer.RemoveAll();
        return false;
    }
    if (useMessageTime && !IsZero(m_reportTime))
        m_observationTime = m_reportTime;
    else if (dataTime != nullptr)
        m_observationTime = *dataTime;
    else
        m_observationTime = SYSTEMTIME{};
    return true;
}

bool CGSOF::CheckPacket(PacketHeader& header, std::span<const BYTE> buffer)
{
    if (buffer.size() < 4)
        return false;
    header.stx = buffer[0];
    header.status = buffer[1];
    header.packetType = buffer[2];
    header.length = buffer[3];
    const size_t n = header.length;
    if (header.stx != kStx || header.packetType != kReportPacket || n < 3 || buffer.size() != n + 6)
        return false;
    header.transmission = buffer[4];
    header.pageIndex = buffer[5];
    header.maxPageIndex = buffer[6];
    header.checksum = buffer[4 + n];
    header.etx = buffer[5 + n];
    unsigned sum = 0;
    for (size_t i = 1; i <= 3 + n; ++i)
        sum += buffer[i];
    if (header.etx != kEtx || header.checksum != static_cast<BYTE>(sum))
        return false;

    // Pages of another transmission never join the report being received, and a report that outgrows
    // every possible page is dropped rather than held.
    const std::span<const BYTE> records = buffer.subspan(7, n - 3);
    if (header.pageIndex == 0 || header.transmission != m_reportTransmission ||
        m_report.size() + records.size() > kMaxReportSize)
        m_report.clear();
    m_reportTransmission = header.transmission;
    m_report.insert(m_report.end(), records.begin(), records.end());

    if (header.pageIndex == header.maxPageIndex)
    {
        m_bMessageDecoded = ParseReport(m_report);
        EvaluatePositionUpdates();
    }
    return m_bMessageDecoded;
}

bool CGSOF::ParseReport(std::span<const BYTE> report)
{
    size_t at = 0;
    while (report.size() - at >= 2)
    {
        const BYTE type = report[at];
        const BYTE length = report[at + 1];
        if (type == 0 || length == 0)
            break;
        DecodeRecord(type, report.subspan(at + 2));
        at += static_cast<size_t>(length) + 2;
        if (at >= report.size())
            break;
    }
    return true;
}

bool CGSOF::DecodeRecord(BYTE type, std::span<const BYTE> data)
{
    const size_t required = RequiredSize(type);
    if (required == 0 || data.size() < required)
        return false;
    const FieldReader f(data, m_reader.m_nSwap != 0);
    const int slot = InsSlot(type);
    switch (type)
    {
    case 1:
        m_positionTime = {f.U32(0), f.U16(4), f.U8(6), f.U8(7), f.U8(8), f.U8(9)};
        m_received |= kBitPositionTime;
        SetReportTime(m_positionTime.week, m_positionTime.milliseconds);
        break;
    case 2:
        ReadLatLonHeight(f, m_latLonHeight);
        m_received |= kBitLatLonHeight;
        break;
    case 8:
        m_velocity = {f.U8(0), f.F32(1), static_cast<float>(f.F32(5) * kDegreesPerRadian), f.F32(9)};
        m_received |= kBitVelocity;
        break;
    case 12:
        m_sigma = {f.F32(0),  f.F32(4),  f.F32(8),  f.F32(12), f.F32(16),
                   f.F32(20), f.F32(24), f.F32(28), f.F32(32), f.U16(36)};
        m_received |= kBitSigma;
        break;
    case 16:
        m_currentTime = {f.U32(0), f.U16(4), f.U16(6), f.U8(8)};
        m_received |= kBitCurrentTime;
        break;
    case 27:
        m_attitude.milliseconds = f.U32(0);
        m_attitude.flags = f.U8(4);
        m_attitude.satellites = f.U8(5);
        m_attitude.mode = f.U8(6);
        m_attitude.pitch = f.F64(8) * kDegreesPerRadian;
        m_attitude.yaw = f.F64(16) * kDegreesPerRadian;
        m_attitude.roll = f.F64(24) * kDegreesPerRadian;
        m_attitude.range = f.F64(32);
        m_attitude.pdop = f.U16(40);
        m_attitude.pitchVariance = f.F32(42);
        m_attitude.yawVariance = f.F32(46);
        m_attitude.rollVariance = f.F32(50);
        m_attitude.covariances[0] = f.F32(54);
        m_attitude.covariances[1] = f.F32(58);
        m_attitude.covariances[2] = f.F32(62);
        m_attitude.rangeVariance = f.F32(66);
        m_received |= kBitAttitude;
        break;
    case 37:
        m_battery = {f.U16(0), f.F64(2)};
        m_received |= kBitBattery;
        break;
    case 49:
    case 63:
    case 65:
    case 67:
        ReadIns(f, m_ins[slot]);
        if (type != 49)
            m_ins[slot].heave = f.F64(104);
        m_received |= kInsBits[slot] | kBitInsAny;
        SetReportTime(m_ins[slot].week, m_ins[slot].milliseconds);
        break;
    case 50:
    case 64:
    case 66:
    case 68:
        ReadRms(f, m_rms[slot]);
        if (type != 50)
            m_rms[slot].heave = f.F32(44);
        m_received |= kRmsBits[slot] | kBitInsAny;
        SetReportTime(m_rms[slot].week, m_rms[slot].milliseconds);
        break;
    case 70:
        ReadLatLonHeight(f, m_record70);
        m_received |= kBitRecord70;
        break;
    default:
        return false;
    }
    return true;
}

void CGSOF::SetReportTime(uint16_t week, uint32_t milliseconds)
{
    if (IsZero(m_reportTime))
        m_reportTime = GpsToSystemTime(week, milliseconds, m_dLeapSeconds);
}

void CGSOF::EvaluatePositionUpdates()
{
    for (int i = 0; i < kInsCount; ++i)
        m_positionUpdated[i] = (m_received & kInsBits[i]) != 0 && PassesRateLimit(i, m_ins[i].milliseconds);
    const bool hasPositionTime = (m_received & kBitPositionTime) != 0;
    const uint32_t bits[2] = {kBitLatLonHeight, kBitRecord70};
    for (int i = 4; i < kPositionCount; ++i)
        m_positionUpdated[i] = (m_received & bits[i - 4]) != 0 &&
                               (!hasPositionTime || PassesRateLimit(i, m_positionTime.milliseconds));
}

bool CGSOF::PassesRateLimit(int index, uint32_t milliseconds)
{
    if (m_dMinPositionInterval <= 0.0)
        return true;
    const double t = milliseconds * 0.001;
    double& last = m_lastPositionSeconds[index];
    // A time of week behind the last one is a new week (or a restarted receiver): start again from it
    // rather than hold positions back for up to a week.
    if (t - last >= m_dMinPositionInterval || t < last)
    {
        last = t;
        return true;
    }
    return false;
}

int CGSOF::FirstInsPresent() const
{
    for (int i = 0; i < kInsCount; ++i)
        if ((m_received & kInsBits[i]) != 0)
            return i;
    return -1;
}

bool CGSOF::IsPosObsUpdated(int index)
{
    return index >= 0 && index < kPositionCount && m_positionUpdated[index];
}

CString CGSOF::GetPosObsName(int index)
{
    if (index >= 0 && index < kInsCount)
        return CString(kInsNames[index]);
    if (index == 4)
        return CString("02");
    if (index == 5)
        return CString("70");
    return CString();
}

double CGSOF::GetLatitude(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_ins[index].latitude;
    return index == 4 ? m_latLonHeight.latitude : index == 5 ? m_record70.latitude : 0.0;
}

double CGSOF::GetLongitude(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_ins[index].longitude;
    return index == 4 ? m_latLonHeight.longitude : index == 5 ? m_record70.longitude : 0.0;
}

double CGSOF::GetHeight(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_ins[index].altitude;
    return index == 4 ? m_latLonHeight.height : index == 5 ? m_record70.height : 0.0;
}

int CGSOF::GetFixQuality(int index)
{
    return index >= 0 && index < kInsCount ? m_ins[index].gnssQuality : 0;
}

double CGSOF::GetPositionStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return Hypot(m_rms[index].positionNorth, m_rms[index].positionEast);
    return index == 4 ? m_sigma.rms : 0.0;
}

double CGSOF::GetLatitudeStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_rms[index].positionNorth;
    return index == 4 ? m_sigma.sigmaNorth : 0.0;
}

double CGSOF::GetLongitudeStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_rms[index].positionEast;
    return index == 4 ? m_sigma.sigmaEast : 0.0;
}

double CGSOF::GetHeightStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_rms[index].positionDown;
    return index == 4 ? m_sigma.sigmaUp : 0.0;
}

double CGSOF::GetErrorEllipseMajor(int index)
{
    return index == 4 ? m_sigma.semiMajor : 0.0;
}

double CGSOF::GetErrorEllipseMinor(int index)
{
    return index == 4 ? m_sigma.semiMinor : 0.0;
}

double CGSOF::GetErrorEllipseOrientation(int index)
{
    return index == 4 ? m_sigma.orientation : 0.0;
}

int CGSOF::GetNavObsCount()
{
    for (int i = kInsCount - 1; i >= 0; --i)
        if ((m_received & kInsBits[i]) != 0)
            return 26 + 13 * i;
    return 13;
}

CString CGSOF::GetNavObsName(int index)
{
    static const char* const kFixed[13] = {
        "RCV_STATUS",  "INS_QUAL",  "GNSS_QUAL",   "NR_SV",     "POS_FLAG1", "POS_FLAG2", "INIT_COUNT",
        "08TOT_SPEED", "08HEADING", "08VER_SPEED", "27HEADING", "BATTERY",   "HOURS_LEFT"};
    if (index < 0 || index >= kNavCount)
        return CString();
    if (index < 13)
        return CString(kFixed[index]);
    CString name(kInsNames[(index - 13) / 13]);
    name += kBlockSuffixes[(index - 13) % 13];
    return name;
}

double CGSOF::GetNavObsValue(int index)
{
    const int first = FirstInsPresent();
    switch (index)
    {
    case 0:
        return m_header.status;
    case 1:
        return first < 0 ? 0.0 : m_ins[first].alignment;
    case 2:
        return first < 0 ? 0.0 : m_ins[first].gnssQuality;
    case 3:
        return m_positionTime.satellites;
    case 4:
        return m_positionTime.flags1;
    case 5:
        return m_positionTime.flags2;
    case 6:
        return m_positionTime.initCount;
    case 7:
        return m_velocity.speed;
    case 8:
        return m_velocity.heading;
    case 9:
        return m_velocity.verticalVelocity;
    case 10:
        return m_attitude.yaw;
    case 11:
        return m_battery.percent;
    case 12:
        return m_battery.hoursLeft;
    default:
        break;
    }
    if (index < 13 || index >= kNavCount)
        return 0.0;
    const InsNavigation& r = m_ins[(index - 13) / 13];
    const double values[13] = {r.heading,       r.totalSpeed,    r.trackAngle,   r.velocityDown,
                               r.velocityNorth, r.velocityEast,  r.velocityDown, r.accelerationX,
                               r.accelerationY, r.accelerationZ, r.rateX,        r.rateY,
                               r.rateZ};
    return values[(index - 13) % 13];
}

double CGSOF::GetNavObsStdDev(int index)
{
    switch (index)
    {
    case 0:
        return m_header.transmission;
    case 7:
    case 8:
    case 9:
        return m_velocity.flags;
    case 10:
        return m_attitude.yawVariance * kDegreesPerRadian;
    default:
        break;
    }
    if (index < 13 || index >= kNavCount)
        return 0.0;
    const InsRms& r = m_rms[(index - 13) / 13];
    switch ((index - 13) % 13)
    {
    case 0:
        return r.heading;
    case 1:
        return Hypot(r.velocityNorth, r.velocityEast);
    case 3:
    case 6:
        return r.velocityDown;
    case 4:
        return r.velocityNorth;
    case 5:
        return r.velocityEast;
    default:
        return 0.0;
    }
}

bool CGSOF::IsNavObsUpdated(int index)
{
    if (index == 0)
        return true;
    if (index == 1 || index == 2)
        return (m_received & kBitInsAny) != 0;
    if (index >= 3 && index <= 6)
        return (m_received & kBitPositionTime) != 0;
    if (index >= 7 && index <= 9)
        return (m_received & kBitVelocity) != 0 && (m_velocity.flags & 1) != 0;
    if (index == 10)
        return (m_received & kBitAttitude) != 0 && (m_attitude.flags & 4) != 0;
    if (index == 11 || index == 12)
        return (m_received & kBitBattery) != 0;
    if (index >= 13 && index < kNavCount)
        return (m_received & kInsBits[(index - 13) / 13]) != 0;
    return false;
}

CString CGSOF::GetVruObsName(int index)
{
    if (index >= 0 && index < kInsCount)
        return CString(kInsNames[index]);
    return index == 4 ? CString("27") : CString();
}

double CGSOF::GetRoll(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_ins[index].roll;
    return index == 4 ? m_attitude.roll : 0.0;
}

double CGSOF::GetRollStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_rms[index].roll;
    return index == 4 ? m_attitude.rollVariance * kDegreesPerRadian : 0.0;
}

double CGSOF::GetPitch(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_ins[index].pitch;
    return index == 4 ? m_attitude.pitch : 0.0;
}

double CGSOF::GetPitchStdDev(int index)
{
    if (index >= 0 && index < kInsCount)
        return m_rms[index].pitch;
    return index == 4 ? m_attitude.pitchVariance * kDegreesPerRadian : 0.0;
}

double CGSOF::GetHeave(int index)
{
    return index >= 1 && index < kInsCount ? m_ins[index].heave : 0.0;
}

double CGSOF::GetHeaveStdDev(int index)
{
    return index >= 1 && index < kInsCount ? m_rms[index].heave : 0.0;
}

bool CGSOF::IsVruObsUpdated(int index)
{
    if (index >= 0 && index < kInsCount)
        return (m_received & kInsBits[index]) != 0;
    return index == 4 && (m_received & kBitAttitude) != 0;
}

bool CGSOF::IsTimeTagValid(int)
{
    return (m_received & kBitCurrentTime) != 0 && (m_currentTime.flags & 1) != 0;
}

SYSTEMTIME CGSOF::GetTimeTag(int)
{
    const double offset = (m_currentTime.flags & 2) != 0 ? m_currentTime.utcOffset : m_dLeapSeconds;
    return GpsToSystemTime(m_currentTime.week, m_currentTime.milliseconds, offset);
}

CString CGSOF::GetTimeTagText(int index)
{
    CString text;
    if (!IsTimeTagValid(index))
        return text;
    const SYSTEMTIME utc =
        GpsToSystemTime(m_currentTime.week, m_currentTime.milliseconds, m_currentTime.utcOffset);
    text.Format("[#%02d wk %d, sec %.2lf, leap %d sec, flags: %s, %s UTC]\n", 16, m_currentTime.week,
                m_currentTime.milliseconds * 0.001, m_currentTime.utcOffset,
                ToBinaryString(m_currentTime.flags).c_str(),
                static_cast<const char*>(SystemTimeOfDayText(utc, 1, ':')));
    return text;
}

std::unique_ptr<CBaseDecoder> CGSOF::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    return std::make_unique<CGSOF>(settings.utcToGps, settings.value);
}

bool CGSOF::Step(CBaseDecoder& base, const SYSTEMTIME& time, const Vek::framing::StreamDecodeOptions& options,
                 Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CGSOF&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    decoder.Dump();
    sink.TimeTag(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.HandOver();
    // Its datagram is one whole message, still in the buffer: nothing is left to keep.
    decoder.Reset();
    return false;
}
