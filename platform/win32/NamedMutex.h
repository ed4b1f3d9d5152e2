// A named mutex shared between processes: owned by the thread that took it, recursive, abandoned when its
// owner dies.
#pragma once

#include "platform/win32/NamedObject.h"
#include "platform/win32/WinError.h"

#include <memory>
#include <string>

namespace Vek::Win32
{
struct MutexState;

// The lock is one 32-bit word holding the owner's thread id, taken and released by single atomic
// operations. A thread that ends holding it leaves its id behind: the threads that wait for the mutex
// look every few milliseconds whether that thread still lives, and the first to find it gone takes the
// mutex as abandoned.
class NamedMutex
{
public:
    // Creates the mutex or opens it (open_only: only opens, ERROR_FILE_NOT_FOUND when nobody holds it).
    // A new mutex starts owned by the calling thread when initial_owner is set; an existing one never does.
    // Throws Win32Error.
    explicit NamedMutex(const std::string& name, bool initial_owner = false, bool open_only = false);
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool already_existed() const { return m_existed; }

    // WAIT_OBJECT_0 when taken, WAIT_ABANDONED when taken from an owner that died (the caller owns it
    // then and must assume the data it guards half-written), WAIT_TIMEOUT, or WAIT_FAILED.
    DWORD wait(DWORD timeout_ms);
    // False (ERROR_NOT_OWNER) when the calling thread does not own the mutex.
    bool release();
    bool owned_by_caller() const;
    // Whether some thread owns the mutex at this instant; it may change at once.
    bool is_held() const;

private:
    DWORD wait_contended(DWORD timeout_ms);

    std::shared_ptr<NamedObject> m_object;
    MutexState* m_state;
    bool m_existed;
};
} // namespace Vek::Win32
