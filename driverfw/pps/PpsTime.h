// The time stamps of datagrams: the UTC clock at the moment of the call, and whether a pulse-per-second
// source disciplines it. A source counts only when a Linux PPS device (RFC 2783, /dev/ppsN) is configured
// as the string value "Device" under HKEY_CURRENT_USER\Software\VEK\PPS and has delivered a pulse within
// the last two seconds.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The UTC time now, to the millisecond.
void GetPpsTime(SYSTEMTIME* time);
// GetPpsTime and GetSystemTime of one moment, for a datagram's two stamps: the system clock is read once
// when it is the clock of both.
void GetPpsAndSystemTime(SYSTEMTIME* ppsTime, SYSTEMTIME* systemTime);
// The two stamps of a datagram that the system received at arrival (UTC, CLOCK_REALTIME): those of
// GetPpsAndSystemTime when the system gave no time (zero) or another clock is installed.
void GetPpsAndSystemTimeOfArrival(const timespec& arrival, SYSTEMTIME* ppsTime, SYSTEMTIME* systemTime);
// Non-zero while the PPS source delivers valid times.
int IsPpsValid();
// The time now, a monotonic counter and its counts per second, and the UTC time of the last pulse (the
// time now when no source is valid).
void GetPpsTimeEx(SYSTEMTIME* time, int64_t* counter, int64_t* frequency, SYSTEMTIME* pulseTime);

namespace Vek::pps
{
// The UTC clock behind the time stamps; tests install a fixed one. Null restores the system clock.
// Returns the previous clock (null for the system clock).
using Clock = CVEKTime (*)();
Clock SetClock(Clock clock);

// Uses this device instead of the configured one, an empty path for none; std::nullopt goes back to the
// settings, read again at the next call.
void UseDevice(const std::optional<std::string>& path);
} // namespace Vek::pps
