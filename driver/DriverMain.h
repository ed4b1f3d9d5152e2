// The driver process's entry: the command line into the options, the driver object, its command loop.
#pragma once

namespace Vek::driver
{
// Fills the process's run-time slots, in this one place, once at start: the classic geodesy's environment
// (the framework's data folders and project settings), the definition maintenance's datum-shift file check
// (the classic geodesy's grid files), the reader of vgf model files behind the geo2 TIN models, those TIN
// models behind the classic geoid models' TIN data, and the coordinate-system catalogue behind the
// transform manager and the project texts of the geodetic database. The geoid and shift model catalogues,
// the geodesy library and the RD correction library have no implementation in this program: their slots
// stay empty and each logs once when used. The header upgrade keeps the database's own.
void InstallGeodesy();

// Returns 0 once the command loop has handled CMD_EXIT, 2 for a command line it refuses or without a
// command channel, 1 when the channel cannot be used; a crash ends the process with its signal.
int RunDriverProcess(int argc, const char* const* argv);
} // namespace Vek::driver
