// The texts of a time and its construction from text, over boost.date_time.
#include "core/time/VEKTime.h"

#include "core/text/FormatString.h"
#include "core/time/ClockText.h"

// The date library's facet and parser headers include <iostream> though they write to no standard stream;
// its static initialiser would build the eight standard streams and the classic locale at every start of
// every program that formats a time, the driver among them, before it writes a byte. <istream> and
// <ostream> declare all the date library uses; the guard is lifted behind it, so that a later
// #include <iostream> in a unity group still declares the streams.
#include <istream>
#include <ostream>
#ifndef _GLIBCXX_IOSTREAM
#define _GLIBCXX_IOSTREAM
#define VEK_TIME_TEXT_HOLDS_IOSTREAM
#endif
#include <boost/date_time/posix_time/posix_time.hpp>
#ifdef VEK_TIME_TEXT_HOLDS_IOSTREAM
#undef _GLIBCXX_IOSTREAM
#undef VEK_TIME_TEXT_HOLDS_IOSTREAM
#endif
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

using namespace VekTimeConstants;
namespace pt = boost::posix_time;

namespace
{

// A time as its texts show it: the whole milliseconds since the Unix epoch, cut toward zero, of the time
// first rounded to the microsecond, so that a day and seconds whose sum falls a hair below a millisecond
// keep it; an invalid time shows the epoch.
struct Stamp
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;
};

// Empty for seconds that cannot be rounded to the microsecond (infinite, NaN or beyond 9e12) and for a
// day outside the calendar.
std::optional<Stamp> StampOf(const CVEKTime& time)
{
    if (!time.IsValid())
        return Stamp{};
    const double seconds = time.GetSeconds();
    if (!(std::fabs(seconds) < 9e12))
        return std::nullopt;
    constexpr int64_t msPerDay = 86400000;
    const __int128 micro =
        static_cast<__int128>(static_cast<int64_t>(time.GetDay()) - UnixEpochMjd) * msPerDay * 1000 +
        std::llround(seconds * 1e6);
    const auto ms = static_cast<int64_t>(micro / 1000);
    int64_t days = ms / msPerDay;
    int64_t rest = ms % msPerDay;
    if (rest < 0)
    {
        rest += msPerDay;
        --days;
    }
    const int64_t day = days + UnixEpochMjd;
    if (day < FirstCalendarMjd || day > LastCalendarMjd)
        return std::nullopt;
    Stamp stamp;
    MjdToDate(static_cast<int32_t>(day), stamp.year, stamp.month, stamp.day);
    const auto milliseconds = static_cast<int>(rest);
    stamp.hour = milliseconds / 3600000;
    stamp.minute = milliseconds / 60000 % 60;
    stamp.second = milliseconds / 1000 % 60;
    stamp.microsecond = milliseconds % 1000 * 1000;
    return stamp;
}

// The fields written by write and the fraction when it is not 0; empty for a time without a stamp.
std::string StampText(const CVEKTime& time, std::string (*write)(const Stamp&))
{
    const auto stamp = StampOf(time);
    if (!stamp)
        return std::string();
    const std::string fraction =
        stamp->microsecond != 0 ? FormatString(".%06d", stamp->microsecond) : std::string();
    return write(*stamp) + fraction;
}

// The format with its day, month, year, hour and minute written as the date library writes them; false for
// any other conversion, which is left to the library.
bool WriteNumericFields(const Stamp& t, const std::string& format, std::string& text)
{
    text.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            text += format[i];
            continue;
        }
        if (++i == format.size())
            return false;
        int value = 0;
        switch (format[i])
        {
        case 'd':
            value = t.day;
            break;
        case 'm':
            value = t.month;
            break;
        case 'Y':
            value = t.year;
            break;
        case 'H':
            value = t.hour;
            break;
        case 'M':
            value = t.minute;
            break;
        default:
            return false;
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, format[i] == 'Y' ? "%04d" : "%02d", value);
        text += digits;
    }
    return true;
}

const char* const MonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// boost converts the fields of a text into 16-bit numbers with a signed product that overflows
// (undefined behaviour) on a field of six or more characters holding a character below '0' that
// does not delimit fields there. No text that the parsers accept holds one, so such texts are refused
// here with the exception boost gives for an unreadable number: anywhere, characters below '0' other
// than " ,-./" and characters above '~'; in the time of day (behind the blank, or behind the 'T' of the
// ISO forms), which only ':', ',' and '.' delimit, also a blank, '/' and a '-' that is not its sign.
void RefuseUnreadableCharacters(const std::string& text, size_t timeStart)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool delimiter = std::string_view(" ,-./").find(c) != std::string_view::npos;
        if ((c < '0' || c > '~') && !delimiter)
            throw boost::bad_lexical_cast();
        if (i >= timeStart && (c == ' ' || c == '/' || (c == '-' && i != timeStart)))
            throw boost::bad_lexical_cast();
    }
}

