#include "decoders/LeicaIPAS20Decoder.h"

#include "core/encoding/crc.h"
#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "driverfw/framing/ByteOrder.h"

#include <array>
#include <string_view>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kArcSecondsPerDegree = 3600.0;
constexpr std::array<BYTE, 2> kPreamble{0xBB, 0x55};

const CVEKTime kUnset(MjdTime{0, 0, -1.0});

const std::array<std::string_view, LeicaIPAS20Decoder::kNavObsCount> kNavObsNames{
    "GYRO", "IMU", "GPS", "VEL_E", "VEL_N", "VEL_U", "ROT_X", "ROT_Y", "ROT_Z"};

// A standard deviation the system leaves at 0 is unknown.
double ZeroUnknown(float value)
{
    return value == 0.0f ? -1.0 : static_cast<double>(value);
}

// An angle's standard deviation in arc seconds, in degrees; 0 is unknown.
double ArcSecondsUnknown(float value)
{
    return value == 0.0f ? -1.0 : value / kArcSecondsPerDegree;
}

// Where the CRC of a message is stored.
size_t CrcOffset(uint16_t id, size_t length)
{
    switch (id)
    {
    case LeicaIPAS20Decoder::kGnssPosition:
        return 116;
    case LeicaIPAS20Decoder::kInertialSolution:
        return 180;
    case LeicaIPAS20Decoder::kStatus:
        return 42;
    default:
        return length - 4;
    }
}
} // namespace

LeicaIPAS20Decoder::LeicaIPAS20Decoder(bool gpsOnlyMessages) : m_bGpsOnlyMessages(gpsOnlyMessages)
{
    SetPattern(kPreamble.data(), static_cast<int>(kPreamble.size()));
    Reset();
}

LeicaIPAS20Decoder::~LeicaIPAS20Decoder()
{
    VLog::Log(0, "---- Diagnostics ------------");
    VLog::Log(0, "Number of preamble searches: %u", m_counters.preambleSearches);
    VLog::Log(0, "Header CRC errors: %u", m_counters.headerCrcErrors);
    VLog::Log(0, "Header length errors: %u", m_counters.headerLengthErrors);
    VLog::Log(0, "Message CRC errors: %u", m_counters.messageCrcErrors);
    VLog::Log(0, "Preamble not found: %u", m_counters.preambleNotFound);
    VLog::Log(0, "-----------------------------");
}

void LeicaIPAS20Decoder::Reset()
{
    ClearPosition();
    ClearInertial();
    m_nSatellites = 0;
    m_dHdop = m_dVdop = m_dGdop = 0.0;
}

void LeicaIPAS20Decoder::ClearPosition()
{
    (m_bGpsOnlyMessages ? m_positionTime : m_inertialTime) = kUnset;
    m_nFixQuality = 0;
    m_dLatitude = m_dLongitude = m_dHeight = 0.0;
    m_dLatitudeStdDev = m_dLongitudeStdDev = m_dHeightStdDev = 0.0;
}

void LeicaIPAS20Decoder::ClearInertial()
{
    m_inertialTime = kUnset;
    m_statusTime = kUnset;
    m_nImuStatus = m_nGnssStatus = 0;
    m_dRoll = m_dPitch = m_dHeading = 0.0;
    m_dRollStdDev = m_dPitchStdDev = m_dHeadingStdDev = 0.0;
    m_dVelocityNorth = m_dVelocityEast = m_dVelocityUp = 0.0;
    m_dVelocityNorthStdDev = m_dVelocityEastStdDev = m_dVelocityUpStdDev = 0.0;
    m_dRateX = m_dRateY = m_dRateZ = 0.0;
}

int LeicaIPAS20Decoder::RequiredLength(uint16_t id)
{
    switch (id)
    {
    case kGnssPosition:
        return 120;
    case kInertialSolution:
        return 184;
    case kSatellites:
        return 104;
    case kStatus:
        return 46;
    default:
        return 0;
    }
}

uint32_t LeicaIPAS20Decoder::BodyCrc(std::span<const BYTE> message)
{
    return Vek::encoding::kCrc32ZeroSeedEngine.Compute(
        message.subspan(kHeaderSize, message.size() - kShortestMessage));
}

size_t LeicaIPAS20Decoder::AnnouncedLength(std::span<const BYTE> bytes)
{
    if (bytes.size() < static_cast<size_t>(kHeaderSize) || bytes[0] != kPreamble[0] ||
        bytes[1] != kPreamble[1])
        return 0;
    const BYTE sum = Vek::encoding::NmeaChecksum(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), kHeaderSize - 1));
    const Vek::framing::FieldReader header(bytes.first(kHeaderSize), false);
    const int length = header.U16(2);
    if (sum != bytes[kHeaderSize - 1] || length < kShortestMessage || length < RequiredLength(header.U16(12)))
        return 0;
    return static_cast<size_t>(length);
}

bool LeicaIPAS20Decoder::CrcHolds(std::span<const BYTE> message)
{
    const Vek::framing::FieldReader fields(message, false);
    return fields.U32(CrcOffset(fields.U16(12), message.size())) == BodyCrc(message);
}

