/*
 * Decodes framed binary messages and keeps the latest payload of each known id as raw bytes, with
 * a time beside it. Decode validates a frame and ParseMessage stores it; the getters later pick
 * fields out of the stored payloads by offset and convert them. The id of the last stored message
 * decides which observations count as updated, while values from older messages stay readable.
 * With sensor time in use, a UTC message must come first, because the other messages carry only a
 * running stamp that is turned into a time relative to it. Delayed heave messages are also written
 * to optional log files.
 */
#include "decoders/SbgEkinox.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "core/time/TimeTexts.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/AngleNormalize.h"
#include "navmath/BitFlags.h"

#include <algorithm>
#include <string_view>

namespace
{
using Vek::framing::FieldReader;

constexpr double kDegreesPerRadian = 57.29577951308232;

// Ship motion takes four consecutive ids from 9 and delayed ship motion four from 32, one for each
// motion point; only the first of each run is named.
enum MessageId : int
{
    kUtc = 2,
    kImu = 3,
    kEuler = 6,
    kNavigation = 8,
    kShipMotion = 9,
    kGnss1Velocity = 13,
    kGnss1Position = 14,
    kGnss1Heading = 15,
    kGnss2Velocity = 16,
    kGnss2Position = 17,
    kGnss2Heading = 18,
    kOdometer = 19,
    kDelayedShipMotion = 32,
};

// The payload bytes kept of each message id; 0 for an id not decoded.
constexpr std::array<uint8_t, CSbgEkinox::kMessageIds> kPayloadLengths = {
    0,  26, 21, 58, 30, 0, 32, 0, 72, 46, 46, 46, 46, 44, 52, 26, 44, 52,
    26, 10, 0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0,  46, 46, 46, 46};
// The largest entry must equal the storage size, so that the copy in ParseMessage cannot run past
// a payload's slot.
static_assert(*std::max_element(kPayloadLengths.begin(), kPayloadLengths.end()) ==
              CSbgEkinox::kLargestPayload);

// The registry name is taken by reference and kept as a copy.
CString LoggerName(int point)
{
    CString name;
    name.Format("Ekinox delayed heave logger MOTION_HP_%d", point);
    return name;
}

double Quality(uint32_t status, uint32_t mask)
{
    // The deviation getters return this as a mark of quality, not as a measured deviation: 1 for a
    // set bit, -1 for a clear one.
    return IsFlagSet(status, mask) ? 1.0 : -1.0;
}

// A GNSS velocity or position status: 0 when its low bits are clear, else their negation.
double GnssQuality(uint32_t status)
{
    // Clear low bits give 1.0. A status of 0x42 has low bits of 2 and gives -2, so the code stays
    // readable in the negative value.
    const uint32_t low = status & 0x3F;
    return low == 0 ? 1.0 : -static_cast<double>(low);
}

// The message and field of a navigation value kept as a float, with its quality rule.
struct NavSource
{
    std::string_view name;
    int message;
    size_t offset;
};

// The order matters: GetNavObsStdDev works out the IMU axis from indexes 13 to 15 and 28 to 30,
// and the solution status has to stay at kSolutionStatusIndex. Offsets count from the start of the
// payload, behind the frame header.
constexpr NavSource kNavSources[] = {
    {"GPS1", kGnss1Heading, 10},
    {"GPS2", kGnss2Heading, 10},
    {"EULER", kEuler, 12},
    {"VEL_N_NAV", kNavigation, 4},
    {"VEL_E_NAV", kNavigation, 8},
    {"VEL_D_NAV", kNavigation, 12},
    {"VEL_N_GPS1", kGnss1Velocity, 12},
    {"VEL_E_GPS1", kGnss1Velocity, 16},
    {"VEL_D_GPS1", kGnss1Velocity, 20},
    {"VEL_N_GPS2", kGnss2Velocity, 12},
    {"VEL_E_GPS2", kGnss2Velocity, 16},
    {"VEL_D_GPS2", kGnss2Velocity, 20},
    {"VEL_ODO", kOdometer, 6},
    {"ACC_X_IMU", kImu, 6},
    {"ACC_Y_IMU", kImu, 10},
    {"ACC_Z_IMU", kImu, 14},
    {"ACC_X_MOT0", 9, 20},
    {"ACC_Y_MOT0", 9, 24},
    {"ACC_Z_MOT0", 9, 28},
    {"ACC_X_MOT1", 10, 20},
    {"ACC_Y_MOT1", 10, 24},
    {"ACC_Z_MOT1", 10, 28},
    {"ACC_X_MOT2", 11, 20},
    {"ACC_Y_MOT2", 11, 24},
    {"ACC_Z_MOT2", 11, 28},
    {"ACC_X_MOT3", 12, 20},
    {"ACC_Y_MOT3", 12, 24},
    {"ACC_Z_MOT3", 12, 28},
    {"ROT_X", kImu, 18},
    {"ROT_Y", kImu, 22},
    {"ROT_Z", kImu, 26},
    {"DEL_HEAVE0", 32, 16},
    {"DEL_HEAVE1", 33, 16},
    {"DEL_HEAVE2", 34, 16},
    {"DEL_HEAVE3", 35, 16},
    {"SOL_STATUS", kNavigation, 68},
};
static_assert(std::size(kNavSources) == 36);
// This entry is an integer status and not a float, so the getters test for its index before they
// use the table's offset.
constexpr int kSolutionStatusIndex = 35;

// Index 0 is the attitude alone, 1 to 4 are the attitude with the heave of one motion point, and 5
// to 8 are that heave alone.
const std::string_view kVruNames[] = {"P/R",    "P/R/H0", "P/R/H1", "P/R/H2", "P/R/H3",
                                      "HEAVE0", "HEAVE1", "HEAVE2", "HEAVE3"};

// The ship-motion message of a motion index, 0 for the attitude alone or an index outside.
int MotionMessage(int index)
{
    // Both index ranges lead to the same four messages: 1 and 5 give message 9, 4 and 8 give
    // message 12.
    if (index >= 1 && index <= 4)
        return kShipMotion + index - 1;
    if (index >= 5 && index <= 8)
        return kShipMotion + index - 5;
    return 0;
}
} // namespace

