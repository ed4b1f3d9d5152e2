// The first message of a stream against the next, on the driver's road from the decode slot into the output
// buffer, for VALDO_DTM_BINARY: its multibeam head keeps a ring of 25 pings of the decoder's most beams, tens
// of megabytes made at INIT, which the first message writes into first.
//   FirstMessage: the first datagram of a driver fresh from INIT and its settings, decoded and handed over.
//   NextMessage: a later datagram of the same stream on the same driver.
#include "database/lists/ObsDefList.h"
#include "driver/CDrvVEKCounted.h"
#include "driver/DecoderTypes.h"
#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/SettingsBuffer.h"
#include "tools/controller/CaptureFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The driver, given its datagrams by hand as if the socket had just delivered them.
class FedDriver : public CDrvVEKCounted
{
public:
    using CDrvVEKCounted::CDrvVEKCounted;

    int Take(const Vek::tools::Datagram& datagram)
    {
        std::memcpy(GetDataBuffer(), datagram.data(), datagram.size());
        m_nReceivedSize = static_cast<int32_t>(datagram.size());
        return ProcessData(0);
    }
};

// A controller in this process and a VALDO_DTM_BINARY driver on its channel with a position and one
// multibeam head, initialised and past its first settings command, as the loop would leave it.
class ValdoSetUp
{
public:
    ValdoSetUp() : controller("/nonexistent", CStringArray(), 0x7FFFFFF1, ::getpid() % 100000)
    {
        using namespace Vek::driverfw;
        CIpcBufferClient& settings = *controller.GetSettingsBuffer();
        settings.Lock();
        CreateSettingsBlocks(settings, {});
        sSysDef system{};
        system.systemId = 1;
        WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0);
        const std::string output = "BENCHVALDO" + std::to_string(::getpid() % 100000);
        WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
        CObsDefList definitions;
        const struct
        {
            int id;
            int type;
            const char* tag;
        } observations[] = {{101, 30, ""}, {102, 31, ""}, {103, 32, ""}, {108, 54, "1"}};
        for (const auto& o : observations)
        {
            auto* d = new sObsDef{};
            d->id = o.id;
            d->systemId = 1;
            d->type = o.type;
            std::strcpy(d->tag1, o.tag);
            definitions.AddTail(d);
        }
        WriteObservationBlock(settings, definitions);
        definitions.DeleteAll();
        settings.Unlock();
        ::setenv("Prefix", controller.GetKey().GetString(), 1);
        sDrvOptions options;
        options.Type = static_cast<int32_t>(Vek::driver::DecoderType::VALDO_DTM_BINARY);
        driver = std::make_unique<FedDriver>(options);
        for (const int code : {CMD_INIT, CMD_SETTINGS})
        {
            controller.WriteCommand(code);
            controller.ResetEvent(EVT_SETTINGS_READ);
            controller.SetEvent(EVT_NEW_SETTINGS);
            driver->RunPass();
        }
    }

    ~ValdoSetUp()
    {
        driver.reset();
        ::unsetenv("Prefix");
    }

    CChildProcess controller;
    std::unique_ptr<FedDriver> driver;
};

// The whole ping of the decoder's fixture.
Vek::tools::Datagram Ping()
{
    std::vector<Vek::tools::Datagram> datagrams;
    Vek::tools::ReadCapture(VEK_SOURCE_DIR "/decoders/tests/data/VALDO_DTM_BINARY/capture.cap", datagrams);
    return datagrams.empty() ? Vek::tools::Datagram() : datagrams.front();
}

void FirstMessage(benchmark::State& state)
{
    const Vek::tools::Datagram ping = Ping();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto setUp = std::make_unique<ValdoSetUp>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(setUp->driver->Take(ping));
        state.PauseTiming();
        setUp.reset();
        state.ResumeTiming();
    }
}
// Each iteration makes a driver and its buffers anew, most of its time untimed.
BENCHMARK(FirstMessage)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

void NextMessage(benchmark::State& state)
{
    const Vek::tools::Datagram ping = Ping();
    ValdoSetUp setUp;
    setUp.driver->Take(ping);
    for (auto _ : state)
        benchmark::DoNotOptimize(setUp.driver->Take(ping));
}
BENCHMARK(NextMessage)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
