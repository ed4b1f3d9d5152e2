#include "geo2/wkt/wkt_value.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/wkt_quoting.h"

#include <cmath>

namespace Vek::geo2::wkt
{

bool numbers_match(const std::string& a, const std::string& b, double tolerance, bool inclusive)
{
    // The same text is the same value, also for texts such as "nan" that no tolerance accepts.
    if (a == b)
        return true;
    const double difference = std::fabs(StringToDouble(a, 0.0) - StringToDouble(b, 0.0));
    return inclusive ? difference <= tolerance : difference < tolerance;
}

bool wkt_value::equivalent(const wkt_value& other) const
{
    if (kind != other.kind)
        return false;
    if (kind == unquoted)
        return numbers_match(text, other.text, 1e-6, false);
    return text == other.text;
}

std::string wkt_value::to_text() const
{
    if (kind != quoted)
        return text;
    return "\"" + escape_quotes(text) + "\"";
}

} // namespace Vek::geo2::wkt