CSbgEkinox::CSbgEkinox(bool delayedHeaveLog)
{
    // Without the log option no logger is made, and the users of m_heaveLoggers test each pointer
    // for null.
    if (delayedHeaveLog)
        for (int point = 0; point < kMotionPoints; ++point)
        {
            CString name = LoggerName(point);
            m_heaveLoggers[static_cast<size_t>(point)] = std::make_unique<CHeaveLogger>(name, true);
            m_heaveLoggers[static_cast<size_t>(point)]->m_nActive = 1;
        }
    SyncPattern pattern;
    pattern.syncBytes.Add(0xFF);
    pattern.syncBytes.Add(0x5A);
    pattern.minimumHeaderLength = kHeaderLength;
    pattern.maximumLength = kMaxMessageSize;
    pattern.sizeCallback = [](const unsigned char* data, unsigned int size) -> int
    {
        // The length field ends at byte 6, so the size is not read from fewer bytes than the
        // header; 0 is returned until they are there.
        if (size < kHeaderLength)
            return 0;
        return static_cast<int>(Vek::framing::LoadUnsigned(data + 4, 2, false)) + kFrameOverhead;
    };
    SetPattern(pattern);
    // The base class gets the same test that Decode applies, so a frame found inside another
    // record is judged by the same rule.
    m_innerRecordCheck = [](std::span<const uint8_t> frame) { return IsWholeFrame(frame); };
    Reset();
}

void CSbgEkinox::InitDelayedHeaveLoggers(const CString& folder, const CString& systemName)
{
    for (int point = 0; point < kMotionPoints; ++point)
    {
        const auto& logger = m_heaveLoggers[static_cast<size_t>(point)];
        if (!logger)
            continue;
        CString format;
        // The doubled percent sign leaves a plain %s in the result, a place for the system name
        // that is passed along with it.
        format.Format("Ekinox delayed heave MOTION_HP_%d - %%s", point);
        logger->Place(folder, format, systemName);
    }
}

