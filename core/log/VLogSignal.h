// The log signal: every logged line with its time stamp and severity, for hosts of the logger to observe.
#pragma once

#include "core/log/VLog.h"
#include "core/time/VEKTime.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <utility>

namespace VLog
{

// Emitted per line with the line's text alone (no prefix, no line end) while OutputSignal is on; the time
// is invalid when time stamps are off. Slots run on the logging thread with the logger locked, so a slot may
// log again but must not wait for another thread that logs.
using LogSignalType = boost::signals2::signal<void(const CVEKTime&, eSeverity, const std::string&)>;

// Reaches the one log signal, which is created on first use: nothing runs for it at start-up, and it can be
// reached from the initialisers of other globals.
class LogSignalHandle
{
public:
    LogSignalType& operator*() const;
    LogSignalType* operator->() const { return &**this; }
    template <typename Slot> boost::signals2::connection connect(Slot&& slot) const
    {
        return (**this).connect(std::forward<Slot>(slot));
    }
};

inline constexpr LogSignalHandle LogSignal{};

} // namespace VLog
