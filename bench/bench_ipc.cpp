// Costs of the IPC buffers on the driver's data path: the cross-process lock, record copies into shared
// memory, ring appends.
#include "ipc/IpcBufferClient.h"
#include "ipc/ReadWriteLock.h"
#include "ipc/SharedMemory.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string bench_name(const char* what)
{
    return "vekbench_" + std::to_string(::getpid()) + "_" + what;
}

// Uncontended: the hand-over of every datagram takes the output buffer's lock once.
void LockExclusiveUnlock(benchmark::State& state)
{
    Vek::ReadWriteLock lock(bench_name("lock"));
    for (auto _ : state)
    {
        lock.lock_exclusive(-1);
        lock.unlock_exclusive();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LockExclusiveUnlock);

void LockSharedUnlock(benchmark::State& state)
{
    Vek::ReadWriteLock lock(bench_name("lock"));
    for (auto _ : state)
    {
        lock.lock_shared(-1);
        lock.unlock_shared();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LockSharedUnlock);

// A reader that comes and goes while another reader holds the lock: the readers' unit stays taken, so
// the pair only changes the count under the count mutex.
void LockSharedUnlockBesideReader(benchmark::State& state)
{
    Vek::ReadWriteLock holder(bench_name("lock"));
    Vek::ReadWriteLock lock(bench_name("lock"));
    holder.lock_shared(-1);
    for (auto _ : state)
    {
        lock.lock_shared(-1);
        lock.unlock_shared();
    }
    holder.unlock_shared();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LockSharedUnlockBesideReader);

// What the two pairs above are measured against: a process-shared robust pthread mutex and a
// process-shared pthread rwlock, in a segment of the same shared memory.
void PthreadRobustMutexLockUnlock(benchmark::State& state)
{
    const Vek::SharedMemory segment(bench_name("pthread_mutex"), sizeof(pthread_mutex_t));
    auto* mutex = static_cast<pthread_mutex_t*>(segment.address());
    pthread_mutexattr_t attr;
    ::pthread_mutexattr_init(&attr);
    ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    ::pthread_mutex_init(mutex, &attr);
    ::pthread_mutexattr_destroy(&attr);
    for (auto _ : state)
    {
        ::pthread_mutex_lock(mutex);
        ::pthread_mutex_unlock(mutex);
    }
    ::pthread_mutex_destroy(mutex);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PthreadRobustMutexLockUnlock);

template <int (*Lock)(pthread_rwlock_t*)> void PthreadRwlock(benchmark::State& state)
{
    const Vek::SharedMemory segment(bench_name("pthread_rwlock"), sizeof(pthread_rwlock_t));
    auto* lock = static_cast<pthread_rwlock_t*>(segment.address());
    pthread_rwlockattr_t attr;
    ::pthread_rwlockattr_init(&attr);
    ::pthread_rwlockattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_rwlock_init(lock, &attr);
    ::pthread_rwlockattr_destroy(&attr);
    for (auto _ : state)
    {
        Lock(lock);
        ::pthread_rwlock_unlock(lock);
    }
    ::pthread_rwlock_destroy(lock);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PthreadRwlock<::pthread_rwlock_wrlock>)->Name("PthreadRwlockWriteUnlock");
BENCHMARK(PthreadRwlock<::pthread_rwlock_rdlock>)->Name("PthreadRwlockReadUnlock");

// What the lock pairs cannot go below. A lone reader's lock and unlock each take and return the count
// mutex (a peer changes the count with a plain add under it, so the count has no lock-free update) and
// take or return the readers' unit: six atomic read-modify-writes on words of separate segments. A
// writer's pair and a reader's pair beside other readers are four. Each word here is taken by
// compare-and-swap and returned by exchange, as a mutex is.
void AtomicReadModifyWrites(benchmark::State& state)
{
    const int words = static_cast<int>(state.range(0)) / 2;
    std::vector<std::unique_ptr<Vek::SharedMemory>> segments;
    std::vector<std::atomic<uint32_t>*> targets;
    for (int i = 0; i < words; ++i)
    {
        segments.push_back(
            std::make_unique<Vek::SharedMemory>(bench_name(("rmw" + std::to_string(i)).c_str()), 64));
        targets.push_back(static_cast<std::atomic<uint32_t>*>(segments.back()->address()));
    }
    for (auto _ : state)
    {
        for (auto* word : targets)
        {
            uint32_t expected = 0;
            word->compare_exchange_strong(expected, 1);
            word->exchange(0);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AtomicReadModifyWrites)->Arg(2)->Arg(4)->Arg(6);

// One record of a position block (256 bytes) or of a large multibeam ping (76,880 bytes), written
// under a held lock; compare with Memcpy of the same bytes.
void WriteRecord(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    CIpcBufferClient writer(bench_name("records").c_str(), 1);
    writer.Lock();
    const int types[] = {35}, sizes[] = {size * 4}, records[] = {size};
    writer.AddBlocks(1, types, sizes, records);
    std::vector<char> source(static_cast<size_t>(size), 'p');
    int record = 0;
    for (auto _ : state)
    {
        writer.WriteRecord(1, record + 1, source.data());
        record = (record + 1) & 3;
    }
    writer.Unlock();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(WriteRecord)->Arg(256)->Arg(76880);

void Memcpy(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<char> source(size, 'p');
    std::vector<char> target(size * 4);
    size_t record = 0;
    for (auto _ : state)
    {
        std::memcpy(target.data() + record * size, source.data(), size);
        benchmark::DoNotOptimize(target.data());
        record = (record + 1) & 3;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(Memcpy)->Arg(256)->Arg(76880);

// The motion ring: 500 records of 120 bytes.
void RingAppend(benchmark::State& state)
{
    CIpcBufferClient writer(bench_name("ring").c_str(), 1);
    writer.Lock();
    auto& buffer = writer.GetBuffer();
    const uint32_t ring = buffer.add_ring_block(49, 500 * 120, 120);
    std::vector<char> record(120, 'v');
    for (auto _ : state)
        buffer.add_ring_record(ring, record.data(), 120);
    writer.Unlock();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 120);
}
BENCHMARK(RingAppend);
} // namespace
