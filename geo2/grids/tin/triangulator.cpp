/*
 * Builds a Delaunay triangulation by a sweep outwards from a seed triangle. Points are sorted by
 * distance from the centre of the seed's circle; each one is joined to the hull edges it can see,
 * and legalise then flips edges until the circles are empty again. Edges are numbered by the
 * corner they start from, three to a triangle, and opposite pairs each with its twin in the
 * neighbouring triangle. The hull is a ring of linked points with a lookup by angle. During the
 * sweep points go by their place in the sorted order, and the corners are turned back into the
 * caller's indices at the end.
 */
#include "geo2/grids/tin/triangulator.h"

#include "geo2/grids/tin/exact_predicates.h"
#include "geo2/grids/tin/tin_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Vek::geo2
{
namespace
{
constexpr double largest = std::numeric_limits<double>::max();
constexpr double epsilon = std::numeric_limits<double>::epsilon();

double squared_distance(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

struct centre_offset
{
    double x = 0.0;
    double y = 0.0;
    double squared_radius = largest;
};

// The centre of the circle through a, b and c relative to a; a degenerate triple has the largest radius.
centre_offset circumcentre_offset(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double ex = cx - ax;
    const double ey = cy - ay;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    const double det = dx * ey - dy * ex;
    // A NaN passes these tests, since it compares unequal to zero, and is caught at the radius
    // below.
    if (!(bl != 0.0) || !(cl != 0.0) || !(det != 0.0))
        return {};
    centre_offset offset;
    offset.x = (ey * bl - dy * cl) * 0.5 / det;
    offset.y = (dx * cl - ex * bl) * 0.5 / det;
    const double r = offset.x * offset.x + offset.y * offset.y;
    offset.squared_radius = std::isnan(r) ? largest : r;
    return offset;
}

} // namespace

// True when the hull edge from q to r can be seen from the position. The test is strict: a
// position in line with the edge does not see it.
bool triangulator::orient(double x, double y, uint32_t q, uint32_t r) const
{
    return orientation(x, y, px(q), py(q), px(r), py(r)) > 0.0;
}

uint32_t triangulator::key(double x, double y) const
{
    const double dx = x - sweep_centre[0];
    const double dy = y - sweep_centre[1];
    const double p = dx / (std::abs(dx) + std::abs(dy));
    const double a = dy > 0.0 ? (3.0 - p) / 4.0 : (1.0 + p) / 4.0;
    const double scaled = std::floor(a * lookup_size);
    // A position on the sweep centre itself has no angle; any slot serves it.
    const uint32_t k = std::isfinite(scaled) && scaled >= 0.0 ? static_cast<uint32_t>(scaled) : 0u;
    // Just above the negative x axis a can round to 1, one slot past the end; it wraps to slot 0,
    // its neighbour in angle.
    return k < lookup_size ? k : k % lookup_size;
}

std::optional<triangulator::seed_triangle> triangulator::choose_seed(double cx, double cy,
                                                                     const char*& refused) const
{
    const auto n = static_cast<uint32_t>(points.size() / 2);
    seed_triangle seed;
    uint32_t& i0 = seed.corners[0];
    uint32_t& i1 = seed.corners[1];
    uint32_t& i2 = seed.corners[2];
    double best = largest;
    for (uint32_t i = 0; i < n; ++i)
        if (const double d = squared_distance(cx, cy, gx(i), gy(i)); d < best)
        {
            i0 = i;
            best = d;
        }
    if (i0 == none)
    {
        refused = "could not find first point";
        return std::nullopt;
    }

    best = largest;
    // Copies of the first point have distance 0 and are passed over, as they would give an edge
    // without length.
    for (uint32_t i = 0; i < n; ++i)
        if (const double d = squared_distance(gx(i0), gy(i0), gx(i), gy(i)); i != i0 && d < best && d > 0.0)
        {
            i1 = i;
            best = d;
        }
    if (i1 == none)
    {
        refused = "could not find second point";
        return std::nullopt;
    }

    for (uint32_t i = 0; i < n; ++i)
    {
        if (i == i0 || i == i1)
            continue;
        // The third corner is the one with the smallest circle through the first two. A point in
        // line with them, or on one of them, gets the largest radius and so loses to a proper
        // triangle.
        const centre_offset c = circumcentre_offset(gx(i0), gy(i0), gx(i1), gy(i1), gx(i), gy(i));
        if (c.squared_radius < seed.squared_radius)
        {
            i2 = i;
            seed.squared_radius = c.squared_radius;
        }
    }
    if (i2 == none)
    {
        refused = "not triangulation";
        return std::nullopt;
    }

    // Puts the corners in the turning direction that the visibility and circle tests of the sweep
    // rely on.
    if (orientation(gx(i0), gy(i0), gx(i1), gy(i1), gx(i2), gy(i2)) > 0.0)
        std::swap(i1, i2);
    // Computed again for the final corner order. The centre stays an offset from the first corner,
    // and the constructor adds that corner's position.
    const centre_offset c = circumcentre_offset(gx(i0), gy(i0), gx(i1), gy(i1), gx(i2), gy(i2));
    seed.centre_x = c.x;
    seed.centre_y = c.y;
    return seed;
}

bool triangulator::usable(const seed_triangle& seed) const
{
    const auto [i0, i1, i2] = seed.corners;
    // The points are ordered by their squared distance from the seed's centre, which tells apart two
    // points about a unit in the last place of the radius squared apart: with a radius beyond some 1e5
    // times its shortest side over the square root of that unit, the order near the seed is the rounding's.
    const std::array<double, 3> sides{squared_distance(gx(i0), gy(i0), gx(i1), gy(i1)),
                                      squared_distance(gx(i1), gy(i1), gx(i2), gy(i2)),
                                      squared_distance(gx(i2), gy(i2), gx(i0), gy(i0))};
    // A radius below half the longest side is one the rounding made.
    const double longest = *std::max_element(sides.begin(), sides.end());
    // No side is longer than the diameter, so the squared radius is at least 0.25 of the longest
    // squared side; 0.24 leaves room for rounding. The squared sides 4, 16 and 20 with squared
    // radius 5 pass, as 5 >= 4.8.
    if (!(seed.squared_radius >= 0.24 * longest))
        return false;
    // With a shortest side of 1, the squared radius has to stay below about 4.5e9, a radius of
    // some 67,000.
    if (!(seed.squared_radius * epsilon < 1e-6 * *std::min_element(sides.begin(), sides.end())))
        return false;
    const auto n = static_cast<uint32_t>(points.size() / 2);
    // A point strictly inside the circle means that the seed is no Delaunay triangle. The corners
    // are passed in the opposite turn to the sweep's, so inside is positive here and negative in
    // legalise.
    for (uint32_t i = 0; i < n; ++i)
        if (in_circle(gx(i0), gy(i0), gx(i2), gy(i2), gx(i1), gy(i1), gx(i), gy(i)) > 0.0)
            return false;
    return true;
}

triangulator::triangulator(std::span<const double> coordinates) : points(coordinates)
{
    const auto n = static_cast<uint32_t>(points.size() / 2);
    double min_x = largest, min_y = largest, max_x = -largest, max_y = -largest;
    for (uint32_t i = 0; i < n; ++i)
    {
        min_x = std::min(min_x, gx(i));
        min_y = std::min(min_y, gy(i));
        max_x = std::max(max_x, gx(i));
        max_y = std::max(max_y, gy(i));
    }
    // Around the middle of the bounds, as always; where that seed does not serve (the bounds are mostly the
    // emptiness between the others and a point far from them), around the median position.
    const char* refused = nullptr;
    std::optional<seed_triangle> seed = choose_seed((min_x + max_x) / 2.0, (min_y + max_y) / 2.0, refused);
    // With a cluster between 0 and 10 and one point at 1,000,000, the middle of the bounds lies
    // near 500,000, while the median stays in the cluster.
    if (!seed || !usable(*seed))
    {
        std::vector<double> along(n);
        // The medians of x and y are taken separately, so the position need not be one of the
        // points. For an even count this is the upper of the two middle values.
        const auto median = [&](std::size_t axis)
        {
            for (uint32_t i = 0; i < n; ++i)
                along[i] = points[2 * static_cast<std::size_t>(i) + axis];
            const auto middle = along.begin() + n / 2;
            std::nth_element(along.begin(), middle, along.end());
            return *middle;
        };
        const double mx = median(0), my = median(1);
        const char* again = nullptr;
        // The second seed replaces the first only if it is usable. Otherwise the first is kept,
        // even one that failed the check, and the throw below is left for the case of no seed at
        // all.
        if (const auto around = choose_seed(mx, my, again); around && usable(*around))
            seed = around;
    }
    if (!seed)
        throw std::runtime_error(refused);
    sweep_centre[0] = gx(seed->corners[0]) + seed->centre_x;
    sweep_centre[1] = gy(seed->corners[0]) + seed->centre_y;

    // By distance from the centre, then x and y, each point first as its distance and its index, then as
    // its coordinates, in one array; the sort compares and moves exactly as it would the point indices alone,
    // so points at one position keep the order they always had.
    swept.resize(n);
    // A double holds any 32-bit index exactly, so the index survives being stored as y.
    for (uint32_t i = 0; i < n; ++i)
        swept[i] = {squared_distance(sweep_centre[0], sweep_centre[1], gx(i), gy(i)), static_cast<double>(i)};
    std::sort(swept.begin(), swept.end(),
              [this](const place& a, const place& b)
              {
                  // Breaking ties by x and y brings points at one position next to each other,
                  // where the sweep can drop repeats by looking at the last position alone.
                  if (a.x != b.x)
                      return a.x < b.x;
                  const auto i = static_cast<uint32_t>(a.y), j = static_cast<uint32_t>(b.y);
                  if (gx(i) != gx(j))
                      return gx(i) < gx(j);
                  return gy(i) < gy(j);
              });
    huge_vector<uint32_t> given(n);
    uint32_t i0 = none, i1 = none, i2 = none;
    for (uint32_t k = 0; k < n; ++k)
    {
        // The index is read before the same entry is overwritten with coordinates. From here px
        // and py take places in the sorted order, and given leads back to the caller's indices.
        // The seed corners are looked up by index, since ties can move them from the first three
        // places.
        const auto i = static_cast<uint32_t>(swept[k].y);
        given[k] = i;
        swept[k] = {gx(i), gy(i)};
        i0 = i == seed->corners[0] ? k : i0;
        i1 = i == seed->corners[1] ? k : i1;
        i2 = i == seed->corners[2] ? k : i2;
    }

    // One slot for about the root of the point count, so 1000 points get 32.
    lookup_size = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    hull_lookup.assign(lookup_size, none);
    hull_before.assign(n, none);
    hull_after.assign(n, none);
    hull_triangle.assign(n, none);
    // The seed forms the first ring, i0 to i1 to i2 and back. hull_triangle holds, for each hull
    // point, the number of the edge that leaves it along the hull: 0, 1 and 2 for the first
    // triangle.
    hull_first = i0;
    hull_after[i0] = hull_before[i2] = i1;
    hull_after[i1] = hull_before[i0] = i2;
    hull_after[i2] = hull_before[i1] = i0;
    hull_triangle[i0] = 0;
    hull_triangle[i1] = 1;
    hull_triangle[i2] = 2;
    hull_lookup[key(px(i0), py(i0))] = i0;
    hull_lookup[key(px(i1), py(i1))] = i1;
    hull_lookup[key(px(i2), py(i2))] = i2;

    // A triangulation of n points has at most 2n - 5 triangles, so 10 points need up to 15
    // triangles and 45 entries. The test on n keeps the unsigned subtraction from wrapping.
    const std::size_t capacity = n > 2 ? 3 * (2 * static_cast<std::size_t>(n) - 5) : 0;
    corner_points.reserve(capacity);
    opposite.reserve(capacity);
    add_triangle(i0, i1, i2, none, none, none);

    // Positions within a unit in the last place of their own coordinates are one, at any scale.
    const auto near = [](double ax, double ay, double bx, double by)
    {
        return std::abs(ax - bx) <= epsilon * std::max(std::abs(ax), std::abs(bx)) &&
               std::abs(ay - by) <= epsilon * std::max(std::abs(ay), std::abs(by));
    };
    double last_x = 0.0, last_y = 0.0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const double x = px(i);
        const double y = py(i);
        // Compares with the last position kept. The points skipped here and below appear in no
        // triangle. The test on i keeps the initial zeros from passing for a position.
        if (i > 0 && near(x, y, last_x, last_y))
            continue;
        last_x = x;
        last_y = y;
        if (i == i0 || i == i1 || i == i2 || near(x, y, px(i0), py(i0)) || near(x, y, px(i1), py(i1)) ||
            near(x, y, px(i2), py(i2)))
            continue;

        uint32_t start = none;
        const uint32_t first_key = key(x, y);
        // Looks for a live hull point from the slot of this angle onwards. Slots are not cleared
        // when a point leaves the hull; such a point is its own successor and is passed over.
        for (uint32_t j = 0; j < lookup_size; ++j)
        {
            start = hull_lookup[(first_key + j) % lookup_size];
            if (start != none && start != hull_after[start])
                break;
        }
        // The slot gives just the neighbourhood, so the search starts one edge earlier, which may
        // be visible too.
        start = hull_before[start];
        uint32_t e = start;
        bool visible = true;
        while (!orient(x, y, e, hull_after[e]))
        {
            e = hull_after[e];
            // Once round the hull without a visible edge: rounding has put the point on or inside
            // it, and it is left out.
            if (e == start)
            {
                visible = false;
                break;
            }
        }
        if (!visible)
            continue;

        auto t = static_cast<uint32_t>(corner_points.size());
        // The new triangle lies on the visible edge. Its third edge, t + 2, is the twin of the old
        // hull edge, so that is where legalise starts.
        add_triangle(e, i, hull_after[e], none, none, hull_triangle[e]);
        // legalise returns an edge that starts at the new point, which is its way out along the
        // hull; edge t leads from e to it.
        hull_triangle[i] = legalise(t + 2);
        hull_triangle[e] = t;

        uint32_t next = hull_after[e];
        // Fills in the further visible edges ahead. Each passed point ends up inside the network
        // and is linked to itself, which marks it as off the hull.
        while (orient(x, y, next, hull_after[next]))
        {
            const uint32_t q = hull_after[next];
            t = static_cast<uint32_t>(corner_points.size());
            add_triangle(next, i, q, hull_triangle[i], none, hull_triangle[next]);
            hull_triangle[i] = legalise(t + 2);
            hull_after[next] = next;
            next = q;
        }
        // If the search had to move on from start, the edge before e was already tested and is not
        // visible. The walk back is needed only when the very first edge was visible.
        if (e == start)
            while (orient(x, y, hull_before[e], e))
            {
                const uint32_t q = hull_before[e];
                t = static_cast<uint32_t>(corner_points.size());
                add_triangle(q, i, e, none, hull_triangle[e], hull_triangle[q]);
                // The result is not used: these triangles lie behind the new point and do not
                // change the edge that leaves it forwards.
                legalise(t + 2);
                hull_triangle[q] = t;
                hull_after[e] = e;
                e = q;
            }

        // e is still on the hull after both walks, so it serves as the entry from which legalise
        // goes round the ring.
        hull_first = hull_before[i] = e;
        hull_after[e] = hull_before[next] = i;
        hull_after[i] = next;
        // Refreshes the slots of the two points whose hull edges changed; older entries may stay,
        // as the search copes with them.
        hull_lookup[key(x, y)] = i;
        hull_lookup[key(px(e), py(e))] = e;
    }
    for (uint32_t& corner : corner_points)
        corner = given[corner];
    // Frees the sorted coordinates, so px and py cannot be used after this, nor can the steps that
    // call them.
    swept = {};
}

void triangulator::add_triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t na, uint32_t nb, uint32_t nc)
{
    const auto t = static_cast<uint32_t>(corner_points.size());
    corner_points.push_back(a);
    corner_points.push_back(b);
    corner_points.push_back(c);
    // The links have to be made in this order, because link can extend opposite just by one entry
    // at its end.
    link(t, na);
    link(t + 1, nb);
    link(t + 2, nc);
}

