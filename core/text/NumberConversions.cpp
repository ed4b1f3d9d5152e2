/*
 * Converts numbers to text and text to numbers, for narrow and UTF-16 strings. The wide functions
 * convert their text and then share the narrow path, so both kinds give the same results. Reading
 * goes through the C library's conversions, which skip leading white space and ignore what follows
 * the number; the caller's default stands in when there is no number or it is out of range.
 */
#include "core/text/NumberConversions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{
// Number texts are ASCII, so each character carries over as it is.
std::u16string Widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The text up to the first character outside ASCII, which cannot belong to a number; the C conversions
// then see the same characters on both the narrow and the wide path.
std::string Narrowed(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
    {
        // A zero ends the text here as it would for the C conversions, which read up to the
        // terminator.
        if (c == 0 || c > 0x7F)
            break;
        narrow += static_cast<char>(c);
    }
    return narrow;
}

template <typename T, typename Convert> T Converted(const std::string& text, T defaultValue, Convert convert)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // The C conversions set errno on a range error but do not clear it on success, so an ERANGE
    // left by an earlier call would reject a good number.
    errno = 0;
    const auto value = convert(start, &end);
    // An end that has not moved means that no number was found, as in "abc" or an empty text;
    // ERANGE means one too large for the type, as in "1e999".
    if (end == start || errno == ERANGE)
        return defaultValue;
    return value;
}

int ToInt(const std::string& text, int defaultValue)
{
    const long value =
        Converted<long>(text, defaultValue, [](const char* s, char** e) { return std::strtol(s, e, 10); });
    // Where long is wider than int, strtol accepts 3000000000 without an error, so the range of
    // int is tested separately.
    return value < INT_MIN || value > INT_MAX ? defaultValue : static_cast<int>(value);
}

// In "A12B345C" the last digit is at 6 and the nearest other character before it at 3, so the run
// starts at 4 and gives "345". Without such a character it starts at 0.
std::string LastDigitRun(const std::string& text)
{
    const size_t last = text.find_last_of("0123456789");
    if (last == std::string::npos)
        return std::string();
    const size_t before = text.find_last_not_of("0123456789", last);
    const size_t first = before == std::string::npos ? 0 : before + 1;
    return text.substr(first, last - first + 1);
}

// No double has a decimal digit beyond the 1074th after the point, nor more significant digits: a
// larger precision only adds zeros, and the stream would build them on the stack.
constexpr int MaxPrecision = 1074;

std::string StreamText(double value, int precision, std::ios_base::fmtflags floatField)
{
    precision = std::min(precision, MaxPrecision);
    // A new stream takes the global C++ locale, which decides the decimal point and the grouping
    // of digits.
    std::ostringstream stream;
    // With other flags the stream keeps its default notation, in which precision counts
    // significant digits instead of decimals.
    if (floatField == std::ios_base::scientific || floatField == std::ios_base::fixed)
        stream.setf(floatField, std::ios_base::floatfield);
    stream.precision(precision);
    stream << value;
    return stream.str();
}
} // namespace

std::string FixedToString(double value, int decimals)
{
    return StreamText(value, decimals, std::ios_base::fixed);
}

std::u16string FixedToWString(double value, int decimals)
{
    return Widened(FixedToString(value, decimals));
}

std::string DoubleToString(double value, int precision, std::ios_base::fmtflags floatField)
{
    return StreamText(value, precision, floatField);
}

std::u16string DoubleToWString(double value, int precision, std::ios_base::fmtflags floatField)
{
    return Widened(DoubleToString(value, precision, floatField));
}

std::string IntToString(int64_t value)
{
    return std::to_string(value);
}

std::u16string IntToWString(int64_t value)
{
    return Widened(IntToString(value));
}

int StringToInt(const std::string& text, int defaultValue)
{
    return ToInt(text, defaultValue);
}

// Has the range of int, like StringToInt: a value beyond it gives the default on every platform,
// whatever the width of long.
int StringToLong(const std::string& text, int defaultValue)
{
    return ToInt(text, defaultValue);
}

int WStringToInt(const std::u16string& text, int defaultValue)
{
    return ToInt(Narrowed(text), defaultValue);
}

int WStringToLong(const std::u16string& text, int defaultValue)
{
    return ToInt(Narrowed(text), defaultValue);
}

int64_t StringToInt64(const std::string& text, int64_t defaultValue)
{
    return Converted<int64_t>(text, defaultValue,
                              [](const char* s, char** e) { return std::strtoll(s, e, 10); });
}

int64_t WStringToInt64(const std::u16string& text, int64_t defaultValue)
{
    return StringToInt64(Narrowed(text), defaultValue);
}

double StringToDouble(const std::string& text, double defaultValue)
{
    // strtod expects the decimal point of the C library's current locale; where that is a comma,
    // reading "1.5" stops at the point and gives 1.
    return Converted<double>(text, defaultValue, [](const char* s, char** e) { return std::strtod(s, e); });
}

double WStringToDouble(const std::u16string& text, double defaultValue)
{
    return StringToDouble(Narrowed(text), defaultValue);
}

// Takes the last run of digits without its sign, so "CH-12" gives 12. A run too large for int
// gives the default.
int ExtractInteger(const std::string& text, int defaultValue)
{
    const std::string digits = LastDigitRun(text);
    return digits.empty() ? defaultValue : StringToInt(digits, defaultValue);
}

int ExtractIntegerW(const std::u16string& text, int defaultValue)
{
    std::string digits;
    // Other characters become spaces instead of being dropped, which keeps the runs apart: "1a2"
    // gives 2, not 12. Narrowed would not do here, because it stops at the first character outside
    // ASCII and would lose digits after it.
    for (char16_t c : text)
        digits += c >= u'0' && c <= u'9' ? static_cast<char>(c) : ' ';
    return ExtractInteger(digits, defaultValue);
}

int ScanString(const char* text, const char* format, ...)
{
    // A null argument returns what vsscanf returns for an empty text, so callers can compare the
    // result with the number of fields they expect.
    if (text == nullptr || format == nullptr)
        return EOF;
    va_list args;
    va_start(args, format);
    const int count = std::vsscanf(text, format, args);
    va_end(args);
    return count;
}
