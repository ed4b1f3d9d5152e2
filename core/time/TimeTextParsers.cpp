#include "core/time/TimeTextParsers.h"

#include "core/text/TextFields.h"
#include "core/time/TimeOfDayFields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// atoi of count characters at position; nothing beyond the text's end is read.
int NumberAt(const std::string& text, size_t position, size_t count)
{
    if (position >= text.size())
        return 0;
    return std::atoi(text.substr(position, count).c_str());
}

// Seconds and milliseconds of a text that holds nonsense such as 1e300 still give a defined field.
WORD ToWord(double value)
{
    if (!(value > -9e18 && value < 9e18))
        return 0;
    return static_cast<WORD>(static_cast<int64_t>(value));
}

enum class DateOrder
{
    Ymd,
    Dmy,
    Mdy
};

SYSTEMTIME ParseDate(const char* text, DateOrder order)
{
    SYSTEMTIME result = {};
    if (text == nullptr)
        return result;
    const char* first = std::strpbrk(text, "0123456789");
    if (first == nullptr)
        return result;

    long numbers[3] = {0, 0, 0};
    char* end = nullptr;
    numbers[0] = std::strtol(first, &end, 10);
    if (*end != '\0')
    {
        for (int i = 1; i < 3 && end != nullptr && *end != '\0'; ++i)
        {
            const char* next = std::strpbrk(end, "0123456789");
            if (next == nullptr)
                break;
            numbers[i] = std::strtol(next, &end, 10);
        }
    }
    else
    {
        // A compact date: the whole run of digits read by its length.
        const size_t length = std::strlen(first);
        int a = 0, b = 0, c = 0;
        if (length == 6)
            std::sscanf(first, "%2d%2d%2d", &a, &b, &c);
        else if (length == 8)
            std::sscanf(first, order == DateOrder::Ymd ? "%4d%2d%2d" : "%2d%2d%4d", &a, &b, &c);
        else
            return result;
        numbers[0] = a;
        numbers[1] = b;
        numbers[2] = c;
    }

    long year = 0, month = 0, day = 0;
    switch (order)
    {
    case DateOrder::Ymd:
        year = numbers[0], month = numbers[1], day = numbers[2];
        break;
    case DateOrder::Dmy:
        day = numbers[0], month = numbers[1], year = numbers[2];
        break;
    case DateOrder::Mdy:
        month = numbers[0], day = numbers[1], year = numbers[2];
        break;
    }
    if (year < 100)
        year += 2000;
    result.wYear = static_cast<WORD>(year);
    result.wMonth = static_cast<WORD>(month);
    result.wDay = static_cast<WORD>(day);
    return result;
}

} // namespace

bool ParseIsoDateTime(const CString& text, SYSTEMTIME* time, double* zoneHours)
{
    const std::string& s = text.str();
    if (time == nullptr || s.size() <= 9)
        return false;
    size_t dateStart = std::string::npos, timeStart = std::string::npos;
    const size_t t = s.find('T');
    if (t != std::string::npos)
    {
        if (t != 10)
            return false;
        dateStart = 0;
        timeStart = 11;
    }
    else if (s[4] == '-')
        dateStart = 0;
    else if (s[2] == ':')
        timeStart = 0;
    else
        return false;

    if (dateStart != std::string::npos)
    {
        time->wYear = static_cast<WORD>(NumberAt(s, dateStart, 4));
        time->wMonth = static_cast<WORD>(NumberAt(s, dateStart + 5, 2));
        time->wDay = static_cast<WORD>(NumberAt(s, dateStart + 8, 2));
    }
    if (timeStart != std::string::npos)
    {
        time->wHour = static_cast<WORD>(NumberAt(s, timeStart, 2));
        time->wMinute = static_cast<WORD>(NumberAt(s, timeStart + 3, 2));
        time->wSecond = static_cast<WORD>(NumberAt(s, timeStart + 6, 2));
        size_t zone = s.find('+', timeStart);
        if (zone == std::string::npos)
            zone = s.find('-', timeStart);
        const size_t point = s.find('.', timeStart);
        if (point != std::string::npos && point < zone)
        {
            const size_t digits = zone == std::string::npos ? std::string::npos : zone - point - 1;
            time->wMilliseconds = static_cast<WORD>(NumberAt(s, point + 1, digits));
        }
        if (zone != std::string::npos && zoneHours != nullptr)
        {
            const double hours = NumberAt(s, zone + 1, 2) + NumberAt(s, zone + 4, 2) / 60.0;
            *zoneHours = s[zone] == '-' ? -hours : hours;
        }
    }
    time->wDayOfWeek = 0;
    return true;
}

bool ParseHmsText(const char* text, int* hours, int* minutes, int* seconds, int* fraction)
{
    int unused = 0;
    int& h = hours ? *hours : unused;
    int& m = minutes ? *minutes : unused;
    int& s = seconds ? *seconds : unused;
    int& f = fraction ? *fraction : unused;
    h = m = s = f = 0;
    if (text == nullptr)
        return false;
    const std::string t(text);
    const size_t colon = t.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    h = std::atoi(t.substr(0, colon).c_str());
    if (t.size() - colon - 1 >= 2)
        m = NumberAt(t, colon + 1, 2);
    const size_t second = t.find(':', colon + 1);
    size_t behind = colon + 1;
    if (second != std::string::npos)
    {
        behind = second + 1;
        if (t.size() - second - 1 >= 2)
            s = NumberAt(t, second + 1, 2);
    }
    const size_t point = t.find('.', behind);
    if (point != std::string::npos)
        f = std::atoi(t.c_str() + point + 1);
    return true;
}

SYSTEMTIME ParseDateYmd(const char* text)
{
    return ParseDate(text, DateOrder::Ymd);
}

SYSTEMTIME ParseDateDmy(const char* text)
{
    return ParseDate(text, DateOrder::Dmy);
}

SYSTEMTIME ParseDateMdy(const char* text)
{
    return ParseDate(text, DateOrder::Mdy);
}

SYSTEMTIME ParseTimeText(const char* text)
{
    SYSTEMTIME result = {};
    const auto fields = Vek::core::ReadTimeOfDay(text, Vek::core::PackedRunStart::first_digit);
    if (!fields)
        return result;
    const double seconds = fields->seconds;
    result.wHour = static_cast<WORD>(fields->hours);
    result.wMinute = static_cast<WORD>(fields->minutes);
    if (seconds > 0.0)
    {
        const double whole = std::trunc(seconds);
        result.wSecond = ToWord(whole);
        result.wMilliseconds = ToWord(std::floor((seconds - whole) * 1000.0 + 0.5));
    }
    return result;
}

double TimeTextToSeconds(const char* text)
{
    const SYSTEMTIME time = ParseTimeText(text);
    return time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds * 0.001;
}

SYSTEMTIME ParseDottedDate(const char* text)
{
    SYSTEMTIME result = {};
    CStringArray fields;
    const int count = SplitText(text, fields, '.', false);
    if (count < 3)
        return result;
    result.wYear = static_cast<WORD>(std::atoi(fields[0]));
    result.wMonth = static_cast<WORD>(std::atoi(fields[1]));
    result.wDay = static_cast<WORD>(std::atoi(fields[2]));
    if (count >= 4)
        result.wSecond = static_cast<WORD>(std::atoi(fields[3]));
    return result;
}
