// Tells a watcher when a live sensor falls silent and when its data come again, and how long its longest
// silence lasted: a sensor that stops sending would otherwise leave the table still, with nothing said. A
// silence in which datagrams came is told apart from one in which nothing came, with why none gave data.
#pragma once

#include "driverfw/command/DriverCounts.h"

#include <chrono>
#include <optional>
#include <string>

namespace Vek::tools
{
class SilenceWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // A silence is told once it has lasted several update intervals, and never under two seconds, the gap
    // of a slow sensor between its reports.
    static double ThresholdSeconds(double update_interval);

    // Watches from start, as if data had just come, with the driver's counts then; address is the
    // description's system.address, named when the source filter refuses what came.
    SilenceWatch(double threshold_seconds, Clock::time_point start,
                 const std::optional<Vek::driverfw::DriverCounts>& counts, std::string address);

    // What to print at now, given whether data came since the last call and the driver's counts so far
    // (none while it left none): once a silence reaches the threshold, "no data for N s: nothing came: the
    // sensor is silent", or "no data for N s: M datagrams came, none decoded (why)", the latter once more
    // when datagrams start to come in a silence told as nothing; "data again after N s of silence" when it
    // ends; empty otherwise.
    std::string Note(bool data, Clock::time_point now,
                     const std::optional<Vek::driverfw::DriverCounts>& counts);
    // The closing line at now: "longest silence N s" (the silence still going counts).
    std::string Closing(Clock::time_point now) const;

private:
    double m_threshold;
    std::string m_address;
    Clock::time_point m_lastData;
    // The counts when data last came; zero before the driver left any.
    Vek::driverfw::DriverCounts m_atData;
    bool m_silent = false;
    // Whether the silence told was one in which datagrams came.
    bool m_toldArrivals = false;
    double m_longest = 0.0;
};
} // namespace Vek::tools
