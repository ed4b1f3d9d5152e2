// A named counting semaphore shared between processes, with the maximum count Windows gives it.
#pragma once

#include "platform/win32/NamedObject.h"
#include "platform/win32/WinError.h"

#include <memory>
#include <string>

namespace Vek::Win32
{
struct SemaphoreState;

class NamedSemaphore
{
public:
    // Creates (with the initial and maximum count) or opens the semaphore; an existing one keeps its
    // counts. ERROR_INVALID_PARAMETER unless 0 <= initial <= maximum and maximum > 0. Throws Win32Error.
    NamedSemaphore(const std::string& name, LONG initial, LONG maximum, bool open_only = false);

    bool already_existed() const { return m_existed; }

    // WAIT_OBJECT_0 when a unit was taken, or WAIT_TIMEOUT.
    DWORD wait(DWORD timeout_ms);
    // Returns count units; false (ERROR_TOO_MANY_POSTS) when that would pass the maximum, which leaves
    // the count unchanged. previous receives the count before the call when given.
    bool release(LONG count = 1, LONG* previous = nullptr);

private:
    std::shared_ptr<NamedObject> m_object;
    SemaphoreState* m_state;
    bool m_existed;
};
} // namespace Vek::Win32