size_t LeicaIPAS20Decoder::WholeMessageBehindFront(std::span<const BYTE> held)
{
    // A message trickled a byte a datagram would otherwise have the bytes behind its header searched, and
    // every chance header among them tested, again for each datagram.
    return m_starts.FirstWholeBehindFront(m_buffer, held, kPreamble, kHeaderSize, AnnouncedLength,
                                          [held](size_t offset, size_t length)
                                          { return CrcHolds(held.subspan(offset, length)); });
}

bool LeicaIPAS20Decoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    using Vek::framing::RejectionCounts;
    for (;;)
    {
        ++m_counters.preambleSearches;
        const int before = m_buffer.GetSize();
        const bool found = SyncToPattern();
        m_counters.preambleNotFound += static_cast<uint32_t>(before - m_buffer.GetSize());
        if (!found || m_buffer.GetSize() < kHeaderSize)
            return false;
        const std::span<const BYTE> bytes = m_buffer.Span();
        const BYTE sum = Vek::encoding::NmeaChecksum(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), kHeaderSize - 1));
        const Vek::framing::FieldReader header(bytes.first(kHeaderSize), false);
        const int length = header.U16(2);
        const uint16_t id = header.U16(12);
        // A header that fails may be a preamble inside another message: the search goes on after it.
        if (sum != bytes[kHeaderSize - 1])
        {
            ++m_counters.headerCrcErrors;
            m_buffer.SkipRefused(&RejectionCounts::checksum, 1);
            continue;
        }
        if (length < kShortestMessage || length < RequiredLength(id))
        {
            ++m_counters.headerLengthErrors;
            m_buffer.SkipRefused(&RejectionCounts::badLength, 1);
            continue;
        }
        if (m_buffer.GetSize() < length)
        {
            // A whole message behind a header whose length runs past it shows the header a false start
            // that passed its one-byte check, or a message cut short: waiting for that length would hold
            // the messages behind it, up to 64 KB of them, and drop them with it.
            const size_t whole = WholeMessageBehindFront(bytes);
            if (whole == bytes.size())
                return false;
            m_buffer.SkipRefused(&RejectionCounts::cut, whole);
            continue;
        }
        const std::span<const BYTE> message = bytes.first(static_cast<size_t>(length));
        // Every message carries its CRC, read or not: one that fails is a false start, or a message cut
        // short with the next one's bytes inside its length, and the search goes on after its first byte.
        if (!CrcHolds(message))
        {
            ++m_counters.messageCrcErrors;
            m_buffer.SkipRefused(&RejectionCounts::checksum, 1);
            continue;
        }
        const bool read = id == kInertialSolution || id == kSatellites || id == kStatus ||
                          (id == kGnssPosition && m_bGpsOnlyMessages);
        if (!read)
        {
            m_buffer.SkipRefused(&RejectionCounts::unread, static_cast<size_t>(length));
            continue;
        }
        const Vek::framing::FieldReader fields(message, false);
        const CVEKTime time =
            MessageTime(message, dataTime != nullptr ? *dataTime : SYSTEMTIME{}, useMessageTime);
        // A message whose own time is no time (seconds of week not a number) cannot be placed.
        if (!time.IsValid())
        {
            m_buffer.SkipRefused(&RejectionCounts::unread, static_cast<size_t>(length));
            continue;
        }
        bool delivered = true;
        switch (id)
        {
        case kGnssPosition:
            m_positionTime = time;
            ReadGnssPosition(message);
            break;
        case kInertialSolution:
            m_inertialTime = time;
            ReadInertialSolution(message, !m_bGpsOnlyMessages);
            break;
        case kSatellites:
            m_nSatellites = fields.U8(47);
            m_dHdop = fields.F32(88);
            m_dVdop = fields.F32(92);
            m_dGdop = fields.F32(96);
            delivered = false;
            break;
        default:
            m_statusTime = time;
            m_nImuStatus = fields.U8(36);
            m_nGnssStatus = fields.U8(37);
            delivered = false;
            break;
        }
        RemoveLeadingBytes(length);
        if (delivered)
            return true;
    }
}

CVEKTime LeicaIPAS20Decoder::MessageTime(std::span<const BYTE> header, const SYSTEMTIME& received,
                                         bool useMessageTime) const
{
    if (useMessageTime)
    {
        const Vek::framing::FieldReader fields(header, false);
        return CVEKTime(GpsTime{fields.U16(16), 0, fields.F64(18)});
    }
    return CVEKTime(SystemTimeToMjdTime(received)) + m_dLeapSeconds;
}

void LeicaIPAS20Decoder::ReadFix(std::span<const BYTE> message, size_t latitudeAt, size_t stdDevAt)
{
    const Vek::framing::FieldReader fields(message, false);
    m_dLatitude = fields.F64(latitudeAt) * kDegreesPerRadian;
    m_dLongitude = fields.F64(latitudeAt + 8) * kDegreesPerRadian;
    m_dHeight = fields.F64(latitudeAt + 16);
    m_dLatitudeStdDev = ZeroUnknown(fields.F32(stdDevAt));
    m_dLongitudeStdDev = ZeroUnknown(fields.F32(stdDevAt + 4));
    m_dHeightStdDev = ZeroUnknown(fields.F32(stdDevAt + 8));
}

