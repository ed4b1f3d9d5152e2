// The driver's log as its user meets it: Error and Fatal lines on standard error at every level, a file
// that only its owner reads and that keeps the previous run's log beside it, never standard output.
#pragma once

#include <string>

namespace Vek::driver
{
// The VLog output switches of the driver: its file and the log signal, which carries errors to standard
// error; never the console, which is the controlling process's standard output.
int DriverLogFlags();

// Moves an existing log to path + ".1" (replacing the run before it) and creates path empty with mode
// 0600. False, with the reason on standard error, when the file cannot be created.
bool PrepareLogFile(const std::string& path);

// Error and Fatal lines of the process log go to standard error as "<program>: error: <text>"; connected
// once, whatever the number of calls. Nothing is echoed while VEK_DEBUG_OUTPUT already copies every line
// there.
void EchoErrorsToStandardError();

// The process log at level (at least 1, so that errors are never silent) into the prepared file at path.
void ConfigureDriverLog(int level, const std::string& path);
} // namespace Vek::driver
