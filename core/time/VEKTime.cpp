#include "core/time/VEKTime.h"

#include "core/archive/IArchive.h"
#include "platform/win32/LastResult.h"

#include <algorithm>
#include <climits>

using namespace VekTimeConstants;

namespace
{

// Whole units (days or weeks) by which a time moves until it lies within half a unit of its
// reference; exactly half a unit does not move. The step loop decides, as it always has; a far-off
// time first jumps to two units short of the reference so that the loop stays short, and a
// difference that no whole number of units can bridge (infinite, NaN or beyond the day range)
// leaves the time where it is.
int32_t AlignmentSteps(int32_t own, int32_t reference, double secondsDiff, double unit)
{
    const auto diffAt = [&](int32_t k)
    { return (static_cast<double>(own) + k - reference) * unit + secondsDiff; };
    const double half = unit / 2.0;
    const double start = diffAt(0);
    if (!std::isfinite(start) || std::abs(start) > 1e9 * unit)
        return 0;
    int32_t k = 0;
    if (std::abs(start) > 4.0 * unit)
        k = -static_cast<int32_t>(std::trunc(start / unit)) + (start > 0.0 ? 2 : -2);
    for (;;)
    {
        const double diff = diffAt(k);
        if (diff > half)
            --k;
        else if (diff < -half)
            ++k;
        else
            return k;
    }
}

// 0 is Sunday; day 0 was a Wednesday. Days before day 0 count back from it instead of giving the
// negative remainder of the plain C formula.
int WeekdayOf(int32_t day)
{
    const int weekday = (day + 3) % 7;
    return weekday < 0 ? weekday + 7 : weekday;
}

struct DateOfDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;
};

// A driver splits times of the same day several times for each datagram.
const DateOfDay& DateAndWeekdayOf(int32_t mjd)
{
    thread_local Vek::platform::LastResult<int32_t, DateOfDay> last;
    return last.Of(mjd,
                   [](int32_t day)
                   {
                       DateOfDay date;
                       MjdToDate(day, date.year, date.month, date.day);
                       date.weekday = WeekdayOf(day);
                       return date;
                   });
}

} // namespace

double Vek::core::RoundedToMilliseconds(double seconds)
{
    return std::floor(seconds * 1000.0 + 0.5) * 0.001;
}

void Vek::core::MillisecondFields(double rounded, int& hour, int& minute, int& second, int& millisecond)
{
    double rest = 0.0;
    SecondsToHms(rounded, hour, minute, rest);
    second = static_cast<int>(std::floor(rest));
    millisecond = static_cast<int>((rest - second) * 1000.0 + 0.5);
}

void SecondsToHms(double seconds, int& hour, int& minute, double& second)
{
    if (!(std::fabs(seconds) < MaxSplitSeconds))
    {
        hour = minute = 0;
        second = 0.0;
        return;
    }
    hour = static_cast<int>(seconds / 3600.0);
    minute = static_cast<int>((seconds - 3600.0 * hour) / 60.0);
    second = seconds - 3600.0 * hour - 60.0 * minute;
}

int CVEKTime::SetTotalSeconds(double totalSeconds)
{
    const double n = std::floor(totalSeconds / SecondsPerDay);
    return SetDaySeconds(n, totalSeconds - SecondsPerDay * n);
}

int CVEKTime::SetTm(const struct tm& fields)
{
    const int64_t day = Vek::core::DayNumberOfDate(int64_t{fields.tm_year} + 1900, int64_t{fields.tm_mon} + 1,
                                                   fields.tm_mday);
    return SetDaySeconds(static_cast<double>(day),
                         fields.tm_hour * 3600.0 + fields.tm_min * 60.0 + fields.tm_sec);
}

int CVEKTime::SetDayOfYear(int year, int dayOfYear, int hour, int minute, double second)
{
    return SetDaySeconds(static_cast<double>(Vek::core::YearStartMjd(year) + dayOfYear),
                         HmsToSeconds(hour, minute, second));
}

