// The system's one time value: a Modified Julian Day and the seconds of that day, valid when seconds > -1.
#pragma once

#include "core/archive/ISerializable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <tuple>

namespace boost::posix_time
{
class ptime;
}

// Day and seconds of day as observation and IPC records carry them.
struct MjdTime
{
    int32_t day;
    int32_t padding;
    double seconds;
};
static_assert(sizeof(MjdTime) == 16 && offsetof(MjdTime, day) == 0 && offsetof(MjdTime, seconds) == 8);

// GPS week (week 0 starts on MJD 44244, 1980-01-06) and seconds of week, without leap seconds.
struct GpsTime
{
    int32_t week;
    int32_t padding;
    double seconds;
};
static_assert(sizeof(GpsTime) == 16 && offsetof(GpsTime, week) == 0 && offsetof(GpsTime, seconds) == 8);

namespace VekTimeConstants
{
constexpr int32_t UnixEpochMjd = 40587;
constexpr int32_t GpsEpochMjd = 44244;
constexpr double SecondsPerDay = 86400.0;
constexpr double SecondsPerWeek = 604800.0;
// The GPS image of the invalid time (day 0, seconds -1), which reads back as invalid.
constexpr int32_t InvalidGpsWeek = -6320;
constexpr double InvalidGpsSeconds = -345601.0;
// The days that MjdToDate converts exactly: from 0000-03-01 to the last day before its unsigned
// arithmetic wraps (in the year 2,939,805).
constexpr int32_t FirstCalendarMjd = -678881;
constexpr int32_t LastCalendarMjd = 1073062942;
// What DateToMjd gives for a date whose day is outside those: a day no calendar function takes.
constexpr int32_t NoCalendarMjd = INT32_MIN;
// Seconds whose whole hours still fit an int.
constexpr double MaxSplitSeconds = 2147483647.0 * 3600.0;
} // namespace VekTimeConstants

// Calendar arithmetic in signed 32-bit integers on the day number.
constexpr bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

