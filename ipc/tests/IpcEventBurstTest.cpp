#include "ipc/IpcEventBurst.h"
#include "ipc/IpcEvent.h"
#include "platform/win32/Synch.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace VekTest;

// Sets held back by a burst are made when it ends, each once and in the order of the first sets; a burst
// inside another leaves them to the outer one.
TEST(IpcEventBurst, HoldsTheSetsBackUntilTheOutermostBurstEnds)
{
    CIpcEvent first(unique("BURST_A").c_str());
    CIpcEvent second(unique("BURST_B").c_str());
    HANDLE a = OpenEventA(EVENT_ALL_ACCESS, FALSE, unique("BURST_A").c_str());
    HANDLE b = OpenEventA(EVENT_ALL_ACCESS, FALSE, unique("BURST_B").c_str());
    {
        const CIpcEventBurst outer;
        {
            const CIpcEventBurst inner;
            EXPECT_TRUE(second.SetAndYieldToWaiter());
            EXPECT_TRUE(first.SetAndYieldToWaiter());
            EXPECT_TRUE(second.SetAndYieldToWaiter());
        }
        EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT) << "held by the outer burst";
        EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    }
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    first.Reset();
    EXPECT_TRUE(first.SetAndYieldToWaiter());
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "without a burst the set is made at once";
    CloseHandle(a);
    CloseHandle(b);
}

// An event that ends inside a burst is not set at its end, and the others still are.
TEST(IpcEventBurst, AnEventThatEndsInsideTheBurstIsLeftOut)
{
    auto gone = std::make_unique<CIpcEvent>(unique("BURST_GONE").c_str());
    CIpcEvent kept(unique("BURST_KEPT").c_str());
    HANDLE k = OpenEventA(EVENT_ALL_ACCESS, FALSE, unique("BURST_KEPT").c_str());
    {
        const CIpcEventBurst burst;
        gone->SetAndYieldToWaiter();
        kept.SetAndYieldToWaiter();
        gone.reset();
    }
    EXPECT_EQ(WaitForSingleObject(k, 0), WAIT_OBJECT_0);
    CloseHandle(k);
}

// A reader asleep on the event is woken once for a burst of many sets.
TEST(IpcEventBurst, AReaderIsWokenOncePerBurst)
{
    CIpcEvent event(unique("BURST_WAKE").c_str());
    HANDLE reader = OpenEventA(EVENT_ALL_ACCESS, FALSE, unique("BURST_WAKE").c_str());
    std::atomic<int> wakes{0};
    std::atomic<bool> stop{false};
    std::thread waiter(
        [&]
        {
            while (!stop.load())
            {
                if (WaitForSingleObject(reader, 50) == WAIT_OBJECT_0)
                {
                    ++wakes;
                    ResetEvent(reader);
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        const CIpcEventBurst burst;
        for (int i = 0; i < 100; ++i)
            event.SetAndYieldToWaiter();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(wakes.load(), 0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    waiter.join();
    EXPECT_EQ(wakes.load(), 1);
    CloseHandle(reader);
}
} // namespace
