// Small builders and a readable gtest printer for the tests of the time type and its conversions.
#pragma once

#include "core/VEKTime.h"
#include "platform/win32/WinTypes.h"

#include <ostream>

inline CVEKTime DaySeconds(int32_t day, double seconds)
{
    return CVEKTime(MjdTime{day, 0, seconds});
}

inline SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

inline void PrintTo(const CVEKTime& time, std::ostream* out)
{
    out->precision(17);
    *out << "day " << time.GetDay() << " seconds " << time.GetSeconds();
}
