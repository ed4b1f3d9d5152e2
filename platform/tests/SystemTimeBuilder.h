// Builds a SYSTEMTIME from its fields in one call, for tests.
#pragma once

#include "platform/win32/WinTypes.h"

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
