// Conversions between CVEKTime, its plain records, SYSTEMTIME and the clock; GPS week completion.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <ctime>

// A SYSTEMTIME whose year, month and day are all 0 means no time: it gives the unset record (day 0,
// seconds -1), and an invalid time, one without a date (day 0) or one of a year past 65535 gives the
// all-zero SYSTEMTIME.
MjdTime SystemTimeToMjdTime(const SYSTEMTIME& time);
// Seconds rounded to the millisecond; a rounding up to 86400 s moves to 00:00:00.000 of the next day.
SYSTEMTIME TimeToSystemTime(const CVEKTime& time);
// Seconds since 1970 broken down as local time; the unset record when they cannot be.
MjdTime TimeT64ToMjdTime(const int64_t* seconds);

// The offsets are the caller's GPS - UTC leap seconds (or 0): GPS to UTC subtracts, UTC to GPS adds.
MjdTime GpsTimeToMjdTime(const GpsTime& time, double offset);
GpsTime TimeToGpsTime(const CVEKTime& time, double offset);
GpsTime SystemTimeToGpsTime(const SYSTEMTIME& time, double offset);

void GetTimeFields(const CVEKTime& time, int& year, int& month, int& day, int& hour, int& minute,
                   double& second);

// The clock to the millisecond.
CVEKTime CurrentUtcTime();
CVEKTime CurrentLocalTime();

// Zone conversions with the current zone rules; an all-zero SYSTEMTIME or the invalid time when the
// value cannot be converted. Both return out.
SYSTEMTIME* UtcToLocalSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in);
SYSTEMTIME* LocalToUtcSystemTime(SYSTEMTIME* out, const SYSTEMTIME* in);
CVEKTime UtcToLocalTime(const CVEKTime& time);
CVEKTime LocalToUtcTime(const CVEKTime& time);

// Moves time by whole days to within 12 h of the reference.
void AlignSystemTimeDay(SYSTEMTIME& time, const SYSTEMTIME& reference);

// Completes a seconds of week with the week of an approximate date (the clock), choosing the week
// before or after when the two lie within 900 s on either side of a week boundary.
CVEKTime GpsWeekSecondsToTime(const SYSTEMTIME& approximate, double secondsOfWeek, bool subtractOffset,
                              double offset);

// Keeps the minute, second and millisecond of time and takes the rest from the reference, then moves
// by whole minutes to lie strictly within 60 s of the reference.
void AlignSecondsToReference(CVEKTime& time, const CVEKTime& reference);

// Local - UTC in hours now; 0.0 when the zone cannot be read.
double UtcOffsetHours();

// Both need valid times: the invalid time and 0.0 otherwise.
CVEKTime MidTime(const CVEKTime& a, const CVEKTime& b);
double AbsTimeDifference(const CVEKTime& a, const CVEKTime& b);

int SystemTimeDayOfYear(const SYSTEMTIME& time);
int DayOfYear(const CVEKTime& time);
int DaysInYear(const CVEKTime& time);
int DaysInMonth(const CVEKTime& time);
// A valid time without a date is year 0, a leap year.
bool IsLeapYearOf(const CVEKTime& time);

// Today's UTC date at noon as a decimal year; the second form also gives that noon.
double SystemDecimalYear();
double SystemNoonDecimalYear(SYSTEMTIME* noon, CVEKTime* noonTime);

bool IsAfterUnixEpoch(const CVEKTime& time);

// a - b written as a SYSTEMTIME counted from 1601-01-01 00:00 (one day gives 1601-01-02); out stays
// as it was when the difference is negative or a time cannot be converted. Returns out.
SYSTEMTIME* SystemTimeDifference(SYSTEMTIME* out, const SYSTEMTIME* a, const SYSTEMTIME* b);

namespace Vek::core
{
// The fields read as local time with daylight saving decided by the C library (mktime); false when
// they cannot be converted.
bool SystemTimeAsLocalTime(const SYSTEMTIME& time, struct tm& fields, time_t& seconds);
} // namespace Vek::core

// Seconds between two performance-counter readings, to 10 microseconds.
double ElapsedSeconds(int64_t start, int64_t end);
