// What a long grid operation tells its caller while it runs: progress positions, and the questions it
// asks before it goes on.
#pragma once

#include "platform/mfc/CString.h"

#include <functional>

namespace Vek::classicgeo
{
struct GridProgress
{
    // A range maximum of 0 or more sets the range (at least 1); a position of 0 or more moves to it.
    std::function<void(int position, int rangeMax, int rangeMin)> report;
    // Shows the text with OK and Cancel; false is Cancel. Without it nothing is asked.
    std::function<bool(const CString& text)> confirm;
};
} // namespace Vek::classicgeo
