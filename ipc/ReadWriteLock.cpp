#include "ipc/ReadWriteLock.h"

#include "core/log/VLog.h"
#include "platform/win32/Deadline.h"
#include "platform/win32/ProcessStamp.h"

#include <algorithm>
#include <cstddef>
#include <thread>

namespace Vek
{
namespace
{
// Far more reader processes than an installation runs; a full table makes new readers wait.
constexpr uint32_t kMaxReaderProcesses = 1024;
// How long a blocked attempt waits at first before it looks again for holders that have died.
constexpr DWORD kFirstLookMs = 1;
constexpr DWORD kLastLookMs = 50;

bool taken(DWORD wait_result)
{
    return wait_result == WAIT_OBJECT_0 || wait_result == WAIT_ABANDONED;
}

DWORD to_wait(int timeout_ms)
{
    return timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
}
} // namespace

// One process's readers; a free slot has pid 0.
struct ReaderSlot
{
    Platform::ProcessStamp process;
    int32_t count;
    uint32_t reserved;
};
static_assert(sizeof(ReaderSlot) == 24);

// A change of the count and of one slot, written before either, so that whoever takes the count mutex
// from a process that died in between can tell what it had done.
struct CountChange
{
    uint32_t slot_plus_one; // 0 when no change is under way
    int32_t reader_count;   // before the change
    int32_t slot_count;     // before the change
    int32_t delta;
};

// The segment N_MEM1. Its first four bytes are the reader count of all processes; the rest is ours.
struct LockCountSegment
{
    int32_t reader_count;
    uint32_t slots_used; // slots at and above this index have never been used
    uint32_t writing;    // 1 while a writer of this class holds the unit
    uint32_t reserved;
    CountChange change;
    ReaderSlot slots[kMaxReaderProcesses];
};
static_assert(offsetof(LockCountSegment, reader_count) == 0 && offsetof(LockCountSegment, writing) == 8 &&
              offsetof(LockCountSegment, change) == 16 && offsetof(LockCountSegment, slots) == 32 &&
              sizeof(LockCountSegment) == 32 + 24 * kMaxReaderProcesses);

ReadWriteLock::ReadWriteLock(const std::string& name)
    : m_name(name), m_count_mutex(name + "_MUX1"), m_resource(name + "_SEM1", 1, 1),
      m_writer_gate(name + "_MUX2"), m_count_segment(name + "_MEM1", sizeof(LockCountSegment)),
      m_count(static_cast<int32_t*>(m_count_segment.address())),
      m_table(m_count_segment.size() >= sizeof(LockCountSegment)
                  ? static_cast<LockCountSegment*>(m_count_segment.address())
                  : nullptr)
{
    if (!m_table)
        VLog::Log(VLog::Warning,
                  "IPC lock %s: another program made its reader count without the table of reader "
                  "processes; readers that die while holding it cannot be recovered",
                  m_name.c_str());
}

ReadWriteLock::~ReadWriteLock()
{
    if (m_state == 1)
        unlock_exclusive();
    while (m_shares > 0)
        unlock_shared();
}

int32_t ReadWriteLock::reader_count() const
{
    return *m_count;
}

// A process that died inside the count mutex may have left a change half-done and readers in the count.
bool ReadWriteLock::take_count_mutex(DWORD timeout_ms)
{
    const DWORD result = m_count_mutex.wait(timeout_ms);
    if (!taken(result))
        return false;
    if (m_table && m_table->change.slot_plus_one != 0)
        repair_change();
    if (result == WAIT_ABANDONED)
        drop_dead_readers();
    return true;
}

// Under the count mutex. The slot changes before the count, so a slot left at its old value means the
// count is untouched; otherwise the count tells whether it changed.
void ReadWriteLock::repair_change()
{
    CountChange& c = m_table->change;
    const uint32_t i = c.slot_plus_one - 1;
    if (i < kMaxReaderProcesses && m_table->slots[i].count != c.slot_count && *m_count == c.reader_count)
        m_table->slots[i].count = c.slot_count;
    c.slot_plus_one = 0;
}

// Under the count mutex.
void ReadWriteLock::change_share(int32_t delta)
{
    if (!m_table)
    {
        *m_count += delta;
        return;
    }
    ReaderSlot& slot = m_table->slots[m_slot];
    m_table->change = CountChange{m_slot + 1, *m_count, slot.count, delta};
    slot.count += delta;
    *m_count += delta;
    m_table->change.slot_plus_one = 0;
}

// Under the count mutex: the last reader returns the group's unit.
void ReadWriteLock::release_if_no_reader()
{
    if (*m_count <= 0)
        m_resource.release();
}

// Under the count mutex: takes the shares of readers whose processes have died off the count.
void ReadWriteLock::drop_dead_readers()
{
    if (!m_table)
        return;
    const auto& self = Platform::current_process();
    const uint32_t used = std::min(m_table->slots_used, kMaxReaderProcesses);
    for (uint32_t i = 0; i < used; ++i)
    {
        ReaderSlot& slot = m_table->slots[i];
        if (slot.process.pid == 0 || slot.process == self || Platform::is_process_alive(slot.process))
            continue;
        if (slot.count > 0)
        {
            m_table->change = CountChange{i + 1, *m_count, slot.count, -slot.count};
            *m_count -= slot.count;
            slot.count = 0;
            m_table->change.slot_plus_one = 0;
            release_if_no_reader();
        }
        slot.process = Platform::ProcessStamp{};
    }
}

// Under the count mutex.
bool ReadWriteLock::own_slot()
{
    return m_slot < kMaxReaderProcesses && m_table->slots[m_slot].process == Platform::current_process();
}

// Under the count mutex: this process's slot, found or made. A slot is stamped before it counts, so a
// process that dies in between leaves a slot with no readers.
bool ReadWriteLock::claim_slot()
{
    const auto& self = Platform::current_process();
    const uint32_t used = std::min(m_table->slots_used, kMaxReaderProcesses);
    uint32_t free_slot = kMaxReaderProcesses;
    for (uint32_t i = 0; i < used; ++i)
    {
        if (m_table->slots[i].process == self)
        {
            m_slot = i;
            return true;
        }
        if (m_table->slots[i].process.pid == 0 && free_slot == kMaxReaderProcesses)
            free_slot = i;
    }
    if (free_slot == kMaxReaderProcesses && used == kMaxReaderProcesses)
    {
        drop_dead_readers();
        for (uint32_t i = 0; i < used && free_slot == kMaxReaderProcesses; ++i)
            if (m_table->slots[i].process.pid == 0)
                free_slot = i;
        if (free_slot == kMaxReaderProcesses)
            return false;
    }
    if (free_slot == kMaxReaderProcesses)
        free_slot = used;
    m_table->slots[free_slot] = ReaderSlot{self, 0, 0};
    if (free_slot == used)
        m_table->slots_used = used + 1;
    m_slot = free_slot;
    return true;
}

// Under the count mutex: adds this object as a reader when the readers hold the unit or can have it.
ReadWriteLock::Join ReadWriteLock::join_readers(DWORD timeout_ms)
{
    if (m_table && !own_slot() && !claim_slot())
        return Join::table_full;
    if (*m_count <= 0 && m_resource.wait(0) != WAIT_OBJECT_0)
    {
        if (m_writer_gate.owned_by_caller())
        {
            // This thread writes: it waits for itself.
            if (m_resource.wait(timeout_ms) != WAIT_OBJECT_0)
                return Join::timed_out;
        }
        else
        {
            if (!taken(m_writer_gate.wait(0)))
                return Join::writer_inside;
            // With the gate and the count held and no reader, no live process holds the unit: it is free
            // again (a writer returned it just now) or went with a holder that died.
            m_resource.wait(0);
            m_writer_gate.release();
        }
    }
    change_share(1);
    return Join::joined;
}

bool ReadWriteLock::lock_shared(int timeout_ms)
{
    const Win32::Deadline deadline(to_wait(timeout_ms));
    for (;;)
    {
        // Queue behind a writer that holds or waits for the lock.
        if (m_writer_gate.is_held() && !m_writer_gate.owned_by_caller())
        {
            if (!taken(m_writer_gate.wait(deadline.remaining_ms())))
                return false;
            m_writer_gate.release();
        }
        if (!take_count_mutex(deadline.remaining_ms()))
            return false;
        const Join result = join_readers(deadline.remaining_ms());
        m_count_mutex.release();
        if (result == Join::joined)
        {
            ++m_shares;
            m_state = 2;
            m_abandoned = m_table && m_table->writing != 0;
            report_abandoned();
            return true;
        }
        if (result == Join::timed_out || deadline.expired())
            return false;
        if (result == Join::table_full)
        {
            if (!m_reported_full)
                VLog::Log(VLog::Error,
                          "IPC lock %s: the table of reader processes is full (%u processes); this "
                          "reader waits until one of them ends",
                          m_name.c_str(), kMaxReaderProcesses);
            m_reported_full = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(deadline.remaining_ms(kLastLookMs)));
        }
    }
}

