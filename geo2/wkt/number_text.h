// The one way a number becomes a WKT number text: a precision policy, then no zeros that carry nothing.
#pragma once

#include "geo2/wkt/precision.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{

// "0" for values indistinguishable from 0; fixed texts lose their trailing zeros and point, scientific
// texts keep every character.
std::string format_number_text(double x, const precision& policy);
// Fixed decimals when decimals is 0 or more, else balanced with the extra decimals (negative as 0).
std::string number_text(double x, int32_t decimals = -1, int32_t extra = -1);
// The text as a base-10 integer; 0 when it is none or does not fit.
int32_t to_int_or_zero(const std::string& text);

} // namespace Vek::geo2::wkt
