/*
 * Thin wrappers over the futex system call, with a Deadline supplying the time-out.
 */
#include "platform/win32/Futex.h"

#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vek::Win32
{
// The kernel works on a plain 32-bit word, so the atomic must be exactly that.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

bool futex_wait(std::atomic<uint32_t>& word, uint32_t expected, const Deadline& deadline)
{
    timespec left{};
    if (!deadline.infinite())
    {
        left = deadline.remaining();
        if (left.tv_sec == 0 && left.tv_nsec == 0)
            return false;
    }
    // FUTEX_WAIT takes a relative time, hence remaining(). Without the private flag, the word
    // works across processes.
    const long rc = ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT, expected,
                              deadline.infinite() ? nullptr : &left, nullptr, 0);
    // An already changed word or a signal also counts as a wake-up.
    return !(rc != 0 && errno == ETIMEDOUT);
}

void futex_wake(std::atomic<uint32_t>& word, int count)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, count, nullptr, nullptr, 0);
}
} // namespace Vek::Win32
