// A 1,600-beam multibeam ping copied from its decoder and written through the channel into the output buffer,
// asked beam by beam or taken whole from a slot store, beside a plain memcpy of the same bytes; the time per
// iteration is the time per ping.
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/CDrvInputMultibeamX.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "obs/slots/MultibeamObsStore.h"
#include "testsupport/ListBuilders.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kBeams = 1600;
constexpr std::size_t kPingBytes = sizeof(sMbePingHeader) + kBeams * sizeof(sEchoSounderBeamEntry);

void PingThroughChannel(benchmark::State& state, IMultibeamDecoder& decoder)
{
    const std::string name = "bench_channels_" + std::to_string(getpid());
    CIpcBufferClient buffer(name.c_str(), 1);
    CObsDefList definitions;
    DbTest::Add(definitions, DbTest::Obs(1, 7, 54, 0, -1, 0, "MB"));
    CDrvInputMultibeamX channel;
    channel.OnCmdInit(definitions, &buffer, kBeams);
    definitions.DeleteAll();
    const SYSTEMTIME now{2026, 12, 0, 13, 8, 0, 0, 0};
    buffer.Lock();
    for (auto _ : state)
    {
        const std::set<CString> heads = channel.UpdateFromDecoder(decoder);
        benchmark::DoNotOptimize(channel.UpdateIpcBlocks(buffer, now, &heads));
    }
    buffer.Unlock();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPingBytes));
}

void BM_MultibeamPingThroughChannel(benchmark::State& state)
{
    ChannelTest::MbDecoder decoder;
    decoder.systems = {ChannelTest::MbSystem{"MB", true, {2026, 12, 0, 13, 8, 0, 0, 0}, 2, kBeams, 1}};
    PingThroughChannel(state, decoder);
}
BENCHMARK(BM_MultibeamPingThroughChannel);

void BM_MultibeamPingFromSlotStore(benchmark::State& state)
{
    Vek::obs::MultibeamObsStore<1> store;
    Vek::obs::MultibeamSlot& slot = store.m_multibeamSlots[0];
    slot.updated = true;
    slot.name = "MB";
    slot.status = 2;
    slot.pingNumber = 1;
    slot.beams.resize(kBeams);
    for (int j = 0; j < kBeams; ++j)
        slot.beams[std::size_t(j)] = {j / 1000.0, j + 0.1, j + 0.2, j + 0.3, j + 0.4,
                                      uint8_t(j), 0,       0,       0,       j + 1};
    PingThroughChannel(state, store);
}
BENCHMARK(BM_MultibeamPingFromSlotStore);

void BM_MemcpyOfOnePing(benchmark::State& state)
{
    std::vector<char> from(kPingBytes, 1);
    std::vector<char> to(kPingBytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), kPingBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPingBytes));
}
BENCHMARK(BM_MemcpyOfOnePing);
} // namespace
