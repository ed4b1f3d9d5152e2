#include "geo2/items/angles/packed_angles.h"

#include "geo2/items/angles/dms_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace Vek::geo2
{
namespace
{
// Below this a double's shortest decimal digits fit the buffer below in fixed notation.
constexpr double exact_digit_limit = 1e15;

double number(std::string_view text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The whole part and the decimal digits (at least four) of the shortest decimal that |x| stands for;
// false when |x| is too large or not a number.
bool decimal_digits(double x, std::string& whole, std::string& fraction)
{
    const double a = std::fabs(x);
    if (!(a < exact_digit_limit))
        return false;
    char text[48];
    const auto written = std::to_chars(text, text + sizeof text, a, std::chars_format::fixed);
    if (written.ec != std::errc())
        return false;
    const std::string_view digits(text, written.ptr);
    const size_t point = std::min(digits.find('.'), digits.size());
    whole.assign(digits.substr(0, point));
    fraction.assign(point < digits.size() ? digits.substr(point + 1) : std::string_view());
    fraction.resize(std::max<size_t>(fraction.size(), 4), '0');
    return true;
}

double with_sign(double x, double magnitude)
{
    return x < 0 ? -magnitude : magnitude;
}

// The packed value of x times 10^decimals, as a whole number: DDDMMSS with the seconds' decimals, or
// DDDMM with the minutes' decimals; the last unit rounded, a full 60 of it carried.
double packed_digits(const dms_angle& split, int decimals, bool with_seconds)
{
    dms_angle angle = split;
    const double scale = decimal_scale(decimals);
    if (with_seconds)
    {
        round_seconds(angle, scale, true, false);
        return (angle.degrees * 100.0 + angle.minutes) * 100.0 * scale +
               std::round(angle.decimal_seconds * scale);
    }
    round_minutes(angle, scale, true, false);
    return angle.degrees * 100.0 * scale + std::round(angle.decimal_minutes * scale);
}

// One division of whole numbers, so the result is the double nearest to the packed decimal.
double packed_from_degrees(double x, int decimals, bool with_seconds, double unit_digits)
{
    const dms_angle angle(x);
    const double packed =
        packed_digits(angle, decimals, with_seconds) / (unit_digits * decimal_scale(decimals));
    return angle.negative ? -packed : packed;
}
} // namespace

double packed_dms_to_degrees(double x)
{
    std::string whole, fraction;
    if (!decimal_digits(x, whole, fraction))
        return x;
    const double minutes = number(std::string_view(fraction).substr(0, 2));
    const std::string seconds = fraction.substr(2, 2) + "." + fraction.substr(4);
    return with_sign(x, number(whole) + minutes / 60.0 + number(seconds) / 3600.0);
}

double packed_dms_integer_to_degrees(double x)
{
    const double d = std::trunc(x / 10000.0);
    const double m = std::trunc(x / 100.0) - d * 100.0;
    const double s = x - (m * 100.0 + d * 10000.0);
    return d + m / 60.0 + s / 3600.0;
}

double packed_dm_to_degrees(double x)
{
    std::string whole, fraction;
    if (!decimal_digits(x, whole, fraction))
        return x;
    const std::string minutes = fraction.substr(0, 2) + "." + fraction.substr(2);
    return with_sign(x, number(whole) + number(minutes) / 60.0);
}

double packed_dm_integer_to_degrees(double x)
{
    const double d = std::trunc(x / 100.0);
    return d + (x - d * 100.0) / 60.0;
}

double degrees_to_packed_dms(double x, int decimals)
{
    return packed_from_degrees(x, decimals, true, 10000.0);
}

double degrees_to_packed_dms_integer(double x, int decimals)
{
    return packed_from_degrees(x, decimals, true, 1.0);
}

double degrees_to_packed_dm(double x, int decimals)
{
    return packed_from_degrees(x, decimals, false, 100.0);
}

double degrees_to_packed_dm_integer(double x, int decimals)
{
    return packed_from_degrees(x, decimals, false, 1.0);
}
} // namespace Vek::geo2
