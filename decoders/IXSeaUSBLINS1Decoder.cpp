#include "decoders/IXSeaUSBLINS1Decoder.h"

#include "core/encoding/crc.h"
#include "core/time/TimeOfDayFields.h"
#include "driverfw/framing/ByteOrder.h"

#include <array>
#include <cmath>
#include <string>

namespace
{
constexpr double kLatitudeScale = 180.0 / 4294967296.0;
constexpr double kLongitudeScale = 360.0 / 4294967296.0;
constexpr double kOrientationStep = 11.25;
constexpr int kRecordType = 1;
} // namespace

IXSeaUSBLINS1Decoder::IXSeaUSBLINS1Decoder()
{
    SetPattern(&kSync, 1);
    Reset();
}

void IXSeaUSBLINS1Decoder::Reset()
{
    CBaseDecoder::Reset();
    m_time = CVEKTime(MjdTime{0, 0, -1.0});
    m_systemTime = TimeToSystemTime(m_time);
    m_dLatitude = m_dLongitude = m_dHeight = 0.0;
    m_dEllipseMajor = m_dEllipseMinor = m_dEllipseOrientation = m_dHeightStdDev = 0.0;
}

double IXSeaUSBLINS1Decoder::AccuracyClass(int code)
{
    static constexpr std::array<double, 8> kMetres{0.5, 1.5, 3.0, 6.0, 12.0, 25.0, 50.0, 500.0};
    return kMetres[static_cast<size_t>(code & 7)];
}

bool IXSeaUSBLINS1Decoder::ChecksumMatches(std::span<const BYTE> record)
{
    const std::string_view summed(reinterpret_cast<const char*>(record.data()), kRecordSize - 1);
    return Vek::encoding::NmeaChecksum(summed) == record[kRecordSize - 1];
}

uint32_t IXSeaUSBLINS1Decoder::TimeTagOf(std::span<const BYTE> record)
{
    const Vek::framing::FieldReader fields(record, false);
    return fields.U16(16) | static_cast<uint32_t>(record[18] & 0x3F) << 16;
}

std::optional<CVEKTime> IXSeaUSBLINS1Decoder::TagTime(const CVEKTime& received, uint32_t tag)
{
    constexpr double kHour = 3600.0;
    constexpr int kMillisecondsPerMinute = 60000;
    const double intoHour = std::fmod(received.GetSeconds(), kHour);
    double offset = tag / 1000.0 - intoHour;
    int hourShift = 0;
    // The tag may belong to the hour before or after the one the receive time falls in.
    if (offset > kHour / 2)
    {
        offset -= kHour;
        hourShift = -1;
    }
    else if (offset < -kHour / 2)
    {
        offset += kHour;
        hourShift = 1;
    }
    if (tag < static_cast<uint32_t>(kMillisecondsPerHour))
        return received + offset;
    // Milliseconds past the hour's end can only be a leap second, which UTC inserts at 23:59 alone; the
    // record carries no hour, so the receive time's tells which. Carried over, the leap second would be
    // stamped as the next hour's first, alike to the fix that follows it: it is kept as its own hour's
    // last millisecond, as the other sensor clocks keep it.
    const int hour = (static_cast<int>(received.GetSeconds() / kHour) + hourShift + 24) % 24;
    if (!Vek::core::ClockSecondsOfDay(hour, 59, (tag - 59.0 * kMillisecondsPerMinute) / 1000.0))
        return std::nullopt;
    return received + ((kMillisecondsPerHour - 1) / 1000.0 - intoHour + hourShift * kHour);
}

bool IXSeaUSBLINS1Decoder::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    for (;;)
    {
        if (!SyncToPattern() || m_buffer.GetSize() < kRecordSize)
            return false;
        const std::span<const BYTE> record = m_buffer.Span().first(kRecordSize);
        if (m_bValidateChecksum && !ChecksumMatches(record))
        {
            // A record cut short by a lost datagram runs into the next one: when a whole good record
            // starts inside it, it is refused as cut up to there, and the good one is kept. A fix that may
            // start inside it and has not all arrived is waited for: the two are never read as one.
            const std::span<const BYTE> held = m_buffer.Span();
            constexpr size_t size = kRecordSize;
            size_t next = 1;
            bool undecided = false;
            for (; next < size; ++next)
            {
                if (held[next] != kSync || (next + 1 < held.size() && (held[next + 1] & 7) != kRecordType))
                    continue;
                if (next + size > held.size())
                    undecided = true;
                else if (ChecksumMatches(held.subspan(next, size)))
                    break;
            }
            if (next < size)
            {
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, next);
                continue;
            }
            if (undecided)
                return false;
            // A corrupt record, or a sync byte that other bytes formed: a corrupt fix is no fix, and only
            // the sync byte is passed over.
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::checksum, 1);
            continue;
        }
        if ((record[1] & 7) == kRecordType)
        {
            const CVEKTime received(SystemTimeToMjdTime(dataTime != nullptr ? *dataTime : SYSTEMTIME{}));
            const std::optional<CVEKTime> time =
                useMessageTime ? TagTime(received, TimeTagOf(record)) : std::optional<CVEKTime>(received);
            // A tag that names no time of the hour would otherwise be taken modulo the hour.
            if (!time)
            {
                m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, kRecordSize);
                continue;
            }
            DecodeRecord(record, *time);
            RemoveLeadingBytes(kRecordSize);
            m_bMessageDecoded = true;
            return true;
        }
        m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, kRecordSize);
    }
}

void IXSeaUSBLINS1Decoder::DecodeRecord(std::span<const BYTE> record, const CVEKTime& time)
{
    const Vek::framing::FieldReader fields(record, false);
    m_name = CString(std::to_string(record[1] >> 3));
    m_dLatitude = fields.I32(2) * kLatitudeScale;
    m_dLongitude = fields.U32(6) * kLongitudeScale;
    const uint32_t depth = fields.U16(10) | static_cast<uint32_t>(record[12] & 0x0F) << 16;
    m_dHeight = -(depth / 100.0);
    m_dEllipseMajor = AccuracyClass(record[12] >> 5);
    m_dEllipseMinor = AccuracyClass(record[13] >> 1);
    m_dEllipseOrientation = (record[13] >> 4) * kOrientationStep;
    m_dHeightStdDev = AccuracyClass(record[14] >> 1);
    m_time = time;
    m_systemTime = TimeToSystemTime(m_time);
}

std::unique_ptr<CBaseDecoder> IXSeaUSBLINS1Decoder::Make(const Vek::framing::StreamDecoderSettings& settings)
{
    auto decoder = std::make_unique<IXSeaUSBLINS1Decoder>();
    decoder->m_bValidateChecksum = settings.validateChecksum;
    return decoder;
}

bool IXSeaUSBLINS1Decoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                                const Vek::framing::StreamDecodeOptions& options,
                                Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<IXSeaUSBLINS1Decoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Position(decoder);
    sink.Navigation(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
