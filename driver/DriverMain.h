// The driver process's entry: the command line into the options, the driver object, its command loop.
#pragma once

#include <string>

namespace Vek::driver
{
// Fills the process's run-time slots, in this one place, once at start: the classic geodesy's environment
// (the framework's data folders and project settings), the definition maintenance's datum-shift file check
// (the classic geodesy's grid files), the reader of vgf model files behind the geo2 TIN models, those TIN
// models behind the classic geoid models' TIN data, the coordinate-system catalogue behind the transform
// manager and the project texts of the geodetic database, and geo2's library start and its shift and geoid
// model catalogues behind the classic geodesy. The RD correction library has no implementation in this
// program: its slot stays empty and logs once when used. The header upgrade keeps the database's own.
void InstallGeodesy();

// Why the driver ends without CMD_EXIT after signal: the controlling process that vanished, or the signal.
std::string EndWithoutExit(int signal);

// Returns 0 once the command loop has handled CMD_EXIT, 2 for a command line it refuses or without a
// command channel, 1 when the channel cannot be used or the controlling process ended without EXIT, 128 + N
// after signal N (SIGTERM, SIGHUP) ended the loop as EXIT does; a crash ends the process with its signal.
int RunDriverProcess(int argc, const char* const* argv);
} // namespace Vek::driver
