// A lock client that knows only the four named objects and the count at the start of N_MEM1, as a
// controlling program written from the layout page would: no reader table, no recovery.
#pragma once

#include "ipc/SharedMemory.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedSemaphore.h"

#include <cstdint>
#include <string>

namespace VekTest
{
// Takes the gate first and then the resource, with the count mutex around changes to the count.
// The resource is a semaphore because the last reader to leave need not be the one that took it.
class PeerLock
{
public:
    explicit PeerLock(const std::string& name)
        : m_count_mutex(name + "_MUX1"), m_resource(name + "_SEM1", 1, 1), m_gate(name + "_MUX2"),
          m_segment(name + "_MEM1", 4), m_count(static_cast<int32_t*>(m_segment.address()))
    {
    }

    bool lock_shared(int timeout_ms)
    {
        // The time-out applies to each wait in turn, so a call with several waits can take longer
        // than timeout_ms.
        const DWORD t = wait_ms(timeout_ms);
        if (!taken(m_gate.wait(t)))
            return false;
        m_gate.release();
        if (!taken(m_count_mutex.wait(t)))
            return false;
        // Only the first reader takes the resource, for all readers together. It keeps the count
        // mutex while waiting, and on failure the count is still 0.
        if (*m_count == 0 && m_resource.wait(t) != WAIT_OBJECT_0)
        {
            m_count_mutex.release();
            return false;
        }
        ++*m_count;
        m_count_mutex.release();
        return true;
    }

    void unlock_shared()
    {
        m_count_mutex.wait(INFINITE);
        if (--*m_count == 0)
            m_resource.release();
        m_count_mutex.release();
    }

    bool lock_exclusive(int timeout_ms)
    {
        const DWORD t = wait_ms(timeout_ms);
        if (!taken(m_gate.wait(t)))
            return false;
        // A successful writer keeps the gate until unlock_exclusive, which holds new readers back.
        if (m_resource.wait(t) == WAIT_OBJECT_0)
            return true;
        m_gate.release();
        return false;
    }

    void unlock_exclusive()
    {
        m_resource.release();
        m_gate.release();
    }

    int32_t count() const { return *m_count; }

private:
    static DWORD wait_ms(int timeout_ms) { return timeout_ms < 0 ? INFINITE : DWORD(timeout_ms); }
    // An abandoned mutex is still acquired by the waiter; its former owner ended without releasing
    // it.
    static bool taken(DWORD r) { return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED; }

    Vek::Win32::NamedMutex m_count_mutex;
    Vek::Win32::NamedSemaphore m_resource;
    Vek::Win32::NamedMutex m_gate;
    // Must stay declared before m_count, which is initialised from its address.
    Vek::SharedMemory m_segment;
    int32_t* m_count;
};
} // namespace VekTest
