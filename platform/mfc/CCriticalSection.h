// A lock between the threads of one process; the thread that holds it may take it again.
#pragma once

#include "platform/mfc/CSyncObject.h"

#include <mutex>

class CCriticalSection : public CSyncObject
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock()
    {
        m_mutex.lock();
        return TRUE;
    }
    // A critical section waits without limit whatever time-out is given.
    BOOL Lock(DWORD) override { return Lock(); }
    BOOL Unlock() override
    {
        m_mutex.unlock();
        return TRUE;
    }

private:
    std::recursive_mutex m_mutex;
};
