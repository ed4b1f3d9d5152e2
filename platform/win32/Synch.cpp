/*
 * Puts Win32 handles over the named mutex, semaphore, event and file mapping objects. A Create or
 * Open call hands make_handle a lambda that builds the object; make_handle registers it as a
 * Waitable or a MappingHandle and turns the errors it catches into null and the last error. Later
 * calls get from the handle back to the object through object_of, which keeps it alive during the
 * call. Mapped views live apart from the handles in ViewTable, so UnmapViewOfFile needs the very
 * address that MapViewOfFile returned.
 */
#include "platform/win32/Synch.h"

#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedSemaphore.h"
#include "platform/win32/Win32Error.h"

#include <map>
#include <memory>
#include <mutex>

namespace
{
using namespace Vek::Win32;

// The handle table looks objects up by this type, so a handle to an event passed to ReleaseMutex
// finds no mutex and the call returns FALSE.
template <class T> class Waitable : public HandleObject
{
public:
    explicit Waitable(std::unique_ptr<T> object) : m_object(std::move(object)) {}
    DWORD wait(DWORD timeout_ms) override { return m_object->wait(timeout_ms); }
    T& get() { return *m_object; }

private:
    std::unique_ptr<T> m_object;
};

// Kept apart from Waitable because a mapping has nothing to wait for; it does not override wait.
class MappingHandle : public HandleObject
{
public:
    explicit MappingHandle(std::unique_ptr<FileMapping> mapping) : m_mapping(std::move(mapping)) {}
    FileMapping& get() { return *m_mapping; }

private:
    std::unique_ptr<FileMapping> m_mapping;
};

// Builds the object and its handle, turning a failure into null and the last error.
template <class T, class Make> HANDLE make_handle(Make make)
{
    try
    {
        std::unique_ptr<T> object = make();
        // Must be read before the object is moved into its handle, which leaves this pointer null.
        const bool existed = object->already_existed();
        HANDLE handle;
        if constexpr (std::is_same_v<T, FileMapping>)
            handle = register_handle(std::make_shared<MappingHandle>(std::move(object)));
        else
            handle = register_handle(std::make_shared<Waitable<T>>(std::move(object)));
        // Set after the registration, so that the caller sees this result; success also clears an
        // error left by an earlier call.
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    }
    catch (const Win32Error& e)
    {
        SetLastError(e.code());
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return nullptr;
}

// A std::string cannot be built from a null pointer, so a null name becomes an empty one.
std::string name_of(LPCSTR name)
{
    return name ? std::string(name) : std::string();
}

// An open has to look up an existing name, so null and empty are refused here before an object is
// built. True means refused, with the last error set.
bool bad_open_name(LPCSTR name)
{
    if (name && *name)
        return false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

// Shares the handle's ownership of the object, so that a handle closed on another thread during a call
// (a wait, above all) does not destroy the object under it.
template <class T> std::shared_ptr<T> object_of(HANDLE handle)
{
    auto object = find_handle_as<Waitable<T>>(handle);
    // The result points at the inner object but counts as an owner of the whole Waitable, which in
    // turn owns that object.
    return object ? std::shared_ptr<T>(object, &object->get()) : nullptr;
}

// Views by address; each keeps the named object it shows alive.
struct ViewTable
{
    std::mutex mutex;
    // A multimap, because mapping the same range twice gives the same address twice; each unmap
    // then removes one entry.
    std::multimap<const void*, std::shared_ptr<NamedObject>> views;

    static ViewTable& instance()
    {
        // Allocated once and not destroyed, so the table can still be used while static objects
        // are torn down at exit.
        static auto* table = new ViewTable;
        return *table;
    }
};
} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    return make_handle<NamedMutex>(
        [&] { return std::make_unique<NamedMutex>(name_of(name), initialOwner != 0); });
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    if (bad_open_name(name))
        return nullptr;
    return make_handle<NamedMutex>([&] { return std::make_unique<NamedMutex>(name, false, true); });
}

BOOL ReleaseMutex(HANDLE mutex)
{
    const auto object = object_of<NamedMutex>(mutex);
    return object && object->release();
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    return make_handle<NamedSemaphore>(
        [&] { return std::make_unique<NamedSemaphore>(name_of(name), initialCount, maximumCount); });
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name)
{
    if (bad_open_name(name))
        return nullptr;
    // The caller of an open gives no counts, so 0 and 1 merely fill their places.
    return make_handle<NamedSemaphore>([&] { return std::make_unique<NamedSemaphore>(name, 0, 1, true); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    const auto object = object_of<NamedSemaphore>(semaphore);
    return object && object->release(releaseCount, previousCount);
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return make_handle<NamedEvent>(
        [&] { return std::make_unique<NamedEvent>(name_of(name), manualReset != 0, initialState != 0); });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name)
{
    if (bad_open_name(name))
        return nullptr;
    return make_handle<NamedEvent>([&] { return std::make_unique<NamedEvent>(name, false, false, true); });
}

BOOL SetEvent(HANDLE event)
{
    const auto object = object_of<NamedEvent>(event);
    if (object)
        object->set();
    // The result tells only whether the handle named an event, as set itself reports nothing.
    return object != nullptr;
}

BOOL ResetEvent(HANDLE event)
{
    const auto object = object_of<NamedEvent>(event);
    if (object)
        object->reset();
    return object != nullptr;
}

// To stop a waiter, set abandon first and call WakeEventWaiters after it; a thread woken earlier
// could still find abandon false.
DWORD WaitForEventUnlessAbandoned(HANDLE event, DWORD timeout_ms, const std::atomic<bool>& abandon)
{
    const auto object = object_of<NamedEvent>(event);
    return object ? object->wait(timeout_ms, abandon) : WAIT_FAILED;
}

BOOL WakeEventWaiters(HANDLE event)
{
    const auto object = object_of<NamedEvent>(event);
    if (object)
        object->wake_waiters();
    return object != nullptr;
}

std::shared_ptr<Vek::Win32::NamedEvent> Vek::Win32::event_of(HANDLE event)
{
    return object_of<NamedEvent>(event);
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    if (file != INVALID_HANDLE_VALUE || protect != PAGE_READWRITE)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low
    // 0x1000 give 0x100001000 bytes.
    const uint64_t size = (uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
    return make_handle<FileMapping>([&] { return std::make_unique<FileMapping>(name_of(name), size); });
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name)
{
    if (bad_open_name(name))
        return nullptr;
    return make_handle<FileMapping>([&] { return std::make_unique<FileMapping>(name, 0, true); });
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    auto object = find_handle_as<MappingHandle>(mapping);
    if (!object)
        return nullptr;
    const FileMapping& m = object->get();
    const uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
    // Subtracting after the first test avoids the overflow that offset + bytes could have. For a
    // size of 4096 and an offset of 1024, up to 3072 bytes pass and 3073 fail.
    if (offset > m.size() || bytes > m.size() - offset)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    void* view = static_cast<char*>(m.data()) + offset;
    auto& table = ViewTable::instance();
    const std::lock_guard lock(table.mutex);
    // The entry holds the named object itself rather than the handle's FileMapping, so the view
    // outlasts CloseHandle.
    table.views.emplace(view, m.object());
    return view;
}

BOOL UnmapViewOfFile(LPCVOID address)
{
    // Declared outside the locked block, so that if this was the last reference, the object is
    // destroyed after the table's mutex is released.
    std::shared_ptr<NamedObject> released;
    auto& table = ViewTable::instance();
    {
        const std::lock_guard lock(table.mutex);
        auto it = table.views.find(address);
        if (it == table.views.end())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        released = std::move(it->second);
        table.views.erase(it);
    }
    return TRUE;
}