void ReadWriteLock::unlock_shared()
{
    if (m_shares == 0)
    {
        m_state = 0;
        return;
    }
    take_count_mutex(INFINITE);
    if (!m_table || ((own_slot() || claim_slot()) && m_table->slots[m_slot].count > 0))
    {
        change_share(-1);
        release_if_no_reader();
    }
    --m_shares;
    m_state = 0;
    m_abandoned = false;
    m_count_mutex.release();
}

// Holding the gate, with the unit not free: waits for the readers to return it, taking it over when the
// count shows none. A thread that held the gate before (nested) holds the unit itself and only waits.
bool ReadWriteLock::take_unit(const Win32::Deadline& deadline, bool nested)
{
    DWORD look_ms = kFirstLookMs;
    for (;;)
    {
        if (!nested && take_count_mutex(deadline.remaining_ms(look_ms)))
        {
            if (*m_count > 0)
                drop_dead_readers();
            const bool mine = *m_count <= 0;
            if (mine)
                m_resource.wait(0);
            m_count_mutex.release();
            if (mine)
                return true;
        }
        if (deadline.expired())
            return false;
        if (m_resource.wait(deadline.remaining_ms(look_ms)) == WAIT_OBJECT_0)
            return true;
        look_ms = std::min(look_ms * 2, kLastLookMs);
    }
}

