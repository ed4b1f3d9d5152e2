#include "driverfw/command/CommandWake.h"

#include "driverfw/tests/DriverTestSupport.h"
#include "ipc/IpcEvent.h"
#include "platform/win32/Synch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <string>

namespace
{
using Vek::driverfw::CommandWake;

bool BecomesReadable(const CommandWake& wake, int timeoutMs)
{
    pollfd entry{wake.GetFd(), POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1;
}

CString WakeEventName()
{
    return ("WAKE" + std::to_string(VekDriverTest::NextChannel())).c_str();
}

// The loop sleeps on the descriptor alone: it must turn readable for a set event, and an event that stays
// set until the loop takes its command must wake it once per re-arm, not over and over.
TEST(CommandWake, TheDescriptorAnswersEachSetOncePerRearm)
{
    CIpcEvent event(WakeEventName());
    const HANDLE handle = event.GetHandle();
    CommandWake wake(handle);
    EXPECT_FALSE(BecomesReadable(wake, 20)) << "not set";

    SetEvent(handle);
    ASSERT_TRUE(BecomesReadable(wake, 5000));
    wake.Drain();
    EXPECT_FALSE(BecomesReadable(wake, 50)) << "still set, but not re-armed";
    wake.Rearm();
    ASSERT_TRUE(BecomesReadable(wake, 5000)) << "re-armed while still set";
    wake.Drain();

    ResetEvent(handle);
    wake.Rearm();
    EXPECT_FALSE(BecomesReadable(wake, 50)) << "taken and reset";
    SetEvent(handle);
    EXPECT_TRUE(BecomesReadable(wake, 5000)) << "the next command";
}

// The driver ends with its thread, which may sleep on the event, be about to, or wait for the re-arm.
TEST(CommandWake, EndsWhateverItWaitsFor)
{
    CIpcEvent event(WakeEventName());
    for (int round = 0; round < 200; ++round)
    {
        const CommandWake wake(event.GetHandle());
    }
    SetEvent(event.GetHandle());
    const CommandWake waiting(event.GetHandle());
    EXPECT_TRUE(BecomesReadable(waiting, 5000));
}
} // namespace
