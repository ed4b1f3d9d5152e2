// The driver's log as its user meets it: Error and Fatal lines on standard error at every level, a file
// that only its owner reads, held by its driver while it runs and keeping the previous run's log beside it,
// never standard output.
#pragma once

#include <string>

namespace Vek::driver
{
// The VLog output switches of the driver: its file and the log signal, which carries errors to standard
// error; never the console, which is the controlling process's standard output.
int DriverLogFlags();

// Takes the log at path for this process until it ends (a lock on the file), moving a log that no running
// driver holds to path + ".1" (replacing the run before it) and creating path empty with mode 0600. A log
// another running driver holds is left alone: the first of "<stem>.2.log", "<stem>.3.log", ... that no
// running driver holds is taken instead, and said on standard error. The path taken; empty, with the reason
// on standard error, when none can be created.
std::string ClaimLogFile(const std::string& path);

// Error and Fatal lines of the process log go to standard error as "<program>: error: <text>"; connected
// once, whatever the number of calls. Nothing is echoed while VEK_DEBUG_OUTPUT already copies every line
// there.
void EchoErrorsToStandardError();

// One line of how the driver ends, whatever the level: on standard error as "<program>: <text>" and in the
// log, when it claimed one (never into a default file, which may be another driver's).
void SayEnd(const std::string& text);

// The process log at level (at least 1, so that errors are never silent) into the log claimed at path.
void ConfigureDriverLog(int level, const std::string& path);
} // namespace Vek::driver
