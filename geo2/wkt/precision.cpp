#include "geo2/wkt/precision.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vek::geo2::wkt
{
namespace
{
// A stream writes no more decimals than this; more would only add zeros.
constexpr int64_t max_decimals = 1074;

bool in_fixed_range(double m)
{
    return m <= 1e-16 || (m >= 1e-5 && m <= 1e8);
}
} // namespace

number_format precision::format_spec(double x) const
{
    const double m = std::fabs(x);
    if (m <= 1e-16)
        return {0, number_format::fixed};
    return {decimals(m), in_fixed_range(m) ? number_format::fixed : number_format::scientific};
}

with_extra_decimals::with_extra_decimals(int32_t extra) : extra_(std::max(extra, 0)) {}

int32_t with_extra_decimals::plus_extra(int32_t base) const
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{base} + extra_, max_decimals));
}

int32_t fixed_precision::decimals(double) const
{
    return decimals_;
}

int32_t balanced_precision::decimals(double m) const
{
    int32_t base = 9;
    if (in_fixed_range(m))
        base = m > 100000 ? 4 : m > 1000 ? 6 : m > 1 ? 10 : 12;
    return plus_extra(base);
}

unit_based_precision::unit_based_precision(int32_t extra, int32_t unit_kind, double unit_factor)
    : with_extra_decimals(extra), kind_(unit_kind), factor_(unit_factor)
{
    if (!std::isfinite(unit_factor) || unit_factor <= 0.0)
        throw std::invalid_argument("unit factor must be a finite positive number");
}

int32_t unit_based_precision::decimals(double magnitude) const
{
    if (kind_ == 0 || kind_ == 10)
        return balanced_precision(extra_decimals()).decimals(magnitude);
    // 0.1 mm in metres, the time it takes at survey speeds, and 0.1 mm on a sphere of the Earth's mean
    // radius for angles, scales and kinds not known here.
    double tolerance = 1.5696105811844188e-11;
    if (kind_ == 1 || kind_ == 11)
        tolerance = 0.0001;
    else if (kind_ == 4 || kind_ == 14)
        tolerance = 5e-7;
    const double decimals = std::ceil(std::log10(0.95) - std::log10(tolerance / factor_));
    return plus_extra(static_cast<int32_t>(decimals));
}

} // namespace Vek::geo2::wkt
