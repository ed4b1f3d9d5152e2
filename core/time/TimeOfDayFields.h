// The hours, minutes and seconds of a lenient time-of-day text, shared by the time readers.
#pragma once

#include <optional>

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
} // namespace Vek::core
