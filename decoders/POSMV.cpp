#include "decoders/POSMV.h"

#include "core/bytes/ByteArrayEx.h"
#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace
{
using Vek::framing::FieldReader;

constexpr uint8_t kPattern[] = {'$', 'G', 'R', 'P'};
constexpr uint8_t kTerminator[] = {'$', '#'};
constexpr double kSecondsPerWeek = 604800.0;
// Time 1, time 2 and the distance tag sit in front of the time types.
constexpr size_t kTime1Offset = 8;
constexpr size_t kTimeTypesOffset = 32;

// The logger takes its registry name by reference and keeps a copy.
CString& LoggerName()
{
    static CString name("POS MV True Heave Logger");
    return name;
}

bool Bit(uint32_t word, int bit)
{
    return (word >> bit & 1u) != 0;
}

// The group length, checksum and terminator included, that a group of each id needs before it is used: it
// holds every fixed field of the group in front of the checksum.
size_t MinimumLength(int id)
{
    switch (id)
    {
    case 1:
        return 98;
    case 2:
        return 88;
    case 3:
    case 11:
        return 42;
    case 7:
        return 44;
    case 10:
        return 64;
    case 20:
        return 66;
    case 102:
    case 103:
        return 108;
    case 104:
    case 105:
        return 74;
    case 111:
        return 72;
    case 112:
        return 40;
    default:
        return 0;
    }
}

CVEKTime ToTime(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time));
}

// The integer at the start of text, or false when none is there or it lies outside [low, high].
bool ParseInt(const std::string& text, size_t at, long low, long high, WORD& value)
{
    if (at >= text.size())
        return false;
    const char* start = text.c_str() + at;
    char* end = nullptr;
    const long parsed = std::strtol(start, &end, 10);
    if (end == start || parsed < low || parsed > high)
        return false;
    value = static_cast<WORD>(parsed);
    return true;
}

// The position just past the next field separator at or after at; npos when there is none.
size_t SkipNmeaField(const std::string& text, size_t at)
{
    const size_t separator = text.find_first_of("$,*\r\n", at);
    return separator == std::string::npos ? separator : separator + 1;
}
} // namespace

CPOSMV::CPOSMV(bool withHeaveLogger)
{
    SetPattern(kPattern, static_cast<int>(std::size(kPattern)));
    for (const uint8_t b : kTerminator)
        m_terminator.Add(b);
    if (withHeaveLogger)
    {
        m_pHeaveLogger = std::make_unique<CHeaveLogger>(LoggerName(), true);
        m_pHeaveLogger->m_nActive = 1;
    }
    m_dLeapSeconds = 18.0;
    NameSlots();
    Reset();
}

void CPOSMV::Reset()
{
    CBaseDecoder::Reset();
    m_dwReceived = 0;
    m_nGroupId = 0;
    m_updateGroups.clear();
    m_nByteCount = 0;
    m_nTimeType = 0;
    m_groupTime = {};
    m_solutions = {};
    m_ppsStatus = {};
    m_iinStatus = {};
    m_trueHeave = {};
    m_timeTag = {};
    FillSlots();
}

bool CPOSMV::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const bool framed = DecodeNextGroup(dataTime, useMessageTime);
    FillSlots();
    return framed;
}

size_t CPOSMV::GroupLength(std::span<const uint8_t> held) const
{
    return size_t{m_reader.ReadUInt16(held.data() + 6)} + 8;
}

bool CPOSMV::WholeGroupFrom(std::span<const uint8_t> held, size_t from) const
{
    for (ptrdiff_t at = Vek::framing::FindBytes(held, kPattern, from); at >= 0;
         at = Vek::framing::FindBytes(held, kPattern, static_cast<size_t>(at) + 1))
    {
        const std::span<const uint8_t> rest = held.subspan(static_cast<size_t>(at));
        if (rest.size() < 8)
            return false;
        const size_t length = GroupLength(rest);
        if (length >= kHeaderLength + kChecksumLength + kTerminatorLength && length <= rest.size() &&
            rest[length - 2] == kTerminator[0] && rest[length - 1] == kTerminator[1] &&
            ChecksumMatches(rest.first(length)))
            return true;
    }
    return false;
}

