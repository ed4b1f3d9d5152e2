// The Win32 calls on named mutexes, semaphores, events and file mappings, over the shared-memory objects.
//
// A thin handle layer over the classes Vek::Win32::NamedMutex, NamedSemaphore, NamedEvent and FileMapping,
// which hold the one implementation: code that a Part writes with these calls (CIpcEvent, for example)
// keeps them; new code of our own uses the classes.
#pragma once

#include "platform/win32/Handles.h"
#include "platform/win32/WinTypes.h"

#include <atomic>
#include <memory>

// Security attributes are not modelled: every object is private to the user (mode 0600); pass null.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPLONG = LONG*;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// The Create calls open the object when the name exists already and then set ERROR_ALREADY_EXISTS;
// otherwise the last error is 0. They return null on failure, with the error set.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE OpenSemaphoreA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Our own: WaitForSingleObject on an event that also ends with WAIT_TIMEOUT once abandon is true and
// WakeEventWaiters was called, so that a thread waiting on a shared event can be stopped without
// setting the event for every other process.
DWORD WaitForEventUnlessAbandoned(HANDLE event, DWORD timeout_ms, const std::atomic<bool>& abandon);
BOOL WakeEventWaiters(HANDLE event);

namespace Vek::Win32
{
class NamedEvent;
// Our own: the event a handle names (null, with ERROR_INVALID_HANDLE, for any other handle), for an owner
// of the handle that sets or waits on it often: the object outlives the handle as long as it is held.
std::shared_ptr<NamedEvent> event_of(HANDLE event);
} // namespace Vek::Win32

// Only page-file-backed mappings (file = INVALID_HANDLE_VALUE) exist here.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// A view keeps its mapping alive until UnmapViewOfFile, also after the mapping's handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID address);
