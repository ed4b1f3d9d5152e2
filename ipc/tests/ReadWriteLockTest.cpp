/*
 * Tests ReadWriteLock between objects of one process, between processes, and against PeerLock,
 * which follows the same protocol without a reader table. Parent and child agree on names through
 * unique(), and tests that need a child in a certain state wait for a named event before going on.
 * Children killed with SIGKILL run no destructors, so whatever they held has to be recovered by
 * the next process that asks. Time limits come in two kinds: short ones show that a request is
 * refused, generous ones leave room for a slow machine.
 */
#include "ipc/ReadWriteLock.h"
#include "ipc/SharedMemory.h"
#include "ipc/tests/PeerLock.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/ProcessStamp.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <semaphore>
#include <thread>

namespace
{
using namespace VekTest;
using Vek::ReadWriteLock;
using Clock = std::chrono::steady_clock;

class ReadWriteLockTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

// Drops the first character of the file name, because leftovers() lists names without it.
bool has_object(const std::string& name)
{
    const auto files = leftovers();
    return std::find(files.begin(), files.end(), Vek::Win32::NamedObject::file_name(name).substr(1)) !=
           files.end();
}

// A child that takes the lock as told, says so through an event and waits to be killed.
class Holder
{
public:
    // The event is made before the fork, so the child's signal cannot come too early. Its name is
    // the same for each Holder, and two of them at once would share it.
    Holder(const std::string& lock_name, bool exclusive) : m_ready(unique("ready"), true, false)
    {
        // Clears a signal that an existing event of this name may still carry; otherwise the wait
        // below could end before this child has the lock.
        m_ready.reset();
        m_pid = fork_child(
            [=]
            {
                // Lives in the child's frame until the kill, so its destructor never gives the
                // hold back.
                ReadWriteLock lock(lock_name);
                if (exclusive ? !lock.lock_exclusive(-1) : !lock.lock_shared(-1))
                    return 1;
                Vek::Win32::NamedEvent(unique("ready"), true, false).set();
                ::pause();
                return 0;
            });
        EXPECT_EQ(m_ready.wait(5000), WAIT_OBJECT_0);
    }
    ~Holder() { kill(); }
    // May be called by the test and again by the destructor; the pid of 0 makes the second call do
    // nothing. The test for a positive pid matters because kill() with 0 or -1 signals whole
    // groups of processes.
    void kill()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            // Waits until the child has really ended, so the test goes on with a dead holder and
            // not a dying one.
            wait_child(m_pid);
        }
        m_pid = 0;
    }

private:
    Vek::Win32::NamedEvent m_ready;
    pid_t m_pid = 0;
};

TEST_F(ReadWriteLockTest, SegmentsAreMadeOnceWithTheirFirstContents)
{
    // A size of 0 gives an object without memory and leaves no named object.
    const Vek::SharedMemory none(unique("none"), 0);
    EXPECT_EQ(none.address(), nullptr);
    EXPECT_FALSE(has_object(unique("none")));

    const char first[] = "first";
    const Vek::SharedMemory segment(unique("seg"), sizeof first, first);
    EXPECT_EQ(std::memcmp(segment.address(), first, sizeof first), 0);
    const pid_t child = fork_child(
        []
        {
            // Has the same length as "first", 6 bytes with the terminator, so only the contents
            // can differ. They count just for whoever makes the segment, not for one who opens it.
            const char other[] = "other";
            const Vek::SharedMemory opened(unique("seg"), sizeof other, other);
            return std::memcmp(opened.address(), "first", 6) == 0 ? 0 : 1;
        });
    EXPECT_EQ(wait_child(child), 0) << "another process sees the first contents";
}