bool CPOSMV::ChecksumMatches(std::span<const uint8_t> group) const
{
    return !m_bValidateChecksum || (group.size() % 2 == 0 && Vek::encoding::WordSum16(group) == 0);
}

size_t CPOSMV::FrameGroup()
{
    while (SyncToPattern())
    {
        const std::span<const uint8_t> held = m_buffer.Span();
        if (held.size() < 8)
            return 0;
        const size_t length = GroupLength(held);
        // Too short to hold the header, the checksum and the terminator: the pattern was payload, not a
        // group.
        if (length < kHeaderLength + kChecksumLength + kTerminatorLength)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::badLength, 1);
            continue;
        }
        // A group still arriving ends the search, unless a whole group stands behind its start: then it
        // was cut short, or its length was formed by other bytes, and would swallow the group behind.
        if (held.size() < length)
        {
            if (!WholeGroupFrom(held, 1))
                return 0;
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, 1);
            continue;
        }
        if (held[length - 2] != kTerminator[0] || held[length - 1] != kTerminator[1])
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, 1);
            continue;
        }
        // A corrupt group, or one whose length and terminator were formed by other bytes: passed over by
        // its first byte, for a group cut short may hold the next one.
        if (!ChecksumMatches(held.first(length)))
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            continue;
        }
        return length;
    }
    return 0;
}

bool CPOSMV::DecodeNextGroup(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const size_t length = FrameGroup();
    if (length == 0)
    {
        if (m_buffer.GetSize() > kMaxBuffered)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut,
                                 static_cast<size_t>(m_buffer.GetSize()));
            Reset();
        }
        return false;
    }
    const std::span<const uint8_t> group = m_buffer.Span().first(length);
    m_updateGroups.push_back(m_reader.ReadUInt16(group.data() + 4));
    m_bMessageDecoded = DecodeGroup(group, dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useMessageTime);
    if (m_bMessageDecoded)
        m_buffer.RemoveLeading(length);
    else
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, length);
    return true;
}

bool CPOSMV::NextGroupJoinsUpdate()
{
    const size_t length = FrameGroup();
    if (length == 0)
        return false;
    const uint16_t id = m_reader.ReadUInt16(m_buffer.Span().data() + 4);
    return std::find(m_updateGroups.begin(), m_updateGroups.end(), id) == m_updateGroups.end();
}

bool CPOSMV::DecodeGroup(std::span<const uint8_t> group, const SYSTEMTIME& dataTime, bool useMessageTime)
{
    // Fields are read from the group's bytes in front of its checksum, never from what follows them.
    const FieldReader fields(group.first(group.size() - kChecksumLength - kTerminatorLength),
                             m_reader.m_nSwap != 0);
    m_groupTime = dataTime;
    m_nGroupId = fields.U16(4);
    m_nByteCount = fields.U16(6);
    m_nTimeType = fields.U8(kTimeTypesOffset) & 0x0F;
    SYSTEMTIME groupTime{};
    if (!ConvertGroupTime(fields.F64(kTime1Offset), m_nTimeType == 1, dataTime, groupTime))
        return false;
    m_groupTime = groupTime;
    m_dwReceived |= kTimeConverted;

    if (group.size() < MinimumLength(m_nGroupId))
        return false;
    const SYSTEMTIME stamp = useMessageTime ? m_groupTime : dataTime;
    switch (m_nGroupId)
    {
    case 1:
        return DecodeSolution(fields, 0, stamp);
    case 102:
        return DecodeSolution(fields, 1, stamp);
    case 103:
        return DecodeSolution(fields, 2, stamp);
    case 2:
        return DecodePerformance(fields, 0, stamp);
    case 104:
        return DecodePerformance(fields, 1, stamp);
    case 105:
        return DecodePerformance(fields, 2, stamp);
    case 3:
        return DecodeGnssStatus(fields, 1, stamp);
    case 11:
        return DecodeGnssStatus(fields, 2, stamp);
    case 7:
        return DecodePps(fields, stamp);
    case 10:
        return DecodeGeneralStatus(fields, stamp);
    case 20:
        return DecodeIinStatus(fields, stamp);
    case 111:
        if (!DecodeTrueHeave(fields, dataTime, useMessageTime))
            return false;
        WriteHeaveLog(group);
        return true;
    case 112:
        return DecodeNmeaStrings(fields);
    default:
        return false;
    }
}

