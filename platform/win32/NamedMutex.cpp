#include "platform/win32/NamedMutex.h"

#include "platform/win32/Deadline.h"
#include "platform/win32/Futex.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NextInTurn.h"
#include "platform/win32/ProcessStamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>

namespace Vek::Win32
{
// The payload of a mutex object. Only the owning thread writes depth and the owner fields; it stamps
// itself there right after taking the word, so that waiters can tell its death from a reused thread id.
struct MutexState
{
    std::atomic<uint32_t> word; // 0 free, else the owner's thread id, with kWaiters while others sleep
    uint32_t depth;
    std::atomic<int32_t> owner_thread;
    uint32_t reserved;
    std::atomic<uint64_t> owner_start_ticks;
    NextInTurn next;
};
static_assert(sizeof(MutexState) == 40 && offsetof(MutexState, owner_start_ticks) == 16);

namespace
{
constexpr uint32_t kWaiters = 0x80000000;
constexpr uint32_t kOwnerMask = ~kWaiters;
// How long a waiter sleeps at most before it looks whether the owner still lives.
constexpr DWORD kFirstLookMs = 1;
constexpr DWORD kLastLookMs = 50;

// The word alone cannot tell: a thread of an ended process may have had the same id.
bool owned_here(const MutexState& state, const Platform::ProcessStamp& me)
{
    return (state.word.load(std::memory_order_relaxed) & kOwnerMask) == uint32_t(me.pid) &&
           state.owner_thread.load(std::memory_order_relaxed) == me.pid &&
           state.owner_start_ticks.load(std::memory_order_relaxed) == me.start_ticks;
}

DWORD note_taken(MutexState& state, const Platform::ProcessStamp& me, bool abandoned)
{
    state.depth = 1;
    state.owner_start_ticks.store(me.start_ticks, std::memory_order_relaxed);
    state.owner_thread.store(me.pid, std::memory_order_release);
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

// Whether the thread whose id the word holds still lives.
bool owner_alive(const MutexState& state, uint32_t word)
{
    return stamped_alive(word & kOwnerMask, state.owner_thread, state.owner_start_ticks);
}

void initialise(void* payload)
{
    new (payload) MutexState{};
}
} // namespace

NamedMutex::NamedMutex(const std::string& name, bool initial_owner, bool open_only)
{
    auto opened = NamedObject::open(ObjectKind::mutex, name, sizeof(MutexState), !open_only, initialise);
    m_object = std::move(opened.object);
    m_existed = opened.existed;
    m_state = static_cast<MutexState*>(m_object->payload());
    if (initial_owner && !m_existed)
        wait(INFINITE);
}

DWORD NamedMutex::wait(DWORD timeout_ms)
{
    const auto& me = Platform::current_thread();
    uint32_t seen = 0;
    if (m_state->next.nobody() &&
        m_state->word.compare_exchange_strong(seen, uint32_t(me.pid), std::memory_order_acquire))
        return note_taken(*m_state, me, false);
    if (owned_here(*m_state, me))
    {
        ++m_state->depth;
        return WAIT_OBJECT_0;
    }
    return wait_contended(timeout_ms);
}

DWORD NamedMutex::wait_contended(DWORD timeout_ms)
{
    const auto& me = Platform::current_thread();
    const uint32_t self = uint32_t(me.pid);
    const Deadline deadline(timeout_ms);
    struct TurnGivenUp
    {
        NextInTurn& next;
        const Platform::ProcessStamp& me;
        ~TurnGivenUp() { next.give_up(me); }
    } turn{m_state->next, me};
    DWORD look_ms = kFirstLookMs;
    bool look = true; // a try without waiting still finds a dead owner
    for (;;)
    {
        uint32_t seen = m_state->word.load(std::memory_order_relaxed);
        if (seen == 0 && m_state->next.lets(me))
        {
            // Having waited, this thread cannot know that nobody else sleeps: it keeps the flag.
            if (m_state->word.compare_exchange_strong(seen, self | kWaiters, std::memory_order_acquire))
                return note_taken(*m_state, me, false);
            continue;
        }
        if ((seen & kOwnerMask) == self)
        {
            // Not this thread, which would own it: a thread of an ended process had this id. The flag
            // changes so that a waiter that found the same dead owner cannot take it as well; a waiter
            // that misses its wake-up for it looks again within its next few milliseconds.
            if (m_state->word.compare_exchange_strong(seen, seen ^ kWaiters, std::memory_order_acquire))
                return note_taken(*m_state, me, true);
            continue;
        }
        if (seen != 0 && look && !owner_alive(*m_state, seen))
        {
            if (m_state->word.compare_exchange_strong(seen, self | (seen & kWaiters),
                                                      std::memory_order_acquire))
                return note_taken(*m_state, me, true);
            continue;
        }
        if (deadline.expired())
        {
            // A free mutex kept for this thread goes to the others now.
            if (m_state->next.give_up(me) && m_state->word.load() == 0)
                futex_wake(m_state->word, INT_MAX);
            return WAIT_TIMEOUT;
        }
        if (seen != 0)
        {
            m_state->next.claim(me);
            if (!(seen & kWaiters) &&
                !m_state->word.compare_exchange_strong(seen, seen | kWaiters, std::memory_order_relaxed))
                continue;
            seen |= kWaiters;
        }
        // A free mutex that is another waiter's turn is waited on like a held one, until that waiter
        // takes it.
        const Deadline slice(deadline.remaining_ms(look_ms));
        look = !futex_wait(m_state->word, seen, slice) || slice.expired();
        if (look)
            look_ms = std::min(look_ms * 2, kLastLookMs);
    }
}

bool NamedMutex::owned_by_caller() const
{
    return owned_here(*m_state, Platform::current_thread());
}

bool NamedMutex::is_held() const
{
    return m_state->word.load(std::memory_order_relaxed) != 0;
}

bool NamedMutex::release()
{
    if (!owned_by_caller())
    {
        SetLastError(ERROR_NOT_OWNER);
        return false;
    }
    if (--m_state->depth > 0)
        return true;
    m_state->owner_thread.store(0, std::memory_order_relaxed);
    // The waiter whose turn it is may sleep behind others: all wake, and the others sleep again.
    if (m_state->word.exchange(0, std::memory_order_release) & kWaiters)
        futex_wake(m_state->word, m_state->next.nobody() ? 1 : INT_MAX);
    return true;
}
} // namespace Vek::Win32
