#include "core/time/TimeTexts.h"

#include "core/time/ClockText.h"
#include "core/time/TimeConversions.h"
#include "platform/win32/TimeFunctions.h"

#include <ctime>

namespace
{

const char* const InvalidText = "Invalid";

using LocaleCall = int (*)(LCID, DWORD, const SYSTEMTIME*, const char*, char*, int);

// A locale text into a buffer of the given size; empty when the call fails.
CString LocaleText(LocaleCall call, LCID locale, DWORD flags, const SYSTEMTIME& time, const char* picture,
                   int size)
{
    std::string buffer(static_cast<size_t>(size), '\0');
    if (call(locale, flags, &time, picture, buffer.data(), size) == 0)
        return CString();
    return CString(buffer.c_str());
}

CString TrimmedLocaleText(LocaleCall call, DWORD flags, const SYSTEMTIME& time, const char* picture)
{
    // The short texts of a SYSTEMTIME go through 12-character buffers.
    CString text = LocaleText(call, LOCALE_SYSTEM_DEFAULT, flags, time, picture, 12);
    text.TrimRight();
    return text;
}

CString ShortDate(const SYSTEMTIME& time)
{
    return TrimmedLocaleText(GetDateFormatA, DATE_SHORTDATE, time, nullptr);
}

CString ShortTime(const SYSTEMTIME& time)
{
    return TrimmedLocaleText(GetTimeFormatA, 0, time, "HH:mm:ss");
}

bool HasNoDate(const SYSTEMTIME* time)
{
    return time == nullptr || (time->wYear == 0 && time->wMonth == 0 && time->wDay == 0);
}

bool IsMidnight(const SYSTEMTIME* time)
{
    return time == nullptr || (time->wHour == 0 && time->wMinute == 0 && time->wSecond == 0);
}

CString OfDay(const SYSTEMTIME& time, int decimals, char separator)
{
    return CString(Vek::core::ClockText(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds * 1000,
                                        decimals, separator));
}

SYSTEMTIME Clock(bool utc)
{
    SYSTEMTIME now;
    if (utc)
        GetSystemTime(&now);
    else
        GetLocalTime(&now);
    return now;
}

} // namespace

CString TimeOfDayText(const CVEKTime& time, int decimals, char separator)
{
    return CString(time.FormatTimeOfDay(decimals, separator));
}

CString DaySecondsText(const CVEKTime& time, int decimals)
{
    return CString(time.FormatDaySeconds(decimals));
}

CString DateTimeText(const CVEKTime& time, int decimals, char separator)
{
    if (!time.IsValid())
        return CString(InvalidText);
    int year, month, day;
    time.GetDate(year, month, day);
    CString text;
    text.Format("%04d-%02d-%02d ", year, month, day);
    text += TimeOfDayText(time, decimals, separator);
    return text;
}

