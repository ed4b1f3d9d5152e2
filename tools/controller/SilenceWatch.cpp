#include "tools/controller/SilenceWatch.h"

#include <algorithm>
#include <cstdio>

namespace Vek::tools
{
namespace
{
constexpr double kIntervals = 5.0;
constexpr double kShortestSeconds = 2.0;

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

SilenceWatch::SilenceWatch(double threshold_seconds, Clock::time_point start)
    : m_threshold(threshold_seconds), m_lastData(start)
{
}

std::string SilenceWatch::Note(bool data, Clock::time_point now)
{
    const double silence = Seconds(now - m_lastData);
    if (data)
    {
        m_longest = std::max(m_longest, silence);
        m_lastData = now;
        if (!m_silent)
            return {};
        m_silent = false;
        return Text("data again after %.1f s of silence\n", silence);
    }
    if (m_silent || silence < m_threshold)
        return {};
    m_silent = true;
    return Text("no data for %.1f s: the sensor is silent\n", silence);
}

std::string SilenceWatch::Closing(Clock::time_point now) const
{
    return Text("longest silence %.1f s\n", std::max(m_longest, Seconds(now - m_lastData)));
}
} // namespace Vek::tools