void CSbgEkinox::Reset()
{
    CCountedVarSizeDecoder::Reset();
    // No message has id -1, so nothing counts as updated. The stored payloads and times are not
    // cleared here, but sensor time needs a new UTC message before other messages are accepted.
    m_nLastMessageId = -1;
    m_bUtcReceived = false;
}

uint16_t CSbgEkinox::FrameCrc(std::span<const BYTE> frame)
{
    // The CRC covers the bytes from the id to the end of the payload: the two sync bytes in front
    // and the three bytes behind, CRC and end byte, are left out.
    return static_cast<uint16_t>(
        Vek::encoding::kCrc16KermitEngine.Compute(frame.subspan(2, frame.size() - 2 - 3)));
}

bool CSbgEkinox::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    // Each pass removes or refuses something, and the loop ends with the first message stored or
    // when no complete record is left.
    while (IsRecordComplete())
    {
        const std::span<const BYTE> frame = m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
        if (!IsWholeFrame(frame))
        {
            // A false sync's length may reach over true frames: they are searched for from the next byte.
            if (!CutAtInnerRecord())
                RefuseRecord(&Vek::framing::RejectionCounts::checksum);
            continue;
        }
        if (ParseMessage(frame, dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useMessageTime))
        {
            // The frame is a view into the buffer, so the record is removed only after
            // ParseMessage has copied what it needs.
            RemoveRecord();
            return true;
        }
        // The frame is whole but was not taken, for instance because its id is not decoded or no
        // UTC has arrived yet, so it is passed over and not counted as a checksum failure.
        PassOverRecord();
    }
    return false;
}

bool CSbgEkinox::CrcMatches(std::span<const BYTE> frame)
{
    // The size test has to come first: on a shorter frame the subtractions here and in FrameCrc
    // would wrap.
    return frame.size() >= static_cast<size_t>(kFrameOverhead) &&
           FrameCrc(frame) == Vek::framing::LoadUnsigned(frame.data() + frame.size() - 3, 2, false);
}

bool CSbgEkinox::IsWholeFrame(std::span<const BYTE> frame)
{
    return CrcMatches(frame) && frame.back() == kEndByte;
}

bool CSbgEkinox::ParseMessage(std::span<const BYTE> frame, const SYSTEMTIME& dataTime, bool useSensorTime)
{
    if (frame.size() < static_cast<size_t>(kFrameOverhead))
        return false;
    const size_t length = Vek::framing::LoadUnsigned(frame.data() + 4, 2, false);
    // These tests also cover a frame that did not come through Decode. The end byte is not tested
    // here, only in IsWholeFrame.
    if (frame.size() != length + kFrameOverhead || !CrcMatches(frame))
        return false;
    // The id and the class read as one: a message of another class matches no id.
    const size_t id = Vek::framing::LoadUnsigned(frame.data() + 2, 2, false);
    if (id >= kMessageIds || kPayloadLengths[id] == 0)
        return false;
    // Before the first UTC message a stamp cannot be turned into a time, so other messages are
    // refused rather than stored without one.
    if (useSensorTime && !m_bUtcReceived && id != kUtc)
        return false;
    const size_t kept = kPayloadLengths[id];
    // The payload must hold every byte kept of it: nothing is read from beyond it.
    if (length < kept)
        return false;
    // A longer payload is accepted and cut to the kept length, so fields added at its end do no
    // harm.
    const std::span<const BYTE> payload = frame.subspan(kHeaderLength, kept);
    const FieldReader fields(payload, false);
    if (id == kUtc)
    {
        // A rejected UTC message returns before anything is stored, leaving the earlier payload
        // and m_nLastMessageId as they were.
        if (!TakeUtc(fields, dataTime, useSensorTime))
            return false;
    }
    else
        m_times[id] = SensorTime(fields.U32(0), dataTime, useSensorTime);
    std::copy(payload.begin(), payload.end(), m_payloads[id].begin());
    m_nLastMessageId = static_cast<int32_t>(id);
    // Both the attitude and the navigation message carry this status, and whichever came last
    // supplies the SOL_STATUS value.
    if (id == kEuler)
        m_dwSolutionStatus = fields.U32(28);
    if (id == kNavigation)
        m_dwSolutionStatus = fields.U32(68);
    if (id >= kDelayedShipMotion && id < kDelayedShipMotion + kMotionPoints)
    {
        const auto& logger = m_heaveLoggers[id - static_cast<size_t>(kDelayedShipMotion)];
        if (logger)
        {
            // The record takes the time already set for this id above, so the log and the
            // observation agree.
            const HeaveRecord record{fields.F32(16), 0.0, 0.0, 0.0,
                                     CVEKTime(SystemTimeToMjdTime(m_times[id]))};
            CByteArray raw;
            // The raw bytes are taken from the start of the frame, header included, and not from
            // the payload.
            for (BYTE b : frame.first(std::min<size_t>(frame.size(), kHeaveLogBytes)))
                raw.Add(b);
            logger->WriteRecord(&record, raw, kHeaveLogBytes);
        }
    }
    return true;
}

