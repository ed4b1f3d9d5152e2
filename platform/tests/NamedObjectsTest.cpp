/*
 * Exercises named mutexes, semaphores, events and file mappings that processes share through files
 * in shared memory, first through the C++ classes and then through the Win32 handle calls. A
 * forked child that passes the same text to unique() reaches the same object as its parent. Parent
 * and child signal each other through named events or pipes, because the outcome depends on which
 * holder is alive, asleep or dead at each step. An object lasts as long as a living holder, and
 * after each test no file may be left.
 */
#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedSemaphore.h"
#include "platform/win32/Synch.h"
#include "platform/win32/Win32Error.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vek::Win32;
using namespace VekTest;
using Clock = std::chrono::steady_clock;

class NamedObjects : public ::testing::Test
{
protected:
    // Runs after the locals of the test body are destroyed, so every object made there should have
    // let go of its file by now.
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

TEST_F(NamedObjects, NamesMapToPrivateFilesThatGoWithTheLastHolder)
{
    // A space, a slash and a percent sign become %20, %2F and %25. A slash would split the file
    // name, and escaping the percent sign keeps "A%20b" apart from "A b". The user id keeps the
    // names of different users apart.
    EXPECT_EQ(NamedObject::file_name("A b/c%"), "/vek." + std::to_string(::geteuid()) + ".A%20b%2Fc%25");
    {
        FileMapping first(unique("map"), 100);
        EXPECT_FALSE(first.already_existed());
        struct stat st
        {
        };
        ASSERT_EQ(::stat(("/dev/shm" + NamedObject::file_name(unique("map"))).c_str(), &st), 0);
        // The mask drops the file type bits; what remains is read and write for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::memcpy(first.data(), "abc", 3);
        // The 4000 bytes asked for are ignored, since the name is already held with 100.
        FileMapping second(unique("map"), 4000);
        EXPECT_TRUE(second.already_existed());
        EXPECT_EQ(second.size(), 100u) << "an existing mapping keeps its size";
        EXPECT_EQ(std::memcmp(second.data(), "abc", 3), 0);
    }
    // The third argument asks to open only, so an absent name throws and no new mapping is made.
    EXPECT_THROW(FileMapping(unique("map"), 0, true), Win32Error) << "gone with its last holder";
}

TEST_F(NamedObjects, OpeningFailsWithTheCodesOfWindows)
{
    // Holds its name as an event for the whole table, so the first row meets an object of the
    // wrong kind.
    const NamedEvent event(unique("kind"), true, false);
    struct Row
    {
        const char* label;
        std::function<void()> open;
        DWORD code;
    } rows[] = {
        {"other kind on the name", [] { NamedMutex(unique("kind")); }, ERROR_INVALID_HANDLE},
        {"open of an absent name", [] { NamedMutex(unique("absent"), false, true); }, ERROR_FILE_NOT_FOUND},
        {"name too long", [] { NamedMutex(std::string(300, 'x')); }, ERROR_FILENAME_EXCED_RANGE},
        {"semaphore above its maximum", [] { NamedSemaphore(unique("sem"), 2, 1); }, ERROR_INVALID_PARAMETER},
        {"mapping of size 0", [] { FileMapping(unique("empty"), 0); }, ERROR_INVALID_PARAMETER},
        {"mutex of an older layout",
         []
         {
             // Keeps the name held by an object of the mutex kind made one level lower, so that
             // NamedMutex meets this one and refuses it.
             const auto old = NamedObject::open(ObjectKind::mutex, unique("older"), 24, true, [](void*) {});
             NamedMutex(unique("older"));
         },
         ERROR_INVALID_DATA},
    };
    for (const auto& r : rows)
    {
        try
        {
            r.open();
            // ADD_FAILURE does not throw, so a row that opens without error is reported and the
            // remaining rows still run.
            ADD_FAILURE() << r.label << ": no error";
        }
        catch (const Win32Error& e)
        {
            EXPECT_EQ(e.code(), r.code) << r.label;
        }
    }
}

TEST_F(NamedObjects, AFileOfAnotherModeIsRefused)
{
    const std::string path = NamedObject::file_name(unique("planted"));
    // O_EXCL makes sure the file is new. The mode is set by fchmod afterwards because the umask
    // would take bits away from a mode given here.
    const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0666);
    ::close(fd);
    try
    {
        // The owner is the same user, so the wider mode alone is what makes the open fail.
        NamedEvent(unique("planted"), true, false);
        ADD_FAILURE() << "opened a file others may write";
    }
    catch (const Win32Error& e)
    {
        EXPECT_EQ(e.code(), ERROR_ACCESS_DENIED);
    }
    ::shm_unlink(path.c_str());
}

