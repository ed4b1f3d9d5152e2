#include "decoders/GSOF.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

using namespace Vek::decoders::gsof;
using Vek::framing::FieldReader;

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
constexpr BYTE kReportPacket = 0x40;
constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr double kMaxIntegerLeapSeconds = 604800.0;

const char* const kBlockSuffixes[13] = {"HEADING", "TOT_SPEED", "TRK_ANGLE", "VER_SPEED", "VELO_N",
                                        "VELO_E",  "VELO_D",    "ACC_X",     "ACC_Y",     "ACC_Z",
                                        "ROT_X",   "ROT_Y",     "ROT_Z"};
const char* const kInsNames[kInsCount] = {"REFERENCE", "VESSEL", "SENSOR1", "SENSOR2"};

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

// Writes text at a place of a buffer long enough for it and gives the end of what it wrote.
char* PutText(char* at, std::string_view text)
{
    return std::copy(text.begin(), text.end(), at);
}

// The digits of value with zeros before them up to width, as "%0*d" writes a value that is not negative.
char* PutPadded(char* at, unsigned value, int width)
{
    // The two digits of a time of day's fields and of the hundredths, written straight.
    if (width == 2 && value < 100)
    {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
        return at + 2;
    }
    char digits[16];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (int zeros = width - static_cast<int>(end - digits); zeros > 0; --zeros)
        *at++ = '0';
    return std::copy(digits, end, at);
}

// The bits of value from the highest set one, "0" for none.
char* PutBinary(char* at, unsigned value)
{
    int bit = 31;
    while (bit > 0 && (value >> bit) == 0)
        --bit;
    for (; bit >= 0; --bit)
        *at++ = static_cast<char>('0' + ((value >> bit) & 1u));
    return at;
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
    NameSlots();
    Reset();
}

void CGSOF::Reset()
{
    ClearReport();
    FillSlots();
}

void CGSOF::ClearReport()
{
    CBaseDecoder::Reset();
    m_eDecodeState = 0;
    m_received = 0;
    m_header = PacketHeader{};
    m_hasReportTime = false;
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

char* Vek::decoders::gsof::PutSecondsText(char* at, uint32_t milliseconds)
{
    uint64_t hundredths = milliseconds / 10;
    if (milliseconds % 10 == 5)
    {
        // The double lies on the half hundredth, or just above or below it: which, its exact difference from
        // the thousandths tells (the fused multiply-add rounds only that small difference, keeping its sign).
        const double seconds = milliseconds * 0.001;
        const double above = std::fma(seconds, 1000.0, -static_cast<double>(milliseconds));
        if (above > 0.0 || (above == 0.0 && hundredths % 2 != 0))
            ++hundredths;
    }
    else if (milliseconds % 10 > 5)
        ++hundredths;
    at = std::to_chars(at, at + 12, hundredths / 100).ptr;
    *at++ = '.';
    return PutPadded(at, static_cast<unsigned>(hundredths % 100), 2);
}

SYSTEMTIME CGSOF::GpsToSystemTime(uint16_t week, uint32_t milliseconds, double leapSeconds)
{
    // A time of week past the week's end is no time: carried over, it would name a later week.
    if (milliseconds >= 7 * kMillisecondsPerDay)
        return SYSTEMTIME{};
    // Whole leap seconds, as receivers and settings give them, are taken in integer milliseconds: the time
    // type's way, through seconds in doubles, libm and the calendar split, was the dearest step of a
    // report's time tag. For leaps within a week its doubles stay far from the half milliseconds it rounds
    // at, so both ways give the same fields; any other leap still goes the time type's way.
    if (!(std::fabs(leapSeconds) <= kMaxIntegerLeapSeconds) ||
        static_cast<double>(static_cast<int32_t>(leapSeconds)) != leapSeconds)
    {
        CVEKTime time;
        time.SetGpsWeekSeconds(week, milliseconds * 0.001);
        return TimeToSystemTime(time - leapSeconds);
    }
    const int64_t sinceEpoch = int64_t{week} * 7 * kMillisecondsPerDay + milliseconds -
                               int64_t{static_cast<int32_t>(leapSeconds)} * 1000;
    int64_t days = sinceEpoch / kMillisecondsPerDay;
    int64_t ofDay = sinceEpoch % kMillisecondsPerDay;
    if (ofDay < 0)
    {
        ofDay += kMillisecondsPerDay;
        --days;
    }
    const auto mjd = static_cast<int32_t>(VekTimeConstants::GpsEpochMjd + days);
    int year = 0;
    int month = 0;
    int day = 0;
    MjdToDate(mjd, year, month, day);
    const auto ms = static_cast<uint32_t>(ofDay);
    SYSTEMTIME result{};
    result.wYear = static_cast<WORD>(year);
    result.wMonth = static_cast<WORD>(month);
    // Day 0 of the GPS weeks was a Sunday, weekday 0.
    result.wDayOfWeek = static_cast<WORD>((days % 7 + 7) % 7);
    result.wDay = static_cast<WORD>(day);
    result.wHour = static_cast<WORD>(ms / 3600000u);
    result.wMinute = static_cast<WORD>(ms / 60000u % 60u);
    result.wSecond = static_cast<WORD>(ms / 1000u % 60u);
    result.wMilliseconds = static_cast<WORD>(ms % 1000u);
    return result;
}

bool CGSOF::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const bool decoded = DecodePacket(dataTime, useMessageTime);
    FillSlots();
    return decoded;
}