bool CSbgEkinox::TakeUtc(const FieldReader& fields, const SYSTEMTIME& dataTime, bool useSensorTime)
{
    const int year = fields.U16(6);
    const int month = fields.U8(8);
    const int day = fields.U8(9);
    const int hour = fields.U8(10);
    const int minute = fields.U8(11);
    const int second = fields.U8(12);
    const uint32_t nanoseconds = fields.U32(13);
    // SYSTEMTIME dates begin in 1601, and a nanosecond count of a full second or more is not a
    // fraction.
    if (year < 1601 || nanoseconds >= 1000000000u)
        return false;
    const CVEKTime utc = Vek::core::CalendarTime(year, month, day, hour, minute, second + nanoseconds / 1e9);
    if (!utc.IsValid())
        return false;
    // The members change only after the date has proved valid, so a bad message leaves the earlier
    // UTC reference in use. Time and stamp must be set together, since SensorTime measures from
    // the pair.
    m_utcTime = utc;
    m_dwUtcStamp = fields.U32(0);
    m_bUtcReceived = true;
    m_times[kUtc] = useSensorTime ? TimeToSystemTime(m_utcTime) : dataTime;
    return true;
}

SYSTEMTIME CSbgEkinox::SensorTime(uint32_t stamp, const SYSTEMTIME& dataTime, bool useSensorTime) const
{
    if (!useSensorTime)
        return dataTime;
    if (!m_bUtcReceived)
        return SYSTEMTIME{};
    // Unsigned subtraction followed by the signed cast carries the difference across a counter
    // wrap: stamp 704 against a UTC stamp of 4294967000 gives 1000, or 1 ms later. An older stamp
    // gives a negative difference. This holds up to 2^31 microseconds, about 35 minutes, from the
    // last UTC message.
    const auto elapsed = static_cast<int32_t>(stamp - m_dwUtcStamp);
    return TimeToSystemTime(m_utcTime + elapsed / 1e6);
}

FieldReader CSbgEkinox::Payload(int id) const
{
    const auto index = static_cast<size_t>(id);
    // The reader looks straight into the stored bytes and is limited to the kept length. Its
    // values change when another message of the same id is stored.
    return FieldReader(std::span<const BYTE>(m_payloads[index].data(), kPayloadLengths[index]), false);
}

SYSTEMTIME CSbgEkinox::GetTimeTag(int)
{
    return TimeToSystemTime(m_utcTime);
}

CString CSbgEkinox::GetTimeTagText(int)
{
    const SYSTEMTIME time = TimeToSystemTime(m_utcTime);
    CString text;
    text.Format("UTC: %s", static_cast<const char*>(SystemTimeDateText(&time, 3, true)));
    return text;
}

CString CSbgEkinox::GetVruObsName(int index)
{
    return index >= 0 && index < GetVruObsCount() ? CString(kVruNames[index]) : CString();
}

double CSbgEkinox::GetRoll(int index)
{
    // The stored angle is in radians. An index without roll gives 0.0, so a caller must ask
    // HasRoll to tell that from a level reading.
    return HasRoll(index) ? Payload(kEuler).F32(4) * kDegreesPerRadian : 0.0;
}

double CSbgEkinox::GetPitch(int index)
{
    return HasPitch(index) ? Payload(kEuler).F32(8) * kDegreesPerRadian : 0.0;
}