int CVEKTime::SetYearFraction(int year, double fraction, bool averageYear)
{
    const double length = averageYear ? 365.2425 : 365 + IsLeapYear(year);
    const double x = length * fraction + 1.0;
    const double whole = std::trunc(x);
    return SetDaySeconds(static_cast<double>(Vek::core::YearStartMjd(year)) + whole,
                         (x - whole) * SecondsPerDay);
}

int CVEKTime::SetDecimalYear(double decimalYear)
{
    const double year = std::floor(decimalYear);
    if (!(year >= INT_MIN && year <= INT_MAX))
        return SetInvalid();
    return SetYearFraction(static_cast<int>(year), decimalYear - year, false);
}

int CVEKTime::SetTimeOfDayNear(const CVEKTime& reference, int hour, int minute, double second)
{
    return SetSecondsOfDayNear(reference, HmsToSeconds(hour, minute, second));
}

int CVEKTime::SetSecondsOfDayNear(const CVEKTime& reference, double secondsOfDay)
{
    m_day = reference.m_day;
    m_seconds = secondsOfDay;
    return AlignDay(reference);
}

void CVEKTime::TruncateSeconds(int n)
{
    const double step = n > 1 ? n : 1;
    m_seconds -= std::fmod(m_seconds, step);
}

void CVEKTime::AddHours(int hours)
{
    if (!IsValid() || hours == 0)
        return;
    m_seconds += 3600.0 * hours;
    NormalizeTime(*this);
}

void CVEKTime::GetDate(int& year, int& month, int& day) const
{
    if (!HasDate())
    {
        year = month = day = 0;
        return;
    }
    MjdToDate(m_day, year, month, day);
}

void CVEKTime::GetTimeOfDay(int& hour, int& minute, double& second) const
{
    if (!IsValid())
    {
        hour = minute = 0;
        second = 0.0;
        return;
    }
    SecondsToHms(m_seconds, hour, minute, second);
}

void CVEKTime::GetDateTime(int& year, int& month, int& day, int& hour, int& minute, double& second) const
{
    int weekday = 0;
    GetDateWeekdayTime(year, month, day, weekday, hour, minute, second);
}

void CVEKTime::GetDateWeekdayTime(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                                  double& second) const
{
    if (!HasDate() || !(std::fabs(m_seconds) < MaxSplitSeconds))
    {
        year = month = day = weekday = hour = minute = 0;
        second = 0.0;
        return;
    }
    MjdToDate(m_day, year, month, day);
    weekday = WeekdayOf(m_day);
    SecondsToHms(m_seconds, hour, minute, second);
}

void CVEKTime::GetDateTimeMs(int& year, int& month, int& day, int& weekday, int& hour, int& minute,
                             int& second, int& millisecond) const
{
    year = month = day = weekday = hour = minute = second = millisecond = 0;
    if (!HasDate() || !(std::fabs(m_seconds) < MaxSplitSeconds))
        return;
    // The day is split in whole milliseconds by integer arithmetic: the chain of double divisions of a
    // split in seconds was most of this call, which a driver makes several times for each datagram.
    constexpr double MillisecondsPerDay = SecondsPerDay * 1000.0;
    double milliseconds = std::floor(m_seconds * 1000.0 + 0.5);
    int64_t date = m_day;
    if (milliseconds >= MillisecondsPerDay)
    {
        const double days = std::floor(milliseconds / MillisecondsPerDay);
        date += static_cast<int64_t>(days);
        milliseconds -= days * MillisecondsPerDay;
        if (date > LastCalendarMjd)
            return;
    }
    const DateOfDay& fields = DateAndWeekdayOf(static_cast<int32_t>(date));
    year = fields.year;
    month = fields.month;
    day = fields.day;
    weekday = fields.weekday;
    if (milliseconds < 0.0)
    {
        Vek::core::MillisecondFields(milliseconds * 0.001, hour, minute, second, millisecond);
        return;
    }
    const auto ms = static_cast<int32_t>(milliseconds);
    hour = ms / 3600000;
    minute = ms / 60000 % 60;
    second = ms / 1000 % 60;
    millisecond = ms % 1000;
}

