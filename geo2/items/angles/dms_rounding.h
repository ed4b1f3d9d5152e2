// The rounding steps of a split angle that round_dms and the packed conversions share.
#pragma once

#include "geo2/items/angles/dms_angle.h"

namespace Vek::geo2
{
// 10^decimals, exact for the decimals a double can show.
double decimal_scale(int decimals);
// |v| rounded to 1/scale (halves away from zero), with v's sign.
double round_to_scale(double v, double scale);

// Rounds decimal_seconds. With carry_full, a full 60 seconds carries one minute into the whole minutes
// (and on into the degrees); with round_whole, the whole seconds become decimal_seconds rounded, at most 59
// while decimal_seconds stays below 60.
void round_seconds(dms_angle& angle, double scale, bool carry_full, bool round_whole);
// The same one unit up: minutes carrying into the degrees.
void round_minutes(dms_angle& angle, double scale, bool carry_full, bool round_whole);
// Rounds decimal_degrees; 360 wraps to 0, and with round_whole the whole degrees become the rounded value.
void round_degrees(dms_angle& angle, double scale, bool round_whole);
} // namespace Vek::geo2
