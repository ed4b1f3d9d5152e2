#include "decoders/C3RdPartyTimeTagDecoder.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Tags before this time (9 April 2005) are not taken for Unix seconds.
constexpr int64_t kEarliestUnixSeconds = 1113013969;

bool StartsWith(std::span<const uint8_t> data, std::string_view text)
{
    return data.size() >= text.size() && std::memcmp(data.data(), text.data(), text.size()) == 0;
}

// The decimal number of the field as the C library reads it: leading digits, 0 for none.
long long Number(std::span<const uint8_t> data, size_t offset, size_t width)
{
    const std::string field(data.begin() + static_cast<ptrdiff_t>(offset),
                            data.begin() + static_cast<ptrdiff_t>(offset + width));
    return std::strtoll(field.c_str(), nullptr, 10);
}

// A time whose date a SYSTEMTIME holds: from 1601 to 9999.
bool HasDate(const CVEKTime& time)
{
    constexpr int32_t kFirstDay = -94187; // 1601-01-01
    constexpr int32_t kLastDay = 2973483; // 9999-12-31
    return time.IsValid() && time.GetDay() >= kFirstDay && time.GetDay() <= kLastDay;
}

// A time from Unix seconds; false for one with no date.
bool FromUnix(SYSTEMTIME& time, double seconds)
{
    const CVEKTime value(seconds);
    if (!HasDate(value))
        return false;
    time = TimeToSystemTime(value);
    return true;
}

// The fields read as they stand, day of week 0.
SYSTEMTIME Fields(long long year, long long month, long long day, long long hour, long long minute,
                  long long second, long long milliseconds)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    time.wMilliseconds = static_cast<WORD>(milliseconds);
    return time;
}
} // namespace

C3RdPartyTimeTagDecoder::C3RdPartyTimeTagDecoder(int type, int strip, int64_t value, double utcOffsetHours)
    : m_nType(type), m_nStrip(strip), m_nValue(value), m_dUtcOffsetHours(utcOffsetHours)
{
}

std::unique_ptr<Vek::driverfw::ITimeMessageDecoder> C3RdPartyTimeTagDecoder::Make(int kind, int strip, double)
{
    if (kind < 1 || kind > 6)
        return nullptr;
    return std::make_unique<C3RdPartyTimeTagDecoder>(kind, strip, 0);
}

bool C3RdPartyTimeTagDecoder::DecodeTimeTag(SYSTEMTIME* time, uint8_t* data, int* length)
{
    if (time == nullptr || data == nullptr || length == nullptr || *length <= 0 || m_nType == 0)
        return false;
    const std::span<const uint8_t> bytes(data, static_cast<size_t>(*length));
    SYSTEMTIME decoded = *time;
    int stripped = -1;
    switch (m_nType)
    {
    case 1:
        stripped = DecodeUnixText(decoded, data, *length);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    {
        const int tag = m_nType == 2   ? DecodeRta(decoded, bytes)
                        : m_nType == 3 ? DecodeTdyRta(decoded, bytes)
                        : m_nType == 4 ? DecodeBinaryUnix(decoded, bytes)
                                       : DecodeRrio(decoded, bytes);
        if (tag < 0)
            return false;
        stripped = *length - tag;
        if (m_nStrip == 1)
            std::memmove(data, data + tag, static_cast<size_t>(stripped));
        break;
    }
    case 6:
        stripped = DecodePosLines(decoded, data, *length);
        break;
    default:
        return false;
    }
    if (stripped < 0)
        return false;
    *time = decoded;
    if (m_nStrip == 1)
        *length = stripped;
    return true;
}

bool C3RdPartyTimeTagDecoder::DecodeTimeTag(SYSTEMTIME* time, CByteArray& data)
{
    int length = static_cast<int>(data.GetSize());
    if (!DecodeTimeTag(time, data.GetData(), &length))
        return false;
    data.SetSize(length);
    return true;
}

int C3RdPartyTimeTagDecoder::DecodeUnixText(SYSTEMTIME& time, uint8_t* data, int length) const
{
    const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    const size_t end = text.find('\r');
    const size_t last = text.rfind(',');
    if (end == std::string::npos || last == std::string::npos || last > end || last == 0)
        return -1;
    const size_t before = text.rfind(',', last - 1);
    if (before == std::string::npos)
        return -1;
    // Seconds beyond 2038 need all 64 bits.
    const long long seconds = std::strtoll(text.c_str() + before + 1, nullptr, 10);
    const long long microseconds = std::strtoll(text.c_str() + last + 1, nullptr, 10);
    if (seconds < kEarliestUnixSeconds || microseconds < 0 ||
        !FromUnix(time, static_cast<double>(seconds) + static_cast<double>(microseconds) * 1e-6))
        return -1;
    if (m_nStrip == 1)
    {
        data[before] = '\r';
        data[before + 1] = '\n';
    }
    return static_cast<int>(before) + 2;
}

