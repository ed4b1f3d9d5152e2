/*
 * Offsets and cleans areas by editing each ring's points on a copy and then uniting the copy with
 * itself, which resolves the overlaps the edits cause. The copy replaces the caller's list only
 * after the union has returned. Offsetting moves each vertex along its mitre, once the vertices
 * without a usable mitre are gone. Cleaning splits edges at vertices that lie near them and then
 * drops vertices that add no area.
 */
#include "cad/area/area_repair.h"

#include "cad/area/area_binary_operation.h"
#include "cad/area/area_rings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

constexpr double pi = std::numbers::pi;

// The half turn at v, from the direction u->v to the direction v->w, and the bearing of the mitre.
struct corner
{
    double half_turn;
    double mitre_angle;
};

corner corner_at(const area_point& u, const area_point& v, const area_point& w)
{
    const double theta1 = std::atan2(v.y - u.y, v.x - u.x);
    const double theta2 = std::atan2(w.y - v.y, w.x - v.x);
    double turn = theta2 - theta1;
    // Brings the turn into [-pi, pi): from 170 to -170 degrees the difference is -340, which
    // becomes a left turn of 20.
    if (turn < -pi || turn >= pi)
        turn = (turn + pi) - 2.0 * pi * std::floor((turn + pi) / (2.0 * pi)) - pi;
    const double half = turn / 2.0;
    return {half, theta1 + pi + half};
}

// A turn this close to a half turn puts the mitre farther than a billion offsets away.
constexpr double spike_cosine = 1e-9;

bool same_point(const area_point& a, const area_point& b)
{
    return a.x == b.x && a.y == b.y;
}

// Drops repeated points and straight-back turns, which have no direction or no mitre, until none is
// left or the ring is too short to matter.
void drop_degenerate_corners(std::vector<area_point>& points)
{
    for (bool dropped = true; dropped && points.size() >= 3;)
    {
        dropped = false;
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i)
        {
            const area_point& u = points[(i + n - 1) % n];
            const area_point& v = points[i];
            const area_point& w = points[(i + 1) % n];
            if (same_point(u, v) || std::fabs(std::cos(corner_at(u, v, w).half_turn)) < spike_cosine)
            {
                // A removal gives the neighbours new corners, so the scan restarts: in a, b, a the
                // spike b goes first, and the two equal points it leaves are caught on the next
                // pass.
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
                break;
            }
        }
    }
}

void offset_ring(std::vector<area_point>& points, double distance)
{
    drop_degenerate_corners(points);
    const size_t n = points.size();
    if (n < 3)
        return;
    // Each corner needs its neighbours' old positions, which the loop overwrites.
    const std::vector<area_point> before = points;
    for (size_t i = 0; i < n; ++i)
    {
        const area_point& v = before[i];
        const corner c = corner_at(before[(i + n - 1) % n], v, before[(i + 1) % n]);
        // Dividing by the cosine puts the edges, not the vertex, at the given distance. At the
        // corner (1,0) of a counter-clockwise unit square the half turn is 45 degrees and the
        // mitre bearing 225, so a distance d moves the vertex by d * sqrt(2) to (1 + d, -d).
        const double length = distance / std::cos(c.half_turn);
        points[i] = {v.x - length * std::sin(c.mitre_angle), v.y + length * std::cos(c.mitre_angle)};
    }
}

void union_in_place(ring_list& rings)
{
    area_binary_operation(area_op_union, rings, rings, rings);
}