CString CompactDateTimeText(const CVEKTime& time, bool date, bool timeOfDay)
{
    if (!time.IsValid() || (!date && !timeOfDay))
        return CString(InvalidText);
    int year, month, day, weekday, hour, minute, second, millisecond;
    time.GetDateTimeMs(year, month, day, weekday, hour, minute, second, millisecond);
    CString text;
    if (date && timeOfDay)
        text.Format("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    else if (date)
        text.Format("%04d%02d%02d", year, month, day);
    else
        text.Format("%02d%02d%02d", hour, minute, second);
    return text;
}

CString FormatTime(const CVEKTime& time, const char* format)
{
    if (!IsAfterUnixEpoch(time) || format == nullptr)
        return CString(InvalidText);
    struct tm local;
    time_t seconds;
    if (!Vek::core::SystemTimeAsLocalTime(TimeToSystemTime(time), local, seconds))
        return CString(InvalidText);
    char buffer[128];
    const size_t length = strftime(buffer, sizeof buffer, format, &local);
    return CString(buffer, static_cast<int>(length));
}

CString DateTextWithFormat(const CVEKTime& time, const char* picture)
{
    if (!time.IsValid())
        return CString(InvalidText);
    return LocaleText(GetDateFormatA, 0, 0, TimeToSystemTime(time), picture, 260);
}

CString TimeTextWithFormat(const CVEKTime& time, const char* picture)
{
    if (!time.IsValid())
        return CString(InvalidText);
    return LocaleText(GetTimeFormatA, 0, 0, TimeToSystemTime(time), picture, 260);
}

CString DateTextWithFlags(const CVEKTime& time, DWORD flags)
{
    if (!time.IsValid())
        return CString(InvalidText);
    return LocaleText(GetDateFormatA, 0, flags, TimeToSystemTime(time), nullptr, 260);
}

CString TimeTextWithFlags(const CVEKTime& time, DWORD flags)
{
    if (!time.IsValid())
        return CString(InvalidText);
    return LocaleText(GetTimeFormatA, 0, flags, TimeToSystemTime(time), nullptr, 260);
}

CString DateTimeTextWithFlags(const CVEKTime& time, DWORD dateFlags, DWORD timeFlags)
{
    if (!time.IsValid())
        return FormatTime(time, "%x %X");
    CString text;
    text.Format("%s %s", DateTextWithFlags(time, dateFlags).GetString(),
                TimeTextWithFlags(time, timeFlags).GetString());
    return text;
}

CString SystemTimeOfDayText(const SYSTEMTIME& time, int decimals, char separator)
{
    if (time.wYear == 0)
        return CString(InvalidText);
    return OfDay(time, decimals, separator);
}

CString SystemTimeDaySecondsText(const SYSTEMTIME& time, int decimals)
{
    if (time.wYear == 0)
        return CString(InvalidText);
    return DaySecondsText(CVEKTime(SystemTimeToMjdTime(time)), decimals);
}

CString SystemTimeDateTimeText(const SYSTEMTIME& time, int decimals, char separator)
{
    if (time.wYear == 0)
        return CString(InvalidText);
    CString text;
    text.Format("%04d-%02d-%02d ", time.wYear, time.wMonth, time.wDay);
    text += OfDay(time, decimals, separator);
    return text;
}

CString SystemTimeShortDateText(const SYSTEMTIME* time, bool withTime)
{
    if (HasNoDate(time))
        return CString("00:00:00");
    CString text = ShortDate(*time);
    if (withTime)
    {
        text += ' ';
        text += ShortTime(*time);
    }
    return text;
}

CString SystemTimeDateText(const SYSTEMTIME* time, int decimals, bool withTime)
{
    if (HasNoDate(time))
        return CString("00:00:00");
    CString text = ShortDate(*time);
    if (withTime)
    {
        text += ' ';
        if (decimals >= 0 && decimals <= 3)
            text += OfDay(*time, decimals, ':');
    }
    return text;
}

CString SystemTimeShortTimeText(const SYSTEMTIME* time, bool withDate)
{
    if (IsMidnight(time))
        return CString("00:00:00");
    CString text = ShortTime(*time);
    if (withDate)
    {
        text += ' ';
        text += ShortDate(*time);
    }
    return text;
}

CString SystemTimeTimeText(const SYSTEMTIME* time, int decimals, bool withDate)
{
    if (IsMidnight(time))
        return CString("00:00:00");
    CString text;
    if (decimals >= 0 && decimals <= 3)
        text = OfDay(*time, decimals, ':');
    if (withDate)
    {
        text += ' ';
        text += ShortDate(*time);
    }
    return text;
}

CString IsoDateTimeText(const SYSTEMTIME& time, int type, int zoneHours)
{
    CString date, ofDay;
    date.Format("%04d-%02d-%02d%s", time.wYear, time.wMonth, time.wDay, type == 0 ? "T" : "");
    ofDay.Format("%02d:%02d:%02d.%03d%+03d:00", time.wHour, time.wMinute, time.wSecond, time.wMilliseconds,
                 zoneHours);
    switch (type)
    {
    case 0:
        return date + ofDay;
    case 1:
        return date;
    case 2:
        return ofDay;
    default:
        return CString();
    }
}

CString CurrentTimeOfDayText(bool utc, int decimals)
{
    const SYSTEMTIME now = Clock(utc);
    CString text;
    if (decimals <= 0)
    {
        text.Format("%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
        return text;
    }
    const int digits = decimals > 3 ? 3 : decimals;
    const int fraction = digits == 1   ? now.wMilliseconds / 100
                         : digits == 2 ? now.wMilliseconds / 10
                                       : now.wMilliseconds;
    text.Format("%02d:%02d:%02d.%0*d", now.wHour, now.wMinute, now.wSecond, digits, fraction);
    return text;
}

CString CurrentDateText(bool utc)
{
    const SYSTEMTIME now = Clock(utc);
    return SystemTimeShortDateText(&now, false);
}

CString LocaleTimeFormat(bool withoutSeconds)
{
    char picture[80], separator[8];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, sizeof picture) == 0)
        return CString();
    CString text(picture);
    if (!withoutSeconds)
        return text;
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, sizeof separator) == 0)
        return CString();
    // The separator with "ss", else with "s", goes; a picture without either gives nothing.
    for (const char* seconds : {"ss", "s"})
    {
        CString part(separator);
        part += seconds;
        const int at = text.Find(part);
        if (at >= 0)
        {
            text.Delete(at, part.GetLength());
            return text;
        }
    }
    return CString();
}

CString LocaleShortDateFormat()
{
    char picture[80];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, sizeof picture) == 0)
        return CString();
    return CString(picture);
}
