#include "engine/dtm/dtm_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Vek::engine
{
namespace
{
// Cells per triangle: a cell of two triangles' area lists some eight, of which a height tests half.
constexpr double kCellsPerTriangle = 0.5;
constexpr std::size_t kMostCells = std::size_t{1} << 23;
// A cell that lists more triangles than this holds a grid of its own, down to this many grids deep, when it
// also holds a point for every so many of its triangles. The slivers that meet at a point far off crowd
// cells they only pass through, and stay together in every finer cell they cross: a grid for each of those
// again would multiply the grids at every depth. So no depth is handed more triangles than so many times
// the points, and a height among the slivers reads them all.
constexpr uint32_t kCrowded = 32;
constexpr int kDeepest = 8;
constexpr uint32_t kTrianglesPerPoint = 8;
// The triangles sampled for the shape of the cells; their longest sides agree on a direction when the sum
// of their directions (each doubled, so that opposite ones add up) is at least this part of their number;
// a cell is at most this many times longer than wide.
constexpr std::size_t kSampled = 65536;
constexpr double kAgreeing = 0.5;
constexpr double kMostAspect = 256.0;
constexpr double kNoPlace = std::numeric_limits<double>::quiet_NaN();
} // namespace

uint32_t dtm_index::grid::column(double x) const
{
    const double at = std::floor((x - x0) / width);
    return at <= 0.0 ? 0 : static_cast<uint32_t>(std::min(at, static_cast<double>(columns - 1)));
}

uint32_t dtm_index::grid::row(double y) const
{
    const double at = std::floor((y - y0) / height);
    return at <= 0.0 ? 0 : static_cast<uint32_t>(std::min(at, static_cast<double>(rows - 1)));
}

std::array<double, 2> dtm_index::frame::of(double x, double y) const
{
    const double dx = x - x0, dy = y - y0;
    return {cos * dx + sin * dy, cos * dy - sin * dx};
}

dtm_index::dtm_index(const store& data, const dtm& surface) : m_data(data), m_surface(surface)
{
    m_seen = m_data.point_changes();
    const std::vector<int32_t>& numbers = m_surface.adjacency.numbers();
    m_points.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        dtm_corner& p = m_points[m_surface.adjacency.point_of(i)];
        p = {kNoPlace, kNoPlace, 0.0};
        if (const record* r = linked_point(m_data, m_surface, i))
            p = dtm_corner{r->x, r->y, r->z};
    }
    build();
}

std::optional<std::array<dtm_corner, 3>> dtm_index::corners(std::size_t t) const
{
    const auto& v = m_surface.adjacency.corners(t);
    const std::array<dtm_corner, 3> c{m_points[v[0]], m_points[v[1]], m_points[v[2]]};
    if (std::isnan(c[0].x) || std::isnan(c[1].x) || std::isnan(c[2].x))
        return std::nullopt;
    return c;
}

std::array<int32_t, 3> dtm_index::numbers(std::size_t t) const
{
    return m_surface.triangles[t];
}

std::optional<dtm_height> dtm_index::height_in(std::size_t t, double x, double y) const
{
    const auto c = corners(t);
    if (!c)
        return std::nullopt;
    const auto z = corner_height(*c, x, y);
    if (!z)
        return std::nullopt;
    return dtm_height{*z, numbers(t), static_cast<int32_t>(t + 1)};
}

void dtm_index::first_holding(const uint32_t* listed, std::size_t count, double x, double y,
                              std::optional<dtm_height>& found, uint64_t& tested) const
{
    // The triangles' corners and their numbers, then their points are asked for a few triangles at a time,
    // so that the reads out of the cache overlap rather than wait on each other, triangle after triangle.
    constexpr std::size_t kAhead = 16;
    for (std::size_t from = 0; from < count; from += kAhead)
    {
        const std::size_t to = std::min(count, from + kAhead);
        if (found && listed[from] + 1 >= static_cast<uint32_t>(found->triangle))
            return;
        for (std::size_t i = from; i < to; ++i)
        {
            __builtin_prefetch(&m_surface.adjacency.corners(listed[i]));
            __builtin_prefetch(&m_surface.triangles[listed[i]]);
        }
        // A point may reach into the next cache line.
        for (std::size_t i = from; i < to; ++i)
            for (const uint32_t v : m_surface.adjacency.corners(listed[i]))
            {
                __builtin_prefetch(&m_points[v]);
                __builtin_prefetch(&m_points[v].z);
            }
        for (std::size_t i = from; i < to; ++i)
        {
            if (found && listed[i] + 1 >= static_cast<uint32_t>(found->triangle))
                return;
            ++tested;
            if (auto here = height_in(listed[i], x, y))
            {
                found = here;
                return;
            }
        }
    }
}

