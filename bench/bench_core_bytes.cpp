// Throughput of the raw-stream byte buffers: appends, pattern searches and the thread-safe FIFO.
#include "core/bytes/ByteArrayEx.h"
#include "core/bytes/ByteArrayFifo.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace
{
constexpr int kBufferSize = 64 * 1024;

// A decoder's input buffer lives on: datagrams are appended and whole messages consumed from the front.
void AppendData64KiB(benchmark::State& state)
{
    const int chunk = static_cast<int>(state.range(0));
    std::vector<BYTE> data(static_cast<size_t>(chunk), 0x55);
    CByteArrayEx buffer;
    for (auto _ : state)
    {
        for (int filled = 0; filled < kBufferSize; filled += chunk)
            buffer.AppendData(data.data(), chunk);
        benchmark::DoNotOptimize(buffer.GetData());
        buffer.RemoveAt(0, buffer.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * kBufferSize);
}
BENCHMARK(AppendData64KiB)->Arg(16)->Arg(1500);

void FindBytes64KiB(benchmark::State& state)
{
    std::vector<BYTE> data(kBufferSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7);
    data[kBufferSize - 4] = 0xFA;
    data[kBufferSize - 3] = 0xFF;
    const CByteArrayEx buffer(data.data(), kBufferSize);
    const BYTE sync[2] = {0xFA, 0xFF};
    const CByteArrayEx pattern(sync, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.FindBytes(pattern, 0, -1, false));
    state.SetBytesProcessed(state.iterations() * kBufferSize);
}
BENCHMARK(FindBytes64KiB);

void FifoSyncProducerConsumer(benchmark::State& state)
{
    const BYTE datagram[512] = {};
    const CByteArrayEx bytes(datagram, sizeof datagram);
    constexpr int kItems = 10000;
    for (auto _ : state)
    {
        CByteArrayFifoSync fifo;
        std::thread producer(
            [&]
            {
                for (int i = 0; i < kItems; ++i)
                    fifo.AddTail(bytes);
            });
        for (int taken = 0; taken < kItems;)
        {
            fifo.Lock();
            if (!fifo.IsEmpty())
            {
                benchmark::DoNotOptimize(fifo.RemoveHead());
                ++taken;
            }
            fifo.Unlock();
        }
        producer.join();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(FifoSyncProducerConsumer)->UseRealTime();
} // namespace
