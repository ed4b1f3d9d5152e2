/*
 * Converts between SYSTEMTIME, FILETIME, struct tm and seconds since 1970, and reads the system
 * clocks. Seconds since 1970 are the common middle form: UtcSeconds checks and combines the
 * fields, UtcFields splits them again and FieldsToSystemTime writes the Windows record. The UTC
 * calendar rests on DaysFromCivil and CivilDateOfDay, while local time relies on the C library's
 * zone rules.
 */
#include "platform/win32/TimeFunctions.h"

#include "platform/win32/LastResult.h"

#include <time.h>

namespace
{

// Seconds from 1601-01-01 to 1970-01-01, and the file-time units of a second.
constexpr LONGLONG EpochDifference = 11644473600LL;
// A unit is 100 ns, so a millisecond is 10000 units.
constexpr LONGLONG UnitsPerSecond = 10000000LL;

// struct tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024 and
// 1. Both sides count weekdays from Sunday as 0.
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
    // The day's upper limit depends on the month and is checked below. The lower year limit keeps
    // file times from going negative, the upper one keeps them below 2^63.
    if (time.wYear < 1601 || time.wYear > 30827 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
        time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
        return false;
    seconds = static_cast<time_t>(Vek::platform::UtcSeconds(time.wYear, time.wMonth, time.wDay, time.wHour,
                                                            time.wMinute, time.wSecond));
    // A day past the month's end is invalid: it would name a day of the next month.
    const struct tm fields = Vek::platform::UtcFields(seconds);
    // 30 February 2023 comes back as 2 March, so the day differs and the date is refused. seconds
    // has been written by then, so callers must heed the result.
    return fields.tm_mday == time.wDay && fields.tm_mon == time.wMonth - 1;
}

void ReadClock(bool utc, SYSTEMTIME* time)
{
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (utc)
    {
        *time = Vek::platform::UtcSystemTime(now);
        return;
    }
    struct tm fields = {};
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
    // 1970-01-01 00:00:00.001 gives 11644473600 * 10000000 + 10000 = 116444736000010000.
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
    // Made signed before the subtraction, because times before 1970 give negative seconds: 0 units
    // become -11644473600, which is 1601-01-01.
    const int64_t seconds = static_cast<int64_t>(units / UnitsPerSecond) - EpochDifference;
    const struct tm fields = Vek::platform::UtcFields(seconds);
    FieldsToSystemTime(fields, static_cast<WORD>(units % UnitsPerSecond / 10000), time);
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local)
{
    time_t seconds = 0;
    struct tm fields = {};
    // The null checks come first because UtcSeconds reads through the pointer.
    if (zone != nullptr || utc == nullptr || local == nullptr || !UtcSeconds(*utc, seconds) ||
        localtime_r(&seconds, &fields) == nullptr)
        return FALSE;
    FieldsToSystemTime(fields, utc->wMilliseconds, local);
    return TRUE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     SYSTEMTIME* utc)
{
    // UtcSeconds serves only as a range check here; its result reads the local fields as UTC and
    // is dropped.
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
    // Sets timezone and daylight from TZ before they are read below.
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
        // In a zone one hour east of UTC during summer time, tm_gmtoff is 7200 and timezone is
        // -3600, which gives -60 on top of a Bias of -60.
        zone->DaylightBias = static_cast<LONG>(-(fields.tm_gmtoff + timezone) / 60);
        return TIME_ZONE_ID_DAYLIGHT;
    }
    // daylight tells only that the zone has summer time rules, not that they apply now; the usual
    // shift of one hour is assumed.
    zone->DaylightBias = daylight ? -60 : 0;
    return daylight ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

BOOL QueryPerformanceCounter(LONGLONG* count)
{
    // The monotonic clock does not jump when the system time is set, so differences between two
    // counts stay meaningful.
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
    // Negative makes mktime work out from the zone rules whether summer time applies on that date.
    fields.tm_isdst = -1;
    return fields;
}

namespace
{
// Days from 1970-01-01 of a proleptic Gregorian date, counted in 400-year eras of 146097 days.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months run from March as 0, and 153 is the length of five months from March on. 1 April
    // gives (153 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01. For that date the era is 4
    // and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The date of a day counted from 1970-01-01: the inverse of DaysFromCivil.
struct CivilDate
{
    int64_t year = 0;
    int month = 0;
    int day = 0;
    int yearDay = 0;
};

CivilDate CivilDateOfDay(int64_t days)
{
    const int64_t shifted = days + 719468;
    const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days so that 365 divides evenly. The last term matters only on an era's
    // final day, 146096, which would otherwise land in year 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2);
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // dayOfYear starts at 1 March, so the day within the calendar year is counted anew from 1
    // January.
    date.yearDay = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
    return date;
}
} // namespace

struct tm Vek::platform::UtcFields(int64_t secondsSince1970)
{
    int64_t days = secondsSince1970 / 86400;
    int64_t second = secondsSince1970 % 86400;
    // The remainder takes the sign of the dividend. Second -1 becomes day -1 and second 86399,
    // that is 1969-12-31 23:59:59.
    if (second < 0)
    {
        second += 86400;
        --days;
    }
    // One per thread, so the returned reference needs no lock against other threads.
    thread_local LastResult<int64_t, CivilDate> lastDate;
    const CivilDate& date = lastDate.Of(days, CivilDateOfDay);
    struct tm fields = {};
    fields.tm_year = static_cast<int>(date.year - 1900);
    fields.tm_mon = date.month - 1;
    fields.tm_mday = date.day;
    fields.tm_hour = static_cast<int>(second / 3600);
    fields.tm_min = static_cast<int>(second / 60 % 60);
    fields.tm_sec = static_cast<int>(second % 60);
    // 1970-01-01 was a Thursday.
    fields.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    fields.tm_yday = date.yearDay;
    return fields;
}

// Days, hours, minutes and seconds past their range simply carry over, so second 60 is the next
// minute; the month must be 1 to 12.
int64_t Vek::platform::UtcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

SYSTEMTIME Vek::platform::UtcSystemTime(const timespec& time)
{
    SYSTEMTIME result;
    FieldsToSystemTime(UtcFields(time.tv_sec), static_cast<WORD>(time.tv_nsec / 1000000), &result);
    return result;
}
