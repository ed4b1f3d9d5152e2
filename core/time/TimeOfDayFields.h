// The hours, minutes and seconds of a lenient time-of-day text, shared by the time readers.
#pragma once

#include <optional>

class CVEKTime;

namespace Vek::core
{
struct TimeOfDayFields
{
    int hours = 0;
    int minutes = 0;
    double seconds = 0.0;
};

// Where a packed run of digits is read from: its first character (which may be a '.') or its first digit.
enum class PackedRunStart
{
    first_character,
    first_digit,
};

// From the first digit or '.' of text: numbers separated by anything else ("12:34:56.5", "t=7h 5m"), the
// seconds with their decimals; or, when the first number runs to the end or into a '.', one packed run
// read by its length as h mm, hh mm, h mm ss, hh mm ss, or hh mm ss.sss for any other length. Fields the
// text does not reach stay 0. Nothing when the text holds neither a digit nor a '.'.
std::optional<TimeOfDayFields> ReadTimeOfDay(const char* text, PackedRunStart start);

// The seconds of day of a sensor's clock reading, or nothing when its fields name no time of day: hours
// 0 to 23, minutes 0 to 59, seconds from 0 to below 60, or to below 61 at 23:59, where UTC inserts its leap
// second. A day of 86400 s has no room for the leap second: it is given as the day's last millisecond,
// since counting it as the next day's first second would stamp two seconds alike.
std::optional<double> ClockSecondsOfDay(int hours, int minutes, double seconds);

// Whether the numbers name a day of the calendar (years 1 to 9999), as a date field must to give a date.
bool IsCalendarDate(int year, int month, int day);

// The time of a sensor's calendar fields; the invalid time when they name no day of the calendar
// (IsCalendarDate) or no time of day (ClockSecondsOfDay), rather
// than the other day that carrying them over would give.
CVEKTime CalendarTime(int year, int month, int day, int hours, int minutes, double seconds);
} // namespace Vek::core