TEST_F(ReadWriteLockTest, ObjectsCarryTheNamesPeersOpen)
{
    const std::string b = unique("B");
    // The count segment is built under its construction mutex: held elsewhere, it holds up the lock.
    Vek::Win32::NamedMutex constructing(b + "_MEM1CTOR_MUX");
    constructing.wait(INFINITE);
    std::atomic<bool> built{false};
    std::unique_ptr<ReadWriteLock> lock;
    // The lock is built on a second thread because this one owns the construction mutex and has to
    // stay free to release it.
    std::thread maker(
        [&]
        {
            lock = std::make_unique<ReadWriteLock>(b);
            built = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(built);
    // Has to come before the join, since the maker cannot finish while the mutex is held.
    constructing.release();
    maker.join();
    for (const char* suffix : {"_MUX1", "_SEM1", "_MUX2", "_MEM1"})
        EXPECT_TRUE(has_object(b + suffix)) << suffix;
}

TEST_F(ReadWriteLockTest, ReadersShareAndWritersWaitForThem)
{
    ReadWriteLock first(unique("L"));
    ReadWriteLock second(unique("L"));
    ASSERT_TRUE(first.lock_shared(0));
    ASSERT_TRUE(second.lock_shared(0));
    // Two objects in one process count as two readers.
    EXPECT_EQ(first.reader_count(), 2);
    EXPECT_TRUE(first.is_shared());

    ReadWriteLock writer(unique("L"));
    const auto start = Clock::now();
    // The writer gets through the gate and then fails on the readers. It has to give the gate
    // back, or the third reader below would be shut out.
    EXPECT_FALSE(writer.lock_exclusive(0));
    EXPECT_LT(elapsed_ms(start), 1000.0) << "a zero time-out does not wait for the readers";
    EXPECT_FALSE(writer.is_locked());
    ReadWriteLock third(unique("L"));
    EXPECT_TRUE(third.lock_shared(0)) << "the failed writer left the gate free";
    third.unlock_shared();

    first.unlock_shared();
    second.unlock_shared();
    EXPECT_EQ(first.reader_count(), 0);
    EXPECT_TRUE(writer.lock_exclusive(0)) << "the last reader freed the semaphore";
    EXPECT_FALSE(first.lock_shared(0));
    writer.unlock_exclusive();
}

TEST_F(ReadWriteLockTest, AWaitingWriterKeepsNewReadersOut)
{
    ReadWriteLock reader(unique("L"));
    ReadWriteLock writer(unique("L"));
    ASSERT_TRUE(reader.lock_shared(0));
    std::atomic<bool> written{false};
    std::thread w(
        [&]
        {
            written = writer.lock_exclusive(5000);
            writer.unlock_exclusive();
        });
    const Vek::Win32::NamedMutex gate(unique("L_MUX2"));
    // Waits until the writer really has the gate; a reader that came earlier would get in and the
    // test would prove nothing.
    while (!gate.is_held())
        std::this_thread::yield();
    ReadWriteLock late(unique("L"));
    EXPECT_FALSE(late.lock_shared(20)) << "the writer holds the gate";
    // Lets the waiting writer in, well within its 5 seconds.
    reader.unlock_shared();
    w.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(late.lock_shared(0));
    late.unlock_shared();
}

TEST_F(ReadWriteLockTest, ASharedRequestTimesOutWhileAnotherProcessWrites)
{
    ReadWriteLock lock(unique("L"));
    Holder writer(unique("L"), true);
    const auto start = Clock::now();
    EXPECT_FALSE(lock.lock_shared(100));
    // The lower limit is a little under 100 ms to allow for timer rounding.
    EXPECT_GE(elapsed_ms(start), 95.0);
    EXPECT_LT(elapsed_ms(start), 1000.0);
}

TEST_F(ReadWriteLockTest, AHolderThatDiesDoesNotWedgeTheLock)
{
    // A killed reader followed by a reader is left out because readers share: the check that the
    // request fails before the kill would not hold.
    struct Row
    {
        const char* label;
        bool exclusive;
        bool survivor_exclusive;
    } rows[] = {
        {"writer killed, writer follows", true, true},
        {"writer killed, reader follows", true, false},
        {"last reader killed, writer follows", false, true},
    };
    for (const auto& r : rows)
    {
        ReadWriteLock lock(unique("L"));
        Holder child(unique("L"), r.exclusive);
        EXPECT_FALSE(r.survivor_exclusive ? lock.lock_exclusive(0) : lock.lock_shared(0)) << r.label;
        child.kill();
        const auto start = Clock::now();
        EXPECT_TRUE(r.survivor_exclusive ? lock.lock_exclusive(2000) : lock.lock_shared(2000)) << r.label;
        // Well below the 2000 ms allowed, so the death has to be noticed during the wait and not
        // when it runs out.
        EXPECT_LT(elapsed_ms(start), 500.0) << r.label;
        if (r.survivor_exclusive)
            lock.unlock_exclusive();
        else
            lock.unlock_shared();
        EXPECT_EQ(lock.reader_count(), 0) << r.label;
        // A hold dropped without freeing the semaphore, or a gate left closed, would show up here.
        EXPECT_TRUE(lock.lock_exclusive(0)) << r.label << ": free again afterwards";
        lock.unlock_exclusive();
    }
}

TEST_F(ReadWriteLockTest, ADeadReaderIsDroppedWhileLiveReadersStillHold)
{
    ReadWriteLock mine(unique("L"));
    ASSERT_TRUE(mine.lock_shared(0));
    Holder child(unique("L"), false);
    EXPECT_EQ(mine.reader_count(), 2);
    child.kill();
    ReadWriteLock writer(unique("L"));
    EXPECT_FALSE(writer.lock_exclusive(50)) << "this process still reads";
    // Of the two readers only the dead one is taken off the count. Dropping both would let a
    // writer in while this process still reads.
    EXPECT_EQ(mine.reader_count(), 1);
    mine.unlock_shared();
    EXPECT_TRUE(writer.lock_exclusive(0));
    writer.unlock_exclusive();
}

TEST_F(ReadWriteLockTest, AProcessThatDiesInsideTheCountMutexLeavesAConsistentCount)
{
    ReadWriteLock lock(unique("L"));
    Vek::Win32::NamedEvent ready(unique("ready"), true, false);
    const pid_t child = fork_child(
        []
        {
            ReadWriteLock mine(unique("L"));
            mine.lock_shared(-1);
            // The hold outlasts this temporary object: the parent finds the mutex taken until the
            // child is killed. The child dies with a shared hold as well, so both have to be
            // recovered.
            Vek::Win32::NamedMutex(unique("L_MUX1")).wait(INFINITE); // as if killed mid-update
            Vek::Win32::NamedEvent(unique("ready"), true, false).set();
            ::pause();
            return 0;
        });
    ASSERT_EQ(ready.wait(5000), WAIT_OBJECT_0);
    EXPECT_FALSE(lock.lock_shared(20)) << "the count mutex is held";
    ::kill(child, SIGKILL);
    wait_child(child);
    ASSERT_TRUE(lock.lock_shared(1000));
    // Would be 2 if the dead child's share were still counted.
    EXPECT_EQ(lock.reader_count(), 1) << "the dead reader was dropped";
    lock.unlock_shared();
    EXPECT_TRUE(lock.lock_exclusive(0));
    lock.unlock_exclusive();
}

TEST_F(ReadWriteLockTest, AHoldIsReleasedWithItsObject)
{
    ReadWriteLock other(unique("L"));
    {
        // Leaves the block without unlocking, so the destructor has to free both the semaphore and
        // the gate.
        ReadWriteLock writer(unique("L"));
        ASSERT_TRUE(writer.lock_exclusive(0));
    }
    EXPECT_TRUE(other.lock_shared(0));
    other.unlock_shared();
    {
        Vek::ExclusiveLockGuard guard(other, 0);
        EXPECT_TRUE(guard.acquired());
        // Fails on an object that already holds the lock exclusively. It is destroyed before guard
        // and must not release a hold it never got.
        Vek::SharedLockGuard blocked(other, 0);
        EXPECT_FALSE(blocked.acquired());
    }
    Vek::SharedLockGuard shared(other, 0);
    EXPECT_TRUE(shared.acquired());
}

// Who takes part in the lock: this class, or a program that knows only the four objects and the count.
enum class Side
{
    ours,
    peer,
};

// Both kinds of client on one name. The member order matters: ours is built first and makes the
// count segment at full size, unless a PeerLock made it before.
struct Party
{
    ReadWriteLock ours;
    PeerLock peer;
    explicit Party(const std::string& name) : ours(name), peer(name) {}

    bool take(Side side, bool exclusive, int timeout_ms)
    {
        if (side == Side::ours)
            return exclusive ? ours.lock_exclusive(timeout_ms) : ours.lock_shared(timeout_ms);
        return exclusive ? peer.lock_exclusive(timeout_ms) : peer.lock_shared(timeout_ms);
    }
    // Needs the same side and mode as the take it ends, on the thread that took it, because an
    // exclusive hold includes a mutex.
    void give(Side side, bool exclusive)
    {
        if (side == Side::ours)
            exclusive ? ours.unlock_exclusive() : ours.unlock_shared();
        else
            exclusive ? peer.unlock_exclusive() : peer.unlock_shared();
    }
};

TEST_F(ReadWriteLockTest, APeerOfTheBareProtocolAndThisClassRespectEachOther)
{
    struct Row
    {
        const char* label;
        bool peer_made_objects; // its count segment is then the 4 bytes of the count alone
        Side holder;
        bool holder_exclusive;
        Side asker;
        bool asker_exclusive;
    } rows[] = {
        {"peer reader, our writer", false, Side::peer, false, Side::ours, true},
        {"our reader, peer writer", false, Side::ours, false, Side::peer, true},
        {"peer writer, our reader", false, Side::peer, true, Side::ours, false},
        {"our writer, peer reader", false, Side::ours, true, Side::peer, false},
        {"peer writer, our writer", false, Side::peer, true, Side::ours, true},
        {"peer reader, our reader", false, Side::peer, false, Side::ours, false},
        {"peer-made objects: peer reader, our writer", true, Side::peer, false, Side::ours, true},
        {"peer-made objects: our reader, peer writer", true, Side::ours, false, Side::peer, true},
    };
    int n = 0;
    for (const auto& r : rows)
    {
        // A new name for each row keeps a segment of one size from being reused by a row that
        // needs the other.
        const std::string name = unique(std::string("P").append(std::to_string(n++)));
        // Comes before asker, so that in these rows the peer is the first to open the name.
        std::unique_ptr<PeerLock> maker = r.peer_made_objects ? std::make_unique<PeerLock>(name) : nullptr;
        Party asker(name);
        std::binary_semaphore held{0}, done{0};
        // Needs no atomic: it is written before held is released and read after held is acquired.
        bool holding = false;
        // The holder has its own thread and Party, so that it owns its mutexes apart from the
        // asker, and it takes and gives on that same thread.
        std::thread holder(
            [&]
            {
                Party mine(name);
                holding = mine.take(r.holder, r.holder_exclusive, 1000);
                held.release();
                done.acquire();
                if (holding)
                    mine.give(r.holder, r.holder_exclusive);
            });
        held.acquire();
        ASSERT_TRUE(holding) << r.label;
        const bool conflict = r.holder_exclusive || r.asker_exclusive;
        const bool got = asker.take(r.asker, r.asker_exclusive, 50);
        EXPECT_EQ(got, !conflict) << r.label;
        // Two readers give 1 + 1 = 2. A reader refusing a writer stays at 1, and a writer as
        // holder gives 0, so a failed request must leave no trace in the count.
        const int32_t readers = (r.holder_exclusive ? 0 : 1) + (got && !r.asker_exclusive ? 1 : 0);
        EXPECT_EQ(asker.peer.count(), readers) << r.label << ": the count at offset 0";
        if (got)
            asker.give(r.asker, r.asker_exclusive);
        done.release();
        holder.join();
        EXPECT_TRUE(asker.take(r.asker, r.asker_exclusive, 1000)) << r.label << ": in once the holder left";
        asker.give(r.asker, r.asker_exclusive);
        EXPECT_EQ(asker.peer.count(), 0) << r.label;
    }
}

TEST_F(ReadWriteLockTest, ManyReaderProcessesHoldTheLockTogether)
{
    constexpr int kReaders = 40;
    ReadWriteLock lock(unique("L"));
    // One set() has to let all 40 children go, so the event stays signalled until it is reset.
    Vek::Win32::NamedEvent go(unique("go"), true, false);
    std::vector<pid_t> readers;
    for (int i = 0; i < kReaders; ++i)
        readers.push_back(fork_child(
            []
            {
                // Released by its destructor when the child's function returns, which brings the
                // count back to 0. Exit code 1 means no lock, 2 means no signal.
                ReadWriteLock mine(unique("L"));
                if (!mine.lock_shared(10000))
                    return 1;
                return Vek::Win32::NamedEvent(unique("go"), true, false).wait(20000) == WAIT_OBJECT_0 ? 0 : 2;
            }));
    const auto start = Clock::now();
    // The children are let go only after this loop; otherwise early ones could leave before late
    // ones arrive, and 40 would never be seen together.
    while (lock.reader_count() < kReaders && elapsed_ms(start) < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(lock.reader_count(), kReaders);
    go.set();
    for (pid_t pid : readers)
        EXPECT_EQ(wait_child(pid), 0);
    EXPECT_EQ(lock.reader_count(), 0);
    EXPECT_TRUE(lock.lock_exclusive(0));
    lock.unlock_exclusive();
}

// The reader table as the layout page gives it: the count, the slots used, then 24-byte slots from 32.
constexpr uint32_t kSlots = 1024;

TEST_F(ReadWriteLockTest, AFullReaderTableMakesReadersWaitForAFreeSlot)
{
    ReadWriteLock lock(unique("L"));
    Vek::Win32::NamedEvent ready(unique("ready"), true, false);
    // As if the child were that many reader processes, none of them reading now.
    const pid_t child = fork_child(
        []
        {
            const Vek::SharedMemory table(unique("L_MEM1"), 4);
            // Asked for 4 bytes but got the parent's segment, 32 + 24 * 1024 = 24608 bytes.
            // Another size would mean the writes below do not match the table.
            if (table.size() != 32 + 24 * kSlots)
                return 1;
            auto* bytes = static_cast<char*>(table.address());
            // Marks all slots as used; the count at offset 0 stays untouched, so no reader is
            // recorded as holding the lock.
            std::memcpy(bytes + 4, &kSlots, 4);
            // Puts this live process's 16 identifying bytes at the start of each slot. The last
            // slot starts at 32 + 24 * 1023 = 24584 and ends with the segment.
            for (uint32_t i = 0; i < kSlots; ++i)
                std::memcpy(bytes + 32 + 24 * i, &Vek::Platform::current_process(), 16);
            Vek::Win32::NamedEvent(unique("ready"), true, false).set();
            ::pause();
            return 0;
        });
    ASSERT_EQ(ready.wait(5000), WAIT_OBJECT_0);
    const auto start = Clock::now();
    EXPECT_FALSE(lock.lock_shared(100));
    EXPECT_GE(elapsed_ms(start), 95.0) << "waits instead of failing at once";
    ::kill(child, SIGKILL);
    wait_child(child);
    // Nothing cleared the table; the slots can be taken because the process named in them is gone.
    EXPECT_TRUE(lock.lock_shared(2000)) << "the slots of the dead are free again";
    lock.unlock_shared();
}

TEST_F(ReadWriteLockTest, TheHolderAfterAWriterDiedInsideIsToldSo)
{
    ReadWriteLock first(unique("L"));
    ReadWriteLock second(unique("L"));
    {
        // Destroyed at once, which kills the child while it holds the lock exclusively.
        Holder writer(unique("L"), true);
    }
    ASSERT_TRUE(first.lock_shared(2000));
    EXPECT_TRUE(first.abandoned());
    ASSERT_TRUE(second.lock_shared(0));
    EXPECT_TRUE(second.abandoned()) << "every reader until a writer has been through";
    first.unlock_shared();
    second.unlock_shared();
    ASSERT_TRUE(first.lock_exclusive(0));
    EXPECT_TRUE(first.abandoned()) << "the next writer is told as well";
    // Has to be called before the unlock: an exclusive unlock without it ends the notice, as the
    // second writer below shows.
    first.keep_abandoned();
    first.unlock_exclusive();
    ASSERT_TRUE(second.lock_exclusive(0));
    EXPECT_TRUE(second.abandoned()) << "a writer that kept the notice passed it on";
    second.unlock_exclusive();
    ASSERT_TRUE(second.lock_shared(0));
    EXPECT_FALSE(second.abandoned()) << "a writer that went through rewrote what it needed";
    second.unlock_shared();
}

TEST_F(ReadWriteLockTest, AWriterThatDiedWaitingForReadersLeftNothingHalfWritten)
{
    ReadWriteLock reader(unique("L"));
    ASSERT_TRUE(reader.lock_shared(0));
    Vek::Win32::NamedEvent asking(unique("asking"), true, false);
    const pid_t child = fork_child(
        []
        {
            ReadWriteLock mine(unique("L"));
            // Signalled before the request because lock_exclusive(-1) will not return while the
            // parent reads. It only says that the child is about to ask, hence the wait for the
            // gate below.
            Vek::Win32::NamedEvent(unique("asking"), true, false).set();
            mine.lock_exclusive(-1);
            return 0;
        });
    ASSERT_EQ(asking.wait(5000), WAIT_OBJECT_0);
    const Vek::Win32::NamedMutex gate(unique("L_MUX2"));
    const auto start = Clock::now();
    while (!gate.is_held() && elapsed_ms(start) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gate.is_held()) << "the child's writer waits at the gate";
    // Gives the child time to get from the gate to its wait for the readers.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(child, SIGKILL);
    wait_child(child);
    // Released only after the child is dead, so the child cannot have become a writer.
    reader.unlock_shared();
    ReadWriteLock writer(unique("L"));
    ASSERT_TRUE(writer.lock_exclusive(2000));
    // The child had the gate but never the resource, so unlike a writer killed inside it leaves no
    // notice.
    EXPECT_FALSE(writer.abandoned());
    writer.unlock_exclusive();
}
} // namespace