TEST_F(NamedObjects, MutexIsRecursiveAndOwnedByItsThread)
{
    NamedMutex mutex(unique("mutex"));
    EXPECT_EQ(mutex.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(mutex.wait(0), WAIT_OBJECT_0);
    // A second object on the same name shares the one mutex, which lets the other thread try it
    // through its own handle.
    NamedMutex same(unique("mutex"));
    EXPECT_TRUE(same.already_existed());
    std::thread other(
        [&]
        {
            EXPECT_EQ(same.wait(20), WAIT_TIMEOUT);
            // Release is refused to a thread that does not own the mutex, and the reason is left
            // in that thread's last error.
            EXPECT_FALSE(same.release());
            EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
        });
    other.join();
    EXPECT_TRUE(mutex.release());
    EXPECT_TRUE(mutex.release());
    // The two waits were matched by the two releases above, so the thread no longer owns the
    // mutex.
    EXPECT_FALSE(mutex.release());
    std::thread taker(
        [&]
        {
            // Only another thread can show that the mutex is free, since its owner would get it
            // again in either case.
            EXPECT_EQ(same.wait(0), WAIT_OBJECT_0);
            EXPECT_TRUE(same.release());
        });
    taker.join();
}

TEST_F(NamedObjects, MutexOfADeadOwnerIsAbandoned)
{
    // Opened before the fork and kept open, so the mutex outlives the child and can report how its
    // owner ended.
    NamedMutex mutex(unique("abandon"));
    NamedEvent ready(unique("ready"), true, false);
    const pid_t child = fork_child(
        []
        {
            NamedMutex mine(unique("abandon"));
            mine.wait(INFINITE);
            // The event is set only after the mutex is taken, so the parent cannot run ahead of
            // the child. The parent's own handle keeps the event set once this temporary is gone.
            NamedEvent(unique("ready"), true, false).set();
            ::pause();
            return 0;
        });
    ASSERT_EQ(ready.wait(5000), WAIT_OBJECT_0);
    // Shows that the child really owns the mutex before it is killed.
    EXPECT_EQ(mutex.wait(0), WAIT_TIMEOUT);
    ::kill(child, SIGKILL);
    // The kill takes effect a little later, hence a time-out. WAIT_ABANDONED also makes the caller
    // the owner, so a release must follow.
    EXPECT_EQ(mutex.wait(5000), WAIT_ABANDONED);
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(mutex.wait(0), WAIT_OBJECT_0) << "consistent again after the abandoned wait";
    EXPECT_TRUE(mutex.release());
    // The child is reaped only here, so the waits above ran without the parent having collected
    // it.
    wait_child(child);
}

TEST_F(NamedObjects, MutexOfAThreadThatEndedIsAbandoned)
{
    NamedMutex mutex(unique("ended"));
    // The thread ends while it holds the mutex. The process lives on, so the end of the thread
    // alone must count as the owner's death.
    std::thread([&] { EXPECT_EQ(mutex.wait(0), WAIT_OBJECT_0); }).join();
    EXPECT_FALSE(mutex.owned_by_caller());
    EXPECT_EQ(mutex.wait(2000), WAIT_ABANDONED);
    EXPECT_TRUE(mutex.release());
    EXPECT_FALSE(mutex.is_held());
}

TEST_F(NamedObjects, SemaphoreKeepsWithinItsMaximum)
{
    NamedSemaphore sem(unique("sem"), 1, 2);
    LONG previous = -1;
    // The count goes from 1 to 2, the maximum. One more would make 3, so the next release fails
    // and changes nothing: two waits then succeed and the third times out.
    EXPECT_TRUE(sem.release(1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(sem.release(1));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(sem.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(sem.wait(0), WAIT_OBJECT_0);
    const auto start = Clock::now();
    EXPECT_EQ(sem.wait(50), WAIT_TIMEOUT);
    // Leaves 5 ms of slack below the 50 ms asked for.
    EXPECT_GE(elapsed_ms(start), 45.0);
    // Joins the existing semaphore, so a release through this handle wakes the wait on the other
    // one.
    NamedSemaphore opened(unique("sem"), 0, 9);
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            opened.release();
        });
    EXPECT_EQ(sem.wait(5000), WAIT_OBJECT_0);
    releaser.join();
}

// Gives an empty text when the file is absent or cannot be read, which the caller takes as an
// answer of its own.
std::string proc_text(pid_t pid, const char* file)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the process sleeps on a futex: in its wait, for the children below, which wait on nothing else
// once ready. Where the system hides where a process sleeps (0 or no file), its state tells.
bool asleep_in_futex(pid_t pid)
{
    const std::string where = proc_text(pid, "wchan");
    if (where.find("futex") != std::string::npos)
        return true;
    const std::string stat = proc_text(pid, "stat");
    // The command name stands in parentheses and may contain one itself, so the last one is
    // sought. In "12 (my)app) S 1" it is at 10, and the state letter at 10 + 2 = 12.
    const auto close = stat.rfind(')');
    return (where.empty() || where == "0") && close != std::string::npos && close + 2 < stat.size() &&
           stat[close + 2] == 'S';
}

// A mutex or semaphore of one unit, under one name for every process.
struct OneUnit
{
    const char* label;
    // Waits for the unit for at most the given milliseconds and returns the wait code.
    std::function<DWORD(DWORD)> take;
    std::function<void()> give;
};

OneUnit mutex_unit()
{
    // Both functions share the object, which therefore stays open until the last copy of either is
    // gone.
    auto mutex = std::make_shared<NamedMutex>(unique("turn"));
    return {"mutex", [mutex](DWORD t) { return mutex->wait(t); }, [mutex] { mutex->release(); }};
}

OneUnit semaphore_unit()
{
    // One unit of at most one: the semaphore behaves as the mutex does, but no thread owns it.
    auto sem = std::make_shared<NamedSemaphore>(unique("turn"), 1, 1);
    return {"semaphore", [sem](DWORD t) { return sem->wait(t); }, [sem] { sem->release(); }};
}

// A thread that releases and at once asks again must not keep the object from a process that sleeps
// on it, as a Windows kernel object goes to its waiter on release; a waiter that died or gave up
// waiting holds nobody up.
TEST_F(NamedObjects, AReleasedObjectGoesToTheWaiterThatSleeps)
{
    // What becomes of the child once it sleeps: it gets the unit, dies before the release, or
    // gives up before it.
    enum class Waiter
    {
        stays,
        is_killed,
        times_out,
    };
    struct Row
    {
        // A function rather than a finished unit, so the child can open its own handle after the
        // fork.
        OneUnit (*make)();
        Waiter waiter;
    } rows[] = {
        {mutex_unit, Waiter::stays},         {mutex_unit, Waiter::is_killed},
        {mutex_unit, Waiter::times_out},     {semaphore_unit, Waiter::stays},
        {semaphore_unit, Waiter::is_killed}, {semaphore_unit, Waiter::times_out},
    };
    for (const Row& row : rows)
    {
        const OneUnit unit = row.make();
        // Indexed by the value of Waiter, so the order must match the enumeration.
        static const char* const waiter_names[] = {"stays", "is killed", "times out"};
        const std::string label = std::string(unit.label) + ", waiter " + waiter_names[int(row.waiter)];
        NamedEvent ready(unique("ready"), true, false);
        NamedEvent got(unique("got"), true, false);
        NamedEvent done(unique("done"), true, false);
        // Taken before the fork, so the child finds the unit gone and has to sleep.
        ASSERT_EQ(unit.take(0), WAIT_OBJECT_0) << label;
        // 300 ms lets the child give up while the parent still holds the unit; 10 seconds is
        // longer than any step the parent waits for.
        const DWORD patience = row.waiter == Waiter::times_out ? 300 : 10000;
        const pid_t child = fork_child(
            [&row, patience]
            {
                const OneUnit mine = row.make();
                // Says only that the child is about to wait. The parent must still see it asleep,
                // which is why it polls asleep_in_futex after this event.
                NamedEvent(unique("ready"), true, false).set();
                const bool taken = mine.take(patience) == WAIT_OBJECT_0;
                // Alive until the parent has asked again: a waiter that gave up must have left its turn.
                NamedEvent(unique("got"), true, false).set();
                NamedEvent(unique("done"), true, false).wait(INFINITE);
                if (taken)
                    mine.give();
                // The exit code tells the parent how the wait ended: 0 for taken, 2 for a
                // time-out.
                return taken ? 0 : 2;
            });
        ASSERT_EQ(ready.wait(5000), WAIT_OBJECT_0) << label;
        const auto start = Clock::now();
        // The release must find a sleeper, or the test would pass without showing a hand-over. The
        // limit of 5 seconds keeps a missed sign of sleep from hanging the test.
        while (!asleep_in_futex(child) && elapsed_ms(start) < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (row.waiter == Waiter::is_killed)
        {
            ::kill(child, SIGKILL);
            // Reaping the child makes sure that it is dead before the unit is released.
            wait_child(child);
        }
        if (row.waiter == Waiter::times_out)
        {
            // Set after the child's wait has ended, so here it means that the child has given up,
            // though it is still alive.
            EXPECT_EQ(got.wait(5000), WAIT_OBJECT_0) << label;
        }
        unit.give();
        if (row.waiter == Waiter::stays)
        {
            // The parent asks at once, perhaps before the child has run. The unit must already
            // belong to the sleeper, or a busy thread could take it back each time.
            EXPECT_EQ(unit.take(0), WAIT_TIMEOUT) << label << ": the sleeping waiter's turn";
            EXPECT_EQ(got.wait(5000), WAIT_OBJECT_0) << label;
            // Lets the child give the unit back, which the next take waits for.
            done.set();
            EXPECT_EQ(unit.take(5000), WAIT_OBJECT_0) << label;
            EXPECT_EQ(wait_child(child), 0) << label;
        }
        else
        {
            EXPECT_EQ(unit.take(0), WAIT_OBJECT_0) << label << ": nobody else waits";
        }
        // Gives back the unit taken again in either branch above.
        unit.give();
        if (row.waiter == Waiter::times_out)
        {
            // Comes after the parent's own take, so the child was alive throughout and only its
            // abandoned place in the queue could have stood in the way.
            done.set();
            EXPECT_EQ(WEXITSTATUS(wait_child(child)), 2) << label;
        }
    }
}

TEST_F(NamedObjects, EventsReleaseTheirWaiters)
{
    NamedEvent manual(unique("manual"), true, false);
    // The third argument is the first state: this event starts set, so one wait succeeds before
    // any call of set.
    NamedEvent automatic(unique("auto"), false, true);
    EXPECT_EQ(manual.wait(0), WAIT_TIMEOUT);
    manual.set();
    EXPECT_EQ(manual.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(manual.wait(0), WAIT_OBJECT_0) << "a manual-reset event stays set";
    // Also clears the event for the child below, whose set is then the only thing that can end the
    // last wait.
    manual.reset();
    EXPECT_EQ(manual.wait(10), WAIT_TIMEOUT);
    EXPECT_EQ(automatic.wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(automatic.wait(0), WAIT_TIMEOUT) << "an auto-reset event releases one waiter";

    // Set by another process while this one sleeps on it.
    const pid_t child = fork_child(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            NamedEvent(unique("manual"), true, false).set();
            return 0;
        });
    EXPECT_EQ(manual.wait(5000), WAIT_OBJECT_0);
    EXPECT_EQ(wait_child(child), 0);
}

// A thread sleeping on a shared event is stopped by waking the sleepers, without setting the event: a
// waiter that is not abandoned sleeps on.
TEST_F(NamedObjects, AnAbandonedWaitEndsWithoutSettingTheEvent)
{
    // Two handles on one event, so that waking through one also reaches the thread that waits
    // through the other.
    NamedEvent shared(unique("shared"), true, false);
    NamedEvent other(unique("shared"), true, false);
    std::atomic<bool> abandon{false};
    const std::atomic<bool> never{false};
    std::atomic<DWORD> stopped{0}, kept{0};
    std::thread stopping([&] { stopped = shared.wait(60000, abandon); });
    std::thread staying([&] { kept = other.wait(60000, never); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    // The flag must be set before the wake: a sleeper woken first would still read false and go
    // back to sleep.
    abandon = true;
    shared.wake_waiters();
    stopping.join();
    // An abandoned wait gives the same code as one whose time ran out, so the elapsed time below
    // tells them apart.
    EXPECT_EQ(stopped.load(), WAIT_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "woken, not timed out";
    EXPECT_EQ(shared.wait(0), WAIT_TIMEOUT) << "the event was not set";
    EXPECT_EQ(kept.load(), 0u) << "the waiter that was not abandoned sleeps on";
    other.set();
    staying.join();
    EXPECT_EQ(kept.load(), WAIT_OBJECT_0);
}

// Closing a handle while another thread waits on it (undefined on Windows) must not pull the event from
// under the wait: the waiter still wakes for a set through another handle.
TEST_F(NamedObjects, AHandleClosedDuringAWaitLeavesTheWaitWhole)
{
    const std::string name = unique("closed");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    // Keeps the event alive and gives a way to set it after the first handle is closed.
    HANDLE other = OpenEventA(0, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    ASSERT_NE(other, nullptr);
    const std::atomic<bool> never{false};
    std::atomic<DWORD> result{0};
    std::thread waiter([&] { result = WaitForEventUnlessAbandoned(event, 60000, never); });
    // Gives the thread time to enter its wait, so that the close falls in the middle of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_TRUE(SetEvent(other));
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(other));
}

// A setter yields the processor only when the set woke someone: for both kinds of event, a set without a
// sleeper says so, and a set with one sleeping says it woke it.
TEST_F(NamedObjects, ASetTellsWhetherItWokeASleeper)
{
    for (const bool manual : {true, false})
    {
        NamedEvent setter(unique(manual ? "told_manual" : "told_auto"), manual, false);
        NamedEvent waiter(unique(manual ? "told_manual" : "told_auto"), manual, false);
        // The set still takes effect with nobody waiting, and leaves the event set.
        EXPECT_FALSE(setter.set()) << manual << ": nobody waits";
        // A set before the sleeper went to sleep finds none: then it is tried again, with longer to fall
        // asleep.
        bool told = false;
        DWORD woken = 0;
        for (int attempt = 1; attempt <= 8 && !told; ++attempt)
        {
            // Clears what an earlier set left behind; otherwise the new thread would return at
            // once without sleeping.
            setter.reset();
            std::thread sleeping([&] { woken = waiter.wait(60000); });
            // Grows from 25 ms to 200 ms over the eight attempts.
            std::this_thread::sleep_for(std::chrono::milliseconds(25 * attempt));
            told = setter.set();
            // The join ends even when the set came too early, because the event stays set until
            // the thread's wait sees it.
            sleeping.join();
        }
        EXPECT_TRUE(told) << manual;
        EXPECT_EQ(woken, WAIT_OBJECT_0) << manual;
    }
}

TEST_F(NamedObjects, ObjectsOfCrashedProcessesStartAfresh)
{
    // The child dies without closing: its object file stays with a dead holder.
    const pid_t child = fork_child(
        []
        {
            FileMapping mapping(unique("stale"), 64);
            std::memset(mapping.data(), 0x5A, 64);
            NamedSemaphore sem(unique("stale_sem"), 1, 1);
            // Takes the only unit and never returns it: the kill that follows runs no destructor.
            sem.wait(0);
            ::kill(::getpid(), SIGKILL);
            return 1;
        });
    // Whether the dead holder's files are still there or another test process has already swept them,
    // the next open must start from a new object.
    EXPECT_EQ(WTERMSIG(wait_child(child)), SIGKILL);

    // Half the size the child asked for. With the zero first byte below, where the child wrote
    // 0x5A, it shows that nothing of the old object was taken over.
    FileMapping mapping(unique("stale"), 32);
    EXPECT_FALSE(mapping.already_existed());
    EXPECT_EQ(mapping.size(), 32u);
    EXPECT_EQ(static_cast<const unsigned char*>(mapping.data())[0], 0);
    EXPECT_THROW(NamedSemaphore(unique("stale_sem"), 0, 1, true), Win32Error) << "nobody holds it";
    // A semaphore carried over from the child would have a count of 0, and the wait below would
    // fail.
    NamedSemaphore sem(unique("stale_sem"), 1, 1);
    EXPECT_EQ(sem.wait(0), WAIT_OBJECT_0) << "the dead process's unit is not lost";
}

TEST_F(NamedObjects, AHolderSeenAliveBeforeItDiedHoldsNothingOnceDead)
{
    // The child writes to the first pipe once it holds the semaphore, and then blocks reading the
    // second.
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = fork_child(
        [&]
        {
            NamedSemaphore sem(unique("watched"), 1, 1);
            char byte = 1;
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &byte, 1);
            // Nothing is written to this pipe, and the child's own copy of its write end keeps the
            // read from ending, so the child stays here until it is killed.
            [[maybe_unused]] const ssize_t released = ::read(hold[0], &byte, 1);
            return 0;
        });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Opened and closed twice while the child lives: the second look at the child is the quick one.
    for (int i = 0; i < 2; ++i)
        EXPECT_NO_THROW(NamedSemaphore(unique("watched"), 0, 1, true)) << "the child holds it";

    ::kill(child, SIGKILL);
    // Ended but not yet reaped: a zombie holds nothing either.
    siginfo_t info{};
    // WNOWAIT waits for the end of the child but leaves it unreaped. Its process id still exists,
    // so the next open must look further than that.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_THROW(NamedSemaphore(unique("watched"), 0, 1, true), Win32Error) << "nobody alive holds it";
    EXPECT_EQ(WTERMSIG(wait_child(child)), SIGKILL);
    for (int fd : {ready[0], ready[1], hold[0], hold[1]})
        ::close(fd);
}

TEST_F(NamedObjects, HandlesFollowTheWin32Calls)
{
    // One name serves an event, a mapping and a semaphore in turn, which works only because each
    // is fully closed before the next is made.
    const std::string name = unique("handles");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Asks for an automatic event that starts set, but joins the existing one, which is manual and
    // not set.
    HANDLE again = CreateEventA(nullptr, FALSE, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT) << "the existing event keeps its state";
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0) << "and its manual reset";
    // Event and mutex share one space of names, so the open event blocks this call.
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_FALSE(CloseHandle(again));
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseMutex(event)) << "an event is no mutex";
    // The last handle of the event: closing it frees the name for the mapping below.
    EXPECT_TRUE(CloseHandle(event));

    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(mapping, nullptr);
    // A length of 0 maps everything from the offset to the end.
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // 4000 + 200 = 4200 is past the 4096 bytes of the mapping.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 4000, 200), nullptr);
    EXPECT_TRUE(CloseHandle(mapping));
    view[4095] = 1; // the view keeps the mapping
    // No handle is open at this point; the view alone keeps the name alive.
    HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    // With the view already gone, this close ends the mapping and frees the name for the
    // semaphore.
    EXPECT_TRUE(CloseHandle(opened));

    HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
    EXPECT_TRUE(ReleaseSemaphore(sem, 1, nullptr));
    // The count is already 1, the maximum, so a second unit is refused and the wait below takes
    // the only one.
    EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(sem));
}
} // namespace
