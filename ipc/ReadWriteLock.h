// A reader/writer lock shared by all processes that open its name, built from named mutexes and a semaphore.
#pragma once

#include "ipc/SharedMemory.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedSemaphore.h"

#include <cstdint>
#include <string>

namespace Vek
{
struct LockCountSegment;

// For a lock named N:
// - N_MUX1, the count mutex, guards the count of readers of all processes in the segment N_MEM1;
// - N_SEM1, a semaphore of one unit, is held by the one writer or by the readers as a group;
// - N_MUX2, the writer gate, is held by a writer for its whole hold; readers pass through it, so a
//   waiting writer keeps new readers out.
// A process that dies holding the lock does not wedge it: its readers are dropped from the count, and a
// unit of the semaphore that no live reader or writer holds is taken over by the next one to ask.
class ReadWriteLock
{
public:
    explicit ReadWriteLock(const std::string& name);
    // Releases a hold this object still has.
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Time-outs in milliseconds, -1 without limit; one time-out covers the whole attempt.
    bool lock_exclusive(int timeout_ms);
    bool lock_shared(int timeout_ms);
    void unlock_exclusive();
    // Drops one reader of this process (a second lock_shared on the same object counts a second reader).
    void unlock_shared();

    bool is_locked() const { return m_state != 0; }
    bool is_exclusive() const { return m_state == 1; }
    bool is_shared() const { return m_state == 2; }

    // The readers of all processes, as the count segment holds it.
    int32_t reader_count() const;

private:
    bool take_count_mutex(DWORD timeout_ms);
    void drop_dead_readers();
    bool add_reader();
    bool remove_reader();

    std::string m_name;
    int32_t m_state = 0; // 0 none, 1 exclusive, 2 shared
    Win32::NamedMutex m_count_mutex;
    Win32::NamedSemaphore m_resource;
    Win32::NamedMutex m_writer_gate;
    SharedMemory m_count_segment;
    LockCountSegment* m_counts;
};

// Holds the lock shared for a scope when it could be taken within the time-out.
class SharedLockGuard
{
public:
    SharedLockGuard(ReadWriteLock& lock, int timeout_ms)
        : m_lock(lock), m_acquired(lock.lock_shared(timeout_ms))
    {
    }
    virtual ~SharedLockGuard()
    {
        if (m_acquired)
            m_lock.unlock_shared();
    }
    SharedLockGuard(const SharedLockGuard&) = delete;
    SharedLockGuard& operator=(const SharedLockGuard&) = delete;
    bool acquired() const { return m_acquired; }

private:
    ReadWriteLock& m_lock;
    bool m_acquired;
};

// Holds the lock exclusively for a scope when it could be taken within the time-out.
class ExclusiveLockGuard
{
public:
    ExclusiveLockGuard(ReadWriteLock& lock, int timeout_ms)
        : m_lock(lock), m_acquired(lock.lock_exclusive(timeout_ms))
    {
    }
    virtual ~ExclusiveLockGuard()
    {
        if (m_acquired)
            m_lock.unlock_exclusive();
    }
    ExclusiveLockGuard(const ExclusiveLockGuard&) = delete;
    ExclusiveLockGuard& operator=(const ExclusiveLockGuard&) = delete;
    bool acquired() const { return m_acquired; }

private:
    ReadWriteLock& m_lock;
    bool m_acquired;
};
} // namespace Vek
