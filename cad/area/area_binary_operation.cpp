#include "cad/area/area_binary_operation.h"

#include "cad/area/area_contours.h"
#include "cad/area/area_measures.h"
#include "cad/area/area_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace
{

// The sweep orders edges by their coordinates; a NaN or an infinity has no place in that order.
bool all_finite(const ring_list& rings)
{
    for (const area_ring& ring : rings)
        for (const area_point& p : ring.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

// The first later occurrence of each point's exact coordinates, or n when there is none.
std::vector<size_t> next_same_points(const std::vector<area_point>& points)
{
    const size_t n = points.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&points](size_t a, size_t b)
              {
                  if (points[a].x != points[b].x)
                      return points[a].x < points[b].x;
                  if (points[a].y != points[b].y)
                      return points[a].y < points[b].y;
                  return a < b;
              });
    std::vector<size_t> next(n, n);
    for (size_t k = 1; k < n; ++k)
    {
        const area_point& a = points[order[k - 1]];
        const area_point& b = points[order[k]];
        if (a.x == b.x && a.y == b.y)
            next[order[k - 1]] = order[k];
    }
    return next;
}

// Walks each ring from its first position: while a later point repeats the point at the current
// position, the run up to (not including) that repetition leaves as a ring of its own, appended to the
// list and split in its turn. A run never holds the repeated point twice, and what stays behind the
// current position is always untouched input, so each ring takes one pass over its points.
void split_at_repeated_vertices(ring_list& rings)
{
    for (size_t index = 0; index < rings.size(); ++index)
    {
        const std::vector<area_point> points = std::move(rings[index].points);
        const std::vector<size_t> next = next_same_points(points);
        std::vector<area_point> kept;
        kept.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            while (next[i] < points.size())
            {
                area_ring piece;
                piece.points.assign(points.begin() + static_cast<std::ptrdiff_t>(i),
                                    points.begin() + static_cast<std::ptrdiff_t>(next[i]));
                piece.hole = piece.points.size() < 3 || ring_signed_area(piece) >= 0.0;
                rings.push_back(std::move(piece));
                i = next[i];
            }
            kept.push_back(points[i]);
        }
        rings[index].points = std::move(kept);
    }
}

// Crossings are computed in floating point, so the sweep can close a ring around a spot where edges
// nearly meet: three points a few units of rounding apart. Such a ring encloses nothing that the
// coordinates can tell, and keeping it would make the topology of a result, and whether two areas
// intersect, depend on where the areas lie. Its area is judged against what moving every point by a few
// units of rounding of the ring's largest coordinate can change: the perimeter times that distance.
bool encloses_nothing(const area_ring& ring)
{
    double largest = 0.0, perimeter = 0.0;
    const size_t n = ring.points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const area_point& p = ring.points[i];
        const area_point& q = ring.points[(i + 1) % n];
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
        perimeter += std::hypot(q.x - p.x, q.y - p.y);
    }
    const double rounding = 4.0 * std::numeric_limits<double>::epsilon() * largest;
    return std::fabs(ring_signed_area(ring)) <= rounding * perimeter;
}

} // namespace

void area_binary_operation(area_operation op, const ring_list& subject, const ring_list& clip,
                           ring_list& result)
{
    if (op > area_op_union)
        throw std::invalid_argument("invalid area operation code " + std::to_string(op));
    if ((subject.empty() && (clip.empty() || op == area_op_intersection || op == area_op_difference)) ||
        (clip.empty() && op == area_op_intersection))
    {
        result.clear();
        return;
    }
    if (!all_finite(subject) || !all_finite(clip))
        Vek::cad::detail::throw_malformed_area();
    ring_list rings = Vek::cad::detail::area_sweep(op, subject, clip);
    split_at_repeated_vertices(rings);
    std::erase_if(rings,
                  [](const area_ring& ring) { return ring.points.size() < 3 || encloses_nothing(ring); });
    result = std::move(rings);
}

namespace
{
ring_list binary_result(area_operation op, const ring_list& a, const ring_list& b)
{
    ring_list result;
    area_binary_operation(op, a, b, result);
    return result;
}
} // namespace

ring_list area_intersection(const ring_list& a, const ring_list& b)
{
    return binary_result(area_op_intersection, a, b);
}

ring_list area_difference(const ring_list& a, const ring_list& b)
{
    return binary_result(area_op_difference, a, b);
}

ring_list area_xor(const ring_list& a, const ring_list& b)
{
    return binary_result(area_op_xor, a, b);
}

ring_list area_union(const ring_list& a, const ring_list& b)
{
    return binary_result(area_op_union, a, b);
}

bool areas_intersect(const ring_list& a, const ring_list& b)
{
    if (a.empty() || b.empty())
        return false;
    return !area_intersection(a, b).empty();
}
