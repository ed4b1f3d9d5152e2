// What the loopback latency benchmarks share: the clock, a free port and the percentile counters.
#pragma once

#include "platform/net/UdpSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Vek::bench
{
using Clock = std::chrono::steady_clock;

inline int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A loopback port that was free a moment ago.
inline uint16_t FreePort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

// The p50_us and p99_us counters of latencies in nanoseconds, and how many there were.
inline void ReportLatencies(benchmark::State& state, std::vector<int64_t> latencies)
{
    if (latencies.empty())
    {
        state.SkipWithError("no datagram arrived");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q)
    {
        return static_cast<double>(
                   latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]) /
               1000.0;
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["received"] = static_cast<double>(latencies.size());
}
} // namespace Vek::bench
