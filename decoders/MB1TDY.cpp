#include "decoders/MB1TDY.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/DecoderBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Vek::framing::FieldReader;

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr size_t kNameLength = 7;
constexpr size_t kTimeRecordLength = 24;
constexpr size_t kPingInfoLength = 45;
constexpr size_t kBathyHeaderLength = 12;
constexpr size_t kSidescanHeaderLength = 15;
constexpr int kQualityFromVersion = 6;
// The time records count fractions of a second in 10 µs.
constexpr double kFractionPerSecond = 100000.0;

// Header fields of a "TDYMB01" message.
constexpr size_t kTotalLength = 7;
constexpr size_t kSystemId = 13;
constexpr size_t kPingNumber = 32;
constexpr size_t kFormatVersion = 36;
constexpr size_t kTimeOffset = 37;
constexpr size_t kPingInfoOffset = 41;
constexpr size_t kBathyOffset = 53;
constexpr size_t kQualityOffset = 57;
constexpr size_t kSnippetsOffset = 61;
constexpr size_t kSidescanOffset = 69;

bool Named(std::span<const uint8_t> message, const char* name)
{
    return message.size() >= kNameLength && std::memcmp(message.data(), name, kNameLength) == 0;
}

// Both families start "TDY": one pattern frames them in the order they arrive.
int MessageLength(const unsigned char* data, unsigned int size)
{
    if (size < CMB1_TDY::kTimeStampHeaderLength)
        return -1;
    if (data[3] == 'M')
    {
        const uint64_t total = Vek::framing::LoadUnsigned(data + kTotalLength, 4, false);
        return total <= CMB1_TDY::kMaxMessageSize ? static_cast<int>(total) : -1;
    }
    if (data[3] == 'R')
    {
        const uint64_t total =
            CMB1_TDY::kTimeStampHeaderLength + Vek::framing::LoadUnsigned(data + 27, 4, false);
        return total <= CMB1_TDY::kMaxTimeStampSize ? static_cast<int>(total) : -1;
    }
    return -1;
}

// Where the name of another message starts in the buffered bytes after the first, before length bytes; -1
// for none.
ptrdiff_t NextMessageInside(std::span<const uint8_t> buffered, size_t length)
{
    ptrdiff_t next = -1;
    for (const char* name : {"TDYMB01", "TDYRTA1"})
    {
        const auto bytes = reinterpret_cast<const uint8_t*>(name);
        const ptrdiff_t found =
            Vek::framing::FindBytes(buffered, std::span<const uint8_t>(bytes, kNameLength), 1);
        if (found > 0 && static_cast<size_t>(found) < length && (next < 0 || found < next))
            next = found;
    }
    return next;
}

// Whether length bytes from offset lie inside a message of size bytes.
bool Inside(uint64_t offset, uint64_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

std::vector<float> Floats(const FieldReader& f, size_t offset, size_t count)
{
    std::vector<float> values(count);
    for (size_t k = 0; k < count; ++k)
        values[k] = f.F32(offset + 4 * k);
    return values;
}

uint8_t Quality(float q)
{
    return q > 255.0f ? 255 : q > 0.0f ? static_cast<uint8_t>(q) : 0;
}
} // namespace

CMB1_TDY::CMB1_TDY()
{
    SyncPattern pattern;
    for (const char c : {'T', 'D', 'Y'})
        pattern.syncBytes.Add(static_cast<BYTE>(c));
    pattern.minimumHeaderLength = static_cast<int>(kTimeStampHeaderLength);
    pattern.maximumLength = kMaxMessageSize;
    pattern.sizeCallback = MessageLength;
    SetPattern(pattern);
    m_timeTagSlots[0].name = CString("1");
    Reset();
}

void CMB1_TDY::Reset()
{
    CCountedVarSizeDecoder::Reset();
    m_header.fill(0);
    m_sampleRate = 0.0f;
    m_multibeamSlots[0] =
        Vek::obs::MultibeamSlot{.name = {}, .time = PingTime(TimeRecord{}), .status = 2, .beams = {}};
    m_kind = kUnknown;
    m_timeTagSlots[0].valid = false;
}

bool CMB1_TDY::Decode(SYSTEMTIME* dataTime, bool useSensorTime)
{
    while (IsRecordComplete())
    {
        const std::span<const uint8_t> record = m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
        // Without a checksum a message cut short by a lost datagram takes the start of the next for its own
        // end: it is refused as cut up to the next message.
        if (const ptrdiff_t next = NextMessageInside(m_buffer.Span(), record.size()); next > 0)
        {
            DropFramedBytes(static_cast<int>(next));
            continue;
        }
        if (ParseMessage(record, dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useSensorTime))
        {
            m_message.assign(record.begin(), record.end());
            RemoveRecord();
            m_bMessageDecoded = true;
            return true;
        }
        // A message that does not parse: the search goes on from its second byte.
        RefuseRecord(&Vek::framing::RejectionCounts::cut);
    }
    return false;
}

