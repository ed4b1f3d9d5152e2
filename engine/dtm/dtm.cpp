#include "engine/dtm/dtm.h"

#include "engine/dtm/dtm_digest.h"
#include "engine/dtm/dtm_index.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"
#include "geo2/grids/tin/exact_predicates.h"
#include "geo2/grids/tin/triangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Vek::engine
{
namespace
{
// Points of the link as x, y pairs, as the triangulation takes them.
struct xy_points
{
    huge_vector<double> xy;
    std::vector<int32_t> numbers;
    double x(std::size_t i) const { return xy[2 * i]; }
    double y(std::size_t i) const { return xy[2 * i + 1]; }
    std::size_t size() const { return numbers.size(); }
    // Keeps point i as point kept.
    void keep(std::size_t i, std::size_t kept)
    {
        xy[2 * kept] = xy[2 * i];
        xy[2 * kept + 1] = xy[2 * i + 1];
        numbers[kept] = numbers[i];
    }
    void resize(std::size_t n)
    {
        xy.resize(2 * n);
        numbers.resize(n);
    }
};

struct corner_xy
{
    double x = 0.0, y = 0.0;
};

// Barycentric weights may fall this far below 0 for a position on a side shared by two triangles.
constexpr double kInsideTolerance = 1e-12;
// A position computed on a side at map coordinates (a side's midpoint, where a section crosses the DTM's
// edge) lies up to a few units in the last place of its coordinates off that side; at half a million metres
// that is more than the tolerance above across a narrow triangle.
constexpr double kPlaceUnits = 8.0;

// More levels than this would be a mistaken interval, not a drawing.
constexpr int64_t kMaximumLevels = 100000;
// Levels are numbered from the one nearest 0; a level numbered beyond this many lies within a quarter of
// the interval of its neighbours' rounding, so that neighbouring numbers would draw one height twice.
constexpr double kNumberedLevels = 0x1p50;

using side_key = std::pair<int32_t, int32_t>;

side_key side_of(int32_t a, int32_t b)
{
    return a < b ? side_key{a, b} : side_key{b, a};
}

// The three corners of a triangle whose points all still exist.
bool corners_of(const store& data, const dtm& surface, const std::array<int32_t, 3>& triangle,
                std::array<const record*, 3>& corners)
{
    for (std::size_t k = 0; k < 3; ++k)
    {
        corners[k] = linked_number(data, surface, triangle[k]);
        if (!corners[k])
            return false;
    }
    return true;
}

double largest_angle(const std::array<corner_xy, 3>& v)
{
    double largest = 0.0;
    for (std::size_t k = 0; k < 3; ++k)
    {
        const corner_xy& a = v[k];
        const corner_xy& b = v[(k + 1) % 3];
        const corner_xy& c = v[(k + 2) % 3];
        const double angle = std::abs(std::atan2((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x),
                                                 (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y)));
        largest = std::max(largest, angle);
    }
    return largest;
}

double longest_side(const std::array<corner_xy, 3>& v)
{
    double longest = 0.0;
    for (std::size_t k = 0; k < 3; ++k)
        longest = std::max(longest, std::hypot(v[(k + 1) % 3].x - v[k].x, v[(k + 1) % 3].y - v[k].y));
    return longest;
}

// A crossing of a level: on a side, or at a corner on the level (keyed by the corner twice).
using crossing = std::pair<side_key, vertex_xy>;
// Where each side's crossing is: sorted by side, so that a level of a survey's size is looked up in one
// array, not a tree of nodes spread over the heap.
const vertex_xy& crossing_at(const std::vector<crossing>& crossings, side_key side)
{
    return std::lower_bound(crossings.begin(), crossings.end(), side,
                            [](const crossing& c, side_key s) { return c.first < s; })
        ->second;
}

// Walks the pieces of one level from side to side into lines: open lines from the sides that only one
// piece touches, in the order of the sides, then the closed loops that remain.
std::vector<contour_line> chain(double level, const std::vector<std::pair<side_key, side_key>>& pieces,
                                const std::vector<crossing>& crossings)
{
    // Each side with the pieces at it, by side and then in the order of the pieces.
    std::vector<std::pair<side_key, std::size_t>> at;
    at.reserve(2 * pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        at.emplace_back(pieces[i].first, i);
        at.emplace_back(pieces[i].second, i);
    }
    std::sort(at.begin(), at.end());
    const auto pieces_at = [&](side_key side)
    {
        return std::equal_range(at.begin(), at.end(), std::pair<side_key, std::size_t>{side, 0},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };
    std::vector<bool> used(pieces.size(), false);
    std::vector<contour_line> lines;
    const auto walk = [&](side_key from, std::size_t piece)
    {
        contour_line line{level, false, {crossing_at(crossings, from)}};
        const side_key start = from;
        while (true)
        {
            used[piece] = true;
            from = pieces[piece].first == from ? pieces[piece].second : pieces[piece].first;
            if (from == start)
            {
                line.closed = true;
                if (line.vertices.size() > 1 && line.vertices.back() == line.vertices.front())
                    line.vertices.pop_back();
                line.vertices.push_back(line.vertices.front());
                break;
            }
            // Two crossings next to a corner a hair off the level round to one place at map coordinates.
            if (const vertex_xy& here = crossing_at(crossings, from); !(here == line.vertices.back()))
                line.vertices.push_back(here);
            const auto [first, last] = pieces_at(from);
            const auto next = std::find_if(first, last, [&](const auto& p) { return !used[p.second]; });
            if (next == last)
                break;
            piece = next->second;
        }
        // A line that rounding left at one place draws nothing.
        if (line.vertices.size() >= 2 &&
            !(line.vertices.front() == line.vertices.back() && line.vertices.size() == 2))
            lines.push_back(std::move(line));
    };
    for (auto side = at.begin(); side != at.end();)
    {
        const auto end = pieces_at(side->first).second;
        if (end - side == 1 && !used[side->second])
            walk(side->first, side->second);
        side = end;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!used[i])
            walk(pieces[i].first, i);
    return lines;
}
// Twice a triangle's signed area, with the largest corner coordinate grown into size, and what a position
// off by one unit in the last place of that size weighs per unit of side length (a weight is the distance
// from the opposite side over the triangle's height there); nothing for a triangle without area.
struct solid_triangle
{
    double d = 0.0;
    double offset = 0.0;
};

std::optional<solid_triangle> solid(const std::array<dtm_corner, 3>& c, double& size)
{
    solid_triangle t;
    t.d = (c[1].y - c[2].y) * (c[0].x - c[2].x) + (c[2].x - c[1].x) * (c[0].y - c[2].y);
    if (t.d == 0.0)
        return std::nullopt;
    for (const dtm_corner& r : c)
        size = std::max({size, std::abs(r.x), std::abs(r.y)});
    t.offset = kPlaceUnits * std::numeric_limits<double>::epsilon() * size / std::abs(t.d);
    return t;
}

// Leaves out the points farther from the others than farthest_from_the_others times the spread of most of
// them around their middle, and gives how many; a few such points move neither. Points mostly at one
// position have no spread: none is left out then.
int32_t leave_out_strays(xy_points& points)
{
    huge_vector<double> along(points.size());
    const auto rank = [&](std::size_t k)
    {
        const auto at = along.begin() + static_cast<std::ptrdiff_t>(k);
        std::nth_element(along.begin(), at, along.end());
        return *at;
    };
    if (points.size() < 3)
        return 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        along[i] = points.x(i);
    const double mx = rank(along.size() / 2);
    for (std::size_t i = 0; i < points.size(); ++i)
        along[i] = points.y(i);
    const double my = rank(along.size() / 2);
    const auto from_middle = [&](std::size_t i)
    { return std::max(std::abs(points.x(i) - mx), std::abs(points.y(i) - my)); };
    for (std::size_t i = 0; i < points.size(); ++i)
        along[i] = from_middle(i);
    const double spread = rank(9 * (along.size() - 1) / 10);
    if (spread == 0.0)
        return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (from_middle(i) <= farthest_from_the_others * spread)
            points.keep(i, kept++);
    const auto strays = static_cast<int32_t>(points.size() - kept);
    points.resize(kept);
    return strays;
}

// Interleaves the bits of two cells of 16 bits: cells near each other mostly get keys near each other.
uint32_t space_key(uint32_t column, uint32_t row)
{
    const auto spread = [](uint32_t v)
    {
        v &= 0xffffu;
        v = (v | (v << 8)) & 0x00ff00ffu;
        v = (v | (v << 4)) & 0x0f0f0f0fu;
        v = (v | (v << 2)) & 0x33333333u;
        v = (v | (v << 1)) & 0x55555555u;
        return v;
    };
    return spread(column) | (spread(row) << 1);
}

// Leaves one point at each position, the first in record order, and gives each point's place along a
// curve through the plane, so that what a query reads of one neighbourhood can lie together in memory.
huge_vector<uint32_t> space_places(xy_points& points)
{
    struct keyed
    {
        uint32_t key = 0;
        uint32_t order = 0;
        double x = 0.0, y = 0.0;
    };
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        x0 = std::min(x0, points.x(i));
        y0 = std::min(y0, points.y(i));
        x1 = std::max(x1, points.x(i));
        y1 = std::max(y1, points.y(i));
    }
    const double extent = std::max(x1 - x0, y1 - y0);
    const double scale = extent > 0.0 ? 65535.0 / extent : 0.0;
    huge_vector<keyed> along(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const double x = points.x(i), y = points.y(i);
        along[i] = keyed{space_key(static_cast<uint32_t>(std::min(65535.0, (x - x0) * scale)),
                                   static_cast<uint32_t>(std::min(65535.0, (y - y0) * scale))),
                         static_cast<uint32_t>(i), x, y};
    }
    std::sort(along.begin(), along.end(),
              [](const keyed& a, const keyed& b)
              { return std::tie(a.key, a.x, a.y, a.order) < std::tie(b.key, b.x, b.y, b.order); });
    constexpr uint32_t kRepeated = std::numeric_limits<uint32_t>::max();
    huge_vector<uint32_t> places(points.size(), kRepeated);
    uint32_t next = 0;
    for (std::size_t k = 0; k < along.size(); ++k)
        if (k == 0 || along[k].x != along[k - 1].x || along[k].y != along[k - 1].y)
            places[along[k].order] = next++;
    along = {};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (places[i] != kRepeated)
        {
            places[kept] = places[i];
            points.keep(i, kept++);
        }
    points.resize(kept);
    places.resize(kept);
    return places;
}

// Where the section meets triangle t: at a corner (feature holds its number twice) or across a side (the
// numbers of its ends), at the fraction s of the section, with the surface's height there as that corner
// or side gives it, which every triangle that has it shares.
struct meeting
{
    double s = 0.0;
    int32_t t = 0;
    std::array<int32_t, 2> feature{};
    double z = 0.0;
};

// The height of a triangle's plane at a position, also a hair beyond its sides.
double plane_height(const std::array<dtm_corner, 3>& c, double x, double y)
{
    const double d = (c[1].y - c[2].y) * (c[0].x - c[2].x) + (c[2].x - c[1].x) * (c[0].y - c[2].y);
    const double w0 = ((c[1].y - c[2].y) * (x - c[2].x) + (c[2].x - c[1].x) * (y - c[2].y)) / d;
    const double w1 = ((c[2].y - c[0].y) * (x - c[2].x) + (c[0].x - c[2].x) * (y - c[2].y)) / d;
    return w0 * c[0].z + w1 * c[1].z + (1.0 - w0 - w1) * c[2].z;
}

// The surface along the section from the places where it meets the triangles: between two neighbouring
// places it lies in the same triangles throughout, and the height there is that of the first of them, as
// height_at takes it; at each end of such a stretch, the height of the corner or side met there, which the
// triangles on both sides share, else that triangle's plane. Stretches end where no triangle holds the
// section. Where moved points may have folded the DTM, the triangles that meet at a place need not share
// its height: the index names the triangle that gives each stretch and each place its height, and a place
// where the one it names there is neither stretch's has that height between theirs.
std::vector<std::vector<vertex_xy>> surface_along(const dtm_index& index, double x1, double y1, double x2,
                                                  double y2, std::vector<meeting> meetings, bool folded)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // Places closer than this fraction of the section are one.
    constexpr double kSamePlace = 1e-12;
    std::sort(meetings.begin(), meetings.end(), [](const meeting& a, const meeting& b) { return a.s < b.s; });
    std::vector<double> places{0.0};
    for (const meeting& m : meetings)
        if (m.s > 0.0 && m.s < 1.0 && m.s - places.back() >= kSamePlace)
            places.push_back(m.s);
    if (1.0 - places.back() < kSamePlace && places.size() > 1)
        places.pop_back();
    places.push_back(1.0);
    // Each meeting's place, the nearest; its corner or side gives the height there only when it is at it.
    std::vector<std::size_t> place(meetings.size());
    for (std::size_t i = 0; i < meetings.size(); ++i)
    {
        const auto next = std::lower_bound(places.begin(), places.end(), meetings[i].s);
        auto at = next == places.end() ? next - 1 : next;
        if (at != places.begin() && meetings[i].s - *(at - 1) < *at - meetings[i].s)
            --at;
        place[i] = static_cast<std::size_t>(at - places.begin());
    }
    // The meetings at place p are meetings[from[p] .. from[p + 1]): the places rise with the meetings.
    std::vector<std::size_t> from(places.size() + 1, 0);
    for (const std::size_t p : place)
        ++from[p + 1];
    std::partial_sum(from.begin(), from.end(), from.begin());
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    const auto position = [&](double s) { return std::array<double, 2>{x1 + s * dx, y1 + s * dy}; };
    const auto ruled = [&](double s)
    {
        const auto [x, y] = position(s);
        const auto h = index.height_at(x, y);
        return h ? h->triangle - 1 : kNone;
    };
    std::vector<int32_t> holder(places.size() - 1, kNone);
    if (folded)
        for (std::size_t p = 0; p + 1 < places.size(); ++p)
            holder[p] = ruled((places[p] + places[p + 1]) / 2.0);
    else
    {
        // The first triangle that holds the section between place p and the next: each triangle holds it
        // from its first meeting to its last.
        std::unordered_map<int32_t, std::pair<std::size_t, std::size_t>> held;
        for (std::size_t i = 0; i < meetings.size(); ++i)
            held.try_emplace(meetings[i].t, place[i], place[i]).first->second.second = place[i];
        for (const auto& [t, span] : held)
            for (std::size_t p = span.first; p < span.second; ++p)
                holder[p] = std::min(holder[p], t);
    }
    const auto height = [&](std::size_t p, int32_t t)
    {
        const std::array<int32_t, 3>& numbers = index.numbers(static_cast<std::size_t>(t));
        const auto has = [&](int32_t n)
        { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
        for (std::size_t i = from[p]; i < from[p + 1]; ++i)
            if (std::abs(meetings[i].s - places[p]) < kSamePlace && has(meetings[i].feature[0]) &&
                has(meetings[i].feature[1]))
                return meetings[i].z;
        const auto [x, y] = position(places[p]);
        return plane_height(*index.corners(static_cast<std::size_t>(t)), x, y);
    };
    std::vector<std::vector<vertex_xy>> stretches;
    std::vector<vertex_xy> current;
    const auto add = [&](std::size_t p, int32_t t)
    {
        // Triangles on either side of a place whose surfaces part there, where moved points fold the DTM
        // over itself, each give their own height at it.
        if (const vertex_xy v{places[p] * length, height(p, t)}; current.empty() || !(current.back() == v))
            current.push_back(v);
    };
    for (std::size_t p = 0; p < places.size(); ++p)
    {
        const int32_t before = p > 0 ? holder[p - 1] : kNone;
        const int32_t after = p + 1 < places.size() ? holder[p] : kNone;
        if (before != kNone)
            add(p, before);
        if (folded && (before != kNone || after != kNone))
            if (const int32_t here = ruled(places[p]); here != kNone && here != before && here != after)
                add(p, here);
        if (after == kNone)
        {
            if (current.size() >= 2)
                stretches.push_back(std::move(current));
            current.clear();
        }
        else
            add(p, after);
    }
    if (current.size() >= 2)
        stretches.push_back(std::move(current));
    return stretches;
}
} // namespace

dtm link_layer(const store& data, int32_t layer, const link_settings& settings)
{
    xy_points points;
    points.xy.reserve(2 * static_cast<std::size_t>(data.point_count()));
    points.numbers.reserve(static_cast<std::size_t>(data.point_count()));
    int32_t left_out = 0;
    for (const record& r : data.content().records)
    {
        if (r.deleted || r.type != record_type::point || r.layer != layer || r.z == no_value)
            continue;
        if (!(std::abs(r.x) <= farthest_coordinate && std::abs(r.y) <= farthest_coordinate))
            ++left_out;
        else
        {
            points.xy.push_back(r.x);
            points.xy.push_back(r.y);
            points.numbers.push_back(r.point_number);
        }
    }
    left_out += leave_out_strays(points);
    // The points go to the triangulation in record order, so that points with more than one Delaunay
    // triangulation (on a circle) link as they always did.
    const huge_vector<uint32_t> places = space_places(points);
    require(points.size() >= 3, TM_ERR_ARGUMENT);
    // Three corners a triangle.
    huge_vector<uint32_t> corners;
    try
    {
        corners = std::move(geo2::triangulator(points.xy).corner_points);
    }
    catch (const std::runtime_error&)
    {
        throw failure(TM_ERR_ARGUMENT);
    }
    const int32_t start = *std::min_element(points.numbers.begin(), points.numbers.end());
    const double angle = settings.reals[0];
    const double distance = settings.reals[1];
    std::size_t kept = corners.size() / 3;
    if (distance > 0.0 || angle > 0.0)
    {
        kept = 0;
        for (std::size_t t = 0; t < corners.size(); t += 3)
        {
            const std::array<corner_xy, 3> v{corner_xy{points.x(corners[t]), points.y(corners[t])},
                                             corner_xy{points.x(corners[t + 1]), points.y(corners[t + 1])},
                                             corner_xy{points.x(corners[t + 2]), points.y(corners[t + 2])}};
            if ((distance > 0.0 && longest_side(v) > distance) || (angle > 0.0 && largest_angle(v) > angle))
                continue;
            std::copy_n(corners.begin() + static_cast<std::ptrdiff_t>(t), 3,
                        corners.begin() + static_cast<std::ptrdiff_t>(3 * kept++));
        }
    }
    require(kept > 0, TM_ERR_ARGUMENT);
    points.xy = {};
    std::vector<int32_t> spaced(points.size());
    for (std::size_t v = 0; v < points.size(); ++v)
        spaced[places[v]] = points.numbers[v];
    points.numbers = {};
    // By their first point in space order, so that triangles near each other lie near each other in memory.
    huge_vector<uint32_t> first(spaced.size() + 1, 0);
    for (std::size_t t = 0; t < 3 * kept; t += 3)
    {
        for (std::size_t k = t; k < t + 3; ++k)
            corners[k] = places[corners[k]];
        ++first[*std::min_element(corners.begin() + static_cast<std::ptrdiff_t>(t),
                                  corners.begin() + static_cast<std::ptrdiff_t>(t + 3)) +
                1];
    }
    std::partial_sum(first.begin(), first.end(), first.begin());
    huge_vector<std::array<uint32_t, 3>> ordered(kept);
    for (std::size_t t = 0; t < 3 * kept; t += 3)
    {
        const std::array<uint32_t, 3> c{corners[t], corners[t + 1], corners[t + 2]};
        ordered[first[*std::min_element(c.begin(), c.end())]++] = c;
    }
    corners = {};
    first = {};
    dtm surface = dtm_of_triangles(data, std::move(spaced), std::move(ordered));
    surface.left_out = left_out;
    surface.start = start;
    surface.angle = angle;
    surface.distance = distance;
    surface.made_of = link_inputs(data, layer, settings);
    surface.inputs_seen = data.point_changes();
    return surface;
}

dtm dtm_of_triangles(const store& data, std::vector<int32_t> numbers,
                     huge_vector<std::array<uint32_t, 3>> triangles)
{
    dtm surface;
    surface.points = static_cast<int32_t>(numbers.size());
    surface.start = numbers.empty() ? 0 : *std::min_element(numbers.begin(), numbers.end());
    surface.triangles.reserve(triangles.size());
    for (const auto& t : triangles)
        surface.triangles.push_back({numbers[t[0]], numbers[t[1]], numbers[t[2]]});
    surface.adjacency = dtm_adjacency(std::move(numbers), std::move(triangles));
    surface.losses = data.point_losses();
    surface.serials.reserve(surface.adjacency.numbers().size());
    for (const int32_t number : surface.adjacency.numbers())
        surface.serials.push_back(data.live(data.point_record(number)).serial);
    return surface;
}

uint64_t link_inputs(const store& data, int32_t layer, const link_settings& settings)
{
    dtm_digest digest;
    digest.add_real(settings.reals[0]);
    digest.add_real(settings.reals[1]);
    for (const record& r : data.content().records)
    {
        if (r.deleted || r.type != record_type::point || r.layer != layer || r.z == no_value)
            continue;
        digest.add(static_cast<uint32_t>(r.point_number));
        digest.add_real(r.x);
        digest.add_real(r.y);
    }
    return digest.value();
}

bool link_unchanged(const store& data, int32_t layer, const dtm& surface, const link_settings& settings)
{
    if (settings.reals[0] != surface.angle || settings.reals[1] != surface.distance)
        return false;
    if (data.point_changes() == surface.inputs_seen)
        return true;
    if (link_inputs(data, layer, settings) != surface.made_of)
        return false;
    if (data.point_losses() == surface.losses)
        return true;
    for (std::size_t i = 0; i < surface.serials.size(); ++i)
        if (!linked_point(data, surface, i))
            return false;
    return true;
}

const record* linked_point(const store& data, const dtm& surface, std::size_t i)
{
    const int32_t handle = data.point_record(surface.adjacency.numbers()[i]);
    if (handle == 0)
        return nullptr;
    const record& r = data.live(handle);
    return r.serial == surface.serials[i] ? &r : nullptr;
}

const record* linked_number(const store& data, const dtm& surface, int32_t number)
{
    const auto i = surface.adjacency.place_of(number);
    return i ? linked_point(data, surface, *i) : nullptr;
}

std::optional<dtm_height> triangle_height(const store& data, const dtm& surface, std::size_t i, double x,
                                          double y)
{
    std::array<const record*, 3> r{};
    if (!corners_of(data, surface, surface.triangles[i], r))
        return std::nullopt;
    const auto z =
        corner_height({dtm_corner{r[0]->x, r[0]->y, r[0]->z}, dtm_corner{r[1]->x, r[1]->y, r[1]->z},
                       dtm_corner{r[2]->x, r[2]->y, r[2]->z}},
                      x, y);
    if (!z)
        return std::nullopt;
    return dtm_height{*z, surface.triangles[i], static_cast<int32_t>(i + 1)};
}

std::optional<double> corner_height(const std::array<dtm_corner, 3>& c, double x, double y)
{
    double size = std::max(std::abs(x), std::abs(y));
    const auto t = solid(c, size);
    if (!t)
        return std::nullopt;
    const double d = t->d;
    const double w0 = ((c[1].y - c[2].y) * (x - c[2].x) + (c[2].x - c[1].x) * (y - c[2].y)) / d;
    const double w1 = ((c[2].y - c[0].y) * (x - c[2].x) + (c[0].x - c[2].x) * (y - c[2].y)) / d;
    const double w2 = 1.0 - w0 - w1;
    const double offset = t->offset;
    // A weight of 0 or more is inside whatever the side's tolerance: most are, and need no side length.
    const auto outside = [&](double w, const dtm_corner& a, const dtm_corner& b)
    { return w < 0.0 && w < -(kInsideTolerance + offset * std::hypot(b.x - a.x, b.y - a.y)); };
    if (outside(w0, c[1], c[2]) || outside(w1, c[2], c[0]) || outside(w2, c[0], c[1]))
        return std::nullopt;
    return w0 * c[0].z + w1 * c[1].z + w2 * c[2].z;
}

std::optional<corner_region> corner_reach_region(const std::array<dtm_corner, 3>& c, double size)
{
    const auto t = solid(c, size);
    if (!t)
        return std::nullopt;
    const double d = t->d;
    const double offset = t->offset;
    std::array<double, 3> sides{};
    for (std::size_t k = 0; k < 3; ++k)
    {
        // Within a unit in the last place of hypot's, far inside the rounding allowed for below, at a
        // fraction of its cost; hypot where the squares would overflow or underflow (a point moved far off).
        const double dx = c[(k + 2) % 3].x - c[(k + 1) % 3].x, dy = c[(k + 2) % 3].y - c[(k + 1) % 3].y;
        sides[k] = std::sqrt(dx * dx + dy * dy);
        if (!(sides[k] > 1e-150 && sides[k] < 1e150))
            sides[k] = std::hypot(dx, dy);
    }
    // The weights corner_height computes are off from the true ones by a few units in the last place of
    // the coordinates times the longest side over twice the area: widened by far more than that, the
    // region below holds every position it accepts, also at the tip of a sliver.
    const double rounding = 64.0 * std::numeric_limits<double>::epsilon() * size *
                            *std::max_element(sides.begin(), sides.end()) / std::abs(d);
    // How far below 0 corner_height lets each weight fall, as it computes it for a position of that size.
    std::array<double, 3> slack{};
    for (std::size_t k = 0; k < 3; ++k)
        slack[k] = kInsideTolerance + offset * sides[k] + rounding;
    // The positions whose weights all stay above their slack form the triangle widened by it; its corners
    // have the weights below.
    const std::array<std::array<double, 3>, 3> weights{{{1.0 + slack[1] + slack[2], -slack[1], -slack[2]},
                                                        {-slack[0], 1.0 + slack[0] + slack[2], -slack[2]},
                                                        {-slack[0], -slack[1], 1.0 + slack[0] + slack[1]}}};
    corner_region region;
    std::array<double, 4> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t k = 0; k < 3; ++k)
    {
        const auto& w = weights[k];
        const double x = w[0] * c[0].x + w[1] * c[1].x + w[2] * c[2].x;
        const double y = w[0] * c[0].y + w[1] * c[1].y + w[2] * c[2].y;
        region.corners[k] = {x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    // Rounding in the sums above stays far inside this margin.
    region.margin = 1e-9 * std::max(box[2] - box[0], box[3] - box[1]) +
                    64.0 * std::numeric_limits<double>::epsilon() * size;
    return region;
}

std::optional<std::array<double, 4>> corner_reach(const std::array<dtm_corner, 3>& c, double size)
{
    const auto region = corner_reach_region(c, size);
    if (!region)
        return std::nullopt;
    std::array<double, 4> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const auto& [x, y] : region->corners)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    const double m = region->margin;
    return std::array<double, 4>{box[0] - m, box[1] - m, box[2] + m, box[3] + m};
}

std::optional<dtm_height> height_at(const store& data, const dtm& surface, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    for (std::size_t i = 0; i < surface.triangles.size(); ++i)
        if (auto found = triangle_height(data, surface, i, x, y))
            return found;
    return std::nullopt;
}

int32_t boundary_sides(const dtm& surface)
{
    return surface.adjacency.boundary_sides();
}

std::vector<std::vector<vertex_xy>> profile(const dtm& surface, const dtm_index& index, double x1, double y1,
                                            double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
    {
        const auto h = index.height_at(x1, y1);
        return h ? std::vector<std::vector<vertex_xy>>{{vertex_xy{0.0, h->z}, vertex_xy{0.0, h->z}}}
                 : std::vector<std::vector<vertex_xy>>{};
    }
    // The section enters and leaves each triangle where it meets a corner or crosses a side. From the
    // triangles the index finds along it, the walk goes on across every side and corner the section meets
    // to the triangles there, so a triangle the index passed over is still reached from its neighbour.
    // Which side of the section each corner lies on is decided exactly: the two triangles of a side agree
    // whether the section crosses it, however near a corner or along a side it runs.
    std::vector<int32_t> walk = index.triangles_along(x1, y1, x2, y2);
    std::unordered_set<int32_t> reached(walk.begin(), walk.end());
    const auto reach = [&](int32_t t)
    {
        if (reached.insert(t).second)
            walk.push_back(t);
    };
    // The fraction of the section at a position's foot on it.
    const auto at = [&](double x, double y) { return ((x - x1) * dx + (y - y1) * dy) / (length * length); };
    std::vector<meeting> meetings;
    std::vector<int32_t> shared;
    while (!walk.empty())
    {
        const int32_t t = walk.back();
        walk.pop_back();
        const auto c = index.corners(static_cast<std::size_t>(t));
        if (!c)
            continue;
        const std::array<int32_t, 3>& numbers = index.numbers(static_cast<std::size_t>(t));
        std::array<int, 3> side{};
        const std::size_t first = meetings.size();
        for (std::size_t k = 0; k < 3; ++k)
        {
            const double turn = geo2::orientation(x1, y1, x2, y2, (*c)[k].x, (*c)[k].y);
            side[k] = (turn > 0.0) - (turn < 0.0);
            if (side[k] == 0)
                meetings.push_back(meeting{at((*c)[k].x, (*c)[k].y), t, {numbers[k], numbers[k]}, (*c)[k].z});
        }
        std::array<bool, 3> crossed{};
        for (std::size_t k = 0; k < 3; ++k)
        {
            crossed[k] = side[k] * side[(k + 1) % 3] < 0;
            if (!crossed[k])
                continue;
            // From the lower corner, so that both triangles of the side place its crossing alike.
            std::size_t a = k, b = (k + 1) % 3;
            if (std::tie((*c)[b].x, (*c)[b].y) < std::tie((*c)[a].x, (*c)[a].y))
                std::swap(a, b);
            const dtm_corner& ca = (*c)[a];
            const dtm_corner& cb = (*c)[b];
            const double da = (ca.x - x1) * dy - (ca.y - y1) * dx;
            const double db = (cb.x - x1) * dy - (cb.y - y1) * dx;
            // Rounded distances of one sign, or of a corner a hair off the section: the crossing stays on
            // the side either way.
            const double f = da == db ? 0.5 : std::clamp(da / (da - db), 0.0, 1.0);
            meetings.push_back(meeting{at(ca.x + f * (cb.x - ca.x), ca.y + f * (cb.y - ca.y)),
                                       t,
                                       {numbers[a], numbers[b]},
                                       ca.z + f * (cb.z - ca.z)});
        }
        // A triangle the section's line misses, or meets only beyond the section's ends, leads nowhere; one
        // without area holds no height.
        const auto [low, high] =
            std::minmax_element(meetings.begin() + static_cast<std::ptrdiff_t>(first), meetings.end(),
                                [](const meeting& m, const meeting& n) { return m.s < n.s; });
        if (meetings.size() == first || high->s < 0.0 || low->s > 1.0 ||
            !corner_height(*c, (*c)[0].x, (*c)[0].y))
        {
            meetings.resize(first);
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k)
        {
            if (side[k] == 0)
                for (const int32_t next : surface.adjacency.triangles_at(numbers[k]))
                    reach(next);
            if (!crossed[k])
                continue;
            const auto one = surface.adjacency.triangles_at(numbers[k]);
            const auto other = surface.adjacency.triangles_at(numbers[(k + 1) % 3]);
            shared.clear();
            std::set_intersection(one.begin(), one.end(), other.begin(), other.end(),
                                  std::back_inserter(shared));
            for (const int32_t next : shared)
                reach(next);
        }
    }
    return surface_along(index, x1, y1, x2, y2, std::move(meetings), index.moved());
}

std::vector<contour_line> contours(const dtm_index& index, double interval, double reference)
{
    require(interval > 0.0 && std::isfinite(interval), TM_ERR_ARGUMENT);
    struct corner
    {
        double x = 0.0, y = 0.0, z = 0.0;
        int32_t number = 0;
    };
    std::vector<std::array<corner, 3>> triangles;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (std::size_t t = 0; t < index.triangles(); ++t)
    {
        const auto c = index.corners(t);
        if (!c)
            continue;
        const std::array<int32_t, 3>& numbers = index.numbers(t);
        std::array<corner, 3> placed;
        for (std::size_t k = 0; k < 3; ++k)
        {
            placed[k] = corner{(*c)[k].x, (*c)[k].y, (*c)[k].z, numbers[k]};
            low = std::min(low, placed[k].z);
            high = std::max(high, placed[k].z);
        }
        triangles.push_back(placed);
    }
    std::vector<contour_line> lines;
    if (triangles.empty())
        return lines;
    // The remainder is exact: it names the reference's levels from within one interval of 0, so that a
    // reference far beyond the heights moves no level.
    const double base = std::fmod(reference, interval);
    const double lowest = std::ceil((low - base) / interval), highest = std::floor((high - base) / interval);
    require(std::abs(lowest) <= kNumberedLevels && std::abs(highest) <= kNumberedLevels, TM_ERR_LIMIT);
    const auto level_of = [&](int64_t k) { return base + static_cast<double>(k) * interval; };
    // The quotients above round: the first and the last level are those within the heights.
    auto first = static_cast<int64_t>(lowest), last = static_cast<int64_t>(highest);
    while (level_of(first - 1) >= low)
        --first;
    while (level_of(first) < low)
        ++first;
    while (level_of(last + 1) <= high)
        ++last;
    while (level_of(last) > high)
        --last;
    require(last - first < kMaximumLevels, TM_ERR_LIMIT);
    std::vector<crossing> crossings;
    std::vector<std::pair<side_key, side_key>> pieces;
    std::vector<std::pair<std::pair<side_key, side_key>, std::size_t>> twice;
    for (int64_t k = first; k <= last; ++k)
    {
        const double level = level_of(k);
        crossings.clear();
        pieces.clear();
        for (const auto& c : triangles)
        {
            std::array<side_key, 3> crossed{};
            std::size_t count = 0;
            for (std::size_t i = 0; i < 3; ++i)
            {
                const corner& a = c[i];
                const corner& b = c[(i + 1) % 3];
                if ((a.z > level) == (b.z > level))
                    continue;
                // The two sides that meet at a corner on the level cross there: keyed by the corner, the
                // crossing is one vertex of the line, not two at one place.
                const corner& below = a.z > level ? b : a;
                side_key side;
                if (below.z == level)
                {
                    side = side_of(below.number, below.number);
                    crossings.emplace_back(side, vertex_xy{below.x, below.y});
                }
                else
                {
                    side = side_of(a.number, b.number);
                    const corner& lower = a.number < b.number ? a : b;
                    const corner& upper = a.number < b.number ? b : a;
                    const double f = (level - lower.z) / (upper.z - lower.z);
                    crossings.emplace_back(side, vertex_xy{lower.x + f * (upper.x - lower.x),
                                                           lower.y + f * (upper.y - lower.y)});
                }
                if (std::find(crossed.begin(), crossed.begin() + static_cast<std::ptrdiff_t>(count), side) ==
                    crossed.begin() + static_cast<std::ptrdiff_t>(count))
                    crossed[count++] = side;
            }
            if (count == 2)
                pieces.emplace_back(crossed[0], crossed[1]);
        }
        // A side's crossing is the same from either triangle: one of each is kept.
        std::sort(crossings.begin(), crossings.end(),
                  [](const crossing& a, const crossing& b) { return a.first < b.first; });
        crossings.erase(std::unique(crossings.begin(), crossings.end(),
                                    [](const crossing& a, const crossing& b) { return a.first == b.first; }),
                        crossings.end());
        // A side on the level between two higher triangles is one piece of the line, not two: the first is
        // kept.
        twice.clear();
        for (std::size_t i = 0; i < pieces.size(); ++i)
            twice.emplace_back(std::minmax(pieces[i].first, pieces[i].second), i);
        std::sort(twice.begin(), twice.end());
        std::vector<bool> repeated(pieces.size(), false);
        for (std::size_t i = 1; i < twice.size(); ++i)
            if (twice[i].first == twice[i - 1].first)
                repeated[twice[i].second] = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!repeated[i])
                pieces[kept++] = pieces[i];
        pieces.resize(kept);
        for (contour_line& line : chain(level, pieces, crossings))
            lines.push_back(std::move(line));
    }
    return lines;
}
} // namespace Vek::engine
