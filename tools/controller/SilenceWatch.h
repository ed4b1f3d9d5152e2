// Tells a watcher when a live sensor falls silent and when its data come again, and how long its longest
// silence lasted: a sensor that stops sending would otherwise leave the table still, with nothing said.
#pragma once

#include <chrono>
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

    // Watches from start, as if data had just come.
    SilenceWatch(double threshold_seconds, Clock::time_point start);

    // What to print at now, given whether data came since the last call: "no data for N s: the sensor is
    // silent" once a silence reaches the threshold, "data again after N s of silence" when it ends; empty
    // otherwise.
    std::string Note(bool data, Clock::time_point now);
    // The closing line at now: "longest silence N s" (the silence still going counts).
    std::string Closing(Clock::time_point now) const;

private:
    double m_threshold;
    Clock::time_point m_lastData;
    bool m_silent = false;
    double m_longest = 0.0;
};
} // namespace Vek::tools
