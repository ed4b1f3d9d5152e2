// Makes a set command event pollable: a thread sleeps on the shared event and makes a descriptor readable,
// so that the driver's loop waits for its socket and its commands in one poll, without a time-out.
#pragma once

#include "platform/win32/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Vek::driverfw
{
class CommandWake
{
public:
    // Starts the thread on the event, a manual-reset event that the loop resets once it has taken the
    // command; the event must stay open until this object is gone. Throws std::system_error when no
    // descriptor can be made.
    explicit CommandWake(HANDLE commandEvent);
    // Stops the thread at once, whether it sleeps on the event or waits to be re-armed.
    ~CommandWake();
    CommandWake(const CommandWake&) = delete;
    CommandWake& operator=(const CommandWake&) = delete;

    // Readable from when the event is set until Drain.
    int GetFd() const { return m_fd; }
    void Drain();
    // After the event fired the thread waits for this, so that an event still set until the loop takes
    // its command wakes the loop once, not over and over; the loop calls it after each look at the event.
    void Rearm()
    {
        if (m_armed.load(std::memory_order_acquire) == 0)
            RearmWaiting();
    }

private:
    void Watch();
    void RearmWaiting();

    HANDLE m_event;
    int m_fd = -1;
    std::atomic<uint32_t> m_armed{1};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
} // namespace Vek::driverfw