double CSbgEkinox::GetRollStdDev(int)
{
    return Quality(Payload(kEuler).U32(28), 0x10);
}

bool CSbgEkinox::HasHeave(int index)
{
    const int message = MotionMessage(index);
    // The lowest bit of the status in the payload's last two bytes tells whether heave is present.
    // GetHeave does not test it.
    return message != 0 && (Payload(message).U16(44) & 0x1) != 0;
}

double CSbgEkinox::GetHeave(int index)
{
    const int message = MotionMessage(index);
    return message != 0 ? Payload(message).F32(16) : 0.0;
}

SYSTEMTIME CSbgEkinox::GetVruObsTime(int index)
{
    // Indexes 1 to 4 are updated by a ship-motion message but carry the time of the last attitude
    // message. The heave-only indexes 5 to 8 take the time of the motion message itself.
    if (index >= 0 && index <= 4)
        return m_times[kEuler];
    const int message = MotionMessage(index);
    return message != 0 ? m_times[static_cast<size_t>(message)] : SYSTEMTIME{};
}

bool CSbgEkinox::IsVruObsUpdated(int index)
{
    if (index == 0)
        return m_nLastMessageId == kEuler;
    const int message = MotionMessage(index);
    return message != 0 && m_nLastMessageId == message;
}

CString CSbgEkinox::GetNavObsName(int index)
{
    return index >= 0 && index < GetNavObsCount() ? CString(kNavSources[index].name) : CString();
}

double CSbgEkinox::GetNavObsValue(int index)
{
    if (index < 0 || index >= GetNavObsCount())
        return 0.0;
    if (index == kSolutionStatusIndex)
        return static_cast<double>(m_dwSolutionStatus);
    const NavSource& source = kNavSources[index];
    const double value = Payload(source.message).F32(source.offset);
    // The attitude message's heading is in radians and may be negative, so it is converted and
    // brought into the 0 to 360 range.
    if (source.message == kEuler)
        return NormalizeAngle360(value * kDegreesPerRadian);
    // Offsets from 18 on are the rotation rates, converted to degrees; the accelerations before
    // them pass through unchanged.
    if (source.message == kImu && source.offset >= 18)
        return value * kDegreesPerRadian;
    return value;
}

double CSbgEkinox::GetNavObsStdDev(int index)
{
    if (index < 0 || index >= GetNavObsCount())
        return 0.0;
    const NavSource& source = kNavSources[index];
    switch (source.message)
    {
    case kGnss1Heading:
    case kGnss2Heading:
    {
        const uint16_t status = Payload(source.message).U16(4);
        // A heading status of 0 gives 1.0 and any other is negated: 3 gives -3.
        return status == 0 ? 1.0 : -static_cast<double>(status);
    }
    case kEuler:
        return Quality(Payload(kEuler).U32(28), 0x20);
    case kNavigation:
        return index == kSolutionStatusIndex ? 0.0 : Quality(Payload(kNavigation).U32(68), 0x40);
    case kGnss1Velocity:
    case kGnss2Velocity:
        return GnssQuality(Payload(source.message).U32(4));
    case kImu:
    {
        // Accelerations x, y, z then rates x, y, z: one status bit each from 0x04 on.
        const int axis = index >= 28 ? 3 + index - 28 : index - 13;
        // Index 13 gives axis 0 and mask 0x04, index 28 gives axis 3 and mask 0x20, and index 30
        // gives axis 5 and mask 0x80.
        return Quality(Payload(kImu).U16(4), 0x04u << axis);
    }
    default:
        return 0.0;
    }
}

SYSTEMTIME CSbgEkinox::GetNavObsTime(int index)
{
    if (index < 0 || index >= GetNavObsCount())
        return SYSTEMTIME{};
    // The time follows the message that last supplied the status; after some other message it
    // falls back to the navigation time.
    if (index == kSolutionStatusIndex)
        return m_nLastMessageId == kEuler ? m_times[kEuler] : m_times[kNavigation];
    return m_times[static_cast<size_t>(kNavSources[index].message)];
}

bool CSbgEkinox::IsNavObsUpdated(int index)
{
    if (index < 0 || index >= GetNavObsCount())
        return false;
    if (index == kSolutionStatusIndex)
        return m_nLastMessageId == kEuler || m_nLastMessageId == kNavigation;
    return m_nLastMessageId == kNavSources[index].message;
}

