/*
 * Measures rings by the shoelace sum and decides containment by counting, ring by ring, the edges
 * to the left of a point. Points on a boundary are settled by exact comparison, since the count
 * has no meaning for them. Over a list the rings' answers combine by toggling, so holes need no
 * case of their own apart from the choice of boundary flag.
 */
#include "cad/area/area_measures.h"

#include "cad/area/shoelace.h"

#include <algorithm>
#include <cmath>

double ring_signed_area(const area_ring& ring)
{
    return Vek::cad::shoelace_area(ring.points);
}

double ring_list_area(const ring_list& rings)
{
    double area = 0.0;
    for (const area_ring& ring : rings)
    {
        // The size comes from the points but the sign from the hole flag, so the direction in
        // which a ring runs does not affect the sum.
        const double size = std::fabs(ring_signed_area(ring));
        area += ring.hole ? -size : size;
    }
    return area;
}

bool area_is_non_negative(const ring_list& rings)
{
    return ring_list_area(rings) >= 0.0;
}

bool is_outer_ring(const area_ring& ring)
{
    return !ring.hole;
}

namespace
{

bool between(double v, double a, double b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

// x of the edge p-q at the height y, which lies within its span.
double x_at(const area_point& p, const area_point& q, double y)
{
    if (q.y == p.y)
        return p.x;
    return (y - p.y) * (q.x - p.x) / (q.y - p.y) + p.x;
}

bool outside_span(const area_point& p, const area_point& q, double y)
{
    return (y > p.y && y > q.y) || (y < p.y && y < q.y);
}

} // namespace

bool point_on_ring_boundary(const area_point& point, const area_ring& ring)
{
    const std::vector<area_point>& pts = ring.points;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const area_point& p = pts[i];
        const area_point& q = pts[(i + 1) % pts.size()];
        if (point.x == p.x && point.y == p.y)
            return true;
        if (outside_span(p, q, point.y))
            continue;
        if (p.y == point.y && q.y == point.y)
        {
            if (between(point.x, p.x, q.x))
                return true;
            continue;
        }
        if (x_at(p, q, point.y) == point.x)
            return true;
    }
    return false;
}

bool point_strictly_inside_ring(const area_point& point, const area_ring& ring)
{
    const std::vector<area_point>& pts = ring.points;
    bool inside = false;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const area_point& p = pts[i];
        const area_point& q = pts[(i + 1) % pts.size()];
        if (p.y == point.y && q.y == point.y && between(point.x, p.x, q.x))
            return false;
        if (outside_span(p, q, point.y))
            continue;
        // In the diamond (0,-1), (1,0), (0,1), (-1,0), two edges meet at x = -1 to the left of the
        // point (0.5,0). Only the one that reaches down to y = -1 toggles, so the point is inside.
        const double x = x_at(p, q, point.y);
        if (x == point.x)
            return false;
        // The lower end of an edge does not count, so a vertex at the point's height counts once.
        if (point.x > x && point.y != std::min(p.y, q.y))
            inside = !inside;
    }
    return inside;
}

bool point_in_rings(const area_point& point, const ring_list& rings, bool outer_boundary_excluded,
                    bool hole_boundary_excluded)
{
    bool inside = false;
    for (const area_ring& ring : rings)
    {
        // Holding a hole's boundary takes the point out of the area: inside the outer ring and on
        // the hole toggles twice and gives false, while excluding that boundary toggles once and
        // gives true.
        const bool boundary_excluded = ring.hole ? hole_boundary_excluded : outer_boundary_excluded;
        if (point_strictly_inside_ring(point, ring) ||
            (!boundary_excluded && point_on_ring_boundary(point, ring)))
            inside = !inside;
    }
    return inside;
}

bool point_in_area(const area_point& point, const ring_list& rings, bool outer_boundary_excluded,
                   bool hole_boundary_excluded)
{
    const bool inside = point_in_rings(point, rings, outer_boundary_excluded, hole_boundary_excluded);
    // An empty list has net area 0 and so answers false.
    return area_is_non_negative(rings) ? inside : !inside;
}
