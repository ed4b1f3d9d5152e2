#include "core/crash/CrashLogWriter.h"

#include "core/time/VEKTime.h"

#include <cstring>
#include <unistd.h>

CCrashLogWriter& CCrashLogWriter::Text(const char* text)
{
    return Text(text, text ? std::strlen(text) : 0);
}

CCrashLogWriter& CCrashLogWriter::Text(const char* text, size_t length)
{
    while (length > 0)
    {
        if (m_fill > kFlushAbove)
            Flush();
        const size_t piece = length < kCapacity - m_fill ? length : kCapacity - m_fill;
        std::memcpy(m_buffer + m_fill, text, piece);
        m_fill += piece;
        text += piece;
        length -= piece;
    }
    return *this;
}

CCrashLogWriter& CCrashLogWriter::Hex(uint64_t value, int digits)
{
    char text[16];
    int count = 0;
    do
    {
        text[15 - count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < digits);
    return Text(text + 16 - count, static_cast<size_t>(count));
}

CCrashLogWriter& CCrashLogWriter::Decimal(int64_t value, int digits)
{
    char text[24];
    int count = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do
    {
        text[23 - count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || count < digits);
    if (value < 0)
        text[23 - count++] = '-';
    return Text(text + 24 - count, static_cast<size_t>(count));
}

CCrashLogWriter& CCrashLogWriter::DecimalLeft(int64_t value, int width)
{
    int length = value < 0 ? 2 : 1;
    for (int64_t rest = value / 10; rest != 0; rest /= 10)
        ++length;
    Decimal(value);
    for (; length < width; ++length)
        Text(" ", 1);
    return *this;
}

CrashCivilTime Vek::core::CrashLocalTime(int64_t unixSeconds, int64_t offsetSeconds)
{
    const int64_t local = unixSeconds + offsetSeconds;
    int64_t days = local / 86400;
    int64_t seconds = local % 86400;
    if (seconds < 0)
    {
        seconds += 86400;
        --days;
    }
    CrashCivilTime time{};
    MjdToDate(static_cast<int32_t>(days + VekTimeConstants::UnixEpochMjd), time.year, time.month, time.day);
    time.hour = static_cast<int>(seconds / 3600);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
    return time;
}

CCrashLogWriter& CCrashLogWriter::DateTime(int64_t unixSeconds, int64_t offsetSeconds)
{
    const CrashCivilTime time = Vek::core::CrashLocalTime(unixSeconds, offsetSeconds);
    Decimal(time.month).Text("/").Decimal(time.day).Text("/").Decimal(time.year).Text(" ");
    return Decimal(time.hour, 2).Text(":").Decimal(time.minute, 2).Text(":").Decimal(time.second, 2);
}

void CCrashLogWriter::Flush()
{
    size_t done = 0;
    while (done < m_fill && m_fd >= 0)
    {
        const ssize_t written = write(m_fd, m_buffer + done, m_fill - done);
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    m_fill = 0;
}