int CSbgEkinox::PositionSource(int index)
{
    switch (index)
    {
    case 0:
        return kNavigation;
    case 1:
        return kGnss1Position;
    case 2:
        return kGnss2Position;
    default:
        // 0 can mean no source because id 0 is not decoded.
        return 0;
    }
}

bool CSbgEkinox::IsPosObsUpdated(int index)
{
    const int source = PositionSource(index);
    // A zero stamp in the payload also holds the position back, even when its message has just
    // arrived.
    return source != 0 && m_nLastMessageId == source && Payload(source).U32(0) != 0;
}

CString CSbgEkinox::GetPosObsName(int index)
{
    return PositionSource(index) != 0 ? CString(std::to_string(index + 1).c_str()) : CString();
}

// The navigation message keeps its position 16 bytes further than the GNSS position messages.
double CSbgEkinox::GetLatitude(int index)
{
    const int source = PositionSource(index);
    return source == 0 ? 0.0 : Payload(source).F64(source == kNavigation ? 28 : 12);
}

double CSbgEkinox::GetLongitude(int index)
{
    const int source = PositionSource(index);
    return source == 0 ? 0.0 : Payload(source).F64(source == kNavigation ? 36 : 20);
}

double CSbgEkinox::GetHeight(int index)
{
    const int source = PositionSource(index);
    if (source == 0)
        return 0.0;
    const FieldReader fields = Payload(source);
    const size_t at = source == kNavigation ? 44 : 28;
    // The height is the sum of a double and the float stored right behind it, 8 bytes on, in both
    // message layouts.
    return fields.F64(at) + fields.F32(at + 8);
}

double CSbgEkinox::GetLatitudeStdDev(int index)
{
    const int source = PositionSource(index);
    return source == 0 ? 0.0 : Payload(source).F32(source == kNavigation ? 56 : 40);
}

double CSbgEkinox::GetLongitudeStdDev(int index)
{
    const int source = PositionSource(index);
    return source == 0 ? 0.0 : Payload(source).F32(source == kNavigation ? 60 : 44);
}

double CSbgEkinox::GetHeightStdDev(int index)
{
    const int source = PositionSource(index);
    return source == 0 ? 0.0 : Payload(source).F32(source == kNavigation ? 64 : 48);
}

int CSbgEkinox::GetFixQuality(int index)
{
    const int source = PositionSource(index);
    if (source == 0)
        return 0;
    if (source == kNavigation)
        return IsFlagSet(Payload(kNavigation).U32(68), 0x80) ? 1 : -1;
    const uint32_t status = Payload(source).U32(4);
    const uint32_t low = status & 0x3F;
    // Low bits that are not zero win and are negated: 0x42 gives -2. With them clear, the next six
    // bits are the quality: 0x180 gives 6.
    return low != 0 ? -static_cast<int>(low) : static_cast<int>((status >> 6) & 0x3F);
}

SYSTEMTIME CSbgEkinox::GetPosObsTime(int index)
{
    const int source = PositionSource(index);
    if (source == 0)
        return SYSTEMTIME{};
    // The inertial solution takes the time of the attitude it was computed with.
    return m_times[static_cast<size_t>(source == kNavigation ? kEuler : source)];
}

std::unique_ptr<CBaseDecoder> CSbgEkinox::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<CSbgEkinox>(settings.trueHeaveLog);
    // This places only the loggers the constructor made, so it does nothing when the heave log is
    // off.
    decoder->InitDelayedHeaveLoggers(settings.heaveLogFolder, settings.systemName);
    return decoder;
}

bool CSbgEkinox::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                      const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CSbgEkinox&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    // The sink gets the same calls after each message, whatever its id; the IsUpdated getters tell
    // which observations are new.
    sink.TimeTag(decoder);
    sink.Motion(decoder);
    sink.Navigation(decoder);
    sink.Position(decoder);
    sink.HandOver();
    // No reset follows, because later observations lean on earlier messages: a navigation position
    // takes its time from the last attitude message.
    return true;
}
