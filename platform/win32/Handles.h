// The process's handle table: what a HANDLE of the Win32 stand-ins stands for, and closing it.
#pragma once

#include "platform/win32/WinTypes.h"

#include <memory>

namespace Vek::Win32
{
// What a handle refers to. Waitable objects answer WaitForSingleObject; others fail it.
class HandleObject
{
public:
    virtual ~HandleObject() = default;
    // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
    virtual DWORD wait(DWORD timeout_ms);
};

// A new handle to the object; never null and never INVALID_HANDLE_VALUE.
HANDLE register_handle(std::shared_ptr<HandleObject> object);
// The object of a handle, or null (with ERROR_INVALID_HANDLE set) for a closed or made-up handle.
std::shared_ptr<HandleObject> find_handle(HANDLE handle);

// The object of a handle when it is of type T; null with ERROR_INVALID_HANDLE set otherwise.
template <class T> std::shared_ptr<T> find_handle_as(HANDLE handle);
} // namespace Vek::Win32

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

// Closes a handle; the object lives on while other handles or other processes hold it.
BOOL CloseHandle(HANDLE handle);
// Waits until the object is signalled: a mutex is taken, a semaphore unit taken, an event set.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeout_ms);
// Gives up the processor for the time; 0 only yields to another ready thread.
void Sleep(DWORD milliseconds);

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

template <class T> std::shared_ptr<T> Vek::Win32::find_handle_as(HANDLE handle)
{
    auto object = std::dynamic_pointer_cast<T>(find_handle(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}