namespace
{
// The checksum of a packet whose bytes hold its length: the byte sum of status, type, length and data.
BYTE PacketSum(std::span<const BYTE> packet, size_t n)
{
    // Summed in bytes, as the checksum is: the loop then adds sixteen at a time.
    BYTE sum = 0;
    for (size_t i = 1; i <= 3 + n; ++i)
        sum = static_cast<BYTE>(sum + packet[i]);
    return sum;
}

// The bytes are exactly one packet of any type, its end and checksum good.
bool IsWholePacket(std::span<const BYTE> bytes)
{
    if (bytes.size() < 6 || bytes[0] != kStx)
        return false;
    const size_t n = bytes[3];
    return bytes.size() == n + 6 && bytes[5 + n] == kEtx && bytes[4 + n] == PacketSum(bytes, n);
}

// The bytes of a packet cut short by a whole one that ends the datagram: the cut one's start, too short
// for a header or for the length it announces before the next packet's start; 0 for any other datagram.
size_t CutPacketLength(std::span<const BYTE> datagram)
{
    if (datagram.empty() || datagram[0] != kStx || IsWholePacket(datagram))
        return 0;
    for (size_t at = 1; at < datagram.size(); ++at)
    {
        const bool cutShort = at < 4 || size_t{datagram[3]} + 6 > at;
        if (datagram[at] == kStx && cutShort && IsWholePacket(datagram.subspan(at)))
            return at;
    }
    return 0;
}
} // namespace

bool CGSOF::DecodePacket(SYSTEMTIME* dataTime, bool useMessageTime)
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
    // A datagram that holds a packet cut short, then a whole one: the cut one is counted, the whole one read.
    if (const size_t cut = CutPacketLength(m_buffer.Span()))
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, cut);
    if (!CheckPacket(m_header, m_buffer.Span()))
    {
        m_buffer.RemoveAll();
        return false;
    }
    if (useMessageTime && m_hasReportTime)
        m_observationTime = GpsToSystemTime(m_reportWeek, m_reportMilliseconds, m_dLeapSeconds);
    else if (dataTime != nullptr)
        m_observationTime = *dataTime;
    else
        m_observationTime = SYSTEMTIME{};
    return true;
}

