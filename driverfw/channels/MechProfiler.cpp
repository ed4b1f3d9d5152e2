#include "driverfw/channels/MechProfiler.h"

#include "core/time/TimeConversions.h"

#include <cmath>

namespace MechProfiler
{
bool DefaultEndOfScan::IsEndOfScan(const Point& point, const SYSTEMTIME& scanStart)
{
    bool end = point.direction != m_last.direction && m_last.direction != 0;
    const bool crossing = std::fabs(m_last.angle) + std::fabs(point.angle) < 90 &&
                          ((m_last.angle <= 0 && point.angle > 0) || (m_last.angle >= 0 && point.angle < 0));
    if (crossing)
    {
        if (m_crossingDirection != 0 && point.direction == m_crossingDirection)
            end = true;
        m_crossingDirection = point.direction;
    }
    const CVEKTime start(SystemTimeToMjdTime(scanStart));
    const CVEKTime time(SystemTimeToMjdTime(point.time));
    if (time - start > m_maxScanDuration)
        end = true;
    m_last = point;
    return end;
}

bool PointCollection::AddPoints(IMechanicalProfiler& profiler)
{
    bool ended = false;
    Point point;
    for (int k = 0; k < profiler.GetProfilerPointCount(); ++k)
    {
        profiler.GetProfilerPoint(k, point.time, point.direction, point.angle, point.range, point.value,
                                  point.quality);
        if (!m_scan.empty() && m_detector.IsEndOfScan(point, m_scan.front().time))
            ended = true;
        (ended ? m_pending : m_scan).push_back(point);
    }
    return ended;
}

void PointCollection::NextScan()
{
    m_scan = std::move(m_pending);
    m_pending.clear();
}
} // namespace MechProfiler
