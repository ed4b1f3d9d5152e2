// The clock readings of the time type.
#include "core/time/VEKTime.h"
#include "platform/win32/TimeFunctions.h"

#include <time.h>

namespace
{

// The broken-down clock, UTC or local, and its microseconds; false when it cannot be read.
bool ReadClock(bool utc, struct tm& fields, long& microsecond)
{
    struct timespec now = {};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const time_t seconds = now.tv_sec;
    if (utc)
        fields = Vek::platform::UtcFields(seconds);
    else if (localtime_r(&seconds, &fields) == nullptr)
        return false;
    // Integer division cuts the nanoseconds, so the result stays within 0 to 999999 and never
    // rounds up into the next second.
    microsecond = now.tv_nsec / 1000;
    return true;
}

// When the clock cannot be read, the time keeps its former value; a newly constructed one stays
// invalid.
void SetFromClock(CVEKTime& time, bool utc)
{
    struct tm fields = {};
    long microsecond = 0;
    if (!ReadClock(utc, fields, microsecond))
        return;
    // Summed as whole microseconds and scaled once: 7 s and 250000 µs make 7250000, then 7.25 s.
    const double remaining = fields.tm_sec * 1000000.0 + microsecond;
    time.SetDateSeconds(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                        fields.tm_min * 60.0 + fields.tm_hour * 3600.0 + remaining * 1e-6);
}

} // namespace

void CVEKTime::SetUtcNow()
{
    SetFromClock(*this, true);
}

// Stores the local wall clock without its zone offset, so subtracting a UTC time from it includes
// that offset.
void CVEKTime::SetLocalNow()
{
    SetFromClock(*this, false);
}

CVEKTime UtcTodayNoon()
{
    CVEKTime now;
    now.SetUtcNow();
    CVEKTime noon;
    noon.SetMjdTime(MjdTime{now.GetDay(), 0, 43200.0});
    return noon;
}

double CurrentDecimalYear()
{
    const CVEKTime noon = UtcTodayNoon();
    int year = 0, month = 0, day = 0;
    noon.GetDate(year, month, day);
    // Day of year counts from 1 and noon adds half a day: 2 July 2023 is day 183, so 182.5 / 365
    // gives 2023.5.
    return year + (noon.GetDayOfYear() - 1 + 0.5) / noon.GetDaysInYear();
}

int CurrentYear()
{
    const time_t now = time(nullptr);
    if (now != static_cast<time_t>(-1))
        return Vek::platform::UtcFields(now).tm_year + 1900;
    // Second attempt through the other clock call; if that fails too, the time stays invalid and
    // the year returned is 0.
    CVEKTime clock;
    clock.SetUtcNow();
    int year = 0, month = 0, day = 0;
    clock.GetDate(year, month, day);
    return year;
}
