// The driver's log as its user meets it: Error and Fatal lines on standard error at every level, a file
// named after its output buffer that only its owner reads, held by its driver while it runs and keeping the
// previous run's log beside it, never standard output.
#pragma once

#include <string>

namespace Vek::driver
{
// The VLog output switches of the driver: its file and the log signal, which carries errors to standard
// error; never the console, which is the controlling process's standard output.
int DriverLogFlags();

// The name of the log of a driver without folder and extension: the program's name and its output buffer's,
// which no two running drivers share ("vek_sensor_driver.GNSS1"), or its port when it has no output buffer.
std::string DriverLogStem(const std::string& program, const std::string& output, int port);

// Takes the log at path for this process until it ends (a lock on the file), moving a log that no running
// driver holds to path + ".1" (replacing the run before it) and creating path empty with mode 0600. A log
// another running driver holds is left alone: "<stem>.<process id>.log" is taken instead, and said on
// standard error. The path taken; empty, with the reason on standard error, when none can be created.
std::string ClaimLogFile(const std::string& path);

// Error and Fatal lines of the process log go to standard error as "<program>: error: <text>"; connected
// once, whatever the number of calls. Nothing is echoed while VEK_DEBUG_OUTPUT already copies every line
// there.
void EchoErrorsToStandardError();

// One line of how the driver ends, whatever the level: on standard error as "<program>: <text>" and in the
// log (never into a default file, which may be another driver's).
void SayEnd(const std::string& text);

// The process log at level (at least 1, so that errors are never silent), its lines held until the driver
// knows its output buffer and names its log.
void StartDriverLog(int level);

// The process log into the log claimed at path, the lines held so far first.
void OpenDriverLog(int level, const std::string& path);
} // namespace Vek::driver
