// Points of a mechanical scanning profiler gathered into scans, with the detector that ends a scan.
#pragma once

#include "obs/interfaces/IMechanicalProfiler.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

namespace MechProfiler
{
struct Point
{
    virtual ~Point() = default;

    // One-way travel time, seconds.
    double range = 0;
    // Degrees in (-180, 180].
    double angle = 0;
    SYSTEMTIME time{};
    double value = 0;
    uint8_t quality = 0;
    // Scan direction or sector code; 0 = none.
    int32_t direction = 0;
};

class IEndOfScanDetector
{
public:
    virtual bool IsEndOfScan(const Point& point, const SYSTEMTIME& scanStart) = 0;
    virtual ~IEndOfScanDetector() = default;
};

// A scan ends when the direction changes, when the head passes angle 0 a second time in the same direction,
// or when it has lasted more than ten seconds.
class DefaultEndOfScan : public IEndOfScanDetector
{
public:
    bool IsEndOfScan(const Point& point, const SYSTEMTIME& scanStart) override;

private:
    Point m_last;
    int32_t m_crossingDirection = 0;
    double m_maxScanDuration = 10.0;
};

class PointCollection
{
public:
    virtual ~PointCollection() = default;

    // True when an end of scan was detected; every point from the first end on waits for the next scan.
    bool AddPoints(IMechanicalProfiler& profiler);
    const std::vector<Point>& GetPoints() const { return m_scan; }
    void NextScan();

private:
    std::vector<Point> m_scan;
    std::vector<Point> m_pending;
    DefaultEndOfScan m_detector;
};
} // namespace MechProfiler