template <class Visit> void dtm_index::cover(const grid& g, const corner_region& region, Visit visit) const
{
    const auto& p = region.corners;
    const double m = region.margin;
    const double low = std::min({p[0][1], p[1][1], p[2][1]}), high = std::max({p[0][1], p[1][1], p[2][1]});
    for (uint32_t r = g.row(low - m), last = g.row(high + m); r <= last; ++r)
    {
        // The positions that fall in this row, wider by the margin, which holds the rounding of these sums:
        // the rows on the grid's edge take every position beyond it.
        const double bottom = r == 0 ? -HUGE_VAL : g.y0 + static_cast<double>(r) * g.height - m;
        const double top = r + 1 == g.rows ? HUGE_VAL : g.y0 + static_cast<double>(r + 1) * g.height + m;
        double west = HUGE_VAL, east = -HUGE_VAL;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const auto& a = p[k];
            const auto& b = p[(k + 1) % 3];
            if (a[1] >= bottom && a[1] <= top)
            {
                west = std::min(west, a[0]);
                east = std::max(east, a[0]);
            }
            for (const double edge : {bottom, top})
                if ((a[1] < edge) != (b[1] < edge))
                {
                    const double x = a[0] + (edge - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
                    west = std::min(west, x);
                    east = std::max(east, x);
                }
        }
        if (west > east)
            continue;
        const std::size_t at = static_cast<std::size_t>(r) * g.columns;
        for (uint32_t c = g.column(west - m), end = g.column(east + m); c <= end; ++c)
            visit(at + c);
    }
}

void dtm_index::build()
{
    m_far.clear();
    m_joined.clear();
    m_grids.clear();
    m_cells.clear();
    // An empty cell lists nothing at place 0.
    m_lists.assign(1, 0);
    m_reach = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    std::array<double, 4> bounds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    huge_vector<uint32_t> live;
    huge_vector<uint32_t> points;
    live.reserve(m_surface.triangles.size());
    points.reserve(m_points.size());
    std::vector<bool> cornered(m_points.size(), false);
    for (std::size_t t = 0; t < m_surface.triangles.size(); ++t)
        if (corners(t))
        {
            live.push_back(static_cast<uint32_t>(t));
            for (const uint32_t v : m_surface.adjacency.corners(t))
                if (!cornered[v])
                {
                    cornered[v] = true;
                    points.push_back(v);
                    const dtm_corner& r = m_points[v];
                    bounds = {std::min(bounds[0], r.x), std::min(bounds[1], r.y), std::max(bounds[2], r.x),
                              std::max(bounds[3], r.y)};
                }
        }
    cornered = {};
    if (live.empty() || !(bounds[2] - bounds[0] > 0.0 && bounds[3] - bounds[1] > 0.0))
        return;
    // No triangle accepts a position farther out than twice its largest corner coordinate (its tolerance is
    // a few units in the last place of that position): beyond it only triangles moved there are read.
    m_size =
        2.0 * std::max({std::abs(bounds[0]), std::abs(bounds[1]), std::abs(bounds[2]), std::abs(bounds[3])});
    m_frame.x0 = (bounds[0] + bounds[2]) / 2.0;
    m_frame.y0 = (bounds[1] + bounds[3]) / 2.0;
    shape(live);
    bounds = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const uint32_t v : points)
    {
        const auto [x, y] = m_frame.of(m_points[v].x, m_points[v].y);
        bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                  std::max(bounds[3], y)};
    }
    if (!(bounds[2] - bounds[0] > 0.0 && bounds[3] - bounds[1] > 0.0))
        return;
    const double extent = std::max(bounds[2] - bounds[0], bounds[3] - bounds[1]);
    const double margin = 1e-6 * extent + 1e-9 * m_size;
    m_grids.push_back(grid_over(
        {bounds[0] - margin, bounds[1] - margin, bounds[2] + margin, bounds[3] + margin}, live.size()));
    m_cells.assign(static_cast<std::size_t>(m_grids[0].columns) * m_grids[0].rows, 0);
    fill(0, live, points, 0);
}