bool CPOSMV::ConvertGroupTime(double time1, bool isGps, const SYSTEMTIME& dataTime, SYSTEMTIME& result) const
{
    if (!(time1 >= 0.0 && time1 <= kSecondsPerWeek))
        return false;
    if (isGps)
        time1 -= m_dLeapSeconds;
    const GpsTime received = ToTime(dataTime).GetGpsTime();
    CVEKTime weekStart;
    weekStart.SetGpsWeekSeconds(received.week, 0.0);
    if (received.seconds < 800.0 && time1 > 604000.0)
        weekStart -= kSecondsPerWeek;
    else if (time1 < 800.0 && received.seconds > 604000.0)
        weekStart += kSecondsPerWeek;
    result = TimeToSystemTime(weekStart + time1);
    return true;
}

bool CPOSMV::DecodeSolution(const FieldReader& group, int index, const SYSTEMTIME& stamp)
{
    Solution& s = m_solutions[static_cast<size_t>(index)];
    s.latitude = group.F64(34);
    s.longitude = group.F64(42);
    s.altitude = group.F64(50);
    s.roll = group.F64(70);
    s.pitch = group.F64(78);
    s.heading = group.F64(86);
    s.heave = index == 0 ? 0.0 : group.F32(94);
    s.positionTime = s.headingTime = s.attitudeTime = stamp;
    s.timeType = m_nTimeType;
    s.positionValid = s.headingValid = s.attitudeValid = true;
    m_dwReceived |= kVessel << index;
    return true;
}

bool CPOSMV::DecodePerformance(const FieldReader& group, int index, const SYSTEMTIME& stamp)
{
    Performance& p = m_performance[static_cast<size_t>(index)];
    p.north = group.F32(34);
    p.east = group.F32(38);
    p.down = group.F32(42);
    p.roll = group.F32(58);
    p.pitch = group.F32(62);
    p.heading = group.F32(66);
    if (index == 0)
    {
        p.ellipseMajor = group.F32(70);
        p.ellipseMinor = group.F32(74);
        p.ellipseOrientation = group.F32(78);
    }
    p.time = stamp;
    p.valid = true;
    m_dwReceived |= kVesselPerformance << index;
    return true;
}

bool CPOSMV::DecodeGnssStatus(const FieldReader& group, int receiver, const SYSTEMTIME& stamp)
{
    GnssStatus& g = m_gnss[static_cast<size_t>(receiver)];
    g.solutionStatus = group.U8(34);
    g.satellites = group.U8(35);
    const size_t channelBytes = group.U16(36);
    const size_t afterChannels = 38 + channelBytes;
    if (channelBytes == size_t{kChannelEntryLength} * static_cast<size_t>(g.satellites) &&
        group.Has(afterChannels + 12))
    {
        const int kept = std::min(g.satellites, kMaxChannels);
        for (int k = 0; k < kept; ++k)
            for (size_t b = 0; b < kChannelEntryLength; ++b)
                g.channels[static_cast<size_t>(k)][b] = group.U8(38 + size_t{kChannelEntryLength} * k + b);
        g.hdop = group.F32(afterChannels);
        g.vdop = group.F32(afterChannels + 4);
        g.latency = group.F32(afterChannels + 8);
    }
    g.time = stamp;
    g.valid = true;
    if (receiver == 1)
        m_gnss[0] = g;
    m_dwReceived |= receiver == 1 ? kGnss1Status : kGnss2Status;
    return true;
}

