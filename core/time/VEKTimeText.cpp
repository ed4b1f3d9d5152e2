// The texts of a time and its construction from text, over boost.date_time.
#include "core/time/VEKTime.h"

#include "core/text/FormatString.h"
#include "core/time/ClockText.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string_view>

using namespace VekTimeConstants;
namespace pt = boost::posix_time;

namespace
{

pt::ptime UnixEpoch()
{
    return pt::ptime(boost::gregorian::date(1970, 1, 1));
}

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
    if (!IsValid())
        return UnixEpoch();
    const double unixSeconds = (static_cast<double>(m_day) - UnixEpochMjd) * SecondsPerDay + m_seconds;
    const auto milliseconds = static_cast<int64_t>(unixSeconds * 1000.0);
    return UnixEpoch() + pt::microseconds(milliseconds * 1000);
}

std::string CVEKTime::Format(const std::string& format) const
{
    std::ostringstream text;
    text.imbue(std::locale(std::locale::classic(), new pt::time_facet(format.c_str())));
    text << ToPtime();
    return text.str();
}

std::string CVEKTime::FormatTimeOfDay(int decimals, char separator) const
{
    if (!IsValid())
        return "Invalid";
    int hour = 0, minute = 0, second = 0, microsecond = 0;
    if (decimals > 3)
        GetTimeOfDayUs(hour, minute, second, microsecond);
    else
    {
        // Rounded to the millisecond; a rounding up to 24:00 reads 00:00:00 and the date stays.
        int year = 0, month = 0, day = 0, weekday = 0, millisecond = 0;
        GetDateTimeMs(year, month, day, weekday, hour, minute, second, millisecond);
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

std::string CVEKTime::ToSimpleString() const
{
    return pt::to_simple_string(ToPtime());
}

std::string CVEKTime::ToIsoString() const
{
    return pt::to_iso_string(ToPtime());
}

std::string CVEKTime::ToIsoExtendedString() const
{
    return pt::to_iso_extended_string(ToPtime());
}

std::string CVEKTime::TimeOfDayToSimpleString() const
{
    return pt::to_simple_string(ToPtime().time_of_day());
}
