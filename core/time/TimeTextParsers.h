// Readers of time and date texts into SYSTEMTIME fields; they never throw, missing parts stay 0.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// "yyyy-mm-ddThh:mm:ss[.fff][+hh:mm]", the date alone or "hh:mm:ss..." alone. Fields the text does not
// hold keep the caller's values; the day of week becomes 0. The zone, when wanted and present, is in
// hours. False for texts of 9 characters or fewer and for a 'T' anywhere but at position 10.
bool ParseIsoDateTime(const CString& text, SYSTEMTIME* time, double* zoneHours);

// "h:mm[:ss[.f]]": false when the text has no ':' after at least one character.
bool ParseHmsText(const char* text, int* hours, int* minutes, int* seconds, int* fraction);

// Three numbers in the function's order, or a compact "ddmmyy"/"yyyymmdd"-like run of 6 or 8
// digits; a year below 100 is in 2000 and later.
SYSTEMTIME ParseDateYmd(const char* text);
SYSTEMTIME ParseDateDmy(const char* text);
SYSTEMTIME ParseDateMdy(const char* text);

// "h:m:s.f" with any separators, or compact "hmm", "hhmm", "hmmss", "hhmmss" or "hhmmss.f".
SYSTEMTIME ParseTimeText(const char* text);
double TimeTextToSeconds(const char* text);

// "year.month.day[.second]".
SYSTEMTIME ParseDottedDate(const char* text);
