#include "driverfw/command/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/prctl.h>
#include <unistd.h>

namespace Vek::driverfw
{
namespace
{
volatile std::sig_atomic_t g_signal = 0;
std::atomic<int> g_wakeFd{-1};
pid_t g_starter = 0;

void Wake()
{
    const int fd = g_wakeFd.load();
    if (fd < 0)
        return;
    const uint64_t one = 1;
    // Nothing to do when it fails: the loop also looks at the signal between its passes.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void OnStopSignal(int signal)
{
    if (g_signal == 0)
        g_signal = signal;
    Wake();
}
} // namespace

void InstallStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    g_starter = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Gone before the request: the system would never send it.
    if (::getppid() != g_starter)
        ::raise(SIGTERM);
}

int StopSignal()
{
    return g_signal;
}

bool StarterEnded()
{
    return g_starter != 0 && ::getppid() != g_starter;
}

int StarterProcessId()
{
    return g_starter;
}

void SetStopWakeFd(int fd)
{
    g_wakeFd.store(fd);
    if (fd >= 0 && g_signal != 0)
        Wake();
}
} // namespace Vek::driverfw
