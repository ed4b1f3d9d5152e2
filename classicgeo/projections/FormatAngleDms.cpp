#include "classicgeo/projections/FormatAngleDms.h"

#include <cmath>
#include <cstdio>

char* FormatAngleDms(int style, double angle, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return buffer;
    const bool negative = angle < 0.0;
    const double rounded = std::floor(std::fabs(angle) * 57.29577951308232 * 3.6e7 + 0.5) / 3.6e7;
    const double degrees = std::floor(rounded);
    const double m = (rounded - degrees) * 60.0;
    const double minutes = std::floor(m);
    const double seconds = (m - minutes) * 60.0;

    const char* prefix = "";
    const char* suffix = "";
    const char* degreeFormat = "%s%.0f:%02.0f:%07.4f%s";
    switch (style)
    {
    case 0:
        break;
    case 1:
        suffix = negative ? "S" : "N";
        degreeFormat = "%s%2.0f:%02.0f:%07.4f%s";
        break;
    case 2:
        suffix = negative ? "W" : "E";
        degreeFormat = "%s%3.0f:%02.0f:%07.4f%s";
        break;
    case 3:
        prefix = negative ? "-" : "+";
        break;
    case 4:
        prefix = negative ? "-" : " ";
        break;
    default:
        prefix = "?";
        break;
    }
    std::snprintf(buffer, bufferSize, degreeFormat, prefix, degrees, minutes, seconds, suffix);
    return buffer;
}
