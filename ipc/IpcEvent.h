// A named manual-reset event with which a writer announces new data to the controlling process.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CIpcEvent : public CObject
{
    DECLARE_DYNAMIC(CIpcEvent)

public:
    // Creates the event, not set, or opens it when it exists.
    explicit CIpcEvent(const CString& name);
    ~CIpcEvent() override;
    CIpcEvent(const CIpcEvent&) = delete;
    CIpcEvent& operator=(const CIpcEvent&) = delete;

    // For the owner's SetEvent; the waiting process resets it.
    HANDLE GetHandle() const { return m_event; }

private:
    CString m_name;
    HANDLE m_event;
};
