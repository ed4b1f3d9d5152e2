#include "core/time/TimeOfDayFields.h"

#include "core/time/VEKTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const TimeCharacters = "0123456789.";

Vek::core::TimeOfDayFields ReadPackedRun(const char* run)
{
    Vek::core::TimeOfDayFields fields;
    if (run == nullptr)
        return fields;
    int whole = 0;
    switch (std::strlen(run))
    {
    case 3:
        std::sscanf(run, "%1d%2d", &fields.hours, &fields.minutes);
        break;
    case 4:
        std::sscanf(run, "%2d%2d", &fields.hours, &fields.minutes);
        break;
    case 5:
        std::sscanf(run, "%1d%2d%2d", &fields.hours, &fields.minutes, &whole);
        fields.seconds = whole;
        break;
    case 6:
        std::sscanf(run, "%2d%2d%2d", &fields.hours, &fields.minutes, &whole);
        fields.seconds = whole;
        break;
    default:
        std::sscanf(run, "%2d%2d%lf", &fields.hours, &fields.minutes, &fields.seconds);
        break;
    }
    return fields;
}
} // namespace

std::optional<Vek::core::TimeOfDayFields> Vek::core::ReadTimeOfDay(const char* text, PackedRunStart start)
{
    const char* first = text ? std::strpbrk(text, TimeCharacters) : nullptr;
    if (first == nullptr)
        return std::nullopt;
    char* end = nullptr;
    TimeOfDayFields fields;
    fields.hours = static_cast<int>(std::strtol(first, &end, 10));
    if (*end == '\0' || *end == '.')
        return ReadPackedRun(start == PackedRunStart::first_digit ? std::strpbrk(first, "0123456789")
                                                                  : first);
    if (const char* minutes = std::strpbrk(end, TimeCharacters))
    {
        fields.minutes = static_cast<int>(std::strtol(minutes, &end, 10));
        if (const char* seconds = std::strpbrk(end, TimeCharacters))
            fields.seconds = std::strtod(seconds, nullptr);
    }
    return fields;
}

std::optional<double> Vek::core::ClockSecondsOfDay(int hours, int minutes, double seconds)
{
    constexpr double LastMillisecondOfDay = 86399.999;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || !(seconds >= 0.0 && seconds < 61.0))
        return std::nullopt;
    if (seconds < 60.0)
        return hours * 3600.0 + minutes * 60.0 + seconds;
    if (hours != 23 || minutes != 59)
        return std::nullopt;
    return LastMillisecondOfDay;
}

bool Vek::core::IsCalendarDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= MonthLength(year, month);
}

CVEKTime Vek::core::CalendarTime(int year, int month, int day, int hours, int minutes, double seconds)
{
    const std::optional<double> clock = ClockSecondsOfDay(hours, minutes, seconds);
    if (!clock || !IsCalendarDate(year, month, day))
        return CVEKTime();
    CVEKTime time;
    time.SetDateSeconds(year, month, day, *clock);
    return time;
}
