/*
 * Checks the recursive critical section and the scoped lock that holds a sync object for the
 * length of a block. CSingleLock remembers whether it has taken its object, and its destructor
 * releases only in that case. A second thread does the probing, because the section lets its owner
 * in again and so cannot show the owner whether it is free.
 */
#include "platform/mfc/CSingleLock.h"
#include "platform/mfc/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// A lock that another holder keeps: every wait times out.
class CBusyObject : public CSyncObject
{
public:
    BOOL Lock(DWORD timeout) override
    {
        lastTimeout = timeout;
        return FALSE;
    }
    BOOL Unlock() override
    {
        ++unlocks;
        return TRUE;
    }
    DWORD lastTimeout = 0;
    int unlocks = 0;
};

TEST(CCriticalSection, OwnerMayReenterWhileOthersWait)
{
    CCriticalSection section;
    std::atomic<bool> otherHasIt{false};
    section.Lock();
    section.Lock();
    std::thread other(
        [&]
        {
            CSingleLock lock(&section, TRUE);
            otherHasIt = true;
        });
    // Two Locks need two Unlocks: after this one the count is still one, and the other thread
    // stays blocked in its constructor.
    section.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHasIt) << "one Unlock of two Locks must keep the section";
    section.Unlock();
    other.join();
    EXPECT_TRUE(otherHasIt);
}

TEST(CSingleLock, ReleasesWhatItTookAndOnlyThat)
{
    CCriticalSection section;
    {
        CSingleLock lock(&section);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock()) << "a second Lock keeps the one hold";
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock(100));
    }
    std::thread other(
        [&]
        {
            // Asked from another thread, since a hold left behind by the block above would not
            // stop this test's own thread from entering again.
            EXPECT_TRUE(section.Lock()) << "the scope's end released the section";
            section.Unlock();
        });
    other.join();

    CBusyObject busy;
    {
        CSingleLock lock(&busy);
        EXPECT_FALSE(lock.Lock(250));
        EXPECT_EQ(busy.lastTimeout, 250u);
        EXPECT_FALSE(lock.IsLocked());
    }
    EXPECT_EQ(busy.unlocks, 0) << "a lock that was never taken is not released";
}
} // namespace
