#include "ipc/ReadWriteLock.h"

#include "platform/win32/Deadline.h"
#include "platform/win32/ProcessStamp.h"

#include <algorithm>
#include <cstddef>

namespace Vek
{
namespace
{
constexpr uint32_t kMaxReaderProcesses = 32;
// How long a blocked attempt waits before it looks again for holders that have died.
constexpr DWORD kRecheckMs = 10;

bool taken(DWORD wait_result)
{
    return wait_result == WAIT_OBJECT_0 || wait_result == WAIT_ABANDONED;
}

DWORD to_wait(int timeout_ms)
{
    return timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
}
} // namespace

struct ReaderSlot
{
    Platform::ProcessStamp process;
    int32_t count;
    uint32_t reserved;
};

// The segment N_MEM1. Its first four bytes are the reader count of all processes; the table after it
// says which processes those readers are.
struct LockCountSegment
{
    int32_t reader_count;
    uint32_t slot_count;
    ReaderSlot slots[kMaxReaderProcesses];
};
static_assert(offsetof(LockCountSegment, reader_count) == 0 && sizeof(ReaderSlot) == 24);

ReadWriteLock::ReadWriteLock(const std::string& name)
    : m_name(name), m_count_mutex(name + "_MUX1"), m_resource(name + "_SEM1", 1, 1),
      m_writer_gate(name + "_MUX2"), m_count_segment(name + "_MEM1", sizeof(LockCountSegment)),
      m_counts(static_cast<LockCountSegment*>(m_count_segment.address()))
{
}

ReadWriteLock::~ReadWriteLock()
{
    if (m_state == 1)
        unlock_exclusive();
    else if (m_state == 2)
        unlock_shared();
}

int32_t ReadWriteLock::reader_count() const
{
    return m_counts->reader_count;
}

// The count mutex of a process that died mid-update leaves a table that the count is rebuilt from.
bool ReadWriteLock::take_count_mutex(DWORD timeout_ms)
{
    const DWORD result = m_count_mutex.wait(timeout_ms);
    if (result == WAIT_ABANDONED)
        drop_dead_readers();
    return taken(result);
}

// Under the count mutex: forgets the readers of processes that have died and recounts the rest.
void ReadWriteLock::drop_dead_readers()
{
    auto& c = *m_counts;
    uint32_t kept = 0;
    int32_t readers = 0;
    const uint32_t used = std::min(c.slot_count, kMaxReaderProcesses);
    for (uint32_t i = 0; i < used; ++i)
    {
        const ReaderSlot& slot = c.slots[i];
        if (slot.count > 0 &&
            (slot.process == Platform::current_process() || Platform::is_alive(slot.process)))
        {
            c.slots[kept++] = slot;
            readers += slot.count;
        }
    }
    c.slot_count = kept;
    c.reader_count = readers;
}

// Under the count mutex. The table entry is made before the count grows, so that a death in between
// leaves an entry the recount drops.
bool ReadWriteLock::add_reader()
{
    auto& c = *m_counts;
    const auto& self = Platform::current_process();
    const uint32_t used = std::min(c.slot_count, kMaxReaderProcesses);
    for (uint32_t i = 0; i < used; ++i)
    {
        if (c.slots[i].process == self)
        {
            ++c.slots[i].count;
            ++c.reader_count;
            return true;
        }
    }
    if (used == kMaxReaderProcesses)
    {
        drop_dead_readers();
        if (c.slot_count == kMaxReaderProcesses)
            return false;
    }
    c.slots[c.slot_count] = ReaderSlot{self, 1, 0};
    ++c.slot_count;
    ++c.reader_count;
    return true;
}

// Under the count mutex; false when this process has no reader to drop.
bool ReadWriteLock::remove_reader()
{
    auto& c = *m_counts;
    const auto& self = Platform::current_process();
    const uint32_t used = std::min(c.slot_count, kMaxReaderProcesses);
    for (uint32_t i = 0; i < used; ++i)
    {
        if (c.slots[i].process == self && c.slots[i].count > 0)
        {
            --c.reader_count;
            if (--c.slots[i].count == 0)
            {
                c.slots[i] = c.slots[used - 1];
                c.slot_count = used - 1;
            }
            return true;
        }
    }
    return false;
}

bool ReadWriteLock::lock_shared(int timeout_ms)
{
    const Win32::Deadline deadline(to_wait(timeout_ms));
    for (;;)
    {
        if (!taken(m_writer_gate.wait(deadline.remaining_ms())))
            return false;
        m_writer_gate.release();

        if (!take_count_mutex(deadline.remaining_ms()))
            return false;
        bool holding = m_counts->reader_count > 0;
        if (!holding)
        {
            holding = m_resource.wait(0) == WAIT_OBJECT_0;
            // No reader holds the unit. When no writer holds the gate either, the unit went with a
            // process that died, and this reader takes it over; a thread that holds the gate itself
            // is the writer.
            if (!holding && !m_writer_gate.owned_by_caller() && taken(m_writer_gate.wait(0)))
            {
                m_writer_gate.release();
                holding = true;
            }
            if (!holding)
                holding = m_resource.wait(deadline.remaining_ms(kRecheckMs)) == WAIT_OBJECT_0;
        }
        if (holding && add_reader())
        {
            m_state = 2;
            m_count_mutex.release();
            return true;
        }
        if (holding && m_counts->reader_count == 0)
            m_resource.release();
        m_count_mutex.release();
        if (deadline.expired() || holding)
            return false;
        // A writer is in front: queue behind it at the gate again.
    }
}

void ReadWriteLock::unlock_shared()
{
    take_count_mutex(INFINITE);
    if (remove_reader() && m_counts->reader_count == 0)
        m_resource.release();
    m_state = 0;
    m_count_mutex.release();
}

bool ReadWriteLock::lock_exclusive(int timeout_ms)
{
    const Win32::Deadline deadline(to_wait(timeout_ms));
    // A thread that holds the gate already holds the lock: it must not take over its own unit.
    const bool nested = m_writer_gate.owned_by_caller();
    if (!taken(m_writer_gate.wait(deadline.remaining_ms())))
        return false;
    for (;;)
    {
        if (m_resource.wait(0) == WAIT_OBJECT_0)
            break;
        if (!nested && take_count_mutex(0))
        {
            drop_dead_readers();
            // With the gate held no live writer has the unit, so without readers it is either free
            // again or was lost with a process that died; either way it is this writer's now.
            const bool mine = m_counts->reader_count == 0;
            if (mine)
                m_resource.wait(0);
            m_count_mutex.release();
            if (mine)
                break;
        }
        if (deadline.expired())
        {
            m_writer_gate.release();
            return false;
        }
        if (m_resource.wait(deadline.remaining_ms(kRecheckMs)) == WAIT_OBJECT_0)
            break;
    }
    m_state = 1;
    return true;
}

void ReadWriteLock::unlock_exclusive()
{
    if (m_state != 1)
        return;
    m_resource.release();
    m_writer_gate.release();
    m_state = 0;
}
} // namespace Vek
