/*
 * Wraps a named Win32 manual-reset event: set, reset and wait go through an object looked up once
 * at construction, while a yielding set may be left to the burst living on the calling thread.
 */
#include "ipc/IpcEvent.h"

#include "ipc/IpcEventBurst.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/Synch.h"

IMPLEMENT_DYNAMIC(CIpcEvent, CObject)

CIpcEvent::CIpcEvent(const CString& name)
    : m_name(name), m_event(CreateEventA(nullptr, TRUE, FALSE, name.GetString())),
      m_object(m_event ? Vek::Win32::event_of(m_event) : nullptr)
{
}

CIpcEvent::~CIpcEvent()
{
    // A burst keeps plain pointers to its events, so this one must leave them before it dies.
    CIpcEventBurst::Forget(*this);
    m_object.reset();
    if (m_event)
        CloseHandle(m_event);
    m_event = nullptr;
}

bool CIpcEvent::SetAndYieldToWaiter()
{
    if (!m_object)
        return false;
    if (!CIpcEventBurst::HoldBack(*this) && m_object->set())
        Sleep(0);
    return true;
}

bool CIpcEvent::SetAndWake()
{
    return m_object && m_object->set();
}

bool CIpcEvent::Reset()
{
    if (!m_object)
        return false;
    m_object->reset();
    return true;
}

DWORD CIpcEvent::Wait(DWORD timeoutMs)
{
    return m_object ? m_object->wait(timeoutMs) : WAIT_FAILED;
}
