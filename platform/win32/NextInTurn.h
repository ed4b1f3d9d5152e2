// The one waiter a named mutex or semaphore goes to next, kept in the object's shared payload.
#pragma once

#include "platform/win32/ProcessStamp.h"

#include <atomic>
#include <cstdint>

namespace Vek::Win32
{
// A Windows kernel object hands itself to a waiting thread when it is released; a futex word, left to
// itself, goes to whoever asks first, and a thread that releases and at once asks again keeps taking it
// from the threads that sleep. The first waiter to sleep claims the turn; while it waits, the object
// once free goes to it alone. A claimant that died or gave up frees the turn for the others.
struct NextInTurn
{
    std::atomic<uint32_t> thread;        // 0 when nobody waits for the turn, else the waiter's thread id
    std::atomic<int32_t> stamped_thread; // equals thread once start_ticks is that thread's
    std::atomic<uint64_t> start_ticks;

    // Whether the calling thread may take the object now: nobody has the turn, or it has, or the thread
    // that has it is dead (the turn is freed then).
    bool lets(const Platform::ProcessStamp& me);
    bool nobody() const { return thread.load(std::memory_order_acquire) == 0; }
    // Claims the turn when nobody has it; true when the calling thread has it.
    bool claim(const Platform::ProcessStamp& me);
    // Gives the turn back, once the object is taken or the wait is over; true when the thread had it.
    bool give_up(const Platform::ProcessStamp& me);
};
static_assert(sizeof(NextInTurn) == 16);

// Whether the thread or process id still lives, checked against its start time once the holder of the
// id has stamped it there (an id caught before its stamp is checked alone).
bool stamped_alive(uint32_t id, const std::atomic<int32_t>& stamped, const std::atomic<uint64_t>& ticks);
} // namespace Vek::Win32
