/*
 * Splits a signed angle in degrees into whole and decimal degrees, minutes and seconds, and prints
 * longitude and latitude pairs with hemisphere letters. The constructor stores magnitudes and
 * keeps the sign as a flag. A split goes through round_dms or truncate_for_display before its text
 * is made, because the text functions never carry a full 60 seconds into the minutes.
 */
#include "geo2/items/angles/dms_angle.h"

#include "core/encoding/utf_conversion.h"
#include "geo2/items/angles/dms_rounding.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

namespace Vek::geo2
{
namespace
{
constexpr double microseconds_per_degree = 60.0 * 60.0 * 1000000.0;
// Whole degrees must fit the unsigned 32-bit field.
constexpr double degree_limit = 4294967296.0;

std::string half_text(const dms_angle& angle, bool latitude)
{
    const char* letter = latitude ? (angle.negative ? "S" : "N") : (angle.negative ? "W" : "E");
    char text[64];
    // snprintf rounds the seconds on its own: 59.9996 passed in unrounded would print as 60.000.
    std::snprintf(text, sizeof text, "%3u\u00B0%02u'%06.3f\"%s", angle.degrees, angle.minutes,
                  angle.decimal_seconds, letter);
    return text;
}

template <class char_type> std::basic_string<char_type> in_width(const std::string& utf8)
{
    if constexpr (std::is_same_v<char_type, char>)
        return utf8;
    else
        return Vek::utf8_to_wide(utf8);
}
} // namespace

dms_angle::dms_angle(double signed_degrees)
{
    // The test below is negated so that NaN, which fails a < degree_limit, is refused too.
    const double a = std::fabs(signed_degrees);
    // The casts below are undefined for NaN, infinity and values beyond 32 bits.
    if (!(a < degree_limit))
        throw std::invalid_argument("dms_angle: " + std::to_string(signed_degrees) +
                                    " is not a finite angle in degrees below 2^32");
    decimal_degrees = a;
    degrees = static_cast<uint32_t>(std::floor(a));
    // The fraction is below 1, so n stays below 3600000000 and fits 32 bits. The cast cuts off:
    // 17.4, stored just below its decimal value, gives 1439999999, which is 23 minutes 59.999999
    // seconds until round_dms at level 3 makes it 24 minutes.
    const auto n = static_cast<uint32_t>((a - degrees) * microseconds_per_degree);
    decimal_seconds = (n % 60000000u) / 1000000.0;
    seconds = static_cast<uint32_t>(decimal_seconds);
    decimal_minutes = (n % 3600000000u) / 60000000.0;
    minutes = static_cast<uint32_t>(decimal_minutes);
    // A tiny negative value such as -1e-11 counts as positive and prints with N or E.
    negative = signed_degrees < -1e-10;
}

dms_position::dms_position(double longitude_degrees, double latitude_degrees)
    : longitude(longitude_degrees), latitude(latitude_degrees)
{
}

dms_position::dms_position(std::span<const double, 2> point) : dms_position(point[0], point[1]) {}

void truncate_for_display(dms_angle& angle, int decimals)
{
    const double h = 0.5 / decimal_scale(decimals);
    for (double* field : {&angle.decimal_degrees, &angle.decimal_minutes, &angle.decimal_seconds})
        if (*field > h)
            *field -= h;
}

dms_position truncate_for_display(dms_position position, int decimals)
{
    truncate_for_display(position.longitude, decimals);
    truncate_for_display(position.latitude, decimals);
    return position;
}

void round_dms(dms_angle& angle, int decimals, int level)
{
    const double scale = decimal_scale(decimals);
    // Only the chosen level carries. At level 3 and 2 decimals, 10 degrees 59 minutes 59.996
    // seconds becomes 11 degrees 0 minutes 0 seconds; if the decimal minutes, which also round to
    // 60, carried as well, the degrees would reach 12.
    round_seconds(angle, scale, level == 3, level == 3);
    round_minutes(angle, scale, level == 2, level == 2);
    round_degrees(angle, scale, level == 1);
}

dms_position round_dms(dms_position position, int decimals, int level)
{
    round_dms(position.longitude, decimals, level);
    round_dms(position.latitude, decimals, level);
    return position;
}

template <class char_type>
std::basic_string<char_type> dms_latitude_longitude_text(const dms_position& position)
{
    return in_width<char_type>(half_text(position.latitude, true) + " " +
                               half_text(position.longitude, false));
}

template <class char_type>
std::basic_string<char_type> dms_longitude_latitude_text(const dms_position& position)
{
    return in_width<char_type>(half_text(position.longitude, false) + " " +
                               half_text(position.latitude, true));
}

// The templates are defined in this source file, so a further character type needs its own
// instantiation here.
template std::string dms_latitude_longitude_text<char>(const dms_position&);
template std::u16string dms_latitude_longitude_text<char16_t>(const dms_position&);
template std::string dms_longitude_latitude_text<char>(const dms_position&);
template std::u16string dms_longitude_latitude_text<char16_t>(const dms_position&);
} // namespace Vek::geo2
