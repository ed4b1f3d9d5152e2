// A time-out in milliseconds turned into a point on the monotonic clock, so that loops of waits share it.
#pragma once

#include "platform/win32/WinTypes.h"

#include <ctime>

namespace Vek::Win32
{
class Deadline
{
public:
    // INFINITE (and every time-out that converts to it) never expires; 0 has expired from the start, which
    // a look without waiting learns without reading the clock (the driver's loop looks at its command
    // event on every pass).
    explicit Deadline(DWORD timeout_ms) : m_infinite(timeout_ms == INFINITE_MS), m_immediate(timeout_ms == 0)
    {
        if (!m_infinite && !m_immediate)
            start(timeout_ms);
    }

    bool infinite() const { return m_infinite; }
    bool expired() const;
    // Absolute monotonic time, for the clock-based waits.
    const timespec& at() const { return m_at; }
    // What is left, never negative; only meaningful when not infinite.
    timespec remaining() const;
    // What is left in whole milliseconds (INFINITE when infinite), capped by cap_ms.
    DWORD remaining_ms(DWORD cap_ms = INFINITE_MS) const
    {
        return m_infinite ? cap_ms : finite_remaining_ms(cap_ms);
    }

    static constexpr DWORD INFINITE_MS = 0xFFFFFFFF;

private:
    // Inline above: an uncontended lock waits without limit and pays neither a call nor the clock.
    void start(DWORD timeout_ms);
    DWORD finite_remaining_ms(DWORD cap_ms) const;

    bool m_infinite;
    bool m_immediate;
    timespec m_at{}; // the clock's start for an immediate deadline: long past
};
} // namespace Vek::Win32
