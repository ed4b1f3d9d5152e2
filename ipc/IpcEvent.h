// A named manual-reset event with which a writer announces new data to the controlling process.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>

namespace Vek::Win32
{
class NamedEvent;
}

class CIpcEvent : public CObject
{
    DECLARE_DYNAMIC(CIpcEvent)

public:
    // Creates the event, not set, or opens it when it exists.
    explicit CIpcEvent(const CString& name);
    ~CIpcEvent() override;
    CIpcEvent(const CIpcEvent&) = delete;
    CIpcEvent& operator=(const CIpcEvent&) = delete;

    // For waits on several objects and for a thread that watches the event. The handle is this object's,
    // open until it is gone; the calls below act on the event it named when it was opened.
    HANDLE GetHandle() const { return m_event; }

    // SetEvent, ResetEvent and WaitForSingleObject on the handle, without looking the handle up on every
    // datagram. False, or WAIT_FAILED, when the event could not be made. A set yields the processor only
    // when a waiter slept on the event, so that a woken reader runs before the setter writes on, and a set
    // that nobody waits for costs no system call. While a CIpcEventBurst of this thread lives, the set is
    // made at its end.
    bool SetAndYieldToWaiter();
    // Sets the event now and wakes its waiters; true when one slept on it.
    bool SetAndWake();
    bool Reset();
    DWORD Wait(DWORD timeoutMs);

private:
    CString m_name;
    HANDLE m_event;
    std::shared_ptr<Vek::Win32::NamedEvent> m_object;
};