CMB1_TDY::Kind CMB1_TDY::KindOf(std::span<const uint8_t> message)
{
    if (message.size() <= kNameLength)
        return kUnknown;
    if (Named(message, "TDYRTA1"))
        return kRtaSerial;
    if (!Named(message, "TDYMB01") || message.size() < kHeaderLength)
        return kUnknown;
    const FieldReader f(message, false);
    if (f.U32(kBathyOffset) != 0 && f.U32(kPingInfoOffset) != 0)
        return kBathy;
    if (f.U32(kSnippetsOffset) != 0)
        return kSnippets;
    if (f.U32(kSidescanOffset) != 0)
        return kSidescan;
    return kUnknown;
}

bool CMB1_TDY::ParseMessage(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime)
{
    m_kind = KindOf(message);
    m_timeTagSlots[0].valid = false;
    bool parsed = false;
    switch (m_kind)
    {
    case kUnknown:
        break;
    case kRtaSerial:
        parsed = m_timeTagSlots[0].valid = ParseTimeStamp(message);
        break;
    default:
        parsed = ParsePing(message, time, useSensorTime);
    }
    // Each message updates only its own channels: the ping only a bathymetry message with beams.
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.updated = m_kind == kBathy && !slot.beams.empty();
    return parsed;
}

bool CMB1_TDY::ParseTimeStamp(std::span<const uint8_t> message)
{
    if (message.size() < kTimeStampHeaderLength)
        return false;
    const FieldReader f(message, false);
    const int year = f.I32(8);
    const int month = f.U16(12);
    const int day = f.U16(14);
    const int hour = f.U16(16);
    const int minute = f.U16(18);
    const uint32_t fraction = f.U32(22);
    const double seconds = f.U16(20) + static_cast<double>(fraction) / kFractionPerSecond;
    const CVEKTime time = Vek::core::CalendarTime(year, month, day, hour, minute, seconds);
    // A stamp whose fields name no time is no stamp, rather than one of the day they carry over to.
    if (fraction >= kFractionPerSecond || !time.IsValid())
        return false;
    Vek::obs::TimeTagSlot& slot = m_timeTagSlots[0];
    slot.text.Format("MB1 RTA1 %04d-%02d-%02d %02d:%02d:%06.3f (%d bytes)", year, month, day, hour, minute,
                     seconds, static_cast<int>(f.U32(27)));
    slot.time = TimeToSystemTime(time);
    return true;
}

bool CMB1_TDY::ParsePing(std::span<const uint8_t> message, const SYSTEMTIME& time, bool useSensorTime)
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    // Every message of the family, parsed or not, ends the last ping's beams; the rest of it stays.
    slot.beams.clear();
    const size_t size = message.size();
    if (size < kHeaderLength)
        return false;
    const FieldReader f(message, false);
    const int64_t total = f.I32(kTotalLength);
    if (static_cast<int64_t>(size) < total)
        return false;
    // Every record the message names is checked before anything of it is kept.
    const uint32_t timeOffset = f.U32(kTimeOffset);
    const uint32_t pingInfoOffset = f.U32(kPingInfoOffset);
    const bool sensorTime = timeOffset != 0 && useSensorTime;
    if (sensorTime && !Inside(timeOffset, kTimeRecordLength, size))
        return false;
    if (pingInfoOffset != 0 && !Inside(pingInfoOffset, kPingInfoLength, size))
        return false;
    const uint32_t bathyOffset = f.U32(kBathyOffset);
    const uint32_t qualityOffset = f.U32(kQualityOffset);
    const bool withQuality = f.U8(kFormatVersion) >= kQualityFromVersion && qualityOffset != 0;
    const uint32_t sidescanOffset = f.U32(kSidescanOffset);
    size_t beams = 0;
    uint64_t portCount = 0;
    uint64_t starboardCount = 0;
    if (m_kind == kBathy)
    {
        if (!Inside(bathyOffset, kBathyHeaderLength, size))
            return false;
        beams = f.U16(bathyOffset + 10);
        if (!Inside(bathyOffset + kBathyHeaderLength, 12 * uint64_t{beams}, size) ||
            (withQuality && !Inside(uint64_t{qualityOffset} + 8, 4 * uint64_t{beams}, size)))
            return false;
    }
    else if (m_kind == kSidescan)
    {
        if (!Inside(sidescanOffset, kSidescanHeaderLength, size))
            return false;
        portCount = f.U32(sidescanOffset + 7);
        starboardCount = f.U32(sidescanOffset + 11);
        if (!Inside(sidescanOffset + kSidescanHeaderLength, 4 * (portCount + starboardCount), size))
            return false;
    }

    TimeRecord record;
    if (sensorTime)
        record = {f.U16(timeOffset + 8),
                  f.U8(timeOffset + 10),
                  f.U8(timeOffset + 11),
                  f.U8(timeOffset + 12),
                  f.U8(timeOffset + 13),
                  f.U8(timeOffset + 14),
                  Vek::framing::LoadUnsigned(message.data() + timeOffset + 15, 8, false)};
    else
        record = {time.wYear,
                  static_cast<uint8_t>(time.wMonth),
                  static_cast<uint8_t>(time.wDay),
                  static_cast<uint8_t>(time.wHour),
                  static_cast<uint8_t>(time.wMinute),
                  static_cast<uint8_t>(time.wSecond),
                  uint64_t{time.wMilliseconds} * 100};
    const SYSTEMTIME pingTime = PingTime(record);
    // A sensor clock that names no time: a ping stamped with the day its fields carry over to would sit
    // among the pings of another day.
    if (sensorTime && pingTime.wYear == 0)
        return false;
    std::copy_n(message.begin(), kHeaderLength, m_header.begin());
    slot.pingNumber = static_cast<int>(f.U32(kPingNumber));
    slot.status = sensorTime ? 0 : 2;
    slot.time = pingTime;
    if (pingInfoOffset != 0)
        m_sampleRate = f.F32(pingInfoOffset + 7);
    if (m_kind == kBathy)
    {
        slot.soundVelocity = f.F32(bathyOffset + 6);
        // A ping without qualities must not show those of an earlier ping.
        ReadBeams(message, bathyOffset + kBathyHeaderLength, beams, withQuality ? qualityOffset + 8 : 0);
    }
    else if (m_kind == kSidescan)
    {
        const size_t samples = sidescanOffset + kSidescanHeaderLength;
        m_port = Floats(f, samples, portCount);
        m_starboard = Floats(f, samples + 4 * portCount, starboardCount);
    }
    return true;
}