void dtm_index::shape(const huge_vector<uint32_t>& triangles)
{
    // A sample of the triangles says how they lie: the directions of their longest sides, each counted
    // alike however long, and the middle sizes along and across the direction they agree on.
    const std::size_t stride = std::max<std::size_t>(1, triangles.size() / kSampled);
    double xx = 0.0, yy = 0.0, xy = 0.0;
    std::size_t sampled = 0;
    for (std::size_t i = 0; i < triangles.size(); i += stride)
    {
        const auto c = corners(triangles[i]);
        double dx = 0.0, dy = 0.0, longest = 0.0;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const double ex = (*c)[(k + 1) % 3].x - (*c)[k].x, ey = (*c)[(k + 1) % 3].y - (*c)[k].y;
            if (ex * ex + ey * ey > longest)
            {
                longest = ex * ex + ey * ey;
                dx = ex;
                dy = ey;
            }
        }
        if (!(longest > 0.0 && std::isfinite(longest)))
            continue;
        xx += dx * dx / longest;
        yy += dy * dy / longest;
        xy += dx * dy / longest;
        ++sampled;
    }
    // Sides in every direction (a survey of scattered soundings) agree on none: the axes stay.
    if (sampled > 0 && std::hypot(xx - yy, 2.0 * xy) > kAgreeing * static_cast<double>(sampled))
    {
        const double angle = std::atan2(2.0 * xy, xx - yy) / 2.0;
        m_frame.cos = std::cos(angle);
        m_frame.sin = std::sin(angle);
    }
    std::vector<double> along, across;
    for (std::size_t i = 0; i < triangles.size(); i += stride)
    {
        const auto c = corners(triangles[i]);
        std::array<double, 4> box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const dtm_corner& p : *c)
        {
            const auto [x, y] = m_frame.of(p.x, p.y);
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
        along.push_back(box[2] - box[0]);
        across.push_back(box[3] - box[1]);
    }
    const auto middle = [](std::vector<double>& v)
    {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double aspect = along.empty() ? 1.0 : middle(along) / middle(across);
    m_aspect = aspect >= 2.0 || aspect <= 0.5 ? std::clamp(aspect, 1.0 / kMostAspect, kMostAspect) : 1.0;
}

std::optional<corner_region> dtm_index::region_of(uint32_t t) const
{
    const auto c = corners(t);
    auto region = c ? corner_reach_region(*c, m_size) : std::nullopt;
    if (!region)
        return std::nullopt;
    for (auto& corner : region->corners)
        corner = m_frame.of(corner[0], corner[1]);
    // The turn rounds a position by a few units in the last place of the size, here and where a height
    // or a section is turned into the frame.
    region->margin += 32.0 * std::numeric_limits<double>::epsilon() * m_size;
    return region;
}

dtm_index::grid dtm_index::grid_over(const std::array<double, 4>& bounds, std::size_t triangles) const
{
    grid g;
    g.x0 = bounds[0];
    g.y0 = bounds[1];
    const double width = bounds[2] - bounds[0], height = bounds[3] - bounds[1];
    const double cells = std::min(static_cast<double>(kMostCells),
                                  std::max(1.0, kCellsPerTriangle * static_cast<double>(triangles)));
    g.width = std::max(std::sqrt(width * height * m_aspect / cells), width / cells);
    g.height = std::max(g.width / m_aspect, height / cells);
    g.columns = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(width / g.width)));
    g.rows = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(height / g.height)));
    g.first = m_cells.size();
    return g;
}

