// Holds one synchronisation object for a scope and releases it when the scope ends.
#pragma once

#include "platform/mfc/CSyncObject.h"

class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE) : m_object(object)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // A lock already held is not taken twice.
    BOOL Lock(DWORD timeout = INFINITE)
    {
        if (!m_locked && m_object)
            m_locked = m_object->Lock(timeout);
        return m_locked;
    }
    BOOL Unlock()
    {
        if (m_locked)
            m_locked = !m_object->Unlock();
        return !m_locked;
    }
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};
