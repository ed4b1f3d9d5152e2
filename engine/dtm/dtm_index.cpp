#include "engine/dtm/dtm_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// Triangles read with every query before the grids are made again: a few microseconds a query, while
// making them again takes a walk over every triangle.
constexpr std::size_t kMostMoved = 1024;
constexpr double kNoPlace = std::numeric_limits<double>::quiet_NaN();
} // namespace

uint32_t dtm_index::grid::column(double x) const
{
    const double at = std::floor((x - x0) / step);
    return at <= 0.0 ? 0 : static_cast<uint32_t>(std::min(at, static_cast<double>(columns - 1)));
}

uint32_t dtm_index::grid::row(double y) const
{
    const double at = std::floor((y - y0) / step);
    return at <= 0.0 ? 0 : static_cast<uint32_t>(std::min(at, static_cast<double>(rows - 1)));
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

template <class Visit> void dtm_index::cover(const grid& g, const corner_region& region, Visit visit) const
{
    const auto& p = region.corners;
    const double m = region.margin;
    const double low = std::min({p[0][1], p[1][1], p[2][1]}), high = std::max({p[0][1], p[1][1], p[2][1]});
    for (uint32_t r = g.row(low - m), last = g.row(high + m); r <= last; ++r)
    {
        // The positions that fall in this row, wider by the margin, which holds the rounding of these sums:
        // the rows on the grid's edge take every position beyond it.
        const double bottom = r == 0 ? -HUGE_VAL : g.y0 + static_cast<double>(r) * g.step - m;
        const double top = r + 1 == g.rows ? HUGE_VAL : g.y0 + static_cast<double>(r + 1) * g.step + m;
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
    m_moved.clear();
    m_is_moved.assign(m_surface.triangles.size(), false);
    m_grids.clear();
    m_cells.clear();
    // An empty cell lists nothing at place 0.
    m_lists.assign(1, 0);
    m_built = 0;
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
    // a few units in the last place of that position): beyond it only moved triangles are read.
    const double extent = std::max(bounds[2] - bounds[0], bounds[3] - bounds[1]);
    m_size =
        2.0 * std::max({std::abs(bounds[0]), std::abs(bounds[1]), std::abs(bounds[2]), std::abs(bounds[3])});
    const double margin = 1e-6 * extent + 1e-9 * m_size;
    m_grids.push_back(grid_over(
        {bounds[0] - margin, bounds[1] - margin, bounds[2] + margin, bounds[3] + margin}, live.size()));
    m_cells.assign(static_cast<std::size_t>(m_grids[0].columns) * m_grids[0].rows, 0);
    fill(0, live, points, 0);
}

dtm_index::grid dtm_index::grid_over(const std::array<double, 4>& bounds, std::size_t triangles) const
{
    grid g;
    g.x0 = bounds[0];
    g.y0 = bounds[1];
    const double width = bounds[2] - bounds[0], height = bounds[3] - bounds[1];
    const double cells = std::min(static_cast<double>(kMostCells),
                                  std::max(1.0, kCellsPerTriangle * static_cast<double>(triangles)));
    g.step = std::max(std::sqrt(width * height / cells), std::max(width, height) / cells);
    g.columns = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(width / g.step)));
    g.rows = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(height / g.step)));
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
        const dtm_corner& p = m_points[v];
        return static_cast<std::size_t>(at.row(p.y)) * at.columns + at.column(p.x);
    };
    huge_vector<uint32_t> held(cells, 0);
    for (const uint32_t v : points)
        ++held[cell_of(v)];
    const auto region_of = [&](uint32_t t)
    {
        const auto c = corners(t);
        return c ? corner_reach_region(*c, m_size) : std::nullopt;
    };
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
            const dtm_corner& r = m_points[v];
            bounds = {std::min(bounds[0], r.x), std::min(bounds[1], r.y), std::max(bounds[2], r.x),
                      std::max(bounds[3], r.y)};
        }
        if (!(bounds[2] > bounds[0] && bounds[3] > bounds[1]))
        {
            const double west = at.x0 + static_cast<double>(c % at.columns) * at.step;
            const double south = at.y0 + static_cast<double>(c / at.columns) * at.step;
            bounds = {west, south, west + at.step, south + at.step};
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
    bool again = false;
    uint64_t compared = 0;
    const auto compare = [&](std::size_t i)
    {
        ++compared;
        dtm_corner& placed = m_points[m_surface.adjacency.point_of(i)];
        const record* linked = linked_point(m_data, m_surface, i);
        if (!linked)
        {
            // A triangle with a corner gone accepts nothing wherever it is listed.
            placed = gone;
            return;
        }
        const record& r = *linked;
        if (r.x == placed.x && r.y == placed.y)
        {
            placed.z = r.z;
            return;
        }
        // Its triangles are read with every query from here on, wherever they are listed.
        placed = {r.x, r.y, r.z};
        if (!again)
            for (const int32_t t : m_surface.adjacency.triangles_at(numbers[i]))
                move(static_cast<std::size_t>(t));
        again = m_moved.size() > kMostMoved;
    };
    const auto compare_number = [&](int32_t number)
    {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
        if (at != numbers.end() && *at == number)
            compare(static_cast<std::size_t>(at - numbers.begin()));
    };
    // The points the store names as changed, when it still knows them; every point else.
    if (!m_data.changes_since(since, compare_number))
        for (std::size_t i = 0; i < numbers.size(); ++i)
            compare(i);
    m_examined.add(compared);
    if (again)
        build();
}

