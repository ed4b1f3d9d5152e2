/*
 * Answers the Windows locale, date and time calls from the POSIX locale settings. A call opens the
 * environment's locale for the category it needs, takes a text or a picture from it and ends in
 * Deliver, which applies the buffer conventions. The locale's pictures come from the C library's
 * strftime formats through PictureFromStrftime. For dates and times, Tokenise splits the picture,
 * the locale's or the caller's, into runs of letters and literal text, which the two formatters
 * fill in from a SYSTEMTIME that has passed its range check. Nothing is cached between calls, so a
 * changed environment takes effect at the next one.
 */
#include "core/text/Locale.h"

#include "core/time/VEKTime.h"
#include "platform/win32/TimeFunctions.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace
{

// The English defaults of a "C" or "POSIX" environment.
const char* const DefaultTimePicture = "HH:mm:ss";
const char* const DefaultShortDatePicture = "dd/MM/yyyy";
const char* const DefaultLongDatePicture = "dd MMMM yyyy";
const char* const DefaultYearMonthPicture = "MMMM yyyy";

// The locale the environment names for one category, as the C library resolves it.
std::string EnvironmentLocaleName(const char* category)
{
    // The order is the precedence: LC_ALL overrides the category's own variable, and LANG is the
    // fallback. An empty variable counts as unset.
    for (const char* name : {"LC_ALL", category, "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

bool IsPlainC(const std::string& name)
{
    // rfind from position 0 tests for a prefix, so "C.UTF-8" is plain C too.
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// A locale object of one category of the environment: the plain C locale stands for the English
// defaults, and so does a locale that is not installed.
class CategoryLocale
{
public:
    // Opens the one category in mask; with no base locale, newlocale fills the other categories
    // from the C locale. The mask and the variable name must therefore mean the same category.
    CategoryLocale(int mask, const char* category)
    {
        const std::string name = EnvironmentLocaleName(category);
        if (!IsPlainC(name))
            m_locale = newlocale(mask, name.c_str(), static_cast<locale_t>(0));
        // Decided before the fallback below is opened, because afterwards the handle no longer
        // tells the two cases apart. The C locale opened then still serves Item with the English
        // names of months and days and with AM and PM.
        m_english = m_locale == static_cast<locale_t>(0);
        if (m_english)
            m_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }
    ~CategoryLocale()
    {
        if (m_locale != static_cast<locale_t>(0))
            freelocale(m_locale);
    }
    // The object owns its handle, and a copy would free it a second time.
    CategoryLocale(const CategoryLocale&) = delete;
    CategoryLocale& operator=(const CategoryLocale&) = delete;

    bool English() const { return m_english; }
    std::string Item(nl_item item) const
    {
        // Without a handle, when even the C locale could not be opened, items are empty texts.
        return m_locale == static_cast<locale_t>(0) ? std::string() : nl_langinfo_l(item, m_locale);
    }
    locale_t Handle() const { return m_locale; }

private:
    locale_t m_locale = static_cast<locale_t>(0);
    bool m_english = true;
};

// A type of its own, so that the picture functions cannot be given a NumericLocale, whose time
// items are those of the C locale.
struct TimeLocale : CategoryLocale
{
    TimeLocale() : CategoryLocale(LC_TIME_MASK, "LC_TIME") {}
};

struct NumericLocale : CategoryLocale
{
    NumericLocale() : CategoryLocale(LC_NUMERIC_MASK, "LC_NUMERIC") {}
};

std::string TimePicture(const TimeLocale& locale)
{
    return locale.English() ? DefaultTimePicture : Vek::core::PictureFromStrftime(locale.Item(T_FMT));
}

std::string ShortDatePicture(const TimeLocale& locale)
{
    return locale.English() ? DefaultShortDatePicture : Vek::core::PictureFromStrftime(locale.Item(D_FMT));
}

// POSIX has no long date; it follows the order of the short date with the month's full name.
std::string LongDatePicture(const TimeLocale& locale)
{
    if (locale.English())
        return DefaultLongDatePicture;
    const std::string shortDate = ShortDatePicture(locale);
    // A missing letter gives npos, the largest size_t, and so counts as last. "dd.MM.yyyy" has day
    // 0, month 3 and year 6, which gives "d MMMM yyyy"; "MM/dd/yyyy" has month 0 before day 3,
    // which gives "MMMM d, yyyy".
    const size_t day = shortDate.find('d'), month = shortDate.find('M'), year = shortDate.find('y');
    if (year < day && year < month)
        return "yyyy MMMM d";
    return month < day ? "MMMM d, yyyy" : "d MMMM yyyy";
}

// The first character after the hours that is not a picture letter.
std::string TimeSeparator(const std::string& picture)
{
    const size_t hours = picture.find_first_of("hH");
    if (hours == std::string::npos)
        return ":";
    // In "tt hh.mm" the hours start at 3 and the search stops at 5, which gives ".". A picture
    // without hours, or one that ends with them, falls back to ":".
    const size_t after = picture.find_first_not_of("hH", hours);
    if (after == std::string::npos)
        return ":";
    return std::string(1, picture[after]);
}

// Windows grouping text ("3;0": threes repeating) from the C library's grouping bytes.
std::string GroupingText(const char* grouping)
{
    // An empty list means that digits are not grouped, which Windows writes as "0".
    if (grouping == nullptr || *grouping == '\0')
        return "0";
    std::string text;
    const char* p = grouping;
    // The bytes are small numbers, not digit characters: 3 alone gives "3;0", 3 and 2 give
    // "3;2;0", and 3 followed by CHAR_MAX gives "3", with no further groups.
    for (; *p != '\0' && *p != CHAR_MAX; ++p)
    {
        if (!text.empty())
            text += ';';
        text += std::to_string(static_cast<int>(*p));
    }
    // A list that does not end in CHAR_MAX repeats its last group, which Windows writes as ";0".
    if (*p == '\0')
        text += ";0";
    return text;
}

std::string NumericItem(LCTYPE item, bool& known)
{
    NumericLocale locale;
    known = true;
    if (locale.English())
    {
        // LocaleItem passes three items to this function, so the default case is LOCALE_SGROUPING.
        switch (item)
        {
        case LOCALE_SDECIMAL:
            return ".";
        case LOCALE_STHOUSAND:
            return ",";
        default:
            return "3;0";
        }
    }
    // localeconv reads the current locale, so this one is made current for a moment. uselocale
    // changes the calling thread alone; the global locale and other threads are not affected.
    const locale_t previous = uselocale(locale.Handle());
    const struct lconv* conventions = localeconv();
    std::string text;
    if (item == LOCALE_SDECIMAL)
        text = conventions->decimal_point;
    else if (item == LOCALE_STHOUSAND)
        text = conventions->thousands_sep;
    else
        text = GroupingText(conventions->grouping);
    // Switched back after text has taken its copy, since the strings of localeconv need not
    // outlive the change, and before the destructor of locale frees a handle still in use.
    uselocale(previous);
    return text;
}

std::string LocaleItem(LCTYPE item, bool& known)
{
    known = true;
    // The numeric items are handled first, so that a call opens the locale of one category and not
    // both.
    switch (item)
    {
    case LOCALE_SDECIMAL:
    case LOCALE_STHOUSAND:
    case LOCALE_SGROUPING:
        return NumericItem(item, known);
    default:
        break;
    }
    const TimeLocale locale;
    switch (item)
    {
    case LOCALE_STIME:
        return TimeSeparator(TimePicture(locale));
    case LOCALE_SSHORTDATE:
        return ShortDatePicture(locale);
    case LOCALE_SLONGDATE:
        return LongDatePicture(locale);
    case LOCALE_SYEARMONTH:
        // The same picture in every locale; the month's name still comes from the user's locale
        // when GetDateFormatA fills the picture in.
        return DefaultYearMonthPicture;
    case LOCALE_STIMEFORMAT:
        return TimePicture(locale);
    case LOCALE_S1159:
        return locale.Item(AM_STR);
    case LOCALE_S2359:
        return locale.Item(PM_STR);
    default:
        known = false;
        return std::string();
    }
}

// Copies text into the caller's buffer with the conventions of the Windows calls.
int Deliver(const std::string& text, char* buffer, int size)
{
    // The terminator counts: "HH:mm:ss" needs 9.
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    // Tested after size 0, so that a caller may measure with a null buffer. A negative size fails
    // here as well, and a text that does not fit is not cut but left out entirely.
    if (buffer == nullptr || size < needed)
        return 0;
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

// Pads with zeros but never shortens: 7 in width 2 gives "07", 12 in width 1 stays "12".
std::string Padded(int value, size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// One element of a picture: a run of one picture letter, or literal text.
struct PictureToken
{
    char letter; // 0 for literal text
    // Length of the run, which selects the form: "dd" is the day in two digits, "dddd" the
    // weekday's name. It is 0 for literal text.
    size_t count;
    std::string literal;
};

// Characters in letters form runs, and the rest is literal text, with neighbouring pieces joined.
// With "dMyg", the picture "d 'de' MMMM" gives one d, the literal " de " and four M.
std::vector<PictureToken> Tokenise(const std::string& picture, const char* letters)
{
    std::vector<PictureToken> tokens;
    const auto addLiteral = [&tokens](const std::string& text)
    {
        if (!tokens.empty() && tokens.back().letter == 0)
            tokens.back().literal += text;
        else
            tokens.push_back({0, 0, text});
    };
    // The loop header does not advance i; each branch moves past what it has consumed.
    for (size_t i = 0; i < picture.size();)
    {
        const char c = picture[i];
        if (c == '\'')
        {
            // Quoted text; two quotes inside stand for one.
            std::string text;
            ++i;
            while (i < picture.size())
            {
                // The doubled quote must be tested before the single one, which would otherwise
                // end the text early: "'o''clock'" gives o'clock. A quote that is never closed
                // runs to the end of the picture.
                if (picture[i] == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'')
                {
                    text += '\'';
                    i += 2;
                }
                else if (picture[i] == '\'')
                {
                    ++i;
                    break;
                }
                else
                    text += picture[i++];
            }
            addLiteral(text);
        }
        else if (std::strchr(letters, c) != nullptr)
        {
            size_t run = 1;
            while (i + run < picture.size() && picture[i + run] == c)
                ++run;
            tokens.push_back({c, run, std::string()});
            i += run;
        }
        else
        {
            addLiteral(std::string(1, c));
            ++i;
        }
    }
    return tokens;
}

std::string FormatDatePicture(const std::string& picture, const SYSTEMTIME& time, const TimeLocale& locale)
{
    // Computed from the date, with 0 for Sunday to match DAY_1. Day 0 of the Modified Julian Date,
    // 17 November 1858, was a Wednesday, and (0 + 3) % 7 = 3. Adding 7 and reducing again keeps
    // earlier dates, whose remainder can be negative, within 0 to 6.
    const int weekday = ((DateToMjd(time.wYear, time.wMonth, time.wDay) + 3) % 7 + 7) % 7;
    std::string text;
    for (const PictureToken& token : Tokenise(picture, "dMyg"))
    {
        switch (token.letter)
        {
        case 0:
            text += token.literal;
            break;
        // One or two letters give the number, three the short name, four or more the full name.
        // The sum relies on the seven day items having consecutive values, as the month items
        // below do.
        case 'd':
            if (token.count <= 2)
                text += Padded(time.wDay, token.count);
            else
                text += locale.Item(static_cast<nl_item>((token.count == 3 ? ABDAY_1 : DAY_1) + weekday));
            break;
        // Months count from 1, hence the - 1 for the name. GetDateFormatA has checked the month by
        // then; a month of 13 would address an item that is not a month.
        case 'M':
            if (token.count <= 2)
                text += Padded(time.wMonth, token.count);
            else
                text +=
                    locale.Item(static_cast<nl_item>((token.count == 3 ? ABMON_1 : MON_1) + time.wMonth - 1));
            break;
        case 'y':
            // The year 2005 gives "5" for "y", "05" for "yy" and "2005" for longer runs.
            if (token.count <= 2)
                text += Padded(time.wYear % 100, token.count);
            else
                text += Padded(time.wYear, 4);
            break;
        // The one letter left is g, the era, which is the same text for any run length.
        default:
            text += "A.D.";
            break;
        }
    }
    return text;
}

std::string FormatTimePicture(const std::string& picture, DWORD flags, const SYSTEMTIME& time,
                              const TimeLocale& locale)
{
    const bool noMinutes = (flags & TIME_NOMINUTESORSECONDS) != 0;
    // Leaving out the minutes leaves out the seconds too.
    const bool noSeconds = noMinutes || (flags & TIME_NOSECONDS) != 0;
    const bool noMarker = (flags & TIME_NOTIMEMARKER) != 0;
    const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    const std::string marker = locale.Item(time.wHour < 12 ? AM_STR : PM_STR);

    std::string text;
    // Literal text is held back until the next element is known to be kept. With TIME_NOSECONDS,
    // "hh:mm:ss tt" loses the colon before the seconds but keeps the space before the marker, so
    // 14:05:09 gives "02:05 PM" with English markers.
    std::string pendingLiteral;
    for (const PictureToken& token : Tokenise(picture, "hHmst"))
    {
        // A left-out element takes the separator before it along.
        const bool dropped = (token.letter == 'm' && noMinutes) || (token.letter == 's' && noSeconds) ||
                             (token.letter == 't' && (noMarker || force24));
        if (token.letter == 0)
        {
            pendingLiteral += token.literal;
            continue;
        }
        if (dropped)
        {
            pendingLiteral.clear();
            continue;
        }
        text += pendingLiteral;
        pendingLiteral.clear();
        // Runs longer than two count as two.
        const size_t width = token.count >= 2 ? 2 : 1;
        switch (token.letter)
        {
        // On the 12-hour clock the hours 0 and 12 both show as 12, and 15 shows as 3.
        // TIME_FORCE24HOURFORMAT makes h show the same hour as H.
        case 'h':
            if (force24)
                text += Padded(time.wHour, width);
            else
                text += Padded(time.wHour % 12 == 0 ? 12 : time.wHour % 12, width);
            break;
        case 'H':
            text += Padded(time.wHour, width);
            break;
        case 'm':
            text += Padded(time.wMinute, width);
            break;
        case 's':
            text += Padded(time.wSecond, width);
            break;
        default:
            text += token.count >= 2 ? marker : marker.substr(0, 1);
            break;
        }
    }
    // Text after the last element has no element to release it, so it is added here: "H 'Uhr'"
    // keeps its " Uhr".
    return text + pendingLiteral;
}

// The month is tested first, so MonthLength is asked about months 1 to 12 only. The formatter
// relies on this check for its month and weekday names.
bool ValidDate(const SYSTEMTIME& time)
{
    return time.wMonth >= 1 && time.wMonth <= 12 && time.wDay >= 1 &&
           time.wDay <= Vek::core::MonthLength(time.wYear, time.wMonth);
}

// A leap second, 60, is refused. Milliseconds are checked although no picture letter shows them.
bool ValidTime(const SYSTEMTIME& time)
{
    return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59 && time.wMilliseconds <= 999;
}

// Returns a copy, so the range check and the formatting work on the same moment.
SYSTEMTIME TimeOrNow(const SYSTEMTIME* time)
{
    if (time != nullptr)
        return *time;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

} // namespace

int GetLocaleInfoA(LCID, LCTYPE item, char* buffer, int size)
{
    // Tells an unknown item, which returns 0, from an item whose text is empty, such as the AM
    // marker of some 24-hour locales, which returns 1 for the terminator.
    bool known = false;
    const std::string text = LocaleItem(item, known);
    return known ? Deliver(text, buffer, size) : 0;
}

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer, int size)
{
    if (picture != nullptr && flags != 0)
        return 0;
    if ((flags & ~(DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH)) != 0)
        return 0;
    const SYSTEMTIME value = TimeOrNow(time);
    if (!ValidDate(value))
        return 0;
    const TimeLocale locale;
    // With several flags set, the long date wins over year-month, and that over the short date,
    // which is also what flags of 0 give.
    std::string format;
    if (picture != nullptr)
        format = picture;
    else if (flags & DATE_LONGDATE)
        format = LongDatePicture(locale);
    else if (flags & DATE_YEARMONTH)
        format = DefaultYearMonthPicture;
    else
        format = ShortDatePicture(locale);
    return Deliver(FormatDatePicture(format, value, locale), buffer, size);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer, int size)
{
    // Unlike the date flags, these may come with a caller's picture, and they then leave elements
    // out of it.
    if ((flags & ~(TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) !=
        0)
        return 0;
    const SYSTEMTIME value = TimeOrNow(time);
    if (!ValidTime(value))
        return 0;
    const TimeLocale locale;
    const std::string format = picture != nullptr ? std::string(picture) : TimePicture(locale);
    return Deliver(FormatTimePicture(format, flags, value, locale), buffer, size);
}

// Walks the format once, collecting plain characters in literal and writing them out before the
// next element, so that text and elements keep their order.
std::string Vek::core::PictureFromStrftime(const std::string& format)
{
    std::string picture;
    std::string literal;
    const auto flushLiteral = [&]()
    {
        if (literal.empty())
            return;
        // Letters would read as picture elements; they go between quotes.
        bool letters = false;
        // One picture letter is enough to quote the whole run: "%d de %B" gives "dd' de 'MMMM",
        // while the dots of "%d.%m.%Y" stay bare.
        for (const char c : literal)
            letters = letters || std::strchr("dMygghHmst'", c) != nullptr;
        picture += letters ? "'" + literal + "'" : literal;
        literal.clear();
    };
    const auto element = [&](const char* text)
    {
        flushLiteral();
        picture += text;
    };
    for (size_t i = 0; i < format.size(); ++i)
    {
        // A lone % at the end has no conversion letter and is kept as text.
        if (format[i] != '%' || i + 1 == format.size())
        {
            literal += format[i];
            continue;
        }
        char c = format[++i];
        // Flags and the alternative forms (%-d, %Ey, %OH) change nothing here.
        while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O') &&
               i + 1 < format.size())
            c = format[++i];
        // A format that ends in a modifier, such as "%-", arrives here with the modifier itself in
        // c and adds nothing.
        switch (c)
        {
        case 'H':
            element("HH");
            break;
        // The space-padded forms %k, %l and %e become single letters, since no picture element
        // pads with spaces.
        case 'k':
            element("H");
            break;
        case 'I':
            element("hh");
            break;
        case 'l':
            element("h");
            break;
        // The letter case is the reverse of the picture's: %M is minutes and becomes "mm", %m is
        // the month and becomes "MM".
        case 'M':
            element("mm");
            break;
        case 'S':
            element("ss");
            break;
        case 'p':
        case 'P':
            element("tt");
            break;
        case 'd':
            element("dd");
            break;
        case 'e':
            element("d");
            break;
        case 'm':
            element("MM");
            break;
        case 'y':
            element("yy");
            break;
        case 'Y':
        case 'G':
            element("yyyy");
            break;
        case 'b':
        case 'h':
            element("MMM");
            break;
        case 'B':
            element("MMMM");
            break;
        case 'a':
            element("ddd");
            break;
        case 'A':
            element("dddd");
            break;
        // The combined conversions are written out in full. Their separators go straight into the
        // picture, because none of them is a picture letter.
        case 'T':
            element("HH:mm:ss");
            break;
        case 'R':
            element("HH:mm");
            break;
        case 'r':
            element("hh:mm:ss tt");
            break;
        case 'D':
            element("MM/dd/yy");
            break;
        case 'F':
            element("yyyy-MM-dd");
            break;
        case 'n':
            literal += '\n';
            break;
        case 't':
            literal += '\t';
            break;
        case '%':
            literal += '%';
            break;
        // Conversions without a picture element are dropped, but the text around them stays:
        // "%H:%M %Z" gives "HH:mm " with the space.
        default:
            break;
        }
    }
    // Writes the text after the last element, which no further element would flush.
    flushLiteral();
    return picture;
}
