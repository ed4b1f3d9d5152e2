#include "core/files/ReadOnlyFileMapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

namespace Vek::files
{
namespace
{
// The mapped ranges the SIGBUS handler answers for. A slot is taken by setting its start; the handler reads
// the table without a lock, so every field is atomic.
struct Guard
{
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> truncated{false};
};
constexpr std::size_t kGuards = 64;
std::array<Guard, kGuards> g_guards;
struct sigaction g_previous
{
};

// A read past the end of a file cut short in place: a zero page is mapped over the missing one and the read
// runs again. Any other SIGBUS goes to the handler that was there before.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Guard& guard : g_guards)
    {
        const uintptr_t begin = guard.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= guard.end.load(std::memory_order_acquire))
            continue;
        const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        void* start = reinterpret_cast<void*>(address & ~(page - 1));
        if (mmap(start, page, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
            break;
        guard.truncated.store(true, std::memory_order_release);
        return;
    }
    if (g_previous.sa_flags & SA_SIGINFO)
    {
        if (g_previous.sa_sigaction)
        {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    }
    else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN)
    {
        g_previous.sa_handler(signal);
        return;
    }
    // The default action: the fault happens again on return and ends the process as it would have.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    if (info->si_code <= 0)
        raise(SIGBUS);
}

void InstallHandler()
{
    static std::once_flag installed;
    std::call_once(installed,
                   []
                   {
                       struct sigaction action
                       {
                       };
                       action.sa_sigaction = OnBusError;
                       action.sa_flags = SA_SIGINFO | SA_NODEFER;
                       sigemptyset(&action.sa_mask);
                       sigaction(SIGBUS, &action, &g_previous);
                   });
}

int TakeGuard(const void* data, std::size_t size)
{
    InstallHandler();
    const auto begin = reinterpret_cast<uintptr_t>(data);
    for (std::size_t i = 0; i < kGuards; ++i)
    {
        uintptr_t free = 0;
        Guard& guard = g_guards[i];
        if (!guard.begin.compare_exchange_strong(free, begin, std::memory_order_acq_rel))
            continue;
        guard.truncated.store(false, std::memory_order_release);
        guard.end.store(begin + size, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}
} // namespace

ReadOnlyFileMapping::ReadOnlyFileMapping(int descriptor)
{
    struct stat status
    {
    };
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
        return;
    const auto size = static_cast<std::size_t>(status.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED)
        return;
    // Unguarded, a file cut short under the mapping would kill the process: better no mapping at all.
    m_guard = TakeGuard(data, size);
    if (m_guard < 0)
    {
        munmap(data, size);
        return;
    }
    m_data = static_cast<const uint8_t*>(data);
    m_size = size;
}

ReadOnlyFileMapping::~ReadOnlyFileMapping()
{
    release();
}

ReadOnlyFileMapping::ReadOnlyFileMapping(ReadOnlyFileMapping&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_guard(std::exchange(other.m_guard, -1))
{
}

ReadOnlyFileMapping& ReadOnlyFileMapping::operator=(ReadOnlyFileMapping&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_guard = std::exchange(other.m_guard, -1);
    }
    return *this;
}

bool ReadOnlyFileMapping::truncated() const
{
    return m_guard >= 0 &&
           g_guards[static_cast<std::size_t>(m_guard)].truncated.load(std::memory_order_acquire);
}

void ReadOnlyFileMapping::release()
{
    if (m_guard >= 0)
    {
        Guard& guard = g_guards[static_cast<std::size_t>(m_guard)];
        guard.end.store(0, std::memory_order_release);
        guard.begin.store(0, std::memory_order_release);
    }
    if (m_data)
        munmap(const_cast<uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_guard = -1;
}
} // namespace Vek::files