void LeicaIPAS20Decoder::ReadGnssPosition(std::span<const BYTE> message)
{
    const int error = message[35];
    m_nFixQuality = error != 0 ? -error : message[36];
    ReadFix(message, 37, 89);
}

void LeicaIPAS20Decoder::ReadInertialSolution(std::span<const BYTE> message, bool withPosition)
{
    const Vek::framing::FieldReader fields(message, false);
    if (withPosition)
    {
        m_nFixQuality = message[41] != 0 ? message[41] : -1;
        ReadFix(message, 42, 66);
    }
    m_dRoll = fields.F64(78) * kDegreesPerRadian;
    m_dPitch = fields.F64(86) * kDegreesPerRadian;
    m_dHeading = fields.F64(94) * kDegreesPerRadian;
    m_dRollStdDev = ArcSecondsUnknown(fields.F32(102));
    m_dPitchStdDev = ArcSecondsUnknown(fields.F32(106));
    m_dHeadingStdDev = ArcSecondsUnknown(fields.F32(110));
    m_dVelocityNorth = fields.F64(114);
    m_dVelocityEast = fields.F64(122);
    m_dVelocityUp = fields.F64(130);
    m_dVelocityNorthStdDev = ZeroUnknown(fields.F32(138));
    m_dVelocityEastStdDev = ZeroUnknown(fields.F32(142));
    m_dVelocityUpStdDev = ZeroUnknown(fields.F32(146));
    m_dRateY = fields.F64(150) * kDegreesPerRadian;
    m_dRateX = fields.F64(158) * kDegreesPerRadian;
    m_dRateZ = fields.F64(166) * kDegreesPerRadian;
}

SYSTEMTIME LeicaIPAS20Decoder::Utc(const CVEKTime& gpsTime) const
{
    return gpsTime.IsValid() ? TimeToSystemTime(gpsTime - m_dLeapSeconds) : SYSTEMTIME{};
}

SYSTEMTIME LeicaIPAS20Decoder::GetPosObsGpsTime(int)
{
    return PositionTime().IsValid() ? TimeToSystemTime(PositionTime()) : SYSTEMTIME{};
}

int LeicaIPAS20Decoder::GetDopType(int, int k)
{
    static constexpr std::array<int, 3> kTypes{0, 2, 4};
    return k >= 0 && k < 3 ? kTypes[static_cast<size_t>(k)] : -1;
}

double LeicaIPAS20Decoder::GetDopValue(int, int k)
{
    const std::array<double, 3> values{m_dGdop, m_dHdop, m_dVdop};
    return k >= 0 && k < 3 ? values[static_cast<size_t>(k)] : 0.0;
}

CString LeicaIPAS20Decoder::GetNavObsName(int i)
{
    return i >= 0 && i < kNavObsCount ? CString(kNavObsNames[static_cast<size_t>(i)]) : CString();
}

double LeicaIPAS20Decoder::GetNavObsValue(int i)
{
    const std::array<double, kNavObsCount> values{m_dHeading,
                                                  static_cast<double>(m_nImuStatus),
                                                  static_cast<double>(m_nGnssStatus),
                                                  m_dVelocityEast,
                                                  m_dVelocityNorth,
                                                  m_dVelocityUp,
                                                  m_dRateX,
                                                  m_dRateY,
                                                  m_dRateZ};
    return i >= 0 && i < kNavObsCount ? values[static_cast<size_t>(i)] : 0.0;
}

double LeicaIPAS20Decoder::GetNavObsStdDev(int i)
{
    const std::array<double, kNavObsCount> values{m_dHeadingStdDev,
                                                  1.0,
                                                  1.0,
                                                  m_dVelocityEastStdDev,
                                                  m_dVelocityNorthStdDev,
                                                  m_dVelocityUpStdDev,
                                                  -1.0,
                                                  -1.0,
                                                  -1.0};
    return i >= 0 && i < kNavObsCount ? Unknown(values[static_cast<size_t>(i)]) : -1.0;
}

bool LeicaIPAS20Decoder::IsNavObsUpdated(int i)
{
    if (i == 1 || i == 2)
        return m_statusTime.IsValid();
    return i >= 0 && i < kNavObsCount && m_inertialTime.IsValid();
}

std::unique_ptr<CBaseDecoder> LeicaIPAS20Decoder::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<LeicaIPAS20Decoder>(settings.gpsOnlyMessages);
    decoder->m_dLeapSeconds = settings.utcToGps;
    return decoder;
}

bool LeicaIPAS20Decoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                              const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<LeicaIPAS20Decoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    const bool inertial = decoder.m_inertialTime.IsValid();
    const bool position = decoder.IsPosObsUpdated(0);
    if (inertial)
        sink.Navigation(decoder);
    if (position)
        sink.Position(decoder);
    if (inertial)
        sink.Motion(decoder);
    sink.HandOver();
    if (position)
        decoder.ClearPosition();
    if (inertial)
        decoder.ClearInertial();
    return true;
}
