// How a driver's command loop learns to end without CMD_EXIT: SIGTERM, SIGHUP (a closed terminal), or the
// end of the controlling process that started it, which the system tells as SIGTERM too.
#pragma once

namespace Vek::driverfw
{
// Takes SIGTERM and SIGHUP as a request to end, and asks the system for SIGTERM when the process that
// started this one ends; the driver's own start would otherwise leave it to be killed outright with its
// controller, before it can remove its named objects.
void InstallStopSignals();
// The signal that asked the loop to end; 0 while none did.
int StopSignal();
// Whether the process that started this one has ended (a controller killed or gone without EXIT).
bool StarterEnded();
// The process that started this one, as it was at InstallStopSignals.
int StarterProcessId();
// A descriptor (an eventfd) that a stop signal makes readable, so that a loop sleeping in poll on it wakes;
// -1 for none. A signal already taken makes it readable at once.
void SetStopWakeFd(int fd);
} // namespace Vek::driverfw
