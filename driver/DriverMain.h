// The driver process's entry: the command line into the options, the driver object, its command loop.
#pragma once

namespace Vek::driver
{
// Connects the classic geodesy to the framework's data folders and the definition maintenance's
// datum-shift file check to the geodesy's grid files; the process does this once at start.
void InstallGeodesy();

// Returns 0 once the command loop has handled CMD_EXIT; a crash ends the process with its signal.
int RunDriverProcess(int argc, const char* const* argv);
} // namespace Vek::driver
