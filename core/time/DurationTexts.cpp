#include "core/time/DurationTexts.h"

#include "core/time/TimeConversions.h"
#include "platform/mfc/CException.h"

#include <cmath>
#include <ctime>

namespace
{

// The texts of the parts of a duration in one style.
struct DurationStyle
{
    const char* days;
    const char* hours;
    const char* noHours;
    const char* minutes;
    const char* noMinutes;
    const char* seconds;
};

constexpr DurationStyle Styles[] = {
    {"%d d ", "%02d:", "00:", "%02d:", "00:", "%02d"},    {"%d d ", "%02dh", "00h", "%02d'", "00'", "%02d\""},
    {"%dd ", "%dh ", "0h ", "%d' ", "0' ", "%d\""},       {"%dd ", "%dh ", "0h ", "%dm ", "0m ", "%ds"},
    {"%d day ", "%dhr ", "", "%dmin ", "0min ", "%dsec"},
};

// Days, hours and minutes of a non-negative duration; the rest is left in x.
void AppendDaysHoursMinutes(CString& text, double& x, const DurationStyle& style)
{
    if (x >= 86400.0)
    {
        text.AppendFormat(style.days, static_cast<int>(std::floor(x / 86400.0)));
        x = std::fmod(x, 86400.0);
    }
    if (x >= 3600.0)
    {
        text.AppendFormat(style.hours, static_cast<int>(std::floor(x / 3600.0)));
        x = std::fmod(x, 3600.0);
    }
    else
        text += style.noHours;
    if (x >= 60.0)
    {
        text.AppendFormat(style.minutes, static_cast<int>(std::floor(x / 60.0)));
        x = std::fmod(x, 60.0);
    }
    else
        text += style.noMinutes;
}

// Seconds since 1970 of a SYSTEMTIME read as local time, with the checks of the time class the
// durations were always measured with.
double LocalSeconds(const SYSTEMTIME& time)
{
    if (time.wYear < 1900)
        return 0.0;
    if (time.wYear < 1970 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 || time.wDay > 31 ||
        time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59)
        throw CInvalidArgException();
    struct tm local;
    time_t seconds;
    if (!Vek::core::SystemTimeAsLocalTime(time, local, seconds))
        throw CInvalidArgException();
    return static_cast<double>(seconds);
}

} // namespace

// Days beyond the int range (and NaN) have no text.
CString DurationText(double seconds, bool wholeSeconds)
{
    if (!(std::fabs(seconds) < 86400.0 * 2147483647.0))
        return CString();
    CString text;
    if (seconds < 0.0)
        text = "-";
    double x = std::fabs(seconds);
    if (wholeSeconds)
        x = std::floor(x + 0.5);
    AppendDaysHoursMinutes(text, x, Styles[0]);
    if (wholeSeconds)
        text.AppendFormat("%02d", static_cast<int>(std::floor(x + 0.5)));
    else
        text.AppendFormat("%04.1lf", x);
    return text;
}

CString DurationBetweenText(const SYSTEMTIME& first, const SYSTEMTIME& second, int style)
{
    const DurationStyle& parts = Styles[style >= 1 && style <= 4 ? style : 0];
    double d = LocalSeconds(second) - LocalSeconds(first);
    CString text;
    if (d < 0.0)
    {
        text = "-";
        d = -d;
    }
    AppendDaysHoursMinutes(text, d, parts);
    text.AppendFormat(parts.seconds, static_cast<int>(std::floor(d + 0.5)));
    return text;
}
