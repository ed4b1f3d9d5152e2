#include "platform/win32/NamedSemaphore.h"

#include "platform/win32/Futex.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NextInTurn.h"
#include "platform/win32/Win32Error.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace Vek::Win32
{
// The payload of a semaphore: the count is changed by single atomic operations only, so a process
// that dies at any point leaves it consistent; sleepers wait on the count word itself.
struct SemaphoreState
{
    std::atomic<uint32_t> count;
    uint32_t maximum;
    std::atomic<uint32_t> sleepers;
    uint32_t reserved;
    NextInTurn next;
};
static_assert(sizeof(SemaphoreState) == 32);

namespace
{
// How long a waiter sleeps at most while a free unit waits for the thread whose turn it is.
constexpr DWORD kFirstLookMs = 1;
constexpr DWORD kLastLookMs = 50;

bool try_take(SemaphoreState& state, const Platform::ProcessStamp& me)
{
    uint32_t count = state.count.load();
    if (count == 0 || !state.next.lets(me))
        return false;
    while (count > 0)
    {
        if (state.count.compare_exchange_weak(count, count - 1))
            return true;
    }
    return false;
}
} // namespace

NamedSemaphore::NamedSemaphore(const std::string& name, LONG initial, LONG maximum, bool open_only)
{
    if (maximum <= 0 || initial < 0 || initial > maximum)
        throw Win32Error(ERROR_INVALID_PARAMETER, "semaphore counts out of range: " + name);
    auto opened = NamedObject::open(ObjectKind::semaphore, name, sizeof(SemaphoreState), !open_only,
                                    [&](void* payload)
                                    {
                                        auto* state = new (payload) SemaphoreState{};
                                        state->count.store(static_cast<uint32_t>(initial));
                                        state->maximum = static_cast<uint32_t>(maximum);
                                    });
    m_object = std::move(opened.object);
    m_existed = opened.existed;
    m_state = static_cast<SemaphoreState*>(m_object->payload());
}

DWORD NamedSemaphore::wait(DWORD timeout_ms)
{
    const auto& me = Platform::current_thread();
    if (try_take(*m_state, me))
        return WAIT_OBJECT_0;
    const Deadline deadline(timeout_ms);
    DWORD look_ms = kFirstLookMs;
    while (!deadline.expired())
    {
        m_state->next.claim(me);
        m_state->sleepers.fetch_add(1);
        const uint32_t seen = m_state->count.load();
        if (seen == 0)
        {
            futex_wait(m_state->count, 0, deadline);
        }
        else if (!m_state->next.lets(me))
        {
            // Units left free are another waiter's turn: this one looks again after a while.
            futex_wait(m_state->count, seen, Deadline(deadline.remaining_ms(look_ms)));
            look_ms = std::min(look_ms * 2, kLastLookMs);
        }
        m_state->sleepers.fetch_sub(1);
        if (try_take(*m_state, me))
        {
            m_state->next.give_up(me);
            return WAIT_OBJECT_0;
        }
    }
    // A unit kept for this thread goes to the others now.
    if (m_state->next.give_up(me) && m_state->count.load() > 0 && m_state->sleepers.load() > 0)
        futex_wake(m_state->count, INT_MAX);
    return WAIT_TIMEOUT;
}

bool NamedSemaphore::release(LONG count, LONG* previous)
{
    if (count <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    uint32_t old = m_state->count.load();
    do
    {
        if (uint64_t(old) + uint32_t(count) > m_state->maximum)
        {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return false;
        }
    } while (!m_state->count.compare_exchange_weak(old, old + uint32_t(count)));
    if (previous)
        *previous = static_cast<LONG>(old);
    // The waiter whose turn it is may sleep behind others: all wake, and the others sleep again.
    if (m_state->sleepers.load() > 0)
        futex_wake(m_state->count, m_state->next.nobody() ? count : INT_MAX);
    return true;
}
} // namespace Vek::Win32