namespace Vek::core
{
// 0 for a month outside 1..12.
constexpr int MonthLength(int year, int month)
{
    switch (month)
    {
    case 2:
        return 28 + IsLeapYear(year);
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

// The day number of a date in 64 bits, so that years and months far outside the calendar's use cannot
// overflow; within the range of day numbers the results are those of 32-bit arithmetic.
constexpr int64_t DayNumberOfDate(int64_t year, int64_t month, int64_t day)
{
    const int64_t a = year - (month < 3 ? 1 : 0);
    const int64_t k = month < 3 ? 1379 : -457;
    return (a / 100) * 146097 / 4 + day + (a % 100) * 1461 / 4 + (153 * month + k) / 5 - 678882;
}
} // namespace Vek::core

// NoCalendarMjd for a date whose day MjdToDate could not give back, rather than another date's day.
constexpr int32_t DateToMjd(int year, int month, int day)
{
    const int64_t mjd = Vek::core::DayNumberOfDate(year, month, day);
    if (mjd < VekTimeConstants::FirstCalendarMjd || mjd > VekTimeConstants::LastCalendarMjd)
        return VekTimeConstants::NoCalendarMjd;
    return static_cast<int32_t>(mjd);
}

// Writes the day of the date into the record; its seconds stay as they were.
inline void DateToMjd(MjdTime& time, int year, int month, int day)
{
    time.day = DateToMjd(year, month, day);
}

// Exact for the days from FirstCalendarMjd (0000-03-01) to LastCalendarMjd; any other day gives year,
// month and day 0, as the date of an invalid time, rather than the date its wrapped arithmetic would.
constexpr void MjdToDate(int32_t mjd, int& year, int& month, int& day)
{
    if (mjd < VekTimeConstants::FirstCalendarMjd || mjd > VekTimeConstants::LastCalendarMjd)
    {
        year = month = day = 0;
        return;
    }
    uint32_t b = 4u * static_cast<uint32_t>(mjd) + 2715527u;
    const uint32_t c = b / 146097u;
    b = ((b - 146097u * c) & ~3u) + 3u;
    const uint32_t e = ((b % 1461u) >> 2) * 5u + 2u;
    const uint32_t m = e / 153u;
    day = static_cast<int>((e % 153u) / 5u + 1u);
    year = static_cast<int>(b / 1461u + 100u * c);
    if (m > 9u)
    {
        month = static_cast<int>(m) - 9;
        ++year;
    }
    else
        month = static_cast<int>(m) + 3;
}

namespace Vek::core
{
// The day before January 1 of the year; day of year n falls on this plus n. In 64 bits, as the day of
// a date.
constexpr int64_t YearStartMjd(int year)
{
    const int64_t y = static_cast<int64_t>(year) - 1;
    return y / 100 * 146097 / 4 + y % 100 * 1461 / 4 - 678576;
}
} // namespace Vek::core

constexpr double HmsToSeconds(int hour, int minute, double second)
{
    return hour * 3600.0 + minute * 60.0 + second;
}

// Seconds that cannot be split (NaN, or whole hours beyond the int range) give 0, 0 and 0.0.
void SecondsToHms(double seconds, int& hour, int& minute, double& second);
namespace Vek::core
{
// Seconds rounded half up to whole milliseconds, and such seconds split into fields; for seconds that
// SecondsToHms can split.
double RoundedToMilliseconds(double seconds);
void MillisecondFields(double rounded, int& hour, int& minute, int& second, int& millisecond);
} // namespace Vek::core

class CVEKTime : public Vek::ISerializable
{
public:
    CVEKTime() = default;
    CVEKTime(const CVEKTime& other) : Vek::ISerializable(), m_day(other.m_day), m_seconds(other.m_seconds) {}
    CVEKTime(const MjdTime& time) : m_day(time.day), m_seconds(time.seconds) {}
    CVEKTime(const GpsTime& time) { SetGpsTime(time); }
    explicit CVEKTime(double unixSeconds) { SetUnixTime(unixSeconds); }
    explicit CVEKTime(const struct tm& fields) { SetTm(fields); }
    CVEKTime(int year, int month, int day, int hour, int minute, double second)
    {
        SetDateSeconds(year, month, day, HmsToSeconds(hour, minute, second));
    }
    CVEKTime(int year, double fraction, bool averageYear) { SetYearFraction(year, fraction, averageYear); }
    // A time of day without a date (day 0).
    CVEKTime(int hour, int minute, double second) : m_day(0), m_seconds(HmsToSeconds(hour, minute, second)) {}
    // "yyyy-mm-dd hh:mm:ss[.f]", ISO "yyyymmddThhmmss[.f]" or "yyyy-mm-ddThh:mm:ss[.f]", or a date
    // alone; the parse errors of boost.date_time pass to the caller.
    explicit CVEKTime(const std::string& text);
    ~CVEKTime() override = default;

    CVEKTime& operator=(const CVEKTime& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    void Assign(const CVEKTime& other)
    {
        m_day = other.m_day;
        m_seconds = other.m_seconds;
    }

    int32_t GetDay() const { return m_day; }
    double GetSeconds() const { return m_seconds; }
    // Not a test of seconds >= 0: seconds between -1 and 0 count as valid, NaN does not.
    bool IsValid() const { return m_seconds > -1.0; }

    // Setters return the new day number unless said otherwise.
    int SetMjdTime(const MjdTime& time)
    {
        m_day = time.day;
        m_seconds = time.seconds;
        return m_day;
    }
    // A negative seconds of week is not carried into an earlier day: it stays negative.
    int SetGpsTime(const GpsTime& time)
    {
        if (time.week == VekTimeConstants::InvalidGpsWeek &&
            time.seconds == VekTimeConstants::InvalidGpsSeconds)
        {
            m_day = 0;
            m_seconds = -1.0;
            return m_day;
        }
        return SetDaySeconds(7.0 * time.week + VekTimeConstants::GpsEpochMjd +
                                 std::trunc(time.seconds / VekTimeConstants::SecondsPerDay),
                             std::fmod(time.seconds, VekTimeConstants::SecondsPerDay));
    }
    int SetGpsWeekSeconds(int week, double secondsOfWeek)
    {
        return SetGpsTime(GpsTime{week, 0, secondsOfWeek});
    }
    int SetUnixTime(double unixSeconds)
    {
        const double n = std::floor(unixSeconds / VekTimeConstants::SecondsPerDay);
        return SetDaySeconds(VekTimeConstants::UnixEpochMjd + n,
                             unixSeconds - VekTimeConstants::SecondsPerDay * n);
    }
    // Seconds since day 0 (1858-11-17).
    int SetTotalSeconds(double totalSeconds);
    int SetTm(const struct tm& fields);
    int SetDateSeconds(int year, int month, int day, double secondsOfDay)
    {
        return SetDaySeconds(static_cast<double>(Vek::core::DayNumberOfDate(year, month, day)), secondsOfDay);
    }
    int SetDateTime(int year, int month, int day, int hour, int minute, double second)
    {
        return SetDateSeconds(year, month, day, HmsToSeconds(hour, minute, second));
    }
    int SetDayOfYear(int year, int dayOfYear, int hour, int minute, double second);
    int SetYearFraction(int year, double fraction, bool averageYear);
    int SetDecimalYear(double decimalYear);
    // Puts a time of day on the date nearest to the reference; returns what AlignDay returns.
    int SetTimeOfDayNear(const CVEKTime& reference, int hour, int minute, double second);
    int SetSecondsOfDayNear(const CVEKTime& reference, double secondsOfDay);
    // The clock with microsecond resolution.
    void SetUtcNow();
    void SetLocalNow();
    // Cuts to a whole multiple of n seconds; n <= 1 cuts to whole seconds.
    void TruncateSeconds(int n);
    // Nothing for an invalid time or 0 hours.
    void AddHours(int hours);

    // Getters give 0 (or an all-zero record) for an invalid time; those of calendar fields also for a day
    // outside the calendar or seconds that cannot be split into hours.
    void GetMjdTime(MjdTime& time) const
    {
        if (!IsValid())
        {
            time = MjdTime{0, 0, 0.0};
            return;
        }
        time = MjdTime{m_day, 0, m_seconds};
    }
    MjdTime GetMjdTime() const
    {
        MjdTime time;
        GetMjdTime(time);
        return time;
    }
    // Days before 1980-01-06 give a negative or zero week and a negative seconds of week (C division).
    void GetGpsTime(GpsTime& time) const
    {
        if (!IsValid())
        {
            time = GpsTime{0, 0, 0.0};
            return;
        }
        const int64_t d = static_cast<int64_t>(m_day) - VekTimeConstants::GpsEpochMjd;
        time = GpsTime{static_cast<int32_t>(d / 7), 0,
                       static_cast<double>(d % 7) * VekTimeConstants::SecondsPerDay + m_seconds};
    }
    GpsTime GetGpsTime() const
    {
        GpsTime time;
        GetGpsTime(time);
        return time;
    }
    double GetMjd() const { return IsValid() ? m_day + m_seconds / VekTimeConstants::SecondsPerDay : 0.0; }
    double GetTotalSeconds() const
    {
        return IsValid() ? m_day * VekTimeConstants::SecondsPerDay + m_seconds : 0.0;
    }
    double GetTotalMinutes() const { return IsValid() ? m_day * 1440.0 + m_seconds / 60.0 : 0.0; }
    double GetTotalHours() const { return IsValid() ? m_day * 24.0 + m_seconds / 3600.0 : 0.0; }
    void GetDate(int& year, int& month, int& day) const;
    void GetTimeOfDay(int& hour, int& minute, double& second) const;
    void GetDateTime(int& year, int& month, int& day, int& hour, int& minute, double& second) const;
    // Weekday 0 is Sunday.
    void GetDateWeekdayTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                            double& second) const;
    // Seconds rounded to the millisecond; whole days in them (also a rounding up to 86400 s) are carried
    // into the date.
    void GetDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute, int& second,
                       int& millisecond) const;
    void GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const;
    std::tuple<int, int, int> GetDateTuple() const;
    std::tuple<int, int, double> GetTimeTuple() const;
    std::tuple<int, int, int, int, int, double> GetDateTimeTuple() const;
    int GetDayOfYear() const;
    int GetDaysInYear() const;
    int GetDaysInMonth() const;
    // The fraction divides by 365.2425 with averageYear, else by the real length of the year.
    void GetYearFraction(int& year, double& fraction, bool averageYear) const;
    double GetDecimalYear() const;
    // -999 when this time is invalid, 1 when only the other is; else -1, 0 or 1 by day, then seconds.
    int Compare(const CVEKTime& other) const
    {
        if (!IsValid())
            return -999;
        if (!other.IsValid())
            return 1;
        if (m_day != other.m_day)
            return m_day < other.m_day ? -1 : 1;
        if (m_seconds != other.m_seconds)
            return m_seconds < other.m_seconds ? -1 : 1;
        return 0;
    }

    // Unix epoch plus the whole milliseconds (cut after rounding to the microsecond) of the time; the
    // epoch for an invalid time, not a date-time outside the years 1400 to 9999.
    boost::posix_time::ptime ToPtime() const;
    // Through a boost time facet with the given format, e.g. "%d/%m/%Y".
    std::string Format(const std::string& format) const;
    // "hh:mm:ss" with decimals 0..6; separator 0 removes the colons, another character replaces them.
    std::string FormatTimeOfDay(int decimals, char separator) const;
    // "ddddd sssss.fff"-like text of the day and seconds.
    std::string FormatDaySeconds(int decimals) const;
    // The date library's texts of ToPtime, for every year from 0 on; empty for seconds that are not
    // finite or beyond 9e12.
    std::string ToSimpleString() const;
    std::string ToIsoString() const;
    std::string ToIsoExtendedString() const;
    std::string TimeOfDayToSimpleString() const;

    // Moves by whole days to within 12 h of the reference; returns new day - old day.
    int AlignDay(const CVEKTime& reference);
    // Moves by whole weeks to within half a week of the reference; returns the weeks moved.
    int AlignGpsWeek(const GpsTime& reference);
    int AlignGpsWeek(const CVEKTime& reference);

    // Version 1, day, seconds: 16 bytes.
    void serialize_to(Vek::IArchive& archive, int version) const override;
    void serialize_from(Vek::IArchive& archive) override;

private:
    friend CVEKTime NormalizeTime(CVEKTime& time);

    // Every setter that computes a day ends here: a day outside the 32-bit day range (or NaN) gives the
    // invalid time rather than a valid-looking one.
    int SetDaySeconds(double day, double seconds)
    {
        if (!(day > -2147483649.0 && day < 2147483648.0))
            return SetInvalid();
        m_day = static_cast<int32_t>(day);
        m_seconds = seconds;
        return m_day;
    }
    int SetInvalid()
    {
        m_day = 0;
        m_seconds = -1.0;
        return m_day;
    }
    // Valid, with a day that has a calendar date.
    bool HasDate() const
    {
        return IsValid() && m_day >= VekTimeConstants::FirstCalendarMjd &&
               m_day <= VekTimeConstants::LastCalendarMjd;
    }

    friend double operator-(const CVEKTime& a, const CVEKTime& b);
    friend bool operator==(const CVEKTime& a, const CVEKTime& b);

    int32_t m_day = 0;
    double m_seconds = -1.0;
};

// Brings seconds into 0 <= s < 86400 by moving whole days. Invalid times and NaN are not tested for:
// callers test validity first. A day carried beyond the day range gives the invalid time.
inline CVEKTime NormalizeTime(CVEKTime& time)
{
    if (time.m_seconds < 0.0 || time.m_seconds >= VekTimeConstants::SecondsPerDay)
    {
        const double n = std::floor(time.m_seconds / VekTimeConstants::SecondsPerDay);
        time.SetDaySeconds(time.m_day + n, time.m_seconds - VekTimeConstants::SecondsPerDay * n);
    }
    return time;
}

// Seconds from b to a; no validity test.
inline double operator-(const CVEKTime& a, const CVEKTime& b)
{
    return (static_cast<double>(a.m_day) - b.m_day) * VekTimeConstants::SecondsPerDay +
           (a.m_seconds - b.m_seconds);
}

inline CVEKTime operator+=(CVEKTime& time, double seconds)
{
    time.SetMjdTime(MjdTime{time.GetDay(), 0, time.GetSeconds() + seconds});
    return NormalizeTime(time);
}

inline CVEKTime operator-=(CVEKTime& time, double seconds)
{
    return time += -seconds;
}

inline CVEKTime operator+(const CVEKTime& time, double seconds)
{
    CVEKTime result(time);
    return result += seconds;
}

inline CVEKTime operator-(const CVEKTime& time, double seconds)
{
    CVEKTime result(time);
    return result -= seconds;
}

inline bool operator==(const CVEKTime& a, const CVEKTime& b)
{
    return a.m_day == b.m_day && a.m_seconds == b.m_seconds;
}

inline bool operator!=(const CVEKTime& a, const CVEKTime& b)
{
    return !(a == b);
}
inline bool operator<(const CVEKTime& a, const CVEKTime& b)
{
    return a - b < 0.0;
}
inline bool operator<=(const CVEKTime& a, const CVEKTime& b)
{
    return a - b <= 0.0;
}
inline bool operator>(const CVEKTime& a, const CVEKTime& b)
{
    return a - b > 0.0;
}
inline bool operator>=(const CVEKTime& a, const CVEKTime& b)
{
    return a - b >= 0.0;
}

// Today's UTC date at 12:00:00.
CVEKTime UtcTodayNoon();
// The decimal year of today's UTC date at noon.
double CurrentDecimalYear();
int CurrentYear();
