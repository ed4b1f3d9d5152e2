// Latency from sending a datagram on loopback to the driver's data slot, p50 and p99 at 1,000 and 20,000
// datagrams per second, beside two floors: the same paced stream into a plain socket that a thread polls,
// and a plain loopback UDP ping-pong between two threads (half its round trip). Each run reports p50_us and
// p99_us.
#include "bench/LoopbackLatency.h"
#include "driverfw/base/CDrvUdpClient.h"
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
using Vek::bench::ReportLatencies;

// Takes the send time that the first eight bytes carry, as the data slot is entered.
class LatencyDriver : public CDrvUdpClient
{
public:
    explicit LatencyDriver(size_t expected) { m_latencies.resize(expected); }

    int ProcessData(int initialise) override
    {
        const int64_t now = NowNs();
        if (initialise)
        {
            AllocDataBuffer(2048);
            SetBytesToRead(2048);
            return 1;
        }
        int64_t sent = 0;
        if (GetReceivedSize() >= static_cast<int>(sizeof sent))
        {
            std::memcpy(&sent, GetDataBuffer(), sizeof sent);
            const size_t index = m_count.fetch_add(1);
            if (index < m_latencies.size())
                m_latencies[index] = now - sent;
        }
        return 1;
    }

    std::vector<int64_t> Latencies() const
    {
        return {m_latencies.begin(), m_latencies.begin() + std::min(m_count.load(), m_latencies.size())};
    }

private:
    std::vector<int64_t> m_latencies;
    std::atomic<size_t> m_count{0};
};

// Sends count datagrams at rate per second, each carrying its send time in its first eight bytes.
void SendPaced(uint16_t port, double rate, size_t count)
{
    Vek::Net::UdpSocket sender;
    sender.open();
    char datagram[64] = {};
    const auto period = std::chrono::duration<double>(1.0 / rate);
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i)
    {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(period * static_cast<double>(i));
        // Sleeping, not spinning: a spinning sender would take the processor from the receiver it measures.
        std::this_thread::sleep_until(due);
        const int64_t now = NowNs();
        std::memcpy(datagram, &now, sizeof now);
        sender.send_to(datagram, sizeof datagram, "127.0.0.1", port);
    }
}

// A controller in this process and a driver on its channel whose loop runs on a thread of its own, bound to
// a free loopback port and initialised.
class RunningDriver
{
public:
    explicit RunningDriver(size_t expected)
        : port(FreePort()), controller("/nonexistent", CStringArray(), 0x7FFFFFF0, ::getpid() % 100000)
    {
        CIpcBufferClient& settings = *controller.GetSettingsBuffer();
        settings.Lock();
        Vek::driverfw::CreateSettingsBlocks(settings, {});
        sSysDef system{};
        system.parameter24 = port;
        system.systemId = 1;
        Vek::driverfw::WriteFirstRecord(settings, Vek::driverfw::kSystemBlock, &system, sizeof system, 0);
        const std::string output = "BENCHOUT" + std::to_string(::getpid() % 100000);
        Vek::driverfw::WriteFirstRecord(settings, Vek::driverfw::kOutputNameBlock, output.c_str(),
                                        output.size() + 1, 0);
        settings.Unlock();
        ::setenv("Prefix", controller.GetKey().GetString(), 1);
        driver = std::make_unique<LatencyDriver>(expected);
        loop = std::thread([this] { driver->Run(); });
        Send(CMD_INIT);
        // Let the loop create its socket and post the first receive.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    ~RunningDriver()
    {
        Send(CMD_EXIT);
        loop.join();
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
    std::unique_ptr<LatencyDriver> driver;
    std::thread loop;
};

void DriverLatency(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    const auto count = static_cast<size_t>(rate * 2.0);
    for (auto _ : state)
    {
        RunningDriver running(count);
        SendPaced(running.port, rate, count);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ReportLatencies(state, running.driver->Latencies());
    }
}
BENCHMARK(DriverLatency)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same paced stream into a plain socket that a thread waits on with poll: the one-way floor.
// From raising a command to its acknowledgement while the loop waits for datagrams that do not come: the
// loop sees a command within one pass, whose only wait is the receive wait of at most 10 ms.
void CommandAcknowledgement(benchmark::State& state)
{
    for (auto _ : state)
    {
        RunningDriver running(0);
        std::vector<int64_t> latencies;
        for (int i = 0; i < 200; ++i)
        {
            const int64_t start = NowNs();
            if (running.Send(CMD_HEARTBEAT))
                latencies.push_back(NowNs() - start);
            std::this_thread::sleep_for(std::chrono::microseconds(3700));
        }
        ReportLatencies(state, std::move(latencies));
    }
}
BENCHMARK(CommandAcknowledgement)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoopbackOneWayFloor(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    const auto count = static_cast<size_t>(rate * 2.0);
    for (auto _ : state)
    {
        Vek::Net::UdpSocket receiver;
        receiver.open();
        receiver.bind(0, "127.0.0.1");
        std::vector<int64_t> latencies;
        latencies.reserve(count);
        std::thread reader(
            [&]
            {
                char buffer[64];
                while (latencies.size() < count && receiver.wait_readable(500))
                    while (receiver.receive(buffer, sizeof buffer).status ==
                           Vek::Net::ReceiveStatus::Received)
                    {
                        int64_t sent = 0;
                        std::memcpy(&sent, buffer, sizeof sent);
                        latencies.push_back(NowNs() - sent);
                    }
            });
        SendPaced(receiver.local_port(), rate, count);
        reader.join();
        ReportLatencies(state, std::move(latencies));
    }
}
BENCHMARK(LoopbackOneWayFloor)
    ->Arg(1000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void LoopbackPingPongFloor(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        Vek::Net::UdpSocket ping, pong;
        ping.open();
        pong.open();
        ping.bind(0, "127.0.0.1");
        pong.bind(0, "127.0.0.1");
        const uint16_t pingPort = ping.local_port();
        const uint16_t pongPort = pong.local_port();
        std::thread echo(
            [&]
            {
                char buffer[64];
                for (size_t i = 0; i < count; ++i)
                {
                    if (!pong.wait_readable(1000))
                        return;
                    const auto got = pong.receive(buffer, sizeof buffer);
                    pong.send_to(buffer, got.size, "127.0.0.1", pingPort);
                }
            });
        std::vector<int64_t> latencies;
        latencies.reserve(count);
        char datagram[64] = {};
        for (size_t i = 0; i < count; ++i)
        {
            const int64_t sent = NowNs();
            std::memcpy(datagram, &sent, sizeof sent);
            ping.send_to(datagram, sizeof datagram, "127.0.0.1", pongPort);
            if (!ping.wait_readable(1000))
                break;
            ping.receive(datagram, sizeof datagram);
            latencies.push_back((NowNs() - sent) / 2);
        }
        echo.join();
        ReportLatencies(state, std::move(latencies));
    }
}
BENCHMARK(LoopbackPingPongFloor)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
