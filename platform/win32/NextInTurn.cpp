#include "platform/win32/NextInTurn.h"

namespace Vek::Win32
{
bool stamped_alive(uint32_t id, const std::atomic<int32_t>& stamped, const std::atomic<uint64_t>& ticks)
{
    const auto owner = static_cast<int32_t>(id);
    if (stamped.load(std::memory_order_acquire) == owner)
        return Platform::is_alive(Platform::ProcessStamp{owner, 0, ticks.load(std::memory_order_relaxed)});
    return Platform::is_running(owner);
}

bool NextInTurn::lets(const Platform::ProcessStamp& me)
{
    uint32_t waiter = thread.load(std::memory_order_acquire);
    if (waiter == 0 || waiter == uint32_t(me.pid))
        return true;
    if (stamped_alive(waiter, stamped_thread, start_ticks))
        return false;
    thread.compare_exchange_strong(waiter, 0);
    return true;
}

bool NextInTurn::claim(const Platform::ProcessStamp& me)
{
    uint32_t waiter = 0;
    if (thread.compare_exchange_strong(waiter, uint32_t(me.pid)))
    {
        start_ticks.store(me.start_ticks, std::memory_order_relaxed);
        stamped_thread.store(me.pid, std::memory_order_release);
        return true;
    }
    return waiter == uint32_t(me.pid);
}

bool NextInTurn::give_up(const Platform::ProcessStamp& me)
{
    uint32_t waiter = uint32_t(me.pid);
    return thread.compare_exchange_strong(waiter, 0);
}
} // namespace Vek::Win32
