#include "tools/controller/SilenceWatch.h"

#include "tools/controller/DriverCountsLines.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Vek::tools
{
namespace
{
constexpr double kIntervals = 5.0;
constexpr double kShortestSeconds = 2.0;
constexpr double kCountsSettleSeconds = 0.5;

double Seconds(SilenceWatch::Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

std::string Text(const char* format, double seconds)
{
    char line[96];
    std::snprintf(line, sizeof line, format, seconds);
    return line;
}
} // namespace

double SilenceWatch::ThresholdSeconds(double update_interval)
{
    return std::max(kShortestSeconds, kIntervals * update_interval);
}

SilenceWatch::SilenceWatch(double threshold_seconds, Clock::time_point start,
                           const std::optional<Vek::driverfw::DriverCounts>& counts, std::string address)
    : m_threshold(threshold_seconds), m_address(std::move(address)), m_lastData(start),
      m_atData(counts.value_or(Vek::driverfw::DriverCounts{}))
{
}

std::string SilenceWatch::Note(bool data, Clock::time_point now,
                               const std::optional<Vek::driverfw::DriverCounts>& counts)
{
    const double silence = Seconds(now - m_lastData);
    if (data)
    {
        m_longest = std::max(m_longest, silence);
        m_lastData = now;
        if (counts)
            m_atData = *counts;
        const bool was_silent = std::exchange(m_silent, false);
        m_toldArrivals = false;
        return was_silent ? Text("data again after %.1f s of silence\n", silence) : std::string();
    }
    // The driver leaves its counts a few times a second: those of the data just shown come a little
    // later, and are no arrivals of the silence.
    if (silence < kCountsSettleSeconds && counts)
        m_atData = *counts;
    if (silence < m_threshold || m_toldArrivals)
        return {};
    const uint64_t arrived = counts ? DatagramsArrived(*counts) - DatagramsArrived(m_atData) : 0;
    if (arrived != 0)
    {
        m_silent = m_toldArrivals = true;
        return Text("no data for %.1f s: ", silence) + std::to_string(arrived) +
               (arrived == 1 ? " datagram" : " datagrams") + " came, none decoded (" +
               WhyNoneDecoded(m_atData, *counts, m_address) + ")\n";
    }
    if (m_silent)
        return {};
    m_silent = true;
    return Text("no data for %.1f s: nothing came: the sensor is silent\n", silence);
}

std::string SilenceWatch::Closing(Clock::time_point now) const
{
    return Text("longest silence %.1f s\n", std::max(m_longest, Seconds(now - m_lastData)));
}
} // namespace Vek::tools
