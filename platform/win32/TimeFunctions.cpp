#include "platform/win32/TimeFunctions.h"

#include <time.h>

namespace
{

// Seconds from 1601-01-01 to 1970-01-01, and the file-time units of a second.
constexpr LONGLONG EpochDifference = 11644473600LL;
constexpr LONGLONG UnitsPerSecond = 10000000LL;

void FieldsToSystemTime(const struct tm& fields, WORD millisecond, SYSTEMTIME* time)
{
    time->wYear = static_cast<WORD>(fields.tm_year + 1900);
    time->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    time->wDay = static_cast<WORD>(fields.tm_mday);
    time->wHour = static_cast<WORD>(fields.tm_hour);
    time->wMinute = static_cast<WORD>(fields.tm_min);
    time->wSecond = static_cast<WORD>(fields.tm_sec);
    time->wMilliseconds = millisecond;
}

// Seconds since 1970 of a SYSTEMTIME read as UTC; false for a field out of its range.
bool UtcSeconds(const SYSTEMTIME& time, time_t& seconds)
{
    if (time.wYear < 1601 || time.wYear > 30827 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
        time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return false;
    struct tm fields = Vek::platform::SystemTimeToFields(time);
    seconds = timegm(&fields);
    // timegm moves a day past the month's end into the next month; such a day is invalid.
    return fields.tm_mday == time.wDay && fields.tm_mon == time.wMonth - 1;
}

void ReadClock(bool utc, SYSTEMTIME* time)
{
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm fields = {};
    if (utc)
        gmtime_r(&now.tv_sec, &fields);
    else
        localtime_r(&now.tv_sec, &fields);
    FieldsToSystemTime(fields, static_cast<WORD>(now.tv_nsec / 1000000), time);
}

} // namespace

void GetSystemTime(SYSTEMTIME* time)
{
    ReadClock(true, time);
}

void GetLocalTime(SYSTEMTIME* time)
{
    ReadClock(false, time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime)
{
    time_t seconds = 0;
    if (time == nullptr || fileTime == nullptr || !UtcSeconds(*time, seconds))
        return FALSE;
    const auto units =
        static_cast<ULONGLONG>((seconds + EpochDifference) * UnitsPerSecond + time->wMilliseconds * 10000LL);
    fileTime->dwLowDateTime = static_cast<DWORD>(units);
    fileTime->dwHighDateTime = static_cast<DWORD>(units >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time)
{
    if (fileTime == nullptr || time == nullptr)
        return FALSE;
    const ULONGLONG units =
        (static_cast<ULONGLONG>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    if (units >> 63)
        return FALSE;
    const time_t seconds = static_cast<time_t>(units / UnitsPerSecond) - EpochDifference;
    struct tm fields = {};
    if (gmtime_r(&seconds, &fields) == nullptr)
        return FALSE;
    FieldsToSystemTime(fields, static_cast<WORD>(units % UnitsPerSecond / 10000), time);
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local)
{
    time_t seconds = 0;
    struct tm fields = {};
    if (zone != nullptr || utc == nullptr || local == nullptr || !UtcSeconds(*utc, seconds) ||
        localtime_r(&seconds, &fields) == nullptr)
        return FALSE;
    FieldsToSystemTime(fields, utc->wMilliseconds, local);
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     SYSTEMTIME* utc)
{
    time_t unused = 0;
    if (zone != nullptr || local == nullptr || utc == nullptr || !UtcSeconds(*local, unused))
        return FALSE;
    struct tm fields = Vek::platform::SystemTimeToFields(*local);
    // mktime leaves the weekday alone when it fails; -1 is also a valid result, so it cannot tell.
    fields.tm_wday = -1;
    const time_t seconds = mktime(&fields);
    struct tm utcFields = {};
    if (fields.tm_wday == -1 || gmtime_r(&seconds, &utcFields) == nullptr)
        return FALSE;
    FieldsToSystemTime(utcFields, local->wMilliseconds, utc);
    return TRUE;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone)
{
    if (zone == nullptr)
        return TIME_ZONE_ID_INVALID;
    tzset();
    const time_t now = time(nullptr);
    struct tm fields = {};
    if (localtime_r(&now, &fields) == nullptr)
        return TIME_ZONE_ID_INVALID;
    // glibc's timezone holds the standard offset in seconds west of UTC, as Bias does in minutes.
    zone->Bias = static_cast<LONG>(timezone / 60);
    zone->StandardBias = 0;
    if (fields.tm_isdst > 0)
    {
        zone->DaylightBias = static_cast<LONG>(-(fields.tm_gmtoff + timezone) / 60);
        return TIME_ZONE_ID_DAYLIGHT;
    }
    zone->DaylightBias = daylight ? -60 : 0;
    return daylight ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

BOOL QueryPerformanceCounter(LONGLONG* count)
{
    struct timespec now = {};
    if (count == nullptr || clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return FALSE;
    *count = static_cast<LONGLONG>(now.tv_sec) * UnitsPerSecond + now.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LONGLONG* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    *frequency = UnitsPerSecond;
    return TRUE;
}

struct tm Vek::platform::SystemTimeToFields(const SYSTEMTIME& time)
{
    struct tm fields = {};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    fields.tm_isdst = -1;
    return fields;
}
