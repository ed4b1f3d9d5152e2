#include "geo2/items/angles/packed_angles.h"

#include "geo2/items/angles/dms_rounding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Vek::geo2
{
namespace
{
// Room for the fixed-notation digits of any finite double (at most 309 whole digits, or 324 decimals).
constexpr size_t digit_room = 400;

double number(const char* first, const char* last)
{
    double value = 0.0;
    std::from_chars(first, last, value);
    return value;
}

// The shortest decimal that |x| stands for, split at its point: the whole part, then the decimals padded
// with zeros to at least four. False for NaN and infinity. Nothing is allocated: this runs per point.
class decimal_digits
{
public:
    explicit decimal_digits(double x)
    {
        const auto written =
            std::to_chars(text_.data(), text_.data() + digit_room, std::fabs(x), std::chars_format::fixed);
        valid_ = std::isfinite(x) && written.ec == std::errc();
        if (!valid_)
            return;
        const char* point = std::find(text_.data(), written.ptr, '.');
        whole_end_ = point;
        fraction_ = point == written.ptr ? point : point + 1;
        std::fill_n(written.ptr, 4, '0');
        fraction_end_ = std::max<const char*>(written.ptr, fraction_ + 4);
    }
    decimal_digits(const decimal_digits&) = delete;
    decimal_digits& operator=(const decimal_digits&) = delete;

    bool valid() const { return valid_; }
    double whole() const { return number(text_.data(), whole_end_); }
    // The decimals from position first on read as a number with whole_count whole digits, the rest of
    // them its own decimals when with_rest is set.
    double part(size_t first, size_t whole_count, bool with_rest) const
    {
        std::array<char, digit_room + 1> buffer;
        char* out = std::copy_n(fraction_ + first, whole_count, buffer.data());
        if (with_rest)
        {
            *out++ = '.';
            out = std::copy(fraction_ + first + whole_count, fraction_end_, out);
        }
        return number(buffer.data(), out);
    }

private:
    std::array<char, digit_room + 4> text_{};
    const char* whole_end_ = nullptr;
    const char* fraction_ = nullptr;
    const char* fraction_end_ = nullptr;
    bool valid_ = false;
};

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
    decimal_digits digits(x);
    if (!digits.valid())
        return std::numeric_limits<double>::quiet_NaN();
    return with_sign(x, digits.whole() + digits.part(0, 2, false) / 60.0 + digits.part(2, 2, true) / 3600.0);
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
    decimal_digits digits(x);
    if (!digits.valid())
        return std::numeric_limits<double>::quiet_NaN();
    return with_sign(x, digits.whole() + digits.part(0, 2, true) / 60.0);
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
