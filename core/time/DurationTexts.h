// Texts of durations: "1 d 02:03:04" and its styles with unit letters.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// "-" for a negative duration, "%d d " for whole days, then hh:mm:ss with the seconds rounded (whole
// seconds) or with one decimal ("00:00:60.0" for 59.96 s).
CString DurationText(double seconds, bool wholeSeconds);

// second - first in whole seconds, both read as local time. Styles: 0 "1 d 01:01:01", 1 "1 d 01h01'01\"",
// 2 "1d 1h 1' 1\"", 3 "1d 1h 1m 1s", 4 "1 day 1hr 1min 1sec"; other values as 0. A year below 1900
// counts as 0 s; years 1900 to 1969, fields out of range and failed conversions throw
// CInvalidArgException.
CString DurationBetweenText(const SYSTEMTIME& first, const SYSTEMTIME& second, int style);
