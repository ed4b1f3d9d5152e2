// A plain longitude/latitude box in degrees, for measuring how much of one area another covers.
#pragma once
#include <algorithm>
#include <utility>

namespace Vek::geo2
{
struct AreaBox
{
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;

    double Area() const { return (east - west) * (north - south); }
    static AreaBox Intersection(const AreaBox& a, const AreaBox& b)
    {
        return {std::max(a.west, b.west), std::max(a.south, b.south), std::min(a.east, b.east),
                std::min(a.north, b.north)};
    }
    // Boxes that only touch do not overlap.
    static bool Overlaps(const AreaBox& a, const AreaBox& b)
    {
        return !(a.west >= b.east || b.west >= a.east || a.south >= b.north || b.south >= a.north);
    }
    AreaBox& operator-=(std::pair<double, double> point)
    {
        west -= point.first;
        east -= point.first;
        south -= point.second;
        north -= point.second;
        return *this;
    }
};
} // namespace Vek::geo2