bool CPOSMV::DecodePps(const FieldReader& group, const SYSTEMTIME& stamp)
{
    m_ppsStatus.count = group.U32(34);
    m_ppsStatus.sync = group.U8(38);
    m_ppsStatus.time = stamp;
    m_ppsStatus.valid = true;
    m_dwReceived |= kPps;
    if (m_ppsStatus.sync != 1 && m_ppsStatus.sync != 2)
        return false;
    // The tag is the group's own time whichever time the values carry.
    const SYSTEMTIME& t = m_groupTime;
    m_timeTag.time = t;
    m_timeTag.text.Format("$GRP7,%d:%02d:%02d.%03d,%d-%d-%d,Count=%d,Sync=%d", t.wHour, t.wMinute, t.wSecond,
                          t.wMilliseconds, t.wDay, t.wMonth, t.wYear - 2000,
                          static_cast<int>(m_ppsStatus.count), m_ppsStatus.sync);
    m_timeTag.valid = true;
    return true;
}

bool CPOSMV::DecodeGeneralStatus(const FieldReader& group, const SYSTEMTIME& stamp)
{
    GeneralStatus& s = m_generalStatus;
    s.statusA = group.U32(34);
    s.statusB = group.U32(38);
    s.statusC = group.U32(42);
    s.fdir[0] = group.U32(46);
    for (size_t level = 1; level < s.fdir.size(); ++level)
        s.fdir[level] = group.U16(50 + 2 * level);
    if (m_nByteCount >= 60)
        s.extended = group.U32(60);
    if (m_nByteCount >= 64)
        s.extended2 = group.U32(64);
    DeriveSolutionMode();
    s.time = stamp;
    s.valid = true;
    m_dwReceived |= kGeneralStatus;
    return true;
}

void CPOSMV::DeriveSolutionMode()
{
    GeneralStatus& s = m_generalStatus;
    const uint32_t b = s.statusB;
    const uint32_t c = s.statusC;
    const uint32_t f = s.fdir[0];
    const uint32_t x = s.extended;
    // The mode of the first bit set, in the order listed.
    const auto first = [](uint32_t word, std::initializer_list<std::pair<int, int>> bitModes, int& mode)
    {
        for (const auto& [bit, value] : bitModes)
            if (Bit(word, bit))
            {
                mode = value;
                return true;
            }
        return false;
    };
    int mode = s.mode;
    if (Bit(b, 25))
    {
        s.solution = 2;
        if (!first(f, {{25, 117}}, mode) &&
            !first(b, {{30, 111}, {29, 112}, {28, 113}, {27, 114}, {26, 110}}, mode) &&
            !first(x, {{4, 120}, {5, 121}, {6, 122}, {7, 123}}, mode))
            mode = 115;
    }
    else if (Bit(c, 10))
    {
        s.solution = 3;
        mode = 7;
    }
    else if (Bit(b, 13))
    {
        s.solution = 1;
        if (!first(b, {{18, 15}, {19, 14}, {20, 13}, {21, 12}, {22, 11}, {31, 10}}, mode))
            first(x, {{0, 20}, {1, 21}, {2, 22}, {3, 23}}, mode);
    }
    else
    {
        s.solution = 0;
        if (!first(c, {{11, 6}, {12, 5}, {13, 4}, {14, 3}, {15, 2}, {16, 1}, {17, 0}}, mode))
        {
            s.solution = -1;
            mode = -1;
        }
    }
    s.mode = mode;
}

bool CPOSMV::DecodeIinStatus(const FieldReader& group, const SYSTEMTIME& stamp)
{
    m_iinStatus.satellites = group.U16(34);
    m_iinStatus.pdop = group.F32(36);
    if (group.U8(40) != 0xFF)
    {
        m_iinStatus.baseline = group.F32(40);
        m_dwReceived |= kBaseline;
    }
    m_iinStatus.processingStatus = group.U16(44);
    m_iinStatus.time = stamp;
    m_iinStatus.valid = true;
    m_dwReceived |= kIinStatus;
    return true;
}

bool CPOSMV::DecodeTrueHeave(const FieldReader& group, const SYSTEMTIME& dataTime, bool useMessageTime)
{
    TrueHeave& h = m_trueHeave;
    h.trueHeave = group.F32(34);
    h.trueHeaveRms = group.F32(38);
    const uint32_t status = group.U32(42);
    h.heave = group.F32(46);
    h.heaveRms = group.F32(50);
    SYSTEMTIME trueHeaveTime{};
    if (!ConvertGroupTime(group.F64(54), m_nTimeType == 1, dataTime, trueHeaveTime))
        return false;
    h.delay = ToTime(m_groupTime) - ToTime(trueHeaveTime);
    h.time = useMessageTime ? trueHeaveTime : TimeToSystemTime(ToTime(dataTime) - h.delay);
    h.valid = (status & 3) == 3;
    m_dwReceived |= kTrueHeave;
    return true;
}

