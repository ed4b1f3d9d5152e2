// The user's locale settings and date/time pictures in the form of the Windows locale calls, over POSIX.
//
// The user locale is the one the environment names (LC_ALL, LC_TIME, LC_NUMERIC, LANG), read afresh at
// every call, independent of the C library's global locale, as the Windows user locale is independent
// of the C run time's. A "C" or "POSIX" environment stands for English with a 24-hour clock:
// "HH:mm:ss", "dd/MM/yyyy", decimal point '.', thousands separator ',' in groups of three.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
constexpr LCTYPE LOCALE_STIME = 0x001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_S1159 = 0x0028;
constexpr LCTYPE LOCALE_S2359 = 0x0029;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;

constexpr DWORD DATE_SHORTDATE = 0x01;
constexpr DWORD DATE_LONGDATE = 0x02;
constexpr DWORD DATE_YEARMONTH = 0x08;

constexpr DWORD TIME_NOMINUTESORSECONDS = 0x01;
constexpr DWORD TIME_NOSECONDS = 0x02;
constexpr DWORD TIME_NOTIMEMARKER = 0x04;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x08;

// The three calls write a zero-terminated text into buffer and return its length with the terminator;
// with size 0 they return the length needed and write nothing. They return 0 when the text does not fit,
// for an unknown item or flag, and for a SYSTEMTIME out of range. Locale 0 is the user locale; every
// locale identifier gives the user locale here.
int GetLocaleInfoA(LCID locale, LCTYPE item, char* buffer, int size);
// A null picture takes the locale's short, long or year-month date picture by the flags; a picture
// and flags together fail. A null time is the current local time.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer,
                   int size);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer,
                   int size);

namespace Vek::core
{
// A C-library date or time format (strftime, as nl_langinfo gives it) as a Windows picture:
// "%H:%M:%S" gives "HH:mm:ss", "%d.%m.%Y" gives "dd.MM.yyyy".
std::string PictureFromStrftime(const std::string& format);
} // namespace Vek::core
