#include "platform/text/AppendFormatted.h"

#include <cstdio>

void Vek::platform::AppendFormatted(std::string& out, const char* format, va_list args)
{
    char local[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    if (static_cast<size_t>(length) < sizeof local)
    {
        out.append(local, static_cast<size_t>(length));
        return;
    }
    // An argument may point into out itself, so the whole text is made before out changes.
    std::string longer(static_cast<size_t>(length), '\0');
    std::vsnprintf(longer.data(), static_cast<size_t>(length) + 1, format, args);
    if (out.empty())
        out.swap(longer);
    else
        out.append(longer);
}
