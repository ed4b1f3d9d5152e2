// The scan-line sweep of two operands that yields the rings of their boolean combination.
#pragma once

#include "cad/area/ring_list.h"

namespace Vek::cad::detail
{

// The result contours of op applied to subject and clip (each read with the even-odd rule), newest
// first, each oriented by its hole flag; not yet split at repeated vertices. Empty when neither
// operand has a bound. Throws the malformed-area error on an inconsistent sweep.
ring_list area_sweep(area_operation op, const ring_list& subject, const ring_list& clip);

} // namespace Vek::cad::detail
