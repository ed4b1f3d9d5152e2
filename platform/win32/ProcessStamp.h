// Names one process for as long as it lives: its pid together with the kernel's start time of that pid.
#pragma once

#include <cstdint>

namespace Vek::Platform
{
// Plain 16-byte record, stored in shared memory by the holder tables of the named objects.
struct ProcessStamp
{
    int32_t pid;
    uint32_t reserved;
    uint64_t start_ticks;

    bool operator==(const ProcessStamp& other) const
    {
        return pid == other.pid && start_ticks == other.start_ticks;
    }
};
static_assert(sizeof(ProcessStamp) == 16);

// The calling process; cached, and renewed in the child after fork.
const ProcessStamp& current_process();

namespace detail
{
// The calling thread's stamp; pid 0 until it is first asked for, and again in the child after fork.
extern thread_local constinit ProcessStamp t_current_thread;
const ProcessStamp& stamp_current_thread();
} // namespace detail

// The calling thread, named the same way by its thread id and the start time of that thread; renewed in
// the child after fork. Inline: every mutex operation asks for it.
inline const ProcessStamp& current_thread()
{
    return detail::t_current_thread.pid != 0 ? detail::t_current_thread : detail::stamp_current_thread();
}

// False once the process has ended (a zombie counts as ended) or its pid now names another process.
// Also answers for a thread stamp: a thread's id names it in /proc as a pid names a process.
bool is_alive(const ProcessStamp& process);
// The same for the stamp of a process, never a thread's: a process found alive is watched from then on
// through a descriptor that tells when it ends, so that asking again costs one poll instead of a read of
// /proc. The holder tables of the named objects ask about the same few processes at every open and close.
bool is_process_alive(const ProcessStamp& process);
// Whether a live process or thread has the id now, whichever one that is.
bool is_running(int32_t id);
} // namespace Vek::Platform
