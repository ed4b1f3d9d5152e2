// The log signal: every logged line with its time stamp and severity, for hosts of the logger to observe.
#pragma once

#include "core/log/VLog.h"
#include "core/time/VEKTime.h"

#include <boost/signals2/signal.hpp>

#include <string>

namespace VLog
{

// Emitted per line with the line's text alone (no prefix, no line end) while OutputSignal is on; the time
// is invalid when time stamps are off. Slots run on the logging thread with the logger locked, so a slot may
// log again but must not wait for another thread that logs.
using LogSignalType = boost::signals2::signal<void(const CVEKTime&, eSeverity, const std::string&)>;
extern LogSignalType& LogSignal;

} // namespace VLog
