// The "hh:mm:ss[.f]" text of clock fields with a number of decimals and a separator, shared by the time
// texts.
#pragma once

#include <string>

namespace Vek::core
{
// Decimals 1 to 3 cut tenths, hundredths or milliseconds from the microseconds; 4 to 6 cut the
// six-digit microseconds to that many digits and more than 6 keep all six; 0 or less gives none.
// Separator 0 removes the colons, ':' keeps them, any other character replaces them.
std::string ClockText(int hour, int minute, int second, int microsecond, int decimals, char separator);
} // namespace Vek::core
