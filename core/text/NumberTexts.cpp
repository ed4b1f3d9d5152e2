#include "core/text/NumberTexts.h"

#include "core/text/FormatString.h"
#include "core/text/Locale.h"
#include "core/text/SpecialCharacters.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr double MetresPerNauticalMile = 1852.0;

char CDecimalPoint()
{
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? *point : '.';
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The text without leading and trailing white space; empty for a null text.
std::string Trimmed(const char* text)
{
    if (text == nullptr)
        return std::string();
    CString trimmed(text);
    trimmed.Trim();
    return trimmed.str();
}

int HexValue(const CString& text)
{
    unsigned int value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char digit =
            static_cast<unsigned char>(IsDigit(static_cast<char>(c)) ? c - '0' : c - 55);
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}
} // namespace

int AutoDecimals(double value)
{
    if (value == 0.0)
        return 1;
    const double a = std::fabs(value);
    if (a < 1e-5)
        return 6;
    if (a < 1e-4)
        return 5;
    if (a < 0.001)
        return 4;
    if (a < 0.01)
        return 3;
    if (a < 0.1)
        return 2;
    if (a < 1.0)
        return 1;
    return 0;
}

char DecimalSeparator()
{
    char separator[2] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2) > 0 ? separator[0] : '.';
}

CString DistanceText(double nauticalMiles, int decimals, int unit)
{
    if (decimals == -1)
        decimals = AutoDecimals(nauticalMiles);
    if (unit == 3)
        unit = nauticalMiles < 0.54 ? 1 : 0;
    switch (unit)
    {
    case 0:
        return NumberWithUnitText(nauticalMiles, decimals, "NM");
    case 1:
        return NumberWithUnitText(nauticalMiles * MetresPerNauticalMile, decimals, "m");
    case 2:
        return NumberWithUnitText(nauticalMiles * MetresPerNauticalMile / 1000.0, decimals, "km");
    default:
        return CString();
    }
}

CString NumberWithUnitText(double value, int decimals, const char* unit)
{
    if (decimals == -1)
        decimals = AutoDecimals(value);
    return CString(FormatString("%.*lf %s", decimals, value, unit ? unit : ""));
}

double BearingForText(double degrees, int decimals)
{
    // A remainder rather than repeated steps of 360, which never end for huge values.
    double bearing = std::fmod(degrees, 360.0);
    if (bearing < 0.0)
        bearing += 360.0;
    // Rounded before the wrap: only the rounded value shows whether it reads 360.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(bearing * scale) / scale;
    return rounded >= 360.0 ? rounded - 360.0 : rounded;
}

CString BearingText(double degrees, int decimals)
{
    return CString(
        FormatString("%.*lf%s", decimals, BearingForText(degrees, decimals), SpecialCharText(3).GetString()));
}

CString StationText(double value, int decimals)
{
    const int width = decimals > 0 ? decimals + 3 : decimals + 2;
    double hundreds = std::trunc(value * 10.0) + 0.0; // no "-0" between -0.1 and 0
    double rest = std::fabs(value) * 1000.0 - std::fabs(hundreds) * 100.0;
    // value * 10 may fall just short of a whole number (2.3 gives 22.999...), leaving a rest of 100.
    if (std::strtod(FormatString("%.*f", decimals, rest).c_str(), nullptr) >= 100.0)
    {
        rest -= 100.0;
        hundreds += value < 0.0 ? -1.0 : 1.0;
    }
    return CString(
        FormatString("%.0f%c%0*.*lf", hundreds, value < 0.0 ? '-' : '+', width, decimals, std::fabs(rest)));
}

bool IsNumberText(const char* text)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    const char point = CDecimalPoint();
    int points = 0;
    for (size_t i = 0; i < t.size(); ++i)
    {
        const char c = t[i];
        if (c == point)
            ++points;
        else if ((c == '+' || c == '-') && i != 0)
            return false;
        else if (!IsDigit(c) && c != '+' && c != '-')
            return false;
    }
    return points <= 1;
}

bool IsIntegerText(const char* text)
{
    const std::string t = Trimmed(text);
    return !t.empty() && t.find_first_not_of("-+0123456789") == std::string::npos;
}

bool ExtractNumber(const CString& text, double* out)
{
    const std::string& t = text.str();
    if (t.empty())
        return false;
    if (t.size() == 1)
    {
        if (!IsDigit(t[0]))
            return false;
        *out = t[0] - '0';
        return true;
    }
    size_t start = 0;
    for (;; ++start)
    {
        if (IsDigit(t[start]))
            break;
        if (start + 1 >= t.size())
            return false;
        if (IsDigit(t[start + 1]))
        {
            if (t[start] != '-')
                ++start;
            break;
        }
    }
    const char point = CDecimalPoint();
    size_t end = start + 1;
    while (end < t.size() && (IsDigit(t[end]) || t[end] == point))
        ++end;
    const double value = std::atof(t.substr(start, end - start).c_str());
    if (value == static_cast<double>(FLT_MAX))
        return false;
    *out = value;
    return true;
}

int HexTextToInt(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    return HexValue(upper);
}

int HexTextToIntAsIs(const CString& text)
{
    return HexValue(text);
}

void TrimTrailingZeros(CString& text, int minimumDecimals)
{
    int separator = text.ReverseFind(DecimalSeparator());
    if (separator < 0)
        separator = text.ReverseFind('.');
    if (separator < 0)
        return;
    const int length = text.GetLength();
    int keep = length;
    while (keep > separator + 1 && text[keep - 1] == '0')
        --keep;
    if (keep == separator + 1)
        keep = separator;
    if (minimumDecimals > 0)
        keep = std::max(keep, std::min(length, separator + 1 + minimumDecimals));
    text.Truncate(keep);
}

CString DoubleText(double value, int minimumDecimals)
{
    CString text(FormatString("%.10lf", value));
    TrimTrailingZeros(text, minimumDecimals);
    return text;
}

CString FloatText(float value, int minimumDecimals)
{
    CString text(FormatString("%.6lf", static_cast<double>(value)));
    TrimTrailingZeros(text, minimumDecimals);
    return text;
}

void RoundDecimalText(CString& text, int* decimals)
{
    if (!IsNumberText(text) || *decimals < 0 || text.Find('.') < 0)
        return;
    const float value = static_cast<float>(std::atof(text));
    text = CString(FormatString("%.*f", *decimals, static_cast<double>(value)));
}