void dtm_index::move(std::size_t triangle)
{
    if (m_is_moved[triangle])
        return;
    m_is_moved[triangle] = true;
    m_moved.push_back(static_cast<int32_t>(triangle));
}

bool dtm_index::reached(double x, double y) const
{
    return !m_grids.empty() && x >= m_reach[0] && x <= m_reach[2] && y >= m_reach[1] && y <= m_reach[3] &&
           std::max(std::abs(x), std::abs(y)) <= m_size;
}

std::optional<dtm_height> dtm_index::height_at(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    std::optional<dtm_height> found;
    uint64_t tested = 0;
    if (reached(x, y))
    {
        const grid* g = m_grids.data();
        uint32_t cell = m_cells[g->first + static_cast<std::size_t>(g->row(y)) * g->columns + g->column(x)];
        while (cell & kFiner)
        {
            g = &m_grids[cell & ~kFiner];
            cell = m_cells[g->first + static_cast<std::size_t>(g->row(y)) * g->columns + g->column(x)];
        }
        // Ascending: the first that accepts the position is the walk's.
        const uint32_t* listed = m_lists.data() + cell;
        for (uint32_t i = 1; i <= listed[0] && !found; ++i)
        {
            ++tested;
            found = height_in(listed[i], x, y);
        }
    }
    // A moved triangle may be listed where it no longer is, or not where it is now.
    for (const int32_t t : m_moved)
        if (!found || t + 1 < found->triangle)
        {
            ++tested;
            if (auto moved = height_in(static_cast<std::size_t>(t), x, y))
                found = moved;
        }
    m_examined.add(tested);
    return found;
}

void dtm_index::along(const grid& g, double x1, double y1, double x2, double y2,
                      std::vector<int32_t>& found) const
{
    // The part of the section within the grid, a sixteenth of a cell wider each way, far more than the
    // rounding of these sums.
    const double wider = g.step / 16.0;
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
    const double east = g.x0 + static_cast<double>(g.columns) * g.step;
    const double north = g.y0 + static_cast<double>(g.rows) * g.step;
    if (!(clip(-dx, x1 - (g.x0 - wider)) && clip(dx, east + wider - x1) && clip(-dy, y1 - (g.y0 - wider)) &&
          clip(dy, north + wider - y1)))
        return;
    const double ax = x1 + from * dx, ay = y1 + from * dy, bx = x1 + to * dx, by = y1 + to * dy;
    for (uint32_t c = g.column(std::min(ax, bx)), last = g.column(std::max(ax, bx)); c <= last; ++c)
    {
        // The stretch of the section over this column.
        double low = std::min(ay, by), high = std::max(ay, by);
        if (dx != 0.0)
        {
            const double left = std::max(std::min(ax, bx), g.x0 + static_cast<double>(c) * g.step - wider);
            const double right =
                std::min(std::max(ax, bx), g.x0 + static_cast<double>(c + 1) * g.step + wider);
            const double yl = y1 + (left - x1) / dx * dy, yr = y1 + (right - x1) / dx * dy;
            low = std::max(low, std::min(yl, yr));
            high = std::min(high, std::max(yl, yr));
        }
        for (uint32_t r = g.row(low - wider), top = g.row(high + wider); r <= top; ++r)
        {
            const uint32_t cell = m_cells[g.first + static_cast<std::size_t>(r) * g.columns + c];
            if (cell & kFiner)
                along(m_grids[cell & ~kFiner], x1, y1, x2, y2, found);
            else
                found.insert(found.end(), m_lists.begin() + cell + 1,
                             m_lists.begin() + cell + 1 + m_lists[cell]);
        }
    }
}

std::vector<int32_t> dtm_index::triangles_along(double x1, double y1, double x2, double y2) const
{
    std::vector<int32_t> found(m_moved);
    if (!m_grids.empty())
        along(m_grids.front(), x1, y1, x2, y2, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
} // namespace Vek::engine
