#include "geo2/items/angles/dms_rounding.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
void carry_degree(dms_angle& angle)
{
    if (++angle.degrees >= 360)
        angle.degrees = 0;
}

void carry_minute(dms_angle& angle)
{
    if (++angle.minutes >= 60)
    {
        angle.minutes = 0;
        carry_degree(angle);
    }
}

// One unit's step: its decimal field rounded, a full unit of the next size cleared and, as asked,
// carried; the whole field, as asked, the decimal one rounded to a whole unit. A whole unit that rounds up
// to full takes top instead: the next unit cannot take the carry, because its whole field also serves the
// decimal one, which stays below full (59 minutes 59.6 seconds must not print as the next minute).
template <class carry_type>
void round_unit(double& decimal, uint32_t& whole, double full, uint32_t top, double scale, bool carry_full,
                bool round_whole, carry_type carry)
{
    decimal = round_to_scale(decimal, scale);
    if (decimal >= full)
    {
        decimal = 0.0;
        if (carry_full)
        {
            whole = 0;
            carry();
        }
        return;
    }
    if (!round_whole)
        return;
    const double rounded = std::floor(decimal + 0.5);
    whole = rounded >= full ? top : rounded > 0.0 ? static_cast<uint32_t>(rounded) : 0;
}
} // namespace

double decimal_scale(int decimals)
{
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    return scale;
}

double round_to_scale(double v, double scale)
{
    const double r = std::round(std::fabs(v) * scale) / scale;
    return v >= 0 ? r : -r;
}

void round_seconds(dms_angle& angle, double scale, bool carry_full, bool round_whole)
{
    round_unit(angle.decimal_seconds, angle.seconds, 60.0, 59, scale, carry_full, round_whole,
               [&angle] { carry_minute(angle); });
}

void round_minutes(dms_angle& angle, double scale, bool carry_full, bool round_whole)
{
    round_unit(angle.decimal_minutes, angle.minutes, 60.0, 59, scale, carry_full, round_whole,
               [&angle] { carry_degree(angle); });
}

void round_degrees(dms_angle& angle, double scale, bool round_whole)
{
    // 360 degrees is 0: nothing carries beyond the degrees.
    round_unit(angle.decimal_degrees, angle.degrees, 360.0, 0, scale, round_whole, round_whole, [] {});
}
} // namespace Vek::geo2
