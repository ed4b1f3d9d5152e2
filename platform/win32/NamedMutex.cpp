#include "platform/win32/NamedMutex.h"

#include "platform/win32/Deadline.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ProcessStamp.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace Vek::Win32
{
// The payload of a mutex object. The owner fields are written only by the owning thread.
struct MutexState
{
    pthread_mutex_t mutex;
    std::atomic<int32_t> owner_pid;
    uint32_t depth;
    uint64_t owner_thread;
};

namespace
{
void initialise(void* payload)
{
    auto* state = new (payload) MutexState{};
    pthread_mutexattr_t attr;
    ::pthread_mutexattr_init(&attr);
    ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    ::pthread_mutex_init(&state->mutex, &attr);
    ::pthread_mutexattr_destroy(&attr);
}

uint64_t this_thread()
{
    return static_cast<uint64_t>(::pthread_self());
}

bool owned_here(const MutexState& state)
{
    return state.owner_pid.load(std::memory_order_relaxed) == Platform::current_process().pid &&
           state.owner_thread == this_thread();
}

void note_taken(MutexState& state, bool abandoned)
{
    if (!abandoned && owned_here(state))
    {
        ++state.depth;
        return;
    }
    state.owner_thread = this_thread();
    state.depth = 1;
    state.owner_pid.store(Platform::current_process().pid, std::memory_order_relaxed);
}

// A mutex that a thread of this process still owns stays mapped until the process ends: the kernel's
// list of robust mutexes of that thread points into the mapping.
void keep_mapped(std::shared_ptr<NamedObject> object)
{
    static std::mutex mutex;
    static auto* kept = new std::vector<std::shared_ptr<NamedObject>>;
    const std::lock_guard lock(mutex);
    kept->push_back(std::move(object));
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

NamedMutex::~NamedMutex()
{
    if (m_state->owner_pid.load(std::memory_order_relaxed) == Platform::current_process().pid)
        keep_mapped(std::move(m_object));
}

DWORD NamedMutex::wait(DWORD timeout_ms)
{
    int rc;
    if (timeout_ms == 0)
        rc = ::pthread_mutex_trylock(&m_state->mutex);
    else if (timeout_ms == INFINITE)
        rc = ::pthread_mutex_lock(&m_state->mutex);
    else
        rc = ::pthread_mutex_clocklock(&m_state->mutex, CLOCK_MONOTONIC, &Deadline(timeout_ms).at());

    switch (rc)
    {
    case 0:
        note_taken(*m_state, false);
        return WAIT_OBJECT_0;
    case EOWNERDEAD:
        ::pthread_mutex_consistent(&m_state->mutex);
        note_taken(*m_state, true);
        return WAIT_ABANDONED;
    case EBUSY:
    case ETIMEDOUT:
        return WAIT_TIMEOUT;
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
}

bool NamedMutex::owned_by_caller() const
{
    return owned_here(*m_state);
}

bool NamedMutex::release()
{
    if (!owned_here(*m_state))
    {
        SetLastError(ERROR_NOT_OWNER);
        return false;
    }
    if (--m_state->depth == 0)
    {
        m_state->owner_thread = 0;
        m_state->owner_pid.store(0, std::memory_order_relaxed);
    }
    ::pthread_mutex_unlock(&m_state->mutex);
    return true;
}
} // namespace Vek::Win32
