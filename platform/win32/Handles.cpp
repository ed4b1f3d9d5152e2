/*
 * Maps handle values to shared objects through one mutex-guarded table of reusable slots.
 * Registering fills a slot, lookups copy out its shared pointer, and closing empties it for reuse.
 * Waiting goes to the object itself, after the table's lock is released.
 */
#include "platform/win32/Handles.h"

#include <chrono>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace Vek::Win32
{
namespace
{
struct Slot
{
    std::shared_ptr<HandleObject> object;
    // Raised at each registration, so a live slot has a generation of at least 1 until the count
    // wraps.
    uint32_t generation = 0;
};

// A handle is (generation << 32) | ((slot + 1) << 2), so a closed handle does not name the slot's
// next object.
struct HandleTable
{
    std::mutex mutex;
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;

    static HandleTable& instance()
    {
        // Never deleted, so destructors that run at process exit can still close handles.
        static auto* table = new HandleTable;
        return *table;
    }

    // The caller must hold the mutex, and must not use the result after releasing it, since a
    // growing vector moves the slots.
    Slot* slot_of(HANDLE handle)
    {
        const auto value = reinterpret_cast<uintptr_t>(handle);
        const uint64_t index = ((value & 0xFFFFFFFF) >> 2);
        // Index 0 covers the null handle; the low two bits are zero in every handle given out.
        if ((value & 3) != 0 || index == 0 || index > slots.size())
            return nullptr;
        Slot& slot = slots[index - 1];
        if (!slot.object || slot.generation != uint32_t(uint64_t(value) >> 32))
            return nullptr;
        return &slot;
    }
};
} // namespace

DWORD HandleObject::wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE register_handle(std::shared_ptr<HandleObject> object)
{
    auto& table = HandleTable::instance();
    const std::lock_guard lock(table.mutex);
    uint32_t index;
    if (!table.free_slots.empty())
    {
        index = table.free_slots.back();
        table.free_slots.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = std::move(object);
    ++slot.generation;
    // The first slot's first handle is 0x100000004. After a close and reuse it is 0x200000004, and
    // the old value fails the generation check.
    const uint64_t value = (uint64_t(slot.generation) << 32) | (uint64_t(index + 1) << 2);
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

std::shared_ptr<HandleObject> find_handle(HANDLE handle)
{
    auto& table = HandleTable::instance();
    const std::lock_guard lock(table.mutex);
    if (Slot* slot = table.slot_of(handle))
        return slot->object;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}
} // namespace Vek::Win32

BOOL CloseHandle(HANDLE handle)
{
    using namespace Vek::Win32;
    // Declared outside the locked block so that the last reference drops after the unlock. A
    // destructor that closes another handle would otherwise lock the same mutex twice.
    std::shared_ptr<HandleObject> closing;
    {
        auto& table = HandleTable::instance();
        const std::lock_guard lock(table.mutex);
        Slot* slot = table.slot_of(handle);
        if (!slot)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closing = std::move(slot->object);
        table.free_slots.push_back(static_cast<uint32_t>(slot - table.slots.data()));
    }
    return TRUE; // the object itself closes outside the table's lock
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout_ms)
{
    // This reference keeps the object alive during the wait even if another thread closes the
    // handle.
    auto object = Vek::Win32::find_handle(handle);
    if (!object)
        return WAIT_FAILED;
    return object->wait(timeout_ms);
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        sched_yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