double squared_distance(const area_point& a, const area_point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double distance_to_segment(const area_point& t, const area_point& a, const area_point& b)
{
    // A positive dot product means that t lies past b, so b is the nearest point of the segment;
    // the next test does the same for a.
    if ((b.x - a.x) * (t.x - b.x) + (b.y - a.y) * (t.y - b.y) > 0.0)
        return std::sqrt(squared_distance(t, b));
    if ((a.x - b.x) * (t.x - a.x) + (a.y - b.y) * (t.y - a.y) > 0.0)
        return std::sqrt(squared_distance(t, a));
    // The cross product is twice the triangle's area, so dividing by the base gives the height.
    // Equal a and b would divide zero by zero, which edge_candidates rules out beforehand.
    return std::fabs((t.y - a.y) * (b.x - a.x) - (t.x - a.x) * (b.y - a.y)) /
           std::sqrt(squared_distance(a, b));
}

std::vector<area_point> distinct_vertices(const ring_list& rings)
{
    std::vector<area_point> all;
    for (const area_ring& ring : rings)
        all.insert(all.end(), ring.points.begin(), ring.points.end());
    const auto less = [](const area_point& a, const area_point& b)
    { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(all.begin(), all.end(), less);
    all.erase(std::unique(all.begin(), all.end(), same_point), all.end());
    return all;
}

// The vertices to put into the edge a-b, nearest to a first.
std::vector<area_point> edge_candidates(const std::vector<area_point>& vertices, const area_point& a,
                                        const area_point& b, double tolerance)
{
    std::vector<area_point> found;
    if (same_point(a, b))
        return found;
    const double limit = tolerance * tolerance;
    // The edge's own ends are among the vertices, and the first two tests keep them out. Between
    // (0,0) and (10,0) with tolerance 0.5, (4,0.3) is taken, but (0.2,0.1) is too near a. A
    // tolerance of 0 finds nothing.
    for (const area_point& t : vertices)
        if (squared_distance(t, a) > limit && squared_distance(t, b) > limit &&
            distance_to_segment(t, a, b) < tolerance)
            found.push_back(t);
    std::sort(found.begin(), found.end(),
              [&a](const area_point& p, const area_point& q)
              { return squared_distance(p, a) < squared_distance(q, a); });
    return found;
}

double triangle_area(const area_point& prev, const area_point& v, const area_point& next)
{
    return std::fabs(((next.y - prev.y) * (v.x - prev.x) - (v.y - prev.y) * (next.x - prev.x)) * 0.5);
}

// Points stepped along a straight side are off it by the rounding of their coordinates, which gives
// their triangle an area of that rounding times its legs: already above 1e-15 for steps of metres, and
// about 1e-8 at a UTM northing. Below that, or below 1e-15, the vertex is taken as straight.
bool is_flat(const area_point& prev, const area_point& v, const area_point& next)
{
    const double largest = std::max({std::fabs(prev.x), std::fabs(prev.y), std::fabs(v.x), std::fabs(v.y),
                                     std::fabs(next.x), std::fabs(next.y)});
    const double legs = std::hypot(v.x - prev.x, v.y - prev.y) + std::hypot(next.x - prev.x, next.y - prev.y);
    const double rounding = 2.0 * std::numeric_limits<double>::epsilon() * largest * legs;
    return triangle_area(prev, v, next) < std::max(1e-15, rounding);
}

void drop_flat_vertices(std::vector<area_point>& points)
{
    while (points.size() >= 4)
    {
        const size_t n = points.size();
        size_t i = 0;
        while (i < n && !is_flat(points[(i + n - 1) % n], points[i], points[(i + 1) % n]))
            ++i;
        if (i == n)
            return;
        // One vertex goes at a time, because its removal changes the triangles of both neighbours.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

void offset_area(ring_list& rings, double distance)
{
    ring_list work = rings;
    // offset_ring moves edges to their right, which is outward only when the outer ring runs
    // counter-clockwise.
    orient_rings(work);
    for (area_ring& ring : work)
        if (ring.points.size() >= 3)
            offset_ring(ring.points, distance);
    union_in_place(work);
    rings = std::move(work);
}

void insert_nearby_vertices(ring_list& rings, double tolerance)
{
    // Taken once from the unchanged rings; insertion adds no new positions, so the set stays
    // complete.
    const std::vector<area_point> vertices = distinct_vertices(rings);
    for (area_ring& ring : rings)
    {
        const std::vector<area_point>& points = ring.points;
        if (points.empty())
            continue;
        std::vector<area_point> result;
        result.reserve(points.size());
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            result.push_back(points[i]);
            const std::vector<area_point> found =
                edge_candidates(vertices, points[i], points[i + 1], tolerance);
            result.insert(result.end(), found.begin(), found.end());
        }
        result.push_back(points.back());
        std::vector<area_point> closing = edge_candidates(vertices, points.back(), points.front(), tolerance);
        // Vertices on the closing edge go before the first point, which keeps the cyclic order:
        // with the last point (0,10) and the first (0,0), finds at y 7 and 4 make the ring start
        // 7, 4, 0.
        result.insert(result.begin(), closing.begin(), closing.end());
        ring.points = std::move(result);
    }
}

void clean_area(ring_list& rings, double tolerance)
{
    ring_list work = rings;
    // Insertion comes first, so a vertex put in exactly on the line of its edge can be dropped
    // again as flat, while one clearly off the line stays and bends the edge through it.
    insert_nearby_vertices(work, tolerance);
    for (area_ring& ring : work)
        drop_flat_vertices(ring.points);
    union_in_place(work);
    rings = std::move(work);
}
