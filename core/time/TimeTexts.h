// The texts of times and dates that the system shows, logs and writes, for CVEKTime and for SYSTEMTIME.
#pragma once

#include "core/text/Locale.h"
#include "core/time/VEKTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// Decimals: 0 or less none, 1 tenths, 2 hundredths, 3 milliseconds, 4 to 6 digits of the microseconds.
// Separator: 0 removes the colons, ':' keeps them, any other character replaces them.
// Every text of an invalid time is "Invalid" unless said otherwise.

CString TimeOfDayText(const CVEKTime& time, int decimals, char separator);
CString DaySecondsText(const CVEKTime& time, int decimals);
// The date is not advanced when the time of day rounds up to 24:00.
CString DateTimeText(const CVEKTime& time, int decimals, char separator);
// "yyyymmddhhmmss", "yyyymmdd" or "hhmmss" from the millisecond-rounded fields.
CString CompactDateTimeText(const CVEKTime& time, bool date, bool timeOfDay);
// strftime of the time read as local time; "Invalid" for times up to 1970-01-01 00:00:00 and
// for any failure, empty when the text exceeds 127 characters.
CString FormatTime(const CVEKTime& time, const char* format);

// Through the user locale's formatting (core/text/Locale.h); empty when it fails.
CString DateTextWithFormat(const CVEKTime& time, const char* picture);
CString TimeTextWithFormat(const CVEKTime& time, const char* picture);
CString DateTextWithFlags(const CVEKTime& time, DWORD flags);
CString TimeTextWithFlags(const CVEKTime& time, DWORD flags);
CString DateTimeTextWithFlags(const CVEKTime& time, DWORD dateFlags, DWORD timeFlags);

// "Invalid" for a year of 0.
CString SystemTimeOfDayText(const SYSTEMTIME& time, int decimals, char separator);
CString SystemTimeDaySecondsText(const SYSTEMTIME& time, int decimals);
CString SystemTimeDateTimeText(const SYSTEMTIME& time, int decimals, char separator);

// "00:00:00" for a missing date (or, for the time texts, a time of exactly midnight). Locale texts
// longer than 11 characters are left out.
CString SystemTimeShortDateText(const SYSTEMTIME* time, bool withTime);
CString SystemTimeDateText(const SYSTEMTIME* time, int decimals, bool withTime);
CString SystemTimeShortTimeText(const SYSTEMTIME* time, bool withDate);
CString SystemTimeTimeText(const SYSTEMTIME* time, int decimals, bool withDate);

// Type 0 "2024-03-21T14:05:09.123+01:00", 1 the date, 2 the time with zone, other types empty.
CString IsoDateTimeText(const SYSTEMTIME& time, int type, int zoneHours);

CString CurrentTimeOfDayText(bool utc, int decimals);
CString CurrentDateText(bool utc);

// The user's time picture, without its seconds when asked; empty when the locale cannot be read.
CString LocaleTimeFormat(bool withoutSeconds);
CString LocaleShortDateFormat();
