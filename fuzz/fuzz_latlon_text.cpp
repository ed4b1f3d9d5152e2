// Fuzz target of the latitude and longitude text readers, with the formats written back from what they read.
#include "core/survey/CoordinateTexts.h"
#include "core/survey/DmsAngles.h"
#include "core/survey/LatLonFormats.h"
#include "fuzz/FuzzEntry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

VEK_FUZZ_ENTRY(latlon_text)(const uint8_t* data, size_t size)
{
    // The copy supplies the terminating zero that the raw input lacks. A zero byte inside the
    // input ends c early, while text keeps the full length.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    // The start value lies outside both accepted ranges, so a reader that reports success without
    // storing a result traps. The negated range test also catches NaN.
    double latitude = 1234.0;
    if (ParseLatitudeText(c, &latitude) && !(latitude >= -90.0 && latitude <= 90.0))
        __builtin_trap();
    double longitude = 1234.0;
    if (ParseLongitudeText(c, &longitude) && !(std::fabs(longitude) <= 360.0))
        __builtin_trap();
    (void)ParseDmsText(c);
    (void)ParseLatLong(text);
    (void)ParseRadiansText(c);

    CString angleText(c);
    // Starts non-zero to prove that a failed read stores 0: an untouched 1234 traps.
    double degrees = 1234.0;
    const bool read = ParseAngleDegrees(angleText, &degrees);
    if (!read && degrees != 0.0)
        __builtin_trap();
    if (read && !std::isfinite(degrees))
        __builtin_trap();

    CString recordText(c);
    sDmsAngle angle;
    if (ParseAngleText(recordText, &angle, true))
    {
        // Seconds of 59.9 pass, 60 or NaN trap.
        if (angle.minutes < 0 || angle.minutes >= 60 || !(angle.seconds >= 0.0f && angle.seconds < 60.0f))
            __builtin_trap();
        // The degrees come from ParseAngleDegrees above, not from this angle, and are finite here:
        // 0 if that read failed.
        for (int format = 0; format <= 15; ++format)
            for (bool extended : {false, true})
            {
                (void)FormatDmsAngle(format, angle, extended);
                (void)FormatAngleDegrees(format, degrees, angle.hemisphere == 'N' || angle.hemisphere == 'S',
                                         extended);
            }
        (void)DmsText(degrees, static_cast<int>(size % 12), false);
        (void)LatLonDegMinText(degrees, degrees, static_cast<int>(size % 12));
    }
    return 0;
}