void dtm_index::fill(std::size_t g, const huge_vector<uint32_t>& triangles,
                     const huge_vector<uint32_t>& points, int depth)
{
    const grid at = m_grids[g];
    const std::size_t cells = static_cast<std::size_t>(at.columns) * at.rows;
    const auto cell_of = [&](uint32_t v)
    {
        const auto [x, y] = m_frame.of(m_points[v].x, m_points[v].y);
        return static_cast<std::size_t>(at.row(y)) * at.columns + at.column(x);
    };
    huge_vector<uint32_t> held(cells, 0);
    for (const uint32_t v : points)
        ++held[cell_of(v)];
    // Each triangle's region is made twice, to count and to list, rather than held beside the lists.
    huge_vector<uint32_t> count(cells, 0);
    std::size_t listed = 0;
    for (const uint32_t t : triangles)
        if (const auto region = region_of(t))
        {
            if (depth == 0)
                for (const auto& [x, y] : region->corners)
                    m_reach = {
                        std::min(m_reach[0], x - region->margin), std::min(m_reach[1], y - region->margin),
                        std::max(m_reach[2], x + region->margin), std::max(m_reach[3], y + region->margin)};
            cover(at, *region,
                  [&](std::size_t c)
                  {
                      ++count[c];
                      ++listed;
                  });
        }
    // A crowded cell's triangles wait for its grid; the others go to their lists.
    std::vector<huge_vector<uint32_t>> crowds;
    std::vector<std::size_t> crowded;
    // Grown by half again at least: a survey beside a point far off makes a grid for each of its many
    // crowded cells, and lists grown to the size each asks would be copied whole for each of them.
    const std::size_t needed = m_lists.size() + listed + cells;
    if (needed > m_lists.capacity())
    {
        m_built += m_lists.size();
        m_lists.reserve(std::max(needed, m_lists.capacity() + m_lists.capacity() / 2));
    }
    m_built += listed;
    for (std::size_t c = 0; c < cells; ++c)
    {
        uint32_t& cell = m_cells[at.first + c];
        if (count[c] == 0)
            cell = 0;
        else if (count[c] > kCrowded && depth < kDeepest && held[c] * kTrianglesPerPoint >= count[c])
        {
            cell = kFiner | static_cast<uint32_t>(crowds.size());
            crowds.emplace_back().reserve(count[c]);
            crowded.push_back(c);
        }
        else
        {
            cell = static_cast<uint32_t>(m_lists.size());
            m_lists.resize(m_lists.size() + 1 + count[c], 0);
        }
    }
    count = {};
    for (const uint32_t t : triangles)
        if (const auto region = region_of(t))
            cover(at, *region,
                  [&](std::size_t c)
                  {
                      const uint32_t cell = m_cells[at.first + c];
                      if (cell & kFiner)
                          crowds[cell & ~kFiner].push_back(t);
                      else
                          m_lists[cell + 1 + m_lists[cell]++] = t;
                  });
    held = {};
    std::vector<huge_vector<uint32_t>> crowd_points(crowds.size());
    for (const uint32_t v : points)
        if (const uint32_t cell = m_cells[at.first + cell_of(v)]; cell & kFiner)
            crowd_points[cell & ~kFiner].push_back(v);
    for (std::size_t k = 0; k < crowds.size(); ++k)
    {
        // Over the points within the cell, not the whole cell: the cell of a survey beside a point far off
        // is mostly empty. The slivers that only cross it are listed on the finer grid's edge, as positions
        // beyond it are looked up there.
        const std::size_t c = crowded[k];
        std::array<double, 4> bounds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const uint32_t v : crowd_points[k])
        {
            const auto [x, y] = m_frame.of(m_points[v].x, m_points[v].y);
            bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                      std::max(bounds[3], y)};
        }
        if (!(bounds[2] > bounds[0] && bounds[3] > bounds[1]))
        {
            const double west = at.x0 + static_cast<double>(c % at.columns) * at.width;
            const double south = at.y0 + static_cast<double>(c / at.columns) * at.height;
            bounds = {west, south, west + at.width, south + at.height};
        }
        m_cells[at.first + c] = kFiner | static_cast<uint32_t>(m_grids.size());
        m_grids.push_back(grid_over(bounds, crowds[k].size()));
        m_cells.resize(
            m_cells.size() + static_cast<std::size_t>(m_grids.back().columns) * m_grids.back().rows, 0);
        fill(m_grids.size() - 1, crowds[k], crowd_points[k], depth + 1);
        crowds[k] = {};
        crowd_points[k] = {};
    }
}

void dtm_index::follow()
{
    if (m_data.point_changes() == m_seen)
        return;
    const uint64_t since = m_seen;
    m_seen = m_data.point_changes();
    const std::vector<int32_t>& numbers = m_surface.adjacency.numbers();
    const dtm_corner gone{kNoPlace, kNoPlace, 0.0};
    uint64_t compared = 0;
    const auto compare = [&](std::size_t i)
    {
        ++compared;
        dtm_corner& placed = m_points[m_surface.adjacency.point_of(i)];
        const record* linked = linked_point(m_data, m_surface, i);
        if (linked && linked->x == placed.x && linked->y == placed.y)
        {
            placed.z = linked->z;
            return;
        }
        // A triangle with a corner gone accepts nothing and is listed nowhere.
        if (!linked && std::isnan(placed.x))
            return;
        // A point back from a deletion (undo) may come back elsewhere than it was linked.
        m_moved = m_moved || linked;
        const std::span<const int32_t> around = m_surface.adjacency.triangles_at(numbers[i]);
        for (const int32_t t : around)
            unlist(static_cast<uint32_t>(t));
        placed = linked ? dtm_corner{linked->x, linked->y, linked->z} : gone;
        for (const int32_t t : around)
            list(static_cast<uint32_t>(t));
    };
    const auto compare_number = [&](int32_t number)
    {
        if (const auto i = m_surface.adjacency.place_of(number))
            compare(*i);
    };
    // The points the store names as changed, when it still knows them; every point else.
    if (!m_data.changes_since(since, compare_number))
        for (std::size_t i = 0; i < numbers.size(); ++i)
            compare(i);
    m_examined.add(compared);
}