pt::ptime ParseTime(const std::string& text)
{
    const size_t blank = text.find(' ');
    if (blank != std::string::npos)
    {
        RefuseUnreadableCharacters(text, blank + 1);
        return pt::time_from_string(text);
    }
    const size_t t = text.find('T');
    if (text.size() > 14 && t != std::string::npos)
    {
        RefuseUnreadableCharacters(text, t + 1);
        if (text.find('-') != std::string::npos)
            return pt::from_iso_extended_string(text);
        return pt::from_iso_string(text);
    }
    RefuseUnreadableCharacters(text, std::string::npos);
    return pt::ptime(boost::gregorian::from_simple_string(text));
}

} // namespace

CVEKTime::CVEKTime(const std::string& text)
{
    const pt::ptime parsed = ParseTime(text);
    // to_tm rejects special values such as not-a-date-time with std::out_of_range.
    const struct tm fields = pt::to_tm(parsed);
    SetDateSeconds(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, 0.0);
    m_seconds = static_cast<double>(parsed.time_of_day().total_microseconds()) / 1000000.0;
}

pt::ptime CVEKTime::ToPtime() const
{
    const auto stamp = StampOf(*this);
    if (!stamp || stamp->year < 1400 || stamp->year > 9999)
        return pt::ptime(pt::not_a_date_time);
    return pt::ptime(boost::gregorian::date(static_cast<unsigned short>(stamp->year),
                                            static_cast<unsigned short>(stamp->month),
                                            static_cast<unsigned short>(stamp->day)),
                     pt::time_duration(stamp->hour, stamp->minute, stamp->second) +
                         pt::microseconds(stamp->microsecond));
}

std::string CVEKTime::Format(const std::string& format) const
{
    // The date library's range; a stream with a facet of its own costs more than the rest of a log line.
    if (const auto stamp = StampOf(*this); stamp && stamp->year >= 1400 && stamp->year <= 9999)
        if (std::string fields; WriteNumericFields(*stamp, format, fields))
            return fields;
    std::ostringstream text;
    text.imbue(std::locale(std::locale::classic(), new pt::time_facet(format.c_str())));
    text << ToPtime();
    return text.str();
}

std::string CVEKTime::FormatTimeOfDay(int decimals, char separator) const
{
    if (!IsValid() || !(std::fabs(m_seconds) < MaxSplitSeconds))
        return "Invalid";
    int hour = 0, minute = 0, second = 0, microsecond = 0;
    if (decimals > 3)
        GetTimeOfDayUs(hour, minute, second, microsecond);
    else
    {
        // Rounded to the millisecond; a rounding up to 24:00 reads 00:00:00 and the date stays. Seconds
        // beyond a day (not in normal form) show their hours as they are, as with more decimals.
        const double rounded = Vek::core::RoundedToMilliseconds(m_seconds);
        int millisecond = 0;
        if (rounded < SecondsPerDay || m_seconds >= SecondsPerDay)
            Vek::core::MillisecondFields(rounded, hour, minute, second, millisecond);
        microsecond = millisecond * 1000;
    }
    return Vek::core::ClockText(hour, minute, second, microsecond, decimals, separator);
}

std::string CVEKTime::FormatDaySeconds(int decimals) const
{
    if (!IsValid())
        return "Invalid";
    // A negative count of decimals would make a malformed printf format; it means none.
    char format[32];
    std::snprintf(format, sizeof format, "%%05d %%05.%dlf", std::max(decimals, 0));
    return FormatString(format, m_day, m_seconds);
}

// The date library's forms, written here so that they hold for years before 1400 and from 10000 on too.
std::string CVEKTime::ToSimpleString() const
{
    return StampText(*this,
                     [](const Stamp& t)
                     {
                         return FormatString("%04d-%s-%02d %02d:%02d:%02d", t.year,
                                             MonthAbbreviations[t.month - 1], t.day, t.hour, t.minute,
                                             t.second);
                     });
}

std::string CVEKTime::ToIsoString() const
{
    return StampText(*this,
                     [](const Stamp& t) {
                         return FormatString("%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour,
                                             t.minute, t.second);
                     });
}

std::string CVEKTime::ToIsoExtendedString() const
{
    return StampText(*this,
                     [](const Stamp& t)
                     {
                         return FormatString("%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                                             t.minute, t.second);
                     });
}

std::string CVEKTime::TimeOfDayToSimpleString() const
{
    return StampText(*this, [](const Stamp& t)
                     { return FormatString("%02d:%02d:%02d", t.hour, t.minute, t.second); });
}
