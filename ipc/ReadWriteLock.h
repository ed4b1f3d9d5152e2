// A reader/writer lock shared by all processes that open its name, built from named mutexes and a semaphore.
#pragma once

#include "ipc/SharedMemory.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedSemaphore.h"

#include <cstdint>
#include <string>

namespace Vek::Win32
{
class Deadline;
}

namespace Vek
{
struct LockCountSegment;

// For a lock named N:
// - N_MUX1, the count mutex, guards the count of readers of all processes, the signed 32-bit integer at
//   the start of the segment N_MEM1;
// - N_SEM1, a semaphore of one unit, is held by the one writer or by the readers as a group (the first
//   reader takes it, the last one returns it);
// - N_MUX2, the writer gate, is held by a writer for its whole hold; readers pass through it, so a
//   waiting writer keeps new readers out.
// A process that takes the lock by these objects alone works with this class in both directions.
//
// A holder that dies does not wedge the lock. After the count, N_MEM1 holds a table of the reader
// processes of this class, from which the shares of readers that died are taken off the count, and a flag
// that a writer of this class is inside. The unit is taken over from a holder that died only by whoever
// holds both the writer gate and the count mutex and sees no reader: no live process can hold the unit
// then. docs/ipc-layout.md describes the objects byte for byte.
//
// Threads: an object serves one thread at a time, and a hold is released on the thread that took it (the
// mutexes belong to threads). Threads that lock the same name each use their own object; any number of
// objects on one name may live in one process.
class ReadWriteLock
{
public:
    explicit ReadWriteLock(const std::string& name);
    // Releases the holds this object still has.
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Time-outs in milliseconds, -1 without limit; one time-out covers the whole attempt. A busy lock is
    // waited for, whatever makes it busy.
    bool lock_exclusive(int timeout_ms);
    bool lock_shared(int timeout_ms);
    void unlock_exclusive();
    // Drops one reader of this object (a second lock_shared on the same object counts a second reader).
    void unlock_shared();

    bool is_locked() const { return m_state != 0; }
    bool is_exclusive() const { return m_state == 1; }
    bool is_shared() const { return m_state == 2; }
    // Whether the current hold follows a writer that died inside the lock, as a wait on a Windows mutex
    // reports WAIT_ABANDONED: what it was writing may be half-written. Readers see it until a writer has
    // held the lock and released it again (without keep_abandoned).
    bool abandoned() const { return m_abandoned; }
    // For an exclusive holder that was told abandoned() and changed nothing: the hold ends with the notice
    // left in place, so that the next holders are told as well.
    void keep_abandoned() { m_keep_abandoned = m_abandoned; }

    // The readers of all processes, as the count segment holds it.
    int32_t reader_count() const;

private:
    enum class Join
    {
        joined,
        writer_inside,
        table_full,
        timed_out,
    };

    bool take_count_mutex(DWORD timeout_ms);
    Join join_readers(DWORD timeout_ms);
    bool take_unit(const Win32::Deadline& deadline, bool nested);
    bool own_slot();
    bool claim_slot();
    void change_share(int32_t delta);
    void repair_change();
    void drop_dead_readers();
    void release_if_no_reader();
    void report_abandoned();

    std::string m_name;
    int32_t m_state = 0; // 0 none, 1 exclusive, 2 shared
    int32_t m_shares = 0;
    bool m_abandoned = false;
    bool m_keep_abandoned = false;
    bool m_reported_abandoned = false;
    bool m_reported_full = false;
    uint32_t m_slot = 0;
    Win32::NamedMutex m_count_mutex;
    Win32::NamedSemaphore m_resource;
    Win32::NamedMutex m_writer_gate;
    SharedMemory m_count_segment;
    int32_t* m_count;
    LockCountSegment* m_table; // null when another program made N_MEM1 with the count alone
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