template <class Visit> void dtm_index::listing(const grid& g, const corner_region& region, Visit visit) const
{
    cover(g, region,
          [&](std::size_t c)
          {
              const uint32_t cell = m_cells[g.first + c];
              if (cell & kFiner)
                  listing(m_grids[cell & ~kFiner], region, visit);
              else
                  visit(g.first + c);
          });
}

void dtm_index::unlist(uint32_t t)
{
    if (const auto far = std::find(m_far.begin(), m_far.end(), static_cast<int32_t>(t)); far != m_far.end())
    {
        m_far.erase(far);
        return;
    }
    const auto region = m_grids.empty() ? std::nullopt : region_of(t);
    if (!region)
        return;
    listing(m_grids.front(), *region,
            [&](std::size_t k)
            {
                const uint32_t place = m_cells[k];
                uint32_t* const first = m_lists.data() + place + 1;
                uint32_t* const end = first + m_lists[place];
                if (uint32_t* const at = std::find(first, end, t); at != end)
                {
                    std::copy(at + 1, end, at);
                    *(end - 1) = kFree;
                    --m_lists[place];
                    return;
                }
                const auto joined = m_joined.find(k);
                if (joined == m_joined.end())
                    return;
                std::vector<uint32_t>& more = joined->second;
                more.erase(std::remove(more.begin(), more.end(), t), more.end());
                if (more.empty())
                    m_joined.erase(joined);
            });
}

void dtm_index::list(uint32_t t)
{
    const auto c = corners(t);
    if (!c)
        return;
    // Beyond half the size the grids were made for, a triangle may accept positions the grids do not hold.
    const double half = m_size / 2.0;
    const bool near =
        std::all_of(c->begin(), c->end(),
                    [&](const dtm_corner& p) { return std::abs(p.x) <= half && std::abs(p.y) <= half; });
    const auto region = near && !m_grids.empty() ? region_of(t) : std::nullopt;
    if (!region)
    {
        if (!near || m_grids.empty())
            m_far.push_back(static_cast<int32_t>(t));
        return;
    }
    for (const auto& [x, y] : region->corners)
        m_reach = {std::min(m_reach[0], x - region->margin), std::min(m_reach[1], y - region->margin),
                   std::max(m_reach[2], x + region->margin), std::max(m_reach[3], y + region->margin)};
    listing(m_grids.front(), *region,
            [&](std::size_t k)
            {
                const uint32_t place = m_cells[k];
                const uint32_t count = m_lists[place];
                const std::size_t slot = std::size_t{place} + 1 + count;
                if (place != 0 && slot < m_lists.size() && m_lists[slot] == kFree)
                {
                    uint32_t* const first = m_lists.data() + place + 1;
                    uint32_t* const end = first + count;
                    uint32_t* const at = std::upper_bound(first, end, t);
                    std::copy_backward(at, end, end + 1);
                    *at = t;
                    ++m_lists[place];
                    return;
                }
                std::vector<uint32_t>& more = m_joined[k];
                more.insert(std::upper_bound(more.begin(), more.end(), t), t);
            });
}

bool dtm_index::reached(double x, double y) const
{
    if (m_grids.empty() || std::max(std::abs(x), std::abs(y)) > m_size)
        return false;
    const auto [u, v] = m_frame.of(x, y);
    return u >= m_reach[0] && u <= m_reach[2] && v >= m_reach[1] && v <= m_reach[3];
}

