// A plain longitude/latitude box in degrees, for measuring how much of one area another covers.
#pragma once
#include "geo2/items/areas/area_of_use.h"

#include <algorithm>
#include <optional>

namespace Vek::geo2
{
struct AreaBox
{
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;

    // A box across the antimeridian may come with its east below its west; it is kept with east beyond
    // 180, as the dataset's areas are.
    static AreaBox Of(const area_of_use_degrees& area)
    {
        const double west = area.west.value();
        const double east = area.east.value();
        return {west, area.south.value(), east < west ? east + 360.0 : east, area.north.value()};
    }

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

    // The part two boxes share, none when they do not overlap. Boxes that do not overlap as they stand are
    // compared once more with each box that runs past 180 moved a turn west, so that a box across the
    // antimeridian meets one just west of 180 as it stands and one just east of -180 after the move.
    static std::optional<AreaBox> Overlap(AreaBox a, AreaBox b)
    {
        if (!Overlaps(a, b))
        {
            for (AreaBox* box : {&a, &b})
                if (box->east > 180.0)
                {
                    box->west -= 360.0;
                    box->east -= 360.0;
                }
            if (!Overlaps(a, b))
                return std::nullopt;
        }
        return Intersection(a, b);
    }
};
} // namespace Vek::geo2
