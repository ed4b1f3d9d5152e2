#include "ipc/IpcEvent.h"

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
    m_object.reset();
    if (m_event)
        CloseHandle(m_event);
    m_event = nullptr;
}

bool CIpcEvent::SetAndYieldToWaiter()
{
    if (!m_object)
        return false;
    if (m_object->set())
        Sleep(0);
    return true;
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
