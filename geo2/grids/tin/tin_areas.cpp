/*
 * Decides whether a position lies in an area made of outer rings and holes, and measures such an
 * area. Each ring is classified by an even-odd crossing count, after a check for its boundary, and
 * area_contains combines the results. Rings close by themselves: the last point joins the first.
 */
#include "geo2/grids/tin/tin_areas.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
enum class side
{
    outside,
    boundary,
    inside
};

bool on_segment(const vertex<double>& a, const vertex<double>& b, double x, double y)
{
    const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    const double scale = std::abs(b.x - a.x) + std::abs(b.y - a.y);
    // The tolerance grows with the edge: from (0, 0) to (1000, 0) the cross product may reach
    // 1e-6, a distance of 1e-9. The box limits have no tolerance.
    return std::abs(cross) <= 1e-12 * scale * scale && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y);
}

side ring_side(const tin_ring& ring, double x, double y)
{
    const std::size_t n = ring.points.size();
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const vertex<double>& a = ring.points[i];
        const vertex<double>& b = ring.points[j];
        if (on_segment(a, b, x, y))
            return side::boundary;
        // The one-sided comparison counts a shared corner once and skips horizontal edges, so the
        // division never meets zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? side::inside : side::outside;
}
} // namespace

bool area_contains(const tin_area& area, double x, double y, bool with_boundary)
{
    bool in_outer = false;
    for (const tin_ring& ring : area)
    {
        if (ring.points.size() < 3)
            continue;
        const side s = ring_side(ring, x, y);
        if (ring.hole)
        {
            // A hole rejects at once, whatever the ring order; an outer ring is only noted.
            if (s == side::inside || (s == side::boundary && !with_boundary))
                return false;
        }
        else if (s == side::inside || (s == side::boundary && with_boundary))
            in_outer = true;
    }
    return in_outer;
}

double area_size(const tin_area& area)
{
    double total = 0.0;
    for (const tin_ring& ring : area)
    {
        double twice = 0.0;
        const std::size_t n = ring.points.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
            twice += ring.points[j].x * ring.points[i].y - ring.points[i].x * ring.points[j].y;
        // The absolute value makes the winding irrelevant: a 4 by 4 ring with a 2 by 2 hole gives
        // 16 - 4 = 12.
        total += (ring.hole ? -0.5 : 0.5) * std::abs(twice);
    }
    return total;
}
} // namespace Vek::geo2