void CMB1_TDY::ReadBeams(std::span<const uint8_t> message, size_t arrays, size_t count, size_t qualities)
{
    const FieldReader f(message, false);
    std::vector<sEchoSounderBeamEntry>& beams = m_multibeamSlots[0].beams;
    beams.assign(count, sEchoSounderBeamEntry{});
    for (size_t j = 0; j < count; ++j)
    {
        sEchoSounderBeamEntry& beam = beams[j];
        beam.beamNumber = static_cast<int32_t>(j + 1);
        if (m_sampleRate > 0.0f)
            beam.value1 = f.F32(arrays + 8 * count + 4 * j) * 0.5 / m_sampleRate;
        beam.value2 = f.F32(arrays + 4 * count + 4 * j) * kDegreesPerRadian;
        beam.value3 = f.F32(arrays + 4 * j) * kDegreesPerRadian;
        if (qualities != 0)
            beam.quality = Quality(f.F32(qualities + 4 * j));
    }
}

CString CMB1_TDY::SystemName() const
{
    CString name;
    name.Format("%d", m_header[kSystemId]);
    return name;
}

SYSTEMTIME CMB1_TDY::PingTime(const TimeRecord& time)
{
    if (time.fraction >= kFractionPerSecond)
        return SYSTEMTIME{};
    return TimeToSystemTime(
        Vek::core::CalendarTime(time.year, time.month, time.day, time.hour, time.minute,
                                time.second + static_cast<double>(time.fraction) / kFractionPerSecond));
}

void CMB1_TDY::GetBeamRangeAngle(int, int j, int32_t& beamNumber, double& timeOffset, double& travelTime,
                                 double& angleB, double& angleA, double& fifth, uint8_t& quality)
{
    if (Vek::obs::AnswerBeam(m_multibeamSlots[0].beams, j, beamNumber, timeOffset, travelTime, angleB, angleA,
                             fifth, quality))
        return;
    beamNumber = j + 1;
    timeOffset = travelTime = angleB = angleA = fifth = 0.0;
    quality = 0;
}

bool CMB1_TDY::IsChannelUpdated(int)
{
    return m_kind == kSidescan && GetSoundVelocity(0) > 0.0;
}

int CMB1_TDY::GetChannelSampleCount(int i)
{
    return static_cast<int>((i == 0 ? m_port : m_starboard).size());
}

int CMB1_TDY::GetChannelSamples(int i, uint16_t* samples, int n)
{
    const std::vector<float>& channel = i == 0 ? m_port : m_starboard;
    const int count = std::clamp(n, 0, static_cast<int>(channel.size()));
    for (int m = 0; m < count; ++m)
    {
        const float v = std::floor(channel[static_cast<size_t>(m)]) * 0.2f;
        samples[m] = v >= 65535.0f ? 65535 : v > 0.0f ? static_cast<uint16_t>(v) : 0;
    }
    return count;
}

bool CMB1_TDY::IsRawDataUpdated(int)
{
    return m_kind == kBathy || m_kind == kSnippets || m_kind == kSidescan;
}

int CMB1_TDY::GetRawDataClass(int)
{
    switch (m_kind)
    {
    case kBathy:
        return 1;
    case kSnippets:
        return 2;
    case kSidescan:
        return 4;
    default:
        return 0;
    }
}

int CMB1_TDY::GetPacketType(int)
{
    switch (m_kind)
    {
    case kBathy:
        return 10400;
    case kSnippets:
        return 10401;
    case kSidescan:
        return 10402;
    default:
        return 0;
    }
}

std::unique_ptr<CBaseDecoder> CMB1_TDY::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CMB1_TDY>();
}

bool CMB1_TDY::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                    const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CMB1_TDY&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Multibeam(decoder);
    sink.Sidescan(decoder);
    sink.Raw(decoder);
    sink.TimeTag(decoder);
    sink.HandOver();
    return true;
}
