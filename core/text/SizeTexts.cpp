#include "core/text/SizeTexts.h"

#include "core/text/FormatString.h"
#include "core/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Room for any 64-bit count with its separators, so the kilobytes always come grouped.
constexpr int NumberBufferSize = 40;

// Divides by 1024 while the value is at least 1024 and a larger unit is left.
const char* ScaledUnit(double& value, const char* const* units, int count)
{
    int unit = 0;
    while (unit + 1 < count && value >= 1024.0)
    {
        value /= 1024.0;
        ++unit;
    }
    return units[unit];
}

CString KilobyteTextOf(double bytes, bool automatic)
{
    double kb = bytes / 1024.0;
    if (automatic)
    {
        static const char* const Units[] = {"KB", "MB", "GB"};
        const char* unit = ScaledUnit(kb, Units, 3);
        return CString(FormatString("%.1lf%s", kb, unit));
    }
    kb = std::ceil(kb);
    char grouped[NumberBufferSize] = {};
    if (GetNumberFormatA(LOCALE_SYSTEM_DEFAULT, 0, FormatString("%lf", kb).c_str(), nullptr, grouped,
                         NumberBufferSize) == 0)
        return CString(FormatString("%.0lfKB", kb));
    char separator[8] = {};
    std::string text = grouped;
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, separator, sizeof(separator)) > 0)
    {
        const size_t decimal = text.rfind(separator);
        if (decimal != std::string::npos)
            text.erase(decimal);
    }
    return CString(text + "KB");
}
} // namespace

CString KilobyteText(uint32_t bytes, bool automatic)
{
    return KilobyteTextOf(static_cast<double>(bytes), automatic);
}

CString KilobyteText64(uint64_t bytes, bool automatic)
{
    return KilobyteTextOf(static_cast<double>(bytes), automatic);
}

CString ByteSizeText(double bytes)
{
    if (bytes < 1024.0)
    {
        const int count = std::isnan(bytes) ? 0 : static_cast<int>(std::max(bytes, -2147483648.0));
        return CString(FormatString("%d bytes", count));
    }
    static const char* const Units[] = {"bytes", "KB", "MB", "GB"};
    const char* unit = ScaledUnit(bytes, Units, 4);
    return CString(FormatString("%.1lf %s", bytes, unit));
}

CString ShortByteSizeText(int32_t bytes)
{
    if (bytes > 1048576)
        return CString(FormatString("%.2f MB", bytes / 1048576.0));
    if (bytes >= 1024)
        return CString(FormatString("%.2f KB", bytes / 1024.0));
    return CString(FormatString("%.2f B", static_cast<double>(bytes)));
}
