// Writer and reader processes hammer one buffer, with and without SIGKILLs among them: no two holds in
// conflicting modes, no record torn by a live writer, no lock attempt that runs into its time-out.
#include "ipc/MultiIPCBuffer.h"
#include "ipc/SharedMemory.h"
#include "ipc/tests/PeerLock.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/ProcessStamp.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace
{
using namespace VekTest;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRecords = 8;
constexpr int kTimeoutMs = 5000;
constexpr int32_t kBlockType = 7;

// Written in two halves with a pause between them, so that a reader beside a writer would see a
// checksum that does not match.
struct Record
{
    uint32_t sequence;
    uint32_t writer;
    uint8_t payload[56];
    uint64_t checksum;
};
static_assert(sizeof(Record) == 72);
constexpr size_t kFirstHalf = offsetof(Record, payload) + 28;

uint64_t checksum_of(const Record& r)
{
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    for (size_t i = 0; i < offsetof(Record, checksum); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

Record make_record(uint32_t sequence, uint32_t writer)
{
    Record r{sequence, writer, {}, 0};
    std::memset(r.payload, int(sequence * 31 + writer), sizeof r.payload);
    r.checksum = checksum_of(r);
    return r;
}

enum class Role
{
    writer,
    reader,
    peer_writer,
    peer_reader,
};

bool writes(Role role)
{
    return role == Role::writer || role == Role::peer_writer;
}

constexpr int kMaxWorkers = 16;

// Shared by the test and its workers through an anonymous mapping made before the forks.
struct Monitor
{
    std::atomic<uint32_t> stop;
    std::atomic<uint32_t> overlaps;
    std::atomic<uint32_t> torn;
    std::atomic<uint32_t> stalls;
    std::atomic<uint64_t> holds;
    struct Inside
    {
        std::atomic<int32_t> pid;
        std::atomic<uint64_t> start_ticks;
        std::atomic<uint32_t> exclusive;
    } inside[kMaxWorkers];

    // Marks worker i inside and looks for a live process inside in a conflicting mode. A worker killed
    // inside stays marked: its stamp tells it from a later process with the same pid.
    void enter(int i, bool exclusive)
    {
        const auto& self = Vek::Platform::current_process();
        inside[i].exclusive.store(exclusive ? 1 : 0);
        inside[i].start_ticks.store(self.start_ticks);
        inside[i].pid.store(self.pid);
        for (int j = 0; j < kMaxWorkers; ++j)
        {
            const int32_t other = j == i ? 0 : inside[j].pid.load();
            if (other != 0 && (exclusive || inside[j].exclusive.load()) &&
                Vek::Platform::is_alive(Vek::Platform::ProcessStamp{other, 0, inside[j].start_ticks.load()}))
                ++overlaps;
        }
    }
    void leave(int i) { inside[i].pid.store(0); }
};

// What a worker touches under the lock: the records of block 0.
class Records
{
public:
    explicit Records(char* first) : m_first(first) {}
    void write(uint32_t index, const Record& r, std::mt19937& random)
    {
        char* at = m_first + index * sizeof(Record);
        std::memcpy(at, &r, kFirstHalf);
        for (int spin = int(random() % 3); spin > 0; --spin)
            std::this_thread::yield();
        std::memcpy(at + kFirstHalf, reinterpret_cast<const char*>(&r) + kFirstHalf, sizeof r - kFirstHalf);
    }
    bool all_whole() const
    {
        for (uint32_t i = 0; i < kRecords; ++i)
        {
            Record r;
            std::memcpy(&r, m_first + i * sizeof(Record), sizeof r);
            if (r.checksum != checksum_of(r))
                return false;
        }
        return true;
    }

private:
    char* m_first;
};

// Takes the lock, does a writer's or a reader's work on the records under it, and releases it, until
// told to stop. Lock has lock(exclusive), abandoned(), records() and unlock(exclusive).
template <class Lock> int work(Monitor& m, int index, Role role, Lock& lock)
{
    const bool exclusive = writes(role);
    std::mt19937 random(static_cast<uint32_t>(::getpid()));
    for (uint32_t sequence = 1; !m.stop.load(); ++sequence)
    {
        if (!lock.lock(exclusive))
        {
            ++m.stalls;
            continue;
        }
        m.enter(index, exclusive);
        Records records = lock.records();
        if (exclusive)
        {
            if (lock.abandoned())
                for (uint32_t i = 0; i < kRecords; ++i)
                    records.write(i, make_record(0, 0), random);
            records.write(random() % kRecords, make_record(sequence, uint32_t(index)), random);
        }
        else if (!records.all_whole() && !lock.abandoned())
        {
            ++m.torn;
        }
        m.leave(index);
        lock.unlock(exclusive);
        ++m.holds;
    }
    return 0;
}

struct OurBuffer
{
    Vek::MultiIPCBuffer buffer;
    bool lock(bool exclusive)
    {
        return exclusive ? buffer.lock_exclusive(kTimeoutMs) : buffer.lock_shared(kTimeoutMs);
    }
    bool abandoned() const { return buffer.abandoned(); }
    Records records() { return Records(buffer.record_data(0, 0)); }
    void unlock(bool) { buffer.unlock(); }
};

// A peer finds the data segment as a program in another language would: through the management record.
struct PeerBuffer
{
    explicit PeerBuffer(const std::string& name)
        : peer(name), management(name + "_MNGT", 8),
          data(name + "_" + std::to_string(static_cast<const uint32_t*>(management.address())[1]), 4)
    {
    }
    PeerLock peer;
    const Vek::SharedMemory management;
    const Vek::SharedMemory data;
    bool lock(bool exclusive)
    {
        return exclusive ? peer.lock_exclusive(kTimeoutMs) : peer.lock_shared(kTimeoutMs);
    }
    bool abandoned() const { return false; }
    Records records() { return Records(static_cast<char*>(data.address()) + 24 + 56); }
    void unlock(bool exclusive) { exclusive ? peer.unlock_exclusive() : peer.unlock_shared(); }
};

int run_worker(Monitor& m, int index, Role role, const std::string& name)
{
    if (role == Role::writer || role == Role::reader)
    {
        OurBuffer ours{Vek::MultiIPCBuffer(name)};
        return work(m, index, role, ours);
    }
    PeerBuffer peer(name);
    return work(m, index, role, peer);
}

class LockStressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        void* shared =
            ::mmap(nullptr, sizeof(Monitor), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        m_monitor = new (shared) Monitor{};
        m_buffer = std::make_unique<Vek::MultiIPCBuffer>(m_name);
        ASSERT_TRUE(m_buffer->lock_exclusive(0));
        m_buffer->add_block(kBlockType, kRecords * sizeof(Record), sizeof(Record));
        for (uint32_t i = 0; i < kRecords; ++i)
        {
            const Record r = make_record(0, 0);
            std::memcpy(m_buffer->record_data(0, i), &r, sizeof r);
        }
        m_buffer->unlock();
    }

    void TearDown() override
    {
        m_buffer.reset();
        ::munmap(m_monitor, sizeof(Monitor));
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "a clean end leaves nothing in /dev/shm";
    }

    pid_t start(int index, Role role)
    {
        Monitor& m = *m_monitor;
        const std::string name = m_name;
        return fork_child([&m, index, role, name] { return run_worker(m, index, role, name); });
    }

    // Runs the workers until they have made the holds (and the test the kills) asked for, at least for a
    // second and at most for the time a loaded machine needs; then stops them all and checks what they saw.
    void run(const std::vector<Role>& roles, uint64_t holds, int kills_wanted)
    {
        std::vector<pid_t> pids;
        for (size_t i = 0; i < roles.size(); ++i)
            pids.push_back(start(int(i), roles[i]));
        std::mt19937 random(12345);
        int kills = 0;
        const auto start_time = Clock::now();
        const auto enough = [&]
        {
            const auto ran = Clock::now() - start_time;
            return ran > std::chrono::seconds(20) ||
                   (ran > std::chrono::seconds(1) && m_monitor->holds.load() >= holds &&
                    kills >= kills_wanted);
        };
        while (!enough())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 10));
            if (kills_wanted == 0)
                continue;
            const size_t victim = random() % roles.size();
            ::kill(pids[victim], SIGKILL);
            wait_child(pids[victim]);
            pids[victim] = start(int(victim), roles[victim]);
            ++kills;
        }
        m_monitor->stop = 1;
        for (pid_t pid : pids)
            EXPECT_EQ(wait_child(pid), 0);
        const Monitor& m = *m_monitor;
        EXPECT_EQ(m.overlaps.load(), 0u) << "holds in conflicting modes at once";
        EXPECT_EQ(m.torn.load(), 0u) << "records torn by a live writer";
        EXPECT_EQ(m.stalls.load(), 0u) << "lock attempts that ran into the time-out";
        EXPECT_GE(m.holds.load(), holds) << "the workers made progress";
        EXPECT_GE(kills, kills_wanted);

        ASSERT_TRUE(m_buffer->lock_shared(kTimeoutMs)) << "the lock is free after the run";
        Records records(m_buffer->record_data(0, 0));
        EXPECT_TRUE(records.all_whole() || m_buffer->abandoned());
        m_buffer->unlock();
    }

    std::string m_name = unique("stress");
    Monitor* m_monitor = nullptr;
    std::unique_ptr<Vek::MultiIPCBuffer> m_buffer;
};

TEST_F(LockStressTest, WritersAndReadersWithAPeerOfTheBareProtocol)
{
    run({Role::writer, Role::writer, Role::reader, Role::reader, Role::reader, Role::reader,
         Role::peer_writer, Role::peer_reader},
        30000, 0);
}

TEST_F(LockStressTest, WritersAndReadersKilledAtRandom)
{
    run({Role::writer, Role::writer, Role::writer, Role::reader, Role::reader, Role::reader, Role::reader},
        2000, 30);
    // A worker killed while it made a segment was the only holder of that segment's construction mutex:
    // the next process that opens such a name drops what the dead left, as the next run would.
    for (const char* segment : {"_MEM1", "_MNGT", "_2"})
        Vek::Win32::NamedMutex(m_name + segment + "CTOR_MUX");
}
} // namespace
