#include "core/time/ClockText.h"

#include <algorithm>
#include <cstdio>

std::string Vek::core::ClockText(int hour, int minute, int second, int microsecond, int decimals,
                                 char separator)
{
    char text[64];
    const int millisecond = microsecond / 1000;
    if (decimals > 3)
    {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", hour, minute, second, microsecond);
        if (decimals < 6)
            text[9 + decimals] = '\0';
    }
    else if (decimals == 3)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    else if (decimals == 2)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hour, minute, second, millisecond / 10);
    else if (decimals == 1)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%01d", hour, minute, second, millisecond / 100);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);

    std::string result(text);
    if (separator == 0)
        result.erase(std::remove(result.begin(), result.end(), ':'), result.end());
    else if (separator != ':')
        std::replace(result.begin(), result.end(), ':', separator);
    return result;
}