bool ReadWriteLock::lock_exclusive(int timeout_ms)
{
    const Win32::Deadline deadline(to_wait(timeout_ms));
    const bool nested = m_writer_gate.owned_by_caller();
    if (!taken(m_writer_gate.wait(deadline.remaining_ms())))
        return false;
    if (m_resource.wait(0) != WAIT_OBJECT_0 && !take_unit(deadline, nested))
    {
        m_writer_gate.release();
        return false;
    }
    m_abandoned = m_table && m_table->writing != 0;
    if (m_table)
        m_table->writing = 1;
    m_state = 1;
    report_abandoned();
    return true;
}

void ReadWriteLock::unlock_exclusive()
{
    if (m_state != 1)
        return;
    if (m_table && !m_keep_abandoned)
        m_table->writing = 0;
    m_resource.release();
    m_writer_gate.release();
    m_state = 0;
    m_abandoned = false;
    m_keep_abandoned = false;
}

void ReadWriteLock::report_abandoned()
{
    if (!m_abandoned)
    {
        m_reported_abandoned = false;
        return;
    }
    if (m_reported_abandoned)
        return;
    m_reported_abandoned = true;
    VLog::Log(VLog::Warning,
              "IPC lock %s: a writer died while holding the lock; what it was writing may be "
              "half-written",
              m_name.c_str());
}
} // namespace Vek
