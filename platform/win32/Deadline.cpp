/*
 * Stores a time-out as an absolute monotonic time and derives what is left by reading the clock
 * again at each query.
 */
#include "platform/win32/Deadline.h"

#include <algorithm>
#include <cstdint>

namespace Vek::Win32
{
namespace
{
timespec now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

int64_t to_ns(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

void Deadline::start(DWORD timeout_ms)
{
    // Widened before multiplying, because the nanoseconds of a long time-out overflow 32 bits.
    const int64_t at = to_ns(now()) + int64_t(timeout_ms) * 1000000;
    m_at.tv_sec = at / 1000000000;
    m_at.tv_nsec = at % 1000000000;
}

bool Deadline::expired() const
{
    return m_immediate || (!m_infinite && to_ns(now()) >= to_ns(m_at));
}

timespec Deadline::remaining() const
{
    const int64_t left = std::max<int64_t>(0, to_ns(m_at) - to_ns(now()));
    return timespec{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
}

DWORD Deadline::finite_remaining_ms(DWORD cap_ms) const
{
    // Rounds up so that a wait does not end early: 1 ns left gives 1 ms, while a passed deadline
    // gives 0.
    const int64_t left = std::max<int64_t>(0, (to_ns(m_at) - to_ns(now()) + 999999) / 1000000);
    return static_cast<DWORD>(std::min<int64_t>(left, cap_ms));
}
} // namespace Vek::Win32