bool CGSOF::CheckPacket(PacketHeader& header, std::span<const BYTE> buffer)
{
    // Each datagram is one packet: what is wrong with one that is refused is counted as the framers count
    // for the stream decoders.
    using Vek::framing::RejectionCounts;
    if (buffer.empty() || buffer[0] != kStx)
    {
        m_buffer.Rejections().garbageBytes += buffer.size();
        return false;
    }
    if (buffer.size() < 4)
    {
        m_buffer.CountRefused(&RejectionCounts::cut, buffer.size());
        return false;
    }
    header.stx = buffer[0];
    header.status = buffer[1];
    header.packetType = buffer[2];
    header.length = buffer[3];
    const size_t n = header.length;
    // Packets of other kinds are no fault of the stream: the receiver may be set to send them too.
    if (header.packetType != kReportPacket)
    {
        m_buffer.CountRefused(&RejectionCounts::unread, buffer.size());
        return false;
    }
    if (n < 3 || buffer.size() > n + 6)
    {
        m_buffer.CountRefused(&RejectionCounts::badLength, buffer.size());
        return false;
    }
    if (buffer.size() < n + 6)
    {
        m_buffer.CountRefused(&RejectionCounts::cut, buffer.size());
        return false;
    }
    header.transmission = buffer[4];
    header.pageIndex = buffer[5];
    header.maxPageIndex = buffer[6];
    header.checksum = buffer[4 + n];
    header.etx = buffer[5 + n];
    if (header.etx != kEtx || header.checksum != PacketSum(buffer, n))
    {
        m_buffer.CountRefused(&RejectionCounts::checksum, buffer.size());
        return false;
    }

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
        // A record shorter than its kind's fields would have them read from the record behind it.
        const size_t held = std::min<size_t>(length, report.size() - at - 2);
        const size_t required = RequiredSize(type);
        if (held == length && required > length)
            ++m_shortRecords;
        else if (held < length && required > held)
            ++m_cutRecords;
        else
            DecodeRecord(type, report.subspan(at + 2, held));
        at += static_cast<size_t>(length) + 2;
        if (at >= report.size())
            return true;
    }
    // A type byte alone at the end is a record cut before its length.
    if (report.size() - at == 1 && report[at] != 0)
        ++m_cutRecords;
    return true;
}

