// Tells a watcher, while the driver runs, what its counts at the end would only tell afterwards: the
// datagrams the system dropped before the driver took them, and a sender its source filter refuses.
#pragma once

#include "driverfw/command/DriverCounts.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Vek::tools
{
class LiveCounts
{
public:
    using Clock = std::chrono::steady_clock;

    // address is the description's system.address, the one sender the filter accepts.
    explicit LiveCounts(std::string address);

    // The lines the counts so far give at now: "the system dropped N datagrams before the driver took them
    // (M since it started): ..." when the drops grew, at most once a second, and "the source filter
    // refuses the datagrams of SENDER: ..." for each sender it refuses anew; empty otherwise.
    std::string Note(const Vek::driverfw::DriverCounts& counts, Clock::time_point now);

private:
    std::string m_address;
    uint64_t m_dropsTold = 0;
    Clock::time_point m_dropsToldAt{};
    std::string m_senderTold;
};
} // namespace Vek::tools