int C3RdPartyTimeTagDecoder::DecodeRta(SYSTEMTIME& time, std::span<const uint8_t> data) const
{
    constexpr size_t kHeader = 24;
    if (!StartsWith(data, "RTA") || data.size() < kHeader + 1)
        return -1;
    if (Vek::framing::FieldReader(data, false).U16(22) > data.size() - kHeader)
        return -1;
    time = Fields(Number(data, 8, 4), Number(data, 6, 2), Number(data, 4, 2), Number(data, 12, 2),
                  Number(data, 14, 2), Number(data, 16, 2), Number(data, 18, 3));
    return static_cast<int>(kHeader);
}

int C3RdPartyTimeTagDecoder::DecodeTdyRta(SYSTEMTIME& time, std::span<const uint8_t> data) const
{
    constexpr size_t kHeader = 31;
    if (!StartsWith(data, "TDYRTA1") || data.size() < 32)
        return -1;
    const Vek::framing::FieldReader fields(data, false);
    if (fields.U32(27) > data.size() - kHeader)
        return -1;
    time = Fields(fields.U32(8), fields.U16(12), fields.U16(14), fields.U16(16), fields.U16(18),
                  fields.U16(20), fields.U32(22) / 100);
    return static_cast<int>(kHeader);
}

int C3RdPartyTimeTagDecoder::DecodeBinaryUnix(SYSTEMTIME& time, std::span<const uint8_t> data) const
{
    constexpr size_t kHeader = 16;
    if (data.size() < kHeader + 1 || data[0] != 2 || (data[7] & 1) != 0)
        return -1;
    const Vek::framing::FieldReader fields(data, false);
    if (!FromUnix(time, fields.U32(8) + fields.U32(12) * 1e-6))
        return -1;
    return static_cast<int>(kHeader);
}

int C3RdPartyTimeTagDecoder::DecodeRrio(SYSTEMTIME& time, std::span<const uint8_t> data) const
{
    constexpr size_t kHeader = 27;
    if (!StartsWith(data, "RRIO") || data.size() < 28)
        return -1;
    time = Fields(Number(data, 12, 4), Number(data, 10, 2), Number(data, 8, 2), Number(data, 16, 2),
                  Number(data, 18, 2), Number(data, 20, 2), Number(data, 22, 3));
    return static_cast<int>(kHeader);
}

int C3RdPartyTimeTagDecoder::DecodePosLines(SYSTEMTIME& time, uint8_t* data, int length) const
{
    const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // Midnight of the receive day in the zone, as UTC.
    const double offset = m_dUtcOffsetHours * 3600.0;
    CVEKTime local = CVEKTime(SystemTimeToMjdTime(time)) + offset;
    if (!HasDate(local))
        return -1;
    const CVEKTime midnight = CVEKTime(MjdTime{local.GetDay(), 0, 0.0}) - offset;
    bool tagged = false;
    std::string rebuilt;
    for (size_t from = 0; from < text.size();)
    {
        size_t to = text.find('\n', from);
        if (to == std::string::npos)
            to = text.size();
        const std::string line = text.substr(from, to - from);
        from = to + 1;
        if (line.empty())
            continue;
        const size_t tag = line.find("POS ");
        const size_t blank = tag == std::string::npos ? std::string::npos : line.find(' ', tag + 4);
        if (blank == std::string::npos)
        {
            rebuilt += line + '\n';
            continue;
        }
        const long long milliseconds =
            std::strtoll(line.substr(tag + 4, blank - tag - 4).c_str(), nullptr, 10);
        const CVEKTime stamped = midnight + static_cast<double>(milliseconds) * 0.001;
        if (HasDate(stamped))
        {
            time = TimeToSystemTime(stamped);
            tagged = true;
        }
        rebuilt += line.substr(blank + 1) + '\n';
    }
    if (!tagged)
        return -1;
    // Every tag takes at least five bytes and a line feed at most one more.
    if (m_nStrip == 1 && rebuilt.size() <= static_cast<size_t>(length))
    {
        std::memcpy(data, rebuilt.data(), rebuilt.size());
        return static_cast<int>(rebuilt.size());
    }
    return length;
}
