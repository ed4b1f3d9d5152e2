#include "core/text/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int DecimalDigits = 2;

std::string LocaleText(LCTYPE item, const char* fallback)
{
    char text[16] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof(text)) > 0 ? std::string(text) : fallback;
}

// Group sizes from the last digit leftwards; a final 0 repeats the group before it.
std::string Grouped(const std::string& digits, const std::string& grouping, const std::string& separator)
{
    std::vector<int> sizes;
    for (const char* p = grouping.c_str(); *p != '\0';)
    {
        char* end = nullptr;
        sizes.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ';' ? end + 1 : end + std::strlen(end);
    }
    bool repeat = false;
    if (!sizes.empty() && sizes.back() == 0)
    {
        sizes.pop_back();
        repeat = true;
    }
    std::string text;
    size_t end = digits.size();
    size_t group = 0;
    while (end > 0)
    {
        int size = group < sizes.size() ? sizes[group] : (repeat && !sizes.empty() ? sizes.back() : 0);
        if (size <= 0 || static_cast<size_t>(size) >= end)
        {
            text.insert(0, digits, 0, end);
            break;
        }
        text.insert(0, separator + digits.substr(end - size, size));
        end -= size;
        ++group;
    }
    return text;
}

// Rounds the decimal digits of whole.fraction to two decimals, half away from zero.
void RoundDigits(std::string& whole, std::string& fraction)
{
    fraction.resize(std::max<size_t>(fraction.size(), DecimalDigits + 1), '0');
    const bool up = fraction[DecimalDigits] >= '5';
    fraction.resize(DecimalDigits);
    if (!up)
        return;
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0 && all[i] == '9'; --i)
        all[i] = '0';
    if (i >= 0)
        ++all[i];
    else
        all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - DecimalDigits);
    fraction = all.substr(all.size() - DecimalDigits);
}
} // namespace

int GetNumberFormatA(LCID, DWORD flags, const char* value, const void* format, char* buffer, int size)
{
    if (value == nullptr || format != nullptr || flags != 0 || size < 0 || (size > 0 && buffer == nullptr))
        return 0;
    const bool negative = *value == '-';
    const char* p = negative ? value + 1 : value;
    std::string whole, fraction;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        whole += *p;
    if (*p == '.')
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            fraction += *p;
    if (*p != '\0' || (whole.empty() && fraction.empty()))
        return 0;
    RoundDigits(whole, fraction);
    const size_t leading = whole.find_first_not_of('0');
    whole = leading == std::string::npos ? "0" : whole.substr(leading);
    std::string text = Grouped(whole, LocaleText(LOCALE_SGROUPING, "3;0"), LocaleText(LOCALE_STHOUSAND, ","));
    text += LocaleText(LOCALE_SDECIMAL, ".") + fraction;
    if (negative && text.find_first_not_of("0.,") != std::string::npos)
        text.insert(text.begin(), '-');
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return needed;
}
