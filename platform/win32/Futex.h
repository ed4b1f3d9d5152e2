// Waiting on a 32-bit word in shared memory until another process changes it (Linux futex, shared form).
#pragma once

#include "platform/win32/Deadline.h"

#include <atomic>
#include <cstdint>

namespace Vek::Win32
{
// Sleeps while the word holds expected, until woken or the deadline passes; false on time-out.
// Returns true on any wake-up, which may be spurious: callers re-check their condition.
bool futex_wait(std::atomic<uint32_t>& word, uint32_t expected, const Deadline& deadline);
void futex_wake(std::atomic<uint32_t>& word, int count);
} // namespace Vek::Win32