std::vector<std::string> CGSOF::GetDecodeNotes() const
{
    std::vector<std::string> notes;
    if (m_shortRecords != 0)
        notes.push_back(
            std::to_string(m_shortRecords) +
            " GSOF records not read: their length byte gives fewer bytes than the fields of their kind");
    if (m_cutRecords != 0)
        notes.push_back(
            std::to_string(m_cutRecords) +
            " GSOF records not read: cut by the end of their report before the fields of their kind");
    return notes;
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
    if (m_hasReportTime || milliseconds >= 7 * kMillisecondsPerDay)
        return;
    m_hasReportTime = true;
    m_reportWeek = week;
    m_reportMilliseconds = milliseconds;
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

int CGSOF::GetNavObsCount()
{
    for (int i = kInsCount - 1; i >= 0; --i)
        if ((m_received & kInsBits[i]) != 0)
            return 26 + 13 * i;
    return 13;
}

void CGSOF::NameSlots()
{
    static const char* const kFixed[13] = {
        "RCV_STATUS",  "INS_QUAL",  "GNSS_QUAL",   "NR_SV",     "POS_FLAG1", "POS_FLAG2", "INIT_COUNT",
        "08TOT_SPEED", "08HEADING", "08VER_SPEED", "27HEADING", "BATTERY",   "HOURS_LEFT"};
    for (int i = 0; i < kInsCount; ++i)
        m_posSlots[i].name = m_vruSlots[i].name = CString(kInsNames[i]);
    m_posSlots[4].name = CString("02");
    m_posSlots[5].name = CString("70");
    m_vruSlots[4].name = CString("27");
    for (int i = 0; i < kNavCount; ++i)
    {
        if (i < 13)
            m_navSlots[i].name = CString(kFixed[i]);
        else
        {
            m_navSlots[i].name = CString(kInsNames[(i - 13) / 13]);
            m_navSlots[i].name += kBlockSuffixes[(i - 13) % 13];
        }
    }
}

void CGSOF::FillSlots()
{
    SetPosSlotsPending();
    SetNavSlotsPending();
    SetVruSlotsPending();
    FillTimeTagSlot();
}

void CGSOF::FillPosSlotsOnRead()
{
    for (int i = 0; i < kInsCount; ++i)
    {
        Vek::obs::PosSlot& p = m_posSlots[i];
        const InsRms& r = m_rms[i];
        p.latitude = m_ins[i].latitude;
        p.longitude = m_ins[i].longitude;
        p.height = m_ins[i].altitude;
        p.fixQuality = m_ins[i].gnssQuality;
        p.stdDev = Hypot(r.positionNorth, r.positionEast);
        p.latitudeStdDev = r.positionNorth;
        p.longitudeStdDev = r.positionEast;
        p.heightStdDev = r.positionDown;
    }
    Vek::obs::PosSlot& record2 = m_posSlots[4];
    record2.latitude = m_latLonHeight.latitude;
    record2.longitude = m_latLonHeight.longitude;
    record2.height = m_latLonHeight.height;
    record2.stdDev = m_sigma.rms;
    record2.latitudeStdDev = m_sigma.sigmaNorth;
    record2.longitudeStdDev = m_sigma.sigmaEast;
    record2.heightStdDev = m_sigma.sigmaUp;
    record2.ellipseMajor = m_sigma.semiMajor;
    record2.ellipseMinor = m_sigma.semiMinor;
    record2.ellipseOrientation = m_sigma.orientation;
    m_posSlots[5].latitude = m_record70.latitude;
    m_posSlots[5].longitude = m_record70.longitude;
    m_posSlots[5].height = m_record70.height;
    for (int i = 0; i < kPositionCount; ++i)
    {
        m_posSlots[i].updated = m_positionUpdated[i];
        m_posSlots[i].time = m_observationTime;
    }
}

void CGSOF::FillNavSlotsOnRead()
{
    // Each slot is written once, time and all, in one pass over the slots.
    const SYSTEMTIME time = m_observationTime;
    const auto fill = [&](int index, double value, double stdDev, bool updated)
    {
        Vek::obs::NavSlot& slot = m_navSlots[index];
        slot.value = value;
        slot.stdDev = stdDev;
        slot.updated = updated;
        slot.time = time;
    };
    const int first = FirstInsPresent();
    const bool velocity = (m_received & kBitVelocity) != 0 && (m_velocity.flags & 1) != 0;
    const bool positionTime = (m_received & kBitPositionTime) != 0;
    const bool insAny = (m_received & kBitInsAny) != 0;
    const bool battery = (m_received & kBitBattery) != 0;
    fill(0, m_header.status, m_header.transmission, true);
    fill(1, first < 0 ? 0.0 : m_ins[first].alignment, 0.0, insAny);
    fill(2, first < 0 ? 0.0 : m_ins[first].gnssQuality, 0.0, insAny);
    fill(3, m_positionTime.satellites, 0.0, positionTime);
    fill(4, m_positionTime.flags1, 0.0, positionTime);
    fill(5, m_positionTime.flags2, 0.0, positionTime);
    fill(6, m_positionTime.initCount, 0.0, positionTime);
    fill(7, m_velocity.speed, m_velocity.flags, velocity);
    fill(8, m_velocity.heading, m_velocity.flags, velocity);
    fill(9, m_velocity.verticalVelocity, m_velocity.flags, velocity);
    fill(10, m_attitude.yaw, m_attitude.yawVariance * kDegreesPerRadian,
         (m_received & kBitAttitude) != 0 && (m_attitude.flags & 4) != 0);
    fill(11, m_battery.percent, 0.0, battery);
    fill(12, m_battery.hoursLeft, 0.0, battery);

    for (int ins = 0; ins < kInsCount; ++ins)
    {
        const InsNavigation& n = m_ins[ins];
        const InsRms& r = m_rms[ins];
        const bool updated = (m_received & kInsBits[ins]) != 0;
        const int at = 13 + 13 * ins;
        fill(at + 0, n.heading, r.heading, updated);
        fill(at + 1, n.totalSpeed, Hypot(r.velocityNorth, r.velocityEast), updated);
        fill(at + 2, n.trackAngle, 0.0, updated);
        fill(at + 3, n.velocityDown, r.velocityDown, updated);
        fill(at + 4, n.velocityNorth, r.velocityNorth, updated);
        fill(at + 5, n.velocityEast, r.velocityEast, updated);
        fill(at + 6, n.velocityDown, r.velocityDown, updated);
        fill(at + 7, n.accelerationX, 0.0, updated);
        fill(at + 8, n.accelerationY, 0.0, updated);
        fill(at + 9, n.accelerationZ, 0.0, updated);
        fill(at + 10, n.rateX, 0.0, updated);
        fill(at + 11, n.rateY, 0.0, updated);
        fill(at + 12, n.rateZ, 0.0, updated);
    }
}

void CGSOF::FillVruSlotsOnRead()
{
    for (int i = 0; i < kInsCount; ++i)
    {
        Vek::obs::VruSlot& v = m_vruSlots[i];
        v.roll = m_ins[i].roll;
        v.rollStdDev = m_rms[i].roll;
        v.pitch = m_ins[i].pitch;
        v.pitchStdDev = m_rms[i].pitch;
        v.hasHeave = i >= 1;
        v.heave = i >= 1 ? m_ins[i].heave : 0.0;
        v.heaveStdDev = i >= 1 ? m_rms[i].heave : 0.0;
        v.updated = (m_received & kInsBits[i]) != 0;
    }
    Vek::obs::VruSlot& attitude = m_vruSlots[4];
    attitude.roll = m_attitude.roll;
    attitude.rollStdDev = m_attitude.rollVariance * kDegreesPerRadian;
    attitude.pitch = m_attitude.pitch;
    attitude.pitchStdDev = m_attitude.pitchVariance * kDegreesPerRadian;
    attitude.updated = (m_received & kBitAttitude) != 0;
    for (Vek::obs::VruSlot& slot : m_vruSlots)
    {
        slot.hasRoll = slot.hasPitch = true;
        slot.time = m_observationTime;
    }
}

void CGSOF::FillTimeTagSlot()
{
    // A time of week past the week's end is no time, whatever the receiver's valid bit says.
    m_timeTagSlots[0].valid = (m_received & kBitCurrentTime) != 0 && (m_currentTime.flags & 1) != 0 &&
                              m_currentTime.milliseconds < 7 * kMillisecondsPerDay;
    m_timeTagComplete = false;
}

SYSTEMTIME CGSOF::GetTimeTag(int index)
{
    CompleteTimeTag();
    return TimeTagStore::GetTimeTag(index);
}

CString CGSOF::GetTimeTagText(int index)
{
    CompleteTimeTag();
    return TimeTagStore::GetTimeTagText(index);
}

void CGSOF::CompleteTimeTag()
{
    if (m_timeTagComplete)
        return;
    m_timeTagComplete = true;
    Vek::obs::TimeTagSlot& tag = m_timeTagSlots[0];
    const double offset = (m_currentTime.flags & 2) != 0 ? m_currentTime.utcOffset : m_dLeapSeconds;
    tag.time = GpsToSystemTime(m_currentTime.week, m_currentTime.milliseconds, offset);
    if (!tag.valid)
    {
        tag.text.Empty();
        return;
    }
    // With its offset bit the tag is already the receiver's UTC; so is it when the driver's leap seconds are
    // the receiver's.
    const SYSTEMTIME utc =
        offset == m_currentTime.utcOffset
            ? tag.time
            : GpsToSystemTime(m_currentTime.week, m_currentTime.milliseconds, m_currentTime.utcOffset);
    // Put together piece by piece in a buffer, of integer digits only and with no string made on the way:
    // through printf, the double's digits and the shared time texts it was the dearest step of a datagram's
    // decoding. The longest is under 100 characters.
    char text[128];
    char* at = PutText(text, "[#16 wk ");
    at = std::to_chars(at, at + 8, m_currentTime.week).ptr;
    at = PutText(at, ", sec ");
    at = PutSecondsText(at, m_currentTime.milliseconds);
    at = PutText(at, ", leap ");
    at = std::to_chars(at, at + 8, m_currentTime.utcOffset).ptr;
    at = PutText(at, " sec, flags: ");
    at = PutBinary(at, m_currentTime.flags);
    at = PutText(at, ", ");
    // The time of day to the tenth of a second, cut rather than rounded, as the clock texts write it.
    at = PutPadded(at, utc.wHour, 2);
    *at++ = ':';
    at = PutPadded(at, utc.wMinute, 2);
    *at++ = ':';
    at = PutPadded(at, utc.wSecond, 2);
    *at++ = '.';
    at = PutPadded(at, utc.wMilliseconds / 100u, 1);
    at = PutText(at, " UTC]\n");
    *at = '\0';
    // Assigned over the slot's text, whose storage then serves datagram after datagram.
    tag.text = text;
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
    // Its datagram is one whole message, still in the buffer: nothing is left to keep. The next datagram's
    // decode leaves every slot to be filled again, refused or not.
    decoder.ClearReport();
    return false;
}