void triangulator::link(uint32_t a, uint32_t b)
{
    const auto store = [this](uint32_t at, uint32_t value)
    {
        if (at == opposite.size())
            opposite.push_back(value);
        else if (at < opposite.size())
            opposite[at] = value;
        else
            throw std::runtime_error("Cannot link edge");
    };
    store(a, b);
    // The twin is set as well, so the pairing holds from both sides; a hull edge has none as its
    // twin.
    if (b != none)
        store(b, a);
}

uint32_t triangulator::legalise(uint32_t a)
{
    uint32_t ar = 0;
    while (true)
    {
        const uint32_t b = opposite[a];
        const uint32_t a0 = a - a % 3;
        // The edge before a in its triangle. For a = 5 the triangle starts at 3, the edge before
        // is 4 and the one after is 3. The corner at ar is the newly added point, and it remains
        // so for the edges taken from the stack.
        ar = a0 + (a + 2) % 3;
        if (b == none)
        {
            if (flip_stack.empty())
                break;
            a = flip_stack.back();
            flip_stack.pop_back();
            continue;
        }
        const uint32_t b0 = b - b % 3;
        const uint32_t al = a0 + (a + 1) % 3;
        const uint32_t bl = b0 + (b + 2) % 3;
        const uint32_t p0 = corner_points[ar];
        const uint32_t pr = corner_points[a];
        const uint32_t pl = corner_points[al];
        const uint32_t p1 = corner_points[bl];
        // Negative means that the far corner p1 lies inside the circle of this triangle, so the
        // shared edge is replaced by the one from p0 to p1. Four points on one circle give zero
        // and are left alone, which keeps them from being flipped back and forth.
        if (in_circle(px(p0), py(p0), px(pr), py(pr), px(pl), py(pl), px(p1), py(p1)) < 0.0)
        {
            corner_points[a] = p1;
            corner_points[b] = p0;
            const uint32_t hbl = opposite[bl];
            // The flip moves the outer edge bl into slot a. If it was a hull edge, the hull's
            // record has to follow, or the next triangle built on it would be linked to the wrong
            // edge.
            if (hbl == none)
            {
                uint32_t e = hull_first;
                do
                {
                    if (hull_triangle[e] == bl)
                    {
                        hull_triangle[e] = a;
                        break;
                    }
                    e = hull_after[e];
                } while (e != hull_first);
            }
            // The old twin of ar is handed to b before ar is linked to bl, which would overwrite
            // it.
            link(a, hbl);
            link(b, opposite[ar]);
            link(ar, bl);
            // Two edges need a new test after a flip: a, taken up at once in the next round, and
            // this one, kept for later. The stack is empty again on return.
            flip_stack.push_back(b0 + (b + 1) % 3);
        }
        else
        {
            if (flip_stack.empty())
                break;
            a = flip_stack.back();
            flip_stack.pop_back();
        }
    }
    return ar;
}

void triangulate(tin_mesh& mesh)
{
    // Too few points leave the mesh as it is, including any triangles it already has.
    if (mesh.vertices.size() < 3)
        return;
    std::vector<double> coordinates;
    coordinates.reserve(2 * mesh.vertices.size());
    // Heights take no part in the choice of triangles.
    for (const tin_vertex& v : mesh.vertices)
    {
        coordinates.push_back(v.x);
        coordinates.push_back(v.y);
    }
    const triangulator result(coordinates);
    std::vector<std::array<uint32_t, 3>> triangles(result.corner_points.size() / 3);
    for (std::size_t k = 0; k < triangles.size(); ++k)
        triangles[k] = {result.corner_points[3 * k], result.corner_points[3 * k + 1],
                        result.corner_points[3 * k + 2]};
    // Assigned last, so an exception above leaves the mesh unchanged. The vertices are neither
    // moved nor removed, and the corners index them directly.
    mesh.triangles = std::move(triangles);
}
} // namespace Vek::geo2
