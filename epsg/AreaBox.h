// A plain longitude/latitude box in degrees, for measuring how much of one area another covers.
#pragma once
#include "geo2/items/areas/area_of_use.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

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
    // Whether the point lies in the box, its edges included, on either side of the antimeridian.
    bool Holds(double longitude, double latitude) const
    {
        if (latitude < south || latitude > north)
            return false;
        return (longitude >= west && longitude <= east) ||
               (longitude + 360.0 >= west && longitude + 360.0 <= east);
    }
    // Proportional to the box's area on the sphere: PROJ ranks transformations by it, the larger first.
    double PseudoArea() const
    {
        constexpr double kRadians = std::numbers::pi / 180.0;
        return (east - west) * (std::sin(north * kRadians) - std::sin(south * kRadians));
    }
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

    // The pieces two boxes share. The second box is laid over the first as it
    // stands and a turn east and west, so that a box across the antimeridian meets a box on either side of
    // it, or the whole world, in every piece it covers; pieces that meet at the antimeridian are one piece.
    static std::vector<AreaBox> Pieces(const AreaBox& a, const AreaBox& b)
    {
        std::vector<AreaBox> pieces;
        for (const double turn : {0.0, 360.0, -360.0})
        {
            const AreaBox moved{b.west + turn, b.south, b.east + turn, b.north};
            if (Overlaps(a, moved))
                pieces.push_back(Intersection(a, moved));
        }
        std::sort(pieces.begin(), pieces.end(),
                  [](const AreaBox& p, const AreaBox& q) { return p.west < q.west; });
        for (std::size_t i = 0; i + 1 < pieces.size();)
        {
            if (pieces[i].east == pieces[i + 1].west)
            {
                pieces[i].east = pieces[i + 1].east;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
            else
                ++i;
        }
        // The edges of a whole turn are one meridian: pieces at both run on into each other across it.
        if (pieces.size() > 1 && a.east - a.west >= 360.0 && pieces.front().west == a.west &&
            pieces.back().east == a.east)
        {
            pieces.back().east = pieces.front().east + 360.0;
            pieces.erase(pieces.begin());
        }
        // A piece wholly east of 180 is named by its longitudes west of it, as the dataset's areas are.
        for (AreaBox& piece : pieces)
            if (piece.west >= 180.0)
            {
                piece.west -= 360.0;
                piece.east -= 360.0;
            }
        return pieces;
    }

    // The part two boxes share, none when they do not overlap; of two pieces apart (a box across the
    // antimeridian over a wide one that stops short of it on both sides), the larger.
    static std::optional<AreaBox> Overlap(const AreaBox& a, const AreaBox& b)
    {
        const std::vector<AreaBox> pieces = Pieces(a, b);
        if (pieces.empty())
            return std::nullopt;
        return *std::max_element(pieces.begin(), pieces.end(),
                                 [](const AreaBox& p, const AreaBox& q) { return p.Area() < q.Area(); });
    }

    // The area two boxes share, in square degrees: every piece counts.
    static double OverlapArea(const AreaBox& a, const AreaBox& b)
    {
        double area = 0.0;
        for (const AreaBox& piece : Pieces(a, b))
            area += piece.Area();
        return area;
    }
};
} // namespace Vek::geo2