void CPOSMV::WriteHeaveLog(std::span<const uint8_t> group)
{
    if (!m_pHeaveLogger)
        return;
    const HeaveRecord record{m_trueHeave.trueHeave, m_trueHeave.trueHeaveRms, m_trueHeave.heave,
                             m_trueHeave.heaveRms, ToTime(m_trueHeave.time)};
    CByteArray raw;
    SetByteArray(raw, group.data(), static_cast<int>(group.size()));
    m_pHeaveLogger->WriteRecord(&record, raw, m_nByteCount + 8);
}

bool CPOSMV::DecodeNmeaStrings(const FieldReader& group)
{
    const size_t length = group.U16(34);
    if (length == 0)
        return false;
    // The text the group holds, up to its stated length.
    std::string text;
    for (size_t i = 36; i < group.Size() && i < 36 + length; ++i)
        text.push_back(static_cast<char>(group.U8(i)));
    if (!ParseZdaTime(text))
        return false;
    size_t start = text.find("$INZDA");
    if (start == std::string::npos)
        start = text.find("$GPZDA");
    if (start == std::string::npos)
        return false;
    const size_t end = text.find('$', start + 1);
    m_timeTag.text =
        CString(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
    m_timeTag.valid = true;
    m_dwReceived |= kZda;
    return true;
}

bool CPOSMV::ParseZdaTime(std::string_view view)
{
    const std::string text(view);
    const size_t zda = text.find("ZDA");
    if (zda == std::string::npos)
        return false;
    size_t at = zda + 4;
    SYSTEMTIME time{};
    if (at < text.size() && text.size() - at > 5)
    {
        if (!ParseInt(text.substr(at, 2), 0, 0, 23, time.wHour) ||
            !ParseInt(text.substr(at + 2, 2), 0, 0, 59, time.wMinute))
            return false;
        const char* start = text.c_str() + at + 4;
        char* end = nullptr;
        const double seconds = std::strtod(start, &end);
        if (end == start || !(seconds >= 0.0 && seconds < 61.0))
            return false;
        const double whole = std::floor(seconds);
        time.wSecond = static_cast<WORD>(whole);
        time.wMilliseconds = static_cast<WORD>(std::min((seconds - whole) * 1000.0 + 0.5, 999.0));
    }
    const long highs[] = {31, 12, 9999};
    WORD* fields[] = {&time.wDay, &time.wMonth, &time.wYear};
    for (size_t i = 0; i < 3; ++i)
    {
        at = SkipNmeaField(text, at);
        if (at == std::string::npos || !ParseInt(text, at, 1, highs[i], *fields[i]))
            return false;
    }
    m_timeTag.time = time;
    return true;
}

int CPOSMV::GetPosObsCount()
{
    return Received(kSensor2) ? 3 : Received(kSensor1) ? 2 : Received(kVessel) ? 1 : 0;
}

namespace
{
bool InRange(int index)
{
    return index >= 0 && index < 3;
}

CString SolutionName(int index)
{
    static const char* const names[] = {"1", "102", "103"};
    return InRange(index) ? CString(names[index]) : CString();
}
} // namespace

int CPOSMV::FixQuality(int index) const
{
    if (!InRange(index) || !m_generalStatus.valid)
        return -1;
    const double apart = std::fabs(ToTime(m_generalStatus.time) -
                                   ToTime(m_solutions[static_cast<size_t>(index)].positionTime));
    return apart < 2.5 ? m_generalStatus.mode : -1;
}

int CPOSMV::GetSatelliteId(int index, int entry)
{
    if (!InRange(index) || entry < 0 || entry >= kMaxChannels)
        return 0;
    const GnssStatus& g = m_gnss[static_cast<size_t>(index)];
    if (entry >= g.satellites)
        return 0;
    const auto& channel = g.channels[static_cast<size_t>(entry)];
    return m_reader.ReadUInt16(channel.data());
}

namespace
{
const char* const kNavNames[CPOSMV::kNavCount] = {
    "1",          "102",        "103",        "TRUE",       "REAL",       "NAVSTATUS1", "NRSV_GNSS1",
    "NAVSTATUS2", "NRSV_GNSS2", "STATUS_A",   "STATUS_B",   "STATUS_C",   "LEVEL_1",    "LEVEL_2",
    "LEVEL_3",    "LEVEL_4",    "LEVEL_5",    "EXT_STATUS", "EXTSTATUS2", "SOLUTION",   "MODE",
    "NRSV_IIN",   "BASELINE",   "IIN_STATUS", "PPS_COUNT",  "TIME_SYNC"};
} // namespace

int CPOSMV::GetNavObsCount()
{
    if (Received(kGnss1Status | kGeneralStatus | kGnss2Status | kIinStatus | kPps))
        return kNavCount;
    if (Received(kTrueHeave))
        return 5;
    return GetPosObsCount();
}

double CPOSMV::NavValue(int index) const
{
    const GeneralStatus& s = m_generalStatus;
    switch (index)
    {
    case 0:
    case 1:
    case 2:
        return m_solutions[static_cast<size_t>(index)].heading;
    case 3:
        return m_trueHeave.trueHeave;
    case 4:
        return m_trueHeave.heave;
    case 5:
    case 7:
        return m_gnss[index == 5 ? 1 : 2].solutionStatus;
    case 6:
    case 8:
        return m_gnss[index == 6 ? 1 : 2].satellites;
    case 9:
        return s.statusA;
    case 10:
        return s.statusB;
    case 11:
        return s.statusC;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        return s.fdir[static_cast<size_t>(index - 12)];
    case 17:
        return s.extended;
    case 18:
        return s.extended2;
    case 19:
        return s.solution;
    case 20:
        return s.mode;
    case 21:
        return m_iinStatus.satellites;
    case 22:
        return m_iinStatus.baseline;
    case 23:
        return m_iinStatus.processingStatus;
    case 24:
        return m_ppsStatus.count;
    case 25:
        return m_ppsStatus.sync;
    default:
        return 0.0;
    }
}

double CPOSMV::NavStdDev(int index) const
{
    switch (index)
    {
    case 0:
    case 1:
    case 2:
        return m_performance[static_cast<size_t>(index)].heading;
    case 3:
        return m_trueHeave.trueHeaveRms;
    case 4:
        return m_trueHeave.heaveRms;
    default:
        return 0.0;
    }
}

SYSTEMTIME CPOSMV::NavTime(int index) const
{
    if (index >= 0 && index <= 2)
        return m_solutions[static_cast<size_t>(index)].headingTime;
    if (index == 3 || index == 4)
        return m_trueHeave.time;
    if (index == 5 || index == 6)
        return m_gnss[1].time;
    if (index == 7 || index == 8)
        return m_gnss[2].time;
    if (index >= 9 && index <= 20)
        return m_generalStatus.time;
    if (index >= 21 && index <= 23)
        return m_iinStatus.time;
    if (index == 24 || index == 25)
        return m_ppsStatus.time;
    return SYSTEMTIME{};
}

bool CPOSMV::NavUpdated(int index) const
{
    if (index >= 0 && index <= 2)
        return Received(kVessel << index) && m_solutions[static_cast<size_t>(index)].headingValid;
    if (index == 3 || index == 4)
        return Received(kTrueHeave) && m_trueHeave.valid;
    if (index == 5 || index == 6)
        return Received(kGnss1Status) && m_gnss[1].valid;
    if (index == 7 || index == 8)
        return Received(kGnss2Status) && m_gnss[2].valid;
    if (index >= 9 && index <= 20)
        return Received(kGeneralStatus) && m_generalStatus.valid;
    if (index == 22)
        return Received(kIinStatus) && Received(kBaseline) && m_iinStatus.valid;
    if (index >= 21 && index <= 23)
        return Received(kIinStatus) && m_iinStatus.valid;
    if (index == 24 || index == 25)
        return Received(kPps) && m_ppsStatus.valid;
    return false;
}

void CPOSMV::NameSlots()
{
    for (size_t i = 0; i < kSolutionCount; ++i)
        m_posSlots[i].name = m_vruSlots[i].name = SolutionName(static_cast<int>(i));
    for (int i = 0; i < kNavCount; ++i)
        m_navSlots[static_cast<size_t>(i)].name = CString(kNavNames[i]);
}

void CPOSMV::FillSlots()
{
    for (size_t i = 0; i < kSolutionCount; ++i)
    {
        const Solution& solution = m_solutions[i];
        const Performance& performance = m_performance[i];
        const GnssStatus& gnss = m_gnss[i];
        Vek::obs::PosSlot& position = m_posSlots[i];
        position.updated = solution.positionValid;
        position.latitude = solution.latitude;
        position.longitude = solution.longitude;
        position.height = solution.altitude;
        position.fixQuality = FixQuality(static_cast<int>(i));
        position.correctionAge = gnss.latency;
        position.latitudeStdDev = performance.north;
        position.longitudeStdDev = performance.east;
        position.heightStdDev = performance.down;
        position.ellipseMajor = performance.ellipseMajor;
        position.ellipseMinor = performance.ellipseMinor;
        position.ellipseOrientation = performance.ellipseOrientation;
        position.satelliteCount = gnss.satellites;
        // HDOP and VDOP, kept at the receiver's single precision.
        position.dopTypes[0] = 2;
        position.dopTypes[1] = 4;
        position.dopValues[0] = static_cast<float>(gnss.hdop);
        position.dopValues[1] = static_cast<float>(gnss.vdop);
        position.time = solution.positionTime;

        Vek::obs::VruSlot& motion = m_vruSlots[i];
        motion.updated = motion.hasRoll = motion.hasPitch = solution.attitudeValid;
        motion.hasHeave = i != 0 && solution.attitudeValid;
        motion.roll = solution.roll;
        motion.rollStdDev = performance.roll;
        motion.pitch = solution.pitch;
        motion.pitchStdDev = performance.pitch;
        motion.heave = i != 0 ? solution.heave : 0.0;
        motion.time = solution.attitudeTime;
    }
    for (int i = 0; i < kNavCount; ++i)
    {
        Vek::obs::NavSlot& value = m_navSlots[static_cast<size_t>(i)];
        value.updated = NavUpdated(i);
        value.value = NavValue(i);
        value.stdDev = NavStdDev(i);
        value.time = NavTime(i);
    }
    Vek::obs::TimeTagSlot& tag = m_timeTagSlots[0];
    tag.valid = Received(kZda | kPps) && m_timeTag.valid;
    tag.time = m_timeTag.time;
    tag.text = m_timeTag.text;
}

std::unique_ptr<CBaseDecoder> CPOSMV::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CPOSMV>(settings.trueHeaveLog);
    decoder->m_bValidateChecksum = settings.validateChecksum;
    decoder->m_dLeapSeconds = settings.utcToGps;
    if (decoder->m_pHeaveLogger)
        decoder->m_pHeaveLogger->Place(settings.heaveLogFolder, "POSMV TRUE HEAVE - %s", settings.systemName);
    return decoder;
}

bool CPOSMV::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                  const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CPOSMV&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    bool read = decoder.m_bMessageDecoded;
    while (decoder.NextGroupJoinsUpdate())
    {
        Vek::framing::DecodeNextMessage(decoder, time, options);
        read = read || decoder.m_bMessageDecoded;
    }
    // Groups that were all passed over, counted as not read, are no message.
    if (!read)
    {
        decoder.ResetKeepingBytes();
        return true;
    }
    const uint32_t received = decoder.m_dwReceived;
    if (static_cast<int32_t>(received) > 1)
        sink.Navigation(decoder);
    if (decoder.HasPosition())
    {
        sink.Position(decoder);
        sink.Motion(decoder);
    }
    if ((received & (kZda | kPps)) != 0)
        sink.TimeTag(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
