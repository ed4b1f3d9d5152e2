// The Windows clock, calendar-conversion, time-zone and performance-counter calls, over the C library.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <ctime>

// Offsets from UTC in minutes, as UTC = local + bias; only the biases are kept.
struct TIME_ZONE_INFORMATION
{
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// The clock to the millisecond, in UTC or in the process's local zone (TZ).
void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

// Fields outside their ranges, or years outside 1601..30827, fail; the day of week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
// Fails for values with the top bit set; fills the day of week.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);

// Conversions with the current zone rules for that date; only the current zone (null) is supported.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     SYSTEMTIME* utc);

// Whether daylight time is in force now, or TIME_ZONE_ID_INVALID.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone);

// A monotonic counter in units of 100 ns (frequency 10 MHz).
BOOL QueryPerformanceCounter(LONGLONG* count);
BOOL QueryPerformanceFrequency(LONGLONG* frequency);

namespace Vek::platform
{
// The calendar fields of a SYSTEMTIME for the C library's mktime and timegm: day of week and
// milliseconds dropped, daylight saving left to the library (tm_isdst -1).
struct tm SystemTimeToFields(const SYSTEMTIME& time);
// The UTC calendar by arithmetic, as gmtime_r and timegm give it, without the C library's zone lock that
// every call of theirs takes: the clock is read in UTC for every datagram. Fields are not normalised.
struct tm UtcFields(int64_t secondsSince1970);
int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second);
// A time of the system clock (CLOCK_REALTIME) as GetSystemTime gives it, to the millisecond.
SYSTEMTIME UtcSystemTime(const timespec& time);
} // namespace Vek::platform
