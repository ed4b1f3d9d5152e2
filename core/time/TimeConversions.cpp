#include "core/time/TimeConversions.h"

#include "platform/win32/LastResult.h"
#include "platform/win32/TimeFunctions.h"

#include <array>

#include <cmath>
#include <time.h>

using namespace VekTimeConstants;

namespace
{

constexpr MjdTime UnsetMjdTime = {0, 0, -1.0};

bool HasNoDate(const SYSTEMTIME& time)
{
    return time.wYear == 0 && time.wMonth == 0 && time.wDay == 0;
}

CVEKTime ToTime(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time));
}

CVEKTime ConvertZone(const CVEKTime& time,
                     BOOL (*convert)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*))
{
    const SYSTEMTIME in = TimeToSystemTime(time);
    SYSTEMTIME out = {};
    if (!convert(nullptr, &in, &out))
        return CVEKTime();
    return ToTime(out);
}

SYSTEMTIME* ConvertZone(SYSTEMTIME* out, const SYSTEMTIME* in,
                        BOOL (*convert)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*))
{
    if (out == nullptr)
        return out;
    if (in == nullptr || !convert(nullptr, in, out))
        *out = SYSTEMTIME{};
    return out;
}

} // namespace

MjdTime SystemTimeToMjdTime(const SYSTEMTIME& time)
{
    if (HasNoDate(time))
        return UnsetMjdTime;
    MjdTime result = {0, 0, 0.0};
    // Stamps of one day are converted several times for each datagram.
    thread_local Vek::platform::LastResult<std::array<WORD, 3>, int32_t> lastDay;
    result.day = lastDay.Of({time.wYear, time.wMonth, time.wDay}, [](const std::array<WORD, 3>& date)
                            { return DateToMjd(date[0], date[1], date[2]); });
    result.seconds = time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds * 0.001;
    return result;
}

SYSTEMTIME TimeToSystemTime(const CVEKTime& time)
{
    SYSTEMTIME result = {};
    if (!time.IsValid() || time.GetDay() == 0)
        return result;
    int year, month, day, weekday, hour, minute, second, millisecond;
    time.GetDateTimeMs(year, month, day, weekday, hour, minute, second, millisecond);
    // A year the record cannot hold gives the record of no time, not the year modulo 65536.
    if (year > 0xFFFF)
        return result;
    result.wYear = static_cast<WORD>(year);
    result.wMonth = static_cast<WORD>(month);
    result.wDayOfWeek = static_cast<WORD>(weekday);
    result.wDay = static_cast<WORD>(day);
    result.wHour = static_cast<WORD>(hour);
    result.wMinute = static_cast<WORD>(minute);
    result.wSecond = static_cast<WORD>(second);
    result.wMilliseconds = static_cast<WORD>(millisecond);
    return result;
}

MjdTime TimeT64ToMjdTime(const int64_t* seconds)
{
    struct tm fields = {};
    if (seconds == nullptr)
        return UnsetMjdTime;
    const time_t value = static_cast<time_t>(*seconds);
    if (localtime_r(&value, &fields) == nullptr)
        return UnsetMjdTime;
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(fields.tm_year + 1900);
    time.wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time.wDay = static_cast<WORD>(fields.tm_mday);
    time.wHour = static_cast<WORD>(fields.tm_hour);
    time.wMinute = static_cast<WORD>(fields.tm_min);
    time.wSecond = static_cast<WORD>(fields.tm_sec);
    return SystemTimeToMjdTime(time);
}

MjdTime GpsTimeToMjdTime(const GpsTime& time, double offset)
{
    if (time.week <= 0 || time.seconds < 0.0)
        return UnsetMjdTime;
    CVEKTime result(time);
    if (offset != 0.0)
        result -= offset;
    return result.GetMjdTime();
}

GpsTime TimeToGpsTime(const CVEKTime& time, double offset)
{
    if (!time.IsValid() || time.GetDay() == 0)
        return GpsTime{0, 0, 0.0};
    return (offset != 0.0 ? time + offset : time).GetGpsTime();
}

GpsTime SystemTimeToGpsTime(const SYSTEMTIME& time, double offset)
{
    if (HasNoDate(time))
        return GpsTime{0, 0, 0.0};
    return (ToTime(time) + offset).GetGpsTime();
}

void GetTimeFields(const CVEKTime& time, int& year, int& month, int& day, int& hour, int& minute,
                   double& second)
{
    time.GetDateTime(year, month, day, hour, minute, second);
}

CVEKTime CurrentUtcTime()
{
    // Straight from the clock's seconds, as the calendar fields of GetSystemTime would give them: a driver
    // reads the clock several times for each datagram, and the fields are only taken apart again.
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t days = now.tv_sec / 86400;
    int64_t second = now.tv_sec % 86400;
    if (second < 0)
    {
        second += 86400;
        --days;
    }
    const int millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return CVEKTime(MjdTime{static_cast<int32_t>(days + UnixEpochMjd), 0,
                            static_cast<double>(second) + millisecond * 0.001});
}

CVEKTime CurrentLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return ToTime(now);
}

SYSTEMTIME* UtcToLocalSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in)
{
    return ConvertZone(out, in, SystemTimeToTzSpecificLocalTime);
}

SYSTEMTIME* LocalToUtcSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in)
{
    return ConvertZone(out, in, TzSpecificLocalTimeToSystemTime);
}

CVEKTime UtcToLocalTime(const CVEKTime& time)
{
    return ConvertZone(time, SystemTimeToTzSpecificLocalTime);
}

CVEKTime LocalToUtcTime(const CVEKTime& time)
{
    return ConvertZone(time, TzSpecificLocalTimeToSystemTime);
}