std::optional<dtm_height> dtm_index::height_at(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    std::optional<dtm_height> found;
    uint64_t tested = 0;
    if (reached(x, y))
    {
        const auto [u, v] = m_frame.of(x, y);
        const grid* g = m_grids.data();
        std::size_t k = g->first + static_cast<std::size_t>(g->row(v)) * g->columns + g->column(u);
        uint32_t cell = m_cells[k];
        while (cell & kFiner)
        {
            g = &m_grids[cell & ~kFiner];
            k = g->first + static_cast<std::size_t>(g->row(v)) * g->columns + g->column(u);
            cell = m_cells[k];
        }
        // A list of more than a few triangles runs into the next cache line, which is asked for with the
        // first.
        __builtin_prefetch(m_lists.data() + std::min<std::size_t>(cell + 16, m_lists.size() - 1));
        // Ascending: the first that accepts the position is the walk's.
        const uint32_t* listed = m_lists.data() + cell;
        first_holding(listed + 1, listed[0], x, y, found, tested);
        if (!m_joined.empty())
            if (const auto joined = m_joined.find(k); joined != m_joined.end())
                first_holding(joined->second.data(), joined->second.size(), x, y, found, tested);
    }
    for (const int32_t t : m_far)
        if (!found || t + 1 < found->triangle)
        {
            ++tested;
            if (auto here = height_in(static_cast<std::size_t>(t), x, y))
                found = here;
        }
    m_examined.add(tested);
    return found;
}

void dtm_index::along(const grid& g, const std::array<double, 4>& box, double x1, double y1, double x2,
                      double y2, std::vector<int32_t>& found) const
{
    // The part of the section within the box the grid answers for.
    double from = 0.0, to = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const auto clip = [&](double p, double q)
    {
        if (p == 0.0)
            return q >= 0.0;
        const double s = q / p;
        if (p < 0.0)
            from = std::max(from, s);
        else
            to = std::min(to, s);
        return from <= to;
    };
    if (!(clip(-dx, x1 - box[0]) && clip(dx, box[2] - x1) && clip(-dy, y1 - box[1]) && clip(dy, box[3] - y1)))
        return;
    // Each cell's stretch a sixteenth of a cell wider each way, far more than the rounding of these sums;
    // the cells on the grid's edge answer for every position beyond it.
    const double wider_x = g.width / 16.0, wider_y = g.height / 16.0;
    const auto west = [&](uint32_t c)
    { return c == 0 ? -HUGE_VAL : g.x0 + static_cast<double>(c) * g.width - wider_x; };
    const auto east = [&](uint32_t c)
    { return c + 1 == g.columns ? HUGE_VAL : g.x0 + static_cast<double>(c + 1) * g.width + wider_x; };
    const auto south = [&](uint32_t r)
    { return r == 0 ? -HUGE_VAL : g.y0 + static_cast<double>(r) * g.height - wider_y; };
    const auto north = [&](uint32_t r)
    { return r + 1 == g.rows ? HUGE_VAL : g.y0 + static_cast<double>(r + 1) * g.height + wider_y; };
    const double ax = x1 + from * dx, ay = y1 + from * dy, bx = x1 + to * dx, by = y1 + to * dy;
    for (uint32_t c = g.column(std::min(ax, bx) - wider_x), last = g.column(std::max(ax, bx) + wider_x);
         c <= last; ++c)
    {
        // The stretch of the section over this column.
        double low = std::min(ay, by), high = std::max(ay, by);
        if (dx != 0.0)
        {
            const double left = std::max(std::min(ax, bx), west(c));
            const double right = std::min(std::max(ax, bx), east(c));
            const double yl = y1 + (left - x1) / dx * dy, yr = y1 + (right - x1) / dx * dy;
            low = std::max(low, std::min(yl, yr));
            high = std::min(high, std::max(yl, yr));
        }
        for (uint32_t r = g.row(low - wider_y), top = g.row(high + wider_y); r <= top; ++r)
        {
            const std::size_t k = g.first + static_cast<std::size_t>(r) * g.columns + c;
            const uint32_t cell = m_cells[k];
            if (cell & kFiner)
                along(m_grids[cell & ~kFiner], {west(c), south(r), east(c), north(r)}, x1, y1, x2, y2, found);
            else
            {
                found.insert(found.end(), m_lists.begin() + cell + 1,
                             m_lists.begin() + cell + 1 + m_lists[cell]);
                if (const auto joined = m_joined.find(k); joined != m_joined.end())
                    found.insert(found.end(), joined->second.begin(), joined->second.end());
            }
        }
    }
}

std::vector<int32_t> dtm_index::triangles_along(double x1, double y1, double x2, double y2) const
{
    std::vector<int32_t> found(m_far);
    if (!m_grids.empty())
    {
        const auto [u1, v1] = m_frame.of(x1, y1);
        const auto [u2, v2] = m_frame.of(x2, y2);
        along(m_grids.front(), {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL}, u1, v1, u2, v2, found);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
} // namespace Vek::engine
