#include "core/time/DateTimeStrings.h"

#include "core/time/TimeOfDayFields.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const Digits = "0123456789";

// The next number at or after the first digit from p, as a 16-bit unsigned value; 0 and p unchanged
// when no digit is left.
uint16_t NextNumber(const char*& p)
{
    const char* digit = std::strpbrk(p, Digits);
    if (digit == nullptr)
        return 0;
    char* end = nullptr;
    const auto value = static_cast<uint16_t>(std::strtoul(digit, &end, 10));
    p = end;
    return value;
}
} // namespace

CVEKTime DateStringToTime(const std::string& text)
{
    const char* first = std::strpbrk(text.c_str(), Digits);
    if (first == nullptr)
        return CVEKTime();
    const char* p = first;
    const uint16_t number = NextNumber(p);
    int day = 0, month = 0, year = 0;
    if (*p == '\0')
    {
        const size_t length = std::strlen(first);
        if (length == 6)
            std::sscanf(first, "%2d%2d%2d", &day, &month, &year);
        else if (length == 8)
            std::sscanf(first, "%2d%2d%4d", &day, &month, &year);
    }
    else if (number <= 1000)
    {
        day = number;
        month = NextNumber(p);
        year = NextNumber(p);
    }
    else
    {
        year = number;
        month = NextNumber(p);
        day = NextNumber(p);
    }
    if (year <= 99)
        year += 2000;
    CVEKTime time;
    time.SetDateTime(year, month, day, 0, 0, 0.0);
    return time;
}

CVEKTime TimeStringToTime(const std::string& text)
{
    const auto fields = Vek::core::ReadTimeOfDay(text.c_str(), Vek::core::PackedRunStart::first_character);
    if (!fields)
        return CVEKTime();
    CVEKTime time;
    time.SetDateTime(0, 0, 0, fields->hours, fields->minutes, fields->seconds);
    return time;
}

double TimeStringToSeconds(const std::string& text)
{
    return TimeStringToTime(text).GetSeconds();
}
