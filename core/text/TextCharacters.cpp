#include "core/text/TextCharacters.h"

#include "core/text/Locale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

int CountCharCString(const CString& text, char ch)
{
    return CountChar(text.str(), ch);
}

int CountChar(const std::string& text, char ch)
{
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

int FindNoCase(const CString& text, const CString& part)
{
    CString lowerText(text);
    CString lowerPart(part);
    return lowerText.MakeLower().Find(lowerPart.MakeLower());
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareNoCaseCString(const CString& a, const char* b)
{
    return a.CompareNoCase(b);
}

bool GuessSeparator(const CString& text, char* out)
{
    *out = 0;
    if (text.IsEmpty())
        return false;
    char decimal[2] = {'.', 0};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 2) == 0)
        decimal[0] = '.';
    std::array<int, 128> counts{};
    for (char c : text.str())
    {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code == 0 || code > 127 || c == decimal[0] || std::strchr("0123456789-+", c))
            continue;
        ++counts[code];
    }
    const auto best = std::max_element(counts.begin(), counts.end());
    if (*best == 0)
        return false;
    *out = static_cast<char>(best - counts.begin());
    return true;
}

std::string ToBinaryString(uint32_t value)
{
    if (value == 0)
        return "0";
    std::string digits;
    for (; value; value >>= 1)
        digits.insert(digits.begin(), static_cast<char>('0' + (value & 1u)));
    return digits;
}