void AlignSystemTimeDay(SYSTEMTIME& time, const SYSTEMTIME& reference)
{
    CVEKTime aligned = ToTime(time);
    aligned.AlignDay(ToTime(reference));
    time = TimeToSystemTime(aligned);
}

CVEKTime GpsWeekSecondsToTime(const SYSTEMTIME& approximate, double secondsOfWeek, bool subtractOffset,
                              double offset)
{
    const double s = subtractOffset ? secondsOfWeek - offset : secondsOfWeek;
    CVEKTime result = ToTime(approximate);
    const GpsTime reference = result.GetGpsTime();
    result.SetGpsWeekSeconds(reference.week, 0.0);
    // The receiver's week and the clock's week differ near the boundary: which one the message belongs
    // to follows from which side of it each lies on.
    if (reference.seconds < 900.0 && s > 603900.0)
        result -= SecondsPerWeek;
    else if (s < 900.0 && reference.seconds > 603900.0)
        result += SecondsPerWeek;
    result += s;
    return result;
}

void AlignSecondsToReference(CVEKTime& time, const CVEKTime& reference)
{
    const SYSTEMTIME own = TimeToSystemTime(time);
    SYSTEMTIME combined = TimeToSystemTime(reference);
    combined.wMinute = own.wMinute;
    combined.wSecond = own.wSecond;
    combined.wMilliseconds = own.wMilliseconds;
    time = ToTime(combined);
    while (time - reference >= 60.0)
        time -= 60.0;
    while (time - reference <= -60.0)
        time += 60.0;
}

double UtcOffsetHours()
{
    TIME_ZONE_INFORMATION zone = {};
    const DWORD state = GetTimeZoneInformation(&zone);
    if (state == TIME_ZONE_ID_INVALID)
        return 0.0;
    const LONG bias = zone.Bias + (state == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0);
    return -bias / 60.0;
}

CVEKTime MidTime(const CVEKTime& a, const CVEKTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return CVEKTime();
    const double unixA = (static_cast<double>(a.GetDay()) - UnixEpochMjd) * SecondsPerDay + a.GetSeconds();
    const double unixB = (static_cast<double>(b.GetDay()) - UnixEpochMjd) * SecondsPerDay + b.GetSeconds();
    return CVEKTime((unixA + unixB) * 0.5);
}

double AbsTimeDifference(const CVEKTime& a, const CVEKTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0.0;
    return std::fabs(a - b);
}

int SystemTimeDayOfYear(const SYSTEMTIME& time)
{
    return ToTime(time).GetDayOfYear();
}

int DayOfYear(const CVEKTime& time)
{
    return time.GetDayOfYear();
}

int DaysInYear(const CVEKTime& time)
{
    return time.GetDaysInYear();
}

int DaysInMonth(const CVEKTime& time)
{
    if (!time.IsValid())
        return 0;
    const SYSTEMTIME fields = TimeToSystemTime(time);
    return Vek::core::MonthLength(fields.wYear, fields.wMonth);
}

bool IsLeapYearOf(const CVEKTime& time)
{
    return time.IsValid() && IsLeapYear(TimeToSystemTime(time).wYear);
}

double SystemDecimalYear()
{
    return SystemNoonDecimalYear(nullptr, nullptr);
}

double SystemNoonDecimalYear(SYSTEMTIME* noon, CVEKTime* noonTime)
{
    SYSTEMTIME today;
    GetSystemTime(&today);
    today.wHour = 12;
    today.wMinute = 0;
    today.wSecond = 0;
    today.wMilliseconds = 0;
    const CVEKTime time = ToTime(today);
    if (noon != nullptr)
        *noon = today;
    if (noonTime != nullptr)
        *noonTime = time;
    return time.GetDecimalYear();
}

bool IsAfterUnixEpoch(const CVEKTime& time)
{
    return time.IsValid() &&
           (static_cast<double>(time.GetDay()) - UnixEpochMjd) * SecondsPerDay + time.GetSeconds() > 0.0;
}

SYSTEMTIME* SystemTimeDifference(SYSTEMTIME* out, const SYSTEMTIME* a, const SYSTEMTIME* b)
{
    FILETIME fileA = {}, fileB = {};
    if (out == nullptr || a == nullptr || b == nullptr || !SystemTimeToFileTime(a, &fileA) ||
        !SystemTimeToFileTime(b, &fileB))
        return out;
    const auto units = [](const FILETIME& f)
    { return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime); };
    const int64_t difference = units(fileA) - units(fileB);
    FILETIME fileDifference = {static_cast<DWORD>(difference),
                               static_cast<DWORD>(static_cast<uint64_t>(difference) >> 32)};
    SYSTEMTIME result;
    if (FileTimeToSystemTime(&fileDifference, &result))
        *out = result;
    return out;
}

bool Vek::core::SystemTimeAsLocalTime(const SYSTEMTIME& time, struct tm& fields, time_t& seconds)
{
    fields = Vek::platform::SystemTimeToFields(time);
    // mktime leaves the weekday alone when it fails; -1 is also a valid result, so it cannot tell.
    fields.tm_wday = -1;
    seconds = mktime(&fields);
    return fields.tm_wday != -1;
}

double ElapsedSeconds(int64_t start, int64_t end)
{
    LONGLONG frequency = 0;
    if (!QueryPerformanceFrequency(&frequency) || frequency <= 0)
        return 0.0;
    // (end - start) * 100000 / frequency, split so that the product cannot overflow on long runs.
    const int64_t ticks = end - start;
    const int64_t whole = ticks / frequency;
    const int64_t rest = ticks % frequency;
    return static_cast<double>(whole * 100000 + rest * 100000 / frequency) / 100000.0;
}
