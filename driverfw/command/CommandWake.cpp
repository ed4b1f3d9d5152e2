#include "driverfw/command/CommandWake.h"

#include "platform/win32/Futex.h"
#include "platform/win32/Synch.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace Vek::driverfw
{
CommandWake::CommandWake(HANDLE commandEvent) : m_event(commandEvent)
{
    m_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    m_thread = std::thread(&CommandWake::Watch, this);
}

CommandWake::~CommandWake()
{
    m_stopping.store(true);
    RearmWaiting();
    WakeEventWaiters(m_event);
    m_thread.join();
    ::close(m_fd);
}

void CommandWake::Drain()
{
    uint64_t count = 0;
    while (::read(m_fd, &count, sizeof count) < 0 && errno == EINTR)
    {
    }
}

void CommandWake::RearmWaiting()
{
    m_armed.store(1, std::memory_order_release);
    Vek::Win32::futex_wake(m_armed, 1);
}

void CommandWake::Watch()
{
    while (!m_stopping.load())
    {
        if (WaitForEventUnlessAbandoned(m_event, INFINITE, m_stopping) != WAIT_OBJECT_0 || m_stopping.load())
            break;
        // Disarmed before the loop can see the descriptor, so that its re-arm is never lost.
        m_armed.store(0);
        const uint64_t one = 1;
        while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR)
        {
        }
        while (m_armed.load(std::memory_order_acquire) == 0)
            Vek::Win32::futex_wait(m_armed, 0, Vek::Win32::Deadline(INFINITE));
    }
}
} // namespace Vek::driverfw
