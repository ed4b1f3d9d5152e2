#include "platform/win32/ProcessStamp.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vek::Platform
{
namespace
{
struct StatLine
{
    char state = '?';
    uint64_t start_ticks = 0;
};

// Reads the state and the start time (fields 3 and 22 of /proc/<pid>/stat); false when the pid is gone.
bool read_stat(int32_t pid, StatLine& out)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    // The command name in field 2 may hold blanks and parentheses: the fields after it follow its last ')'.
    const char* p = std::strrchr(text, ')');
    if (!p || p[1] != ' ')
        return false;
    p += 2;
    out.state = *p;
    for (int field = 3; field < 22; ++field)
    {
        p = std::strchr(p, ' ');
        if (!p)
            return false;
        ++p;
    }
    out.start_ticks = std::strtoull(p, nullptr, 10);
    return true;
}

// Whether the process or thread id is alive and, when start_ticks is given, started then.
bool running(int32_t id, const uint64_t* start_ticks)
{
    if (id <= 0)
        return false;
    StatLine line;
    if (!read_stat(id, line))
    {
        // With a readable /proc the id is gone; without one the signal test alone decides.
        StatLine own;
        if (read_stat(static_cast<int32_t>(::getpid()), own))
            return false;
        return !(::kill(id, 0) != 0 && errno == ESRCH);
    }
    if (line.state == 'Z' || line.state == 'X')
        return false;
    return !start_ticks || line.start_ticks == *start_ticks;
}

ProcessStamp make_stamp(int32_t id)
{
    ProcessStamp stamp{id, 0, 0};
    StatLine line;
    if (read_stat(stamp.pid, line))
        stamp.start_ticks = line.start_ticks;
    return stamp;
}

ProcessStamp g_current{};
std::atomic<bool> g_known{false};
std::mutex g_mutex;

void forget_after_fork()
{
    g_known.store(false, std::memory_order_relaxed);
    // The child's only thread is the one that forked, under a new id.
    detail::t_current_thread.pid = 0;
}

pthread_once_t g_once = PTHREAD_ONCE_INIT;
void install_fork_handler()
{
    ::pthread_atfork(nullptr, nullptr, forget_after_fork);
}
} // namespace

const ProcessStamp& current_process()
{
    // The stamp becomes known only after the fork handler is in place.
    if (!g_known.load(std::memory_order_acquire))
    {
        ::pthread_once(&g_once, install_fork_handler);
        const std::lock_guard lock(g_mutex);
        if (!g_known.load(std::memory_order_relaxed))
        {
            g_current = make_stamp(static_cast<int32_t>(::getpid()));
            g_known.store(true, std::memory_order_release);
        }
    }
    return g_current;
}

thread_local constinit ProcessStamp detail::t_current_thread{};

const ProcessStamp& detail::stamp_current_thread()
{
    ::pthread_once(&g_once, install_fork_handler);
    t_current_thread = make_stamp(static_cast<int32_t>(::syscall(SYS_gettid)));
    return t_current_thread;
}

bool is_alive(const ProcessStamp& process)
{
    return running(process.pid, &process.start_ticks);
}

bool is_running(int32_t id)
{
    return running(id, nullptr);
}

namespace
{
// 1 when the process of a pidfd has ended (a zombie has), 0 while it runs, -1 when poll could not tell.
int poll_ended(int pidfd)
{
    pollfd wait{pidfd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&wait, 1, 0)) < 0 && errno == EINTR)
    {
    }
    return (wait.revents & POLLNVAL) != 0 ? -1 : ready;
}

// The processes found alive, each with its pidfd; a few suffice, the oldest is dropped for a new one.
class WatchedProcesses
{
public:
    bool is_alive(const ProcessStamp& process)
    {
        {
            const std::lock_guard lock(m_mutex);
            for (Watched& watched : m_watched)
            {
                if (watched.pidfd < 0 || !(watched.stamp == process))
                    continue;
                const int state = poll_ended(watched.pidfd);
                if (state == 0)
                    return true;
                ::close(watched.pidfd);
                watched.pidfd = -1;
                if (state > 0)
                    return false;
                break; // not answered: /proc answers below
            }
        }
        // The pidfd first: when its process is still running after /proc has been read, the pid cannot
        // have passed to another process in between, so the start time read was that process's.
        const int pidfd = process.pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, process.pid, 0)) : -1;
        const bool alive = running(process.pid, &process.start_ticks);
        if (pidfd < 0)
            return alive;
        if (!alive || poll_ended(pidfd) != 0)
        {
            ::close(pidfd);
            return alive;
        }
        const std::lock_guard lock(m_mutex);
        Watched& slot = m_watched[m_next++ % m_watched.size()];
        if (slot.pidfd >= 0)
            ::close(slot.pidfd);
        slot = {process, pidfd};
        return true;
    }

private:
    struct Watched
    {
        ProcessStamp stamp{};
        int pidfd = -1;
    };
    std::mutex m_mutex;
    std::array<Watched, 16> m_watched{};
    size_t m_next = 0;
};
} // namespace

bool is_process_alive(const ProcessStamp& process)
{
    // Never destroyed: a named object may be closed by a static destructor after this one would have run.
    static WatchedProcesses* watched = new WatchedProcesses;
    return watched->is_alive(process);
}
} // namespace Vek::Platform
