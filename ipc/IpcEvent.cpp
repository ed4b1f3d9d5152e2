#include "ipc/IpcEvent.h"

#include "platform/win32/Synch.h"

IMPLEMENT_DYNAMIC(CIpcEvent, CObject)

CIpcEvent::CIpcEvent(const CString& name)
    : m_name(name), m_event(CreateEventA(nullptr, TRUE, FALSE, name.GetString()))
{
}

CIpcEvent::~CIpcEvent()
{
    if (m_event)
        CloseHandle(m_event);
    m_event = nullptr;
}
