/*
 * Switches the logger's message boxes and reports the earlier state for later restoring.
 */
#include "classicgeo/core/EngineSupport.h"

#include "core/log/VLog.h"

bool SetMessageBoxEnabled(bool enabled)
{
    const bool previous = VLog::IsMessageBoxEnabled();
    if (previous != enabled)
        VLog::EnableMessageBox(enabled);
    return previous;
}
