#include "core/time/ClockText.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The digits of value as "%0*d" writes them: zeros after the sign up to width characters in all.
void AppendPadded(std::string& text, int value, int width)
{
    char digits[12];
    int count = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text.push_back('-');
    for (int zeros = width - count - (value < 0 ? 1 : 0); zeros > 0; --zeros)
        text.push_back('0');
    while (count > 0)
        text.push_back(digits[--count]);
}
} // namespace

std::string Vek::core::ClockText(int hour, int minute, int second, int microsecond, int decimals,
                                 char separator)
{
    // Written digit by digit: the time texts of every datagram would otherwise each go through snprintf.
    const int millisecond = microsecond / 1000;
    std::string result;
    result.reserve(24);
    AppendPadded(result, hour, 2);
    result.push_back(':');
    AppendPadded(result, minute, 2);
    result.push_back(':');
    AppendPadded(result, second, 2);
    if (decimals > 3)
    {
        result.push_back('.');
        AppendPadded(result, microsecond, 6);
        if (decimals < 6)
            result.resize(std::min<size_t>(result.size(), static_cast<size_t>(9 + decimals)));
    }
    else if (decimals == 3)
    {
        result.push_back('.');
        AppendPadded(result, millisecond, 3);
    }
    else if (decimals == 2)
    {
        result.push_back('.');
        AppendPadded(result, millisecond / 10, 2);
    }
    else if (decimals == 1)
    {
        result.push_back('.');
        AppendPadded(result, millisecond / 100, 1);
    }

    if (separator == 0)
        result.erase(std::remove(result.begin(), result.end(), ':'), result.end());
    else if (separator != ':')
        std::replace(result.begin(), result.end(), ':', separator);
    return result;
}
