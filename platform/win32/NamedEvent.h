// A named event shared between processes: manual reset (stays set until reset) or auto reset (one waiter).
#pragma once

#include "platform/win32/NamedObject.h"
#include "platform/win32/WinError.h"

#include <atomic>
#include <memory>
#include <string>

namespace Vek::Win32
{
struct EventState;

class NamedEvent
{
public:
    // Creates the event or opens it; an existing event keeps its kind and state. Throws Win32Error.
    NamedEvent(const std::string& name, bool manual_reset, bool initially_set, bool open_only = false);

    bool already_existed() const { return m_existed; }

    // WAIT_OBJECT_0 when the event is or becomes set (an auto-reset event is reset again by the one
    // waiter it releases), or WAIT_TIMEOUT.
    DWORD wait(DWORD timeout_ms);
    // As wait, but also WAIT_TIMEOUT as soon as abandon is true and wake_waiters was called after it
    // became true, however close that wake comes to the start of the sleep.
    DWORD wait(DWORD timeout_ms, const std::atomic<bool>& abandon);
    // Wakes this event's sleepers in every process without setting it: the others sleep again.
    void wake_waiters();
    // True when a waiter slept on the event and was woken, so that the setter can give it the processor.
    bool set();
    void reset();

private:
    std::shared_ptr<NamedObject> m_object;
    EventState* m_state;
    bool m_existed;
};
} // namespace Vek::Win32
