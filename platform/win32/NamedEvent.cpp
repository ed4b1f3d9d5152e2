#include "platform/win32/NamedEvent.h"

#include "platform/win32/Futex.h"

#include <atomic>

namespace Vek::Win32
{
// The payload of an event, one word that the sleepers wait on. Bit 0 is "set"; bits 1 to 7 count the
// wakes without a set (rare: a stop), so that a wake between a waiter's look at its reason to leave and
// the start of its sleep still ends that sleep; bits 8 to 31 count the set operations, so that the waiters
// of a manual-reset event that is set and at once reset still all see it was set.
struct EventState
{
    std::atomic<uint32_t> state;
    uint32_t manual_reset;
    std::atomic<uint32_t> sleepers;
};

namespace
{
constexpr uint32_t kSet = 1;
constexpr uint32_t kWakeCount = 2;
constexpr uint32_t kWakeBits = 0xFE;
constexpr uint32_t kSetCount = 0x100;

const std::atomic<bool> kNeverAbandoned{false};

uint32_t SetsOf(uint32_t state)
{
    return state & ~(kSet | kWakeBits);
}
} // namespace

NamedEvent::NamedEvent(const std::string& name, bool manual_reset, bool initially_set, bool open_only)
{
    auto opened = NamedObject::open(ObjectKind::event, name, sizeof(EventState), !open_only,
                                    [&](void* payload)
                                    {
                                        auto* state = new (payload) EventState{};
                                        state->state.store(initially_set ? kSet : 0);
                                        state->manual_reset = manual_reset ? 1 : 0;
                                    });
    m_object = std::move(opened.object);
    m_existed = opened.existed;
    m_state = static_cast<EventState*>(m_object->payload());
}

DWORD NamedEvent::wait(DWORD timeout_ms)
{
    // The driver's loop looks at its command event on every pass: a look at a manual-reset event is the
    // set bit alone.
    if (timeout_ms == 0 && m_state->manual_reset)
        return (m_state->state.load() & kSet) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    return wait(timeout_ms, kNeverAbandoned);
}

DWORD NamedEvent::wait(DWORD timeout_ms, const std::atomic<bool>& abandon)
{
    const Deadline deadline(timeout_ms);
    uint32_t seen = m_state->state.load();
    const uint32_t sets_before = SetsOf(seen);
    for (;;)
    {
        if (m_state->manual_reset)
        {
            if ((seen & kSet) || SetsOf(seen) != sets_before)
                return WAIT_OBJECT_0;
        }
        else if ((seen & kSet) && m_state->state.compare_exchange_strong(seen, seen & ~kSet))
        {
            return WAIT_OBJECT_0;
        }
        if (seen & kSet)
            continue; // lost the race to another waiter of an auto-reset event: look again
        if (deadline.expired())
            return WAIT_TIMEOUT;
        m_state->sleepers.fetch_add(1);
        if (abandon.load())
        {
            m_state->sleepers.fetch_sub(1);
            return WAIT_TIMEOUT;
        }
        futex_wait(m_state->state, seen, deadline);
        m_state->sleepers.fetch_sub(1);
        seen = m_state->state.load();
    }
}

bool NamedEvent::set()
{
    uint32_t old = m_state->state.load();
    while (!m_state->state.compare_exchange_weak(old, ((old & ~kSet) + kSetCount) | kSet))
    {
    }
    if (m_state->sleepers.load() == 0)
        return false;
    futex_wake(m_state->state, m_state->manual_reset ? INT32_MAX : 1);
    return true;
}

void NamedEvent::wake_waiters()
{
    uint32_t old = m_state->state.load();
    while (!m_state->state.compare_exchange_weak(old, (old & ~kWakeBits) | ((old + kWakeCount) & kWakeBits)))
    {
    }
    futex_wake(m_state->state, INT32_MAX);
}

void NamedEvent::reset()
{
    m_state->state.fetch_and(~kSet);
}
} // namespace Vek::Win32
