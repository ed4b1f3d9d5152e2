// The crash log's text buffer: formats into 8 KiB and writes to a file in pieces, signal-safe throughout.
#pragma once

#include <cstddef>
#include <cstdint>

// Calendar fields of seconds since 1970 in the zone offsetSeconds east of UTC; pure arithmetic.
struct CrashCivilTime
{
    int year, month, day, hour, minute, second;
};
namespace Vek::core
{
CrashCivilTime CrashLocalTime(int64_t unixSeconds, int64_t offsetSeconds);
} // namespace Vek::core

// Every member uses only async-signal-safe calls (write), so a signal handler may use it.
class CCrashLogWriter
{
public:
    explicit CCrashLogWriter(int fd) : m_fd(fd) {}
    CCrashLogWriter(const CCrashLogWriter&) = delete;
    CCrashLogWriter& operator=(const CCrashLogWriter&) = delete;
    ~CCrashLogWriter() { Flush(); }

    CCrashLogWriter& Text(const char* text);
    CCrashLogWriter& Text(const char* text, size_t length);
    // Lower-case hexadecimal, zero-filled to digits.
    CCrashLogWriter& Hex(uint64_t value, int digits);
    // Zero-filled to digits (0: as many as needed).
    CCrashLogWriter& Decimal(int64_t value, int digits = 0);
    // Blank-filled on the right to width.
    CCrashLogWriter& DecimalLeft(int64_t value, int width);
    // Month/day/year hour:minute:second of seconds since 1970 in the zone offsetSeconds east of UTC.
    CCrashLogWriter& DateTime(int64_t unixSeconds, int64_t offsetSeconds);
    // Writes out what the buffer holds.
    void Flush();

private:
    static constexpr size_t kCapacity = 8192;
    static constexpr size_t kFlushAbove = 7168;

    char m_buffer[kCapacity];
    size_t m_fill = 0;
    int m_fd;
};