void CVEKTime::GetTimeOfDayUs(int& hour, int& minute, int& second, int& microsecond) const
{
    if (!IsValid())
    {
        hour = minute = second = microsecond = 0;
        return;
    }
    double rest = 0.0;
    SecondsToHms(m_seconds, hour, minute, rest);
    const double whole = std::floor(rest);
    second = static_cast<int>(whole);
    microsecond = static_cast<int>(std::min(rest - whole, 0.999999) * 1e6 + 0.5);
}

std::tuple<int, int, int> CVEKTime::GetDateTuple() const
{
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    return {year, month, day};
}

std::tuple<int, int, double> CVEKTime::GetTimeTuple() const
{
    int hour = 0, minute = 0;
    double second = 0.0;
    GetTimeOfDay(hour, minute, second);
    return {hour, minute, second};
}

std::tuple<int, int, int, int, int, double> CVEKTime::GetDateTimeTuple() const
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    GetDateTime(year, month, day, hour, minute, second);
    return {year, month, day, hour, minute, second};
}

int CVEKTime::GetDayOfYear() const
{
    if (!HasDate())
        return 0;
    int year = 0, month = 0, day = 0;
    MjdToDate(m_day, year, month, day);
    return static_cast<int>(m_day - Vek::core::YearStartMjd(year));
}

int CVEKTime::GetDaysInYear() const
{
    if (!HasDate())
        return 0;
    int year = 0, month = 0, day = 0;
    MjdToDate(m_day, year, month, day);
    return 365 + IsLeapYear(year);
}

int CVEKTime::GetDaysInMonth() const
{
    if (!HasDate())
        return 0;
    int year = 0, month = 0, day = 0;
    MjdToDate(m_day, year, month, day);
    return Vek::core::MonthLength(year, month);
}

void CVEKTime::GetYearFraction(int& year, double& fraction, bool averageYear) const
{
    if (!HasDate())
    {
        year = 0;
        fraction = 0.0;
        return;
    }
    int month = 0, day = 0;
    MjdToDate(m_day, year, month, day);
    const double length = averageYear ? 365.2425 : 365 + IsLeapYear(year);
    fraction = (m_day - Vek::core::YearStartMjd(year) - 1 + m_seconds / SecondsPerDay) / length;
}

double CVEKTime::GetDecimalYear() const
{
    if (!HasDate())
        return 0.0;
    int year = 0;
    double fraction = 0.0;
    GetYearFraction(year, fraction, false);
    return year + fraction;
}

int CVEKTime::AlignDay(const CVEKTime& reference)
{
    const int32_t entryDay = m_day;
    if (m_day == 0)
        m_day = reference.m_day;
    m_day += AlignmentSteps(m_day, reference.m_day, m_seconds - reference.m_seconds, SecondsPerDay);
    return m_day - entryDay;
}

int CVEKTime::AlignGpsWeek(const GpsTime& reference)
{
    const GpsTime own = GetGpsTime();
    const int32_t moved =
        AlignmentSteps(own.week, reference.week, own.seconds - reference.seconds, SecondsPerWeek);
    if (moved != 0)
        SetGpsWeekSeconds(own.week + moved, own.seconds);
    return moved;
}

int CVEKTime::AlignGpsWeek(const CVEKTime& reference)
{
    return AlignGpsWeek(reference.GetGpsTime());
}

void CVEKTime::serialize_to(Vek::IArchive& archive, int) const
{
    archive.write_int32(1).write_int32(m_day).write_double(m_seconds);
}

void CVEKTime::serialize_from(Vek::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    if (version != 1)
    {
        archive.raise_error(7, "VekTime");
        return;
    }
    archive.read_int32(m_day).read_double(m_seconds);
}
