/*
 * Writes doubles as WKT number texts and reads integers back. A precision policy picks decimals
 * and notation, and the fixed result is then trimmed.
 */
#include "geo2/wkt/number_text.h"

#include "core/text/NumberConversions.h"

#include <cmath>

namespace Vek::geo2::wkt
{

std::string format_number_text(double x, const precision& policy)
{
    if (std::fabs(x) <= 2.220446049250313e-16)
        return "0";
    const number_format spec = policy.format_spec(x);
    const bool fixed = spec.notation == number_format::fixed;
    std::string text =
        DoubleToString(x, spec.decimals, fixed ? std::ios_base::fixed : std::ios_base::scientific);
    // Without a point the zeros belong to the number, so 100 must not shrink to 1. With one, 1.500
    // becomes 1.5 and 2.000 becomes 2.
    if (fixed && text.find('.') != std::string::npos)
    {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string number_text(double x, int32_t decimals, int32_t extra)
{
    if (decimals >= 0)
        return format_number_text(x, fixed_precision(decimals));
    return format_number_text(x, balanced_precision(extra));
}

int32_t to_int_or_zero(const std::string& text)
{
    return StringToInt(text, 0);
}

} // namespace Vek::geo2::wkt
