// Costs of the IPC buffers on the driver's data path: the cross-process lock, record copies into shared
// memory, ring appends.
#include "ipc/IpcBufferClient.h"
#include "ipc/ReadWriteLock.h"

#include <benchmark/benchmark.h>

#include <cstring>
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
