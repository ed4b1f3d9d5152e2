// The GSOF driver's road of one datagram: decoded by the decode slot and handed over into the position,
// navigation, motion and time-tag blocks of the output buffer.
//   DecodeAndHandOver: the decode slot and the hand-over alone, datagram after datagram, no socket; with
//   argument 1 one more position is tagged with a name GSOF never fills, which the driver keeps judging.
//   GsofLatency: from sending on loopback to the blocks written, p50_us and p99_us, at paced rates; each
//   run also reports how many datagrams were lost. Beside the plain loopback floor of bench_driver_udp.
#include "bench/LoopbackLatency.h"
#include "database/lists/ObsDefList.h"
#include "decoders/tests/GsofEncoder.h"
#include "driver/CDrvVEKCounted.h"
#include "driver/DecoderTypes.h"
#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/SettingsBuffer.h"
#include "platform/net/UdpSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Vek::bench::Clock;
using Vek::bench::FreePort;
using Vek::bench::NowNs;
using Vek::decoders::test::GsofBytes;

// count single-page reports of the vessel's INS solution and RMS values, each its own transmission.
std::vector<GsofBytes> Reports(size_t count)
{
    using namespace Vek::decoders::test;
    std::vector<GsofBytes> reports;
    for (size_t i = 0; i < count; ++i)
    {
        GsofInsSolution s;
        s.milliseconds += static_cast<uint32_t>(i * 10);
        s.heading = static_cast<double>(i % 360);
        GsofBytes records = GsofIns(63, s);
        const GsofBytes rms = GsofRms(64, GsofInsRms{});
        records.insert(records.end(), rms.begin(), rms.end());
        reports.push_back(GsofPackets(records, static_cast<uint8_t>(i))[0]);
    }
    return reports;
}

// Takes the time at which each datagram's blocks are written, in arrival order.
class TimedDriver : public CDrvVEKCounted
{
public:
    TimedDriver(const sDrvOptions& options, size_t expected) : CDrvVEKCounted(options), m_done(expected) {}

    int ProcessData(int initialise) override
    {
        const int result = CDrvVEKCounted::ProcessData(initialise);
        if (!initialise)
        {
            const size_t index = m_count.fetch_add(1);
            if (index < m_done.size())
                m_done[index] = NowNs();
        }
        return result;
    }

    // The received datagram as if the socket had just delivered it.
    void Receive(const GsofBytes& datagram)
    {
        std::memcpy(GetDataBuffer(), datagram.data(), datagram.size());
        m_nReceivedSize = static_cast<int32_t>(datagram.size());
    }

    size_t Count() const { return std::min(m_count.load(), m_done.size()); }
    const std::vector<int64_t>& Done() const { return m_done; }

private:
    std::vector<int64_t> m_done;
    std::atomic<size_t> m_count{0};
};

sDrvOptions GsofOptions()
{
    sDrvOptions options;
    options.Type = static_cast<int32_t>(Vek::driver::DecoderType::GSOF);
    return options;
}

// A controller in this process and a GSOF driver on its channel with one vessel position, heading and
// motion, initialised and past its first settings command.
class GsofSetUp
{
public:
    explicit GsofSetUp(size_t expected, bool unfilledTag = false)
        : port(FreePort()), controller("/nonexistent", CStringArray(), 0x7FFFFFF0, ::getpid() % 100000)
    {
        using namespace Vek::driverfw;
        CIpcBufferClient& settings = *controller.GetSettingsBuffer();
        settings.Lock();
        CreateSettingsBlocks(settings, {});
        sSysDef system{};
        system.parameter24 = port;
        system.systemId = 1;
        WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0);
        const std::string output = "BENCHGSOF" + std::to_string(::getpid() % 100000);
        WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
        CObsDefList definitions;
        const int types[] = {30, 31, 32, 11, 46, 47, 48, 110};
        for (int i = 0; i < 8; ++i)
        {
            auto* d = new sObsDef{};
            d->id = 101 + i;
            d->systemId = 1;
            d->type = types[i];
            if (types[i] != 110)
                std::strcpy(d->tag1, "VESSEL");
            definitions.AddTail(d);
        }
        if (unfilledTag)
        {
            auto* d = new sObsDef{};
            d->id = 109;
            d->systemId = 1;
            d->type = 30;
            std::strcpy(d->tag1, "BEACON");
            definitions.AddTail(d);
        }
        WriteObservationBlock(settings, definitions);
        definitions.DeleteAll();
        settings.Unlock();
        ::setenv("Prefix", controller.GetKey().GetString(), 1);
        driver = std::make_unique<TimedDriver>(GsofOptions(), expected);
    }

    ~GsofSetUp()
    {
        driver.reset();
        ::unsetenv("Prefix");
    }

    bool Send(int code)
    {
        controller.WriteCommand(code);
        return controller.SendSettingsAndWait(5000) != 0;
    }

    const uint16_t port;
    CChildProcess controller;
    std::unique_ptr<TimedDriver> driver;
};

void DecodeAndHandOver(benchmark::State& state)
{
    const std::vector<GsofBytes> reports = Reports(256);
    GsofSetUp setUp(0, state.range(0) != 0);
    // Commands handled by the driver's own passes, as the loop would.
    setUp.controller.WriteCommand(CMD_INIT);
    setUp.controller.ResetEvent(EVT_SETTINGS_READ);
    setUp.controller.SetEvent(EVT_NEW_SETTINGS);
    setUp.driver->RunPass();
    setUp.controller.WriteCommand(CMD_SETTINGS);
    setUp.controller.ResetEvent(EVT_SETTINGS_READ);
    setUp.controller.SetEvent(EVT_NEW_SETTINGS);
    setUp.driver->RunPass();
    size_t i = 0;
    for (auto _ : state)
    {
        setUp.driver->Receive(reports[i++ % reports.size()]);
        benchmark::DoNotOptimize(setUp.driver->ProcessData(0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeAndHandOver)->Arg(0)->Arg(1);

void GsofLatency(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    const auto count = static_cast<size_t>(std::min(rate, 50000.0));
    const std::vector<GsofBytes> reports = Reports(count);
    for (auto _ : state)
    {
        GsofSetUp setUp(count);
        std::thread loop([&] { setUp.driver->Run(); });
        setUp.Send(CMD_INIT);
        setUp.Send(CMD_SETTINGS);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

        std::vector<int64_t> sent(count);
        Vek::Net::UdpSocket sender;
        sender.open();
        const auto period = std::chrono::duration<double>(1.0 / rate);
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < count; ++i)
        {
            const auto due =
                start + std::chrono::duration_cast<Clock::duration>(period * static_cast<double>(i));
            // Sleeping, not spinning: a spinning sender would take the processor from the driver it measures.
            std::this_thread::sleep_until(due);
            sent[i] = NowNs();
            sender.send_to(reports[i].data(), static_cast<uint32_t>(reports[i].size()), "127.0.0.1",
                           setUp.port);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        setUp.Send(CMD_EXIT);
        loop.join();
        // Loopback keeps the order: the n-th datagram handled is the n-th sent, as long as none is lost.
        const size_t received = setUp.driver->Count();
        state.counters["lost"] = static_cast<double>(count - received);
        // A lost datagram would shift the pairing of sends and arrivals: latencies only when none was.
        if (received == count)
        {
            std::vector<int64_t> latencies;
            for (size_t i = 0; i < count; ++i)
                latencies.push_back(setUp.driver->Done()[i] - sent[i]);
            Vek::bench::ReportLatencies(state, std::move(latencies));
        }
    }
}
BENCHMARK(GsofLatency)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
