#include "engine/dtm/dtm_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vek::engine
{
namespace
{
// Buckets per triangle: about one triangle to test in each.
constexpr double kBucketsPerTriangle = 1.0;
constexpr std::size_t kMostBuckets = std::size_t{1} << 23;
// Triangles read with every query before the buckets are made again: a few microseconds a query, while
// making them again takes a walk over every triangle.
constexpr std::size_t kMostMoved = 1024;
} // namespace

dtm_index::dtm_index(const store& data, const dtm& surface) : m_data(data), m_surface(surface)
{
    m_seen = m_data.point_changes();
    const std::vector<int32_t>& numbers = m_surface.adjacency.numbers();
    m_points.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        point& p = m_points[m_surface.adjacency.point_of(i)];
        p.number = numbers[i];
        p.at = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0.0};
        if (const int32_t handle = m_data.point_record(numbers[i]))
        {
            const record& r = m_data.live(handle);
            p.at = dtm_corner{r.x, r.y, r.z};
        }
    }
    m_triangles.resize(m_surface.triangles.size());
    for (std::size_t t = 0; t < m_triangles.size(); ++t)
    {
        const auto& v = m_surface.adjacency.corners(t);
        for (std::size_t k = 0; k < 3; ++k)
        {
            m_triangles[t].at[k] = m_points[v[k]].at;
            m_triangles[t].numbers[k] = m_points[v[k]].number;
        }
    }
    build();
}

void dtm_index::place_corners(std::size_t i, bool moved)
{
    const uint32_t v = m_surface.adjacency.point_of(i);
    for (const int32_t t : m_surface.adjacency.triangles_at(m_surface.adjacency.numbers()[i]))
    {
        placed& p = m_triangles[static_cast<std::size_t>(t)];
        const auto& corners = m_surface.adjacency.corners(static_cast<std::size_t>(t));
        for (std::size_t k = 0; k < 3; ++k)
            if (corners[k] == v)
                p.at[k] = m_points[v].at;
        if (moved)
            p.reach = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
}

std::optional<std::array<dtm_corner, 3>> dtm_index::corners(std::size_t t) const
{
    const std::array<dtm_corner, 3>& c = m_triangles[t].at;
    if (std::isnan(c[0].x) || std::isnan(c[1].x) || std::isnan(c[2].x))
        return std::nullopt;
    return c;
}

std::optional<dtm_height> dtm_index::height_in(std::size_t t, double x, double y) const
{
    const placed& p = m_triangles[t];
    if (std::isnan(p.at[0].x) || std::isnan(p.at[1].x) || std::isnan(p.at[2].x))
        return std::nullopt;
    const auto z = corner_height(p.at, x, y);
    if (!z)
        return std::nullopt;
    return dtm_height{*z, p.numbers, static_cast<int32_t>(t + 1)};
}

void dtm_index::build()
{
    m_moved.clear();
    m_is_moved.assign(m_surface.triangles.size(), false);
    m_buckets.clear();
    m_more.clear();
    m_reach = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    std::array<double, 4> bounds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::size_t live = 0;
    for (std::size_t t = 0; t < m_surface.triangles.size(); ++t)
        if (const auto c = corners(t))
        {
            ++live;
            for (const dtm_corner& r : *c)
                bounds = {std::min(bounds[0], r.x), std::min(bounds[1], r.y), std::max(bounds[2], r.x),
                          std::max(bounds[3], r.y)};
        }
    if (live == 0 || !(bounds[2] - bounds[0] > 0.0 && bounds[3] - bounds[1] > 0.0))
        return;
    // No triangle accepts a position farther out than twice its largest corner coordinate (its tolerance is
    // a few units in the last place of that position): beyond it only moved triangles are read.
    const double extent = std::max(bounds[2] - bounds[0], bounds[3] - bounds[1]);
    m_size =
        2.0 * std::max({std::abs(bounds[0]), std::abs(bounds[1]), std::abs(bounds[2]), std::abs(bounds[3])});
    const double margin = 1e-6 * extent + 1e-9 * m_size;
    m_x0 = bounds[0] - margin;
    m_y0 = bounds[1] - margin;
    m_x1 = bounds[2] + margin;
    m_y1 = bounds[3] + margin;
    const double width = m_x1 - m_x0, height = m_y1 - m_y0;
    const double buckets = std::min(static_cast<double>(kMostBuckets),
                                    std::max(1.0, kBucketsPerTriangle * static_cast<double>(live)));
    m_step = std::max(std::sqrt(width * height / buckets),
                      std::max(width, height) / static_cast<double>(kMostBuckets));
    m_columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(width / m_step)));
    m_rows = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(height / m_step)));

    // Two passes over the triangles: count each bucket's, then place them, keeping each bucket in order. A
    // reach beyond the grid (the tolerance around a sliver on the edge) goes to the buckets on its edge,
    // where positions out there are looked up.
    std::vector<std::array<uint32_t, 4>> spans(m_surface.triangles.size(), {1, 1, 0, 0});
    m_buckets.assign(m_columns * m_rows, bucket{});
    for (std::size_t i = 0; i < m_surface.triangles.size(); ++i)
    {
        const auto c = corners(i);
        const auto reach = c ? corner_reach(*c, m_size) : std::nullopt;
        m_triangles[i].reach =
            reach.value_or(std::array<double, 4>{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
        if (!reach)
            continue;
        const auto& r = *reach;
        m_reach = {std::min(m_reach[0], r[0]), std::min(m_reach[1], r[1]), std::max(m_reach[2], r[2]),
                   std::max(m_reach[3], r[3])};
        spans[i] = {static_cast<uint32_t>(column(r[0])), static_cast<uint32_t>(row(r[1])),
                    static_cast<uint32_t>(column(r[2])), static_cast<uint32_t>(row(r[3]))};
        for (std::size_t y = spans[i][1]; y <= spans[i][3]; ++y)
            for (std::size_t x = spans[i][0]; x <= spans[i][2]; ++x)
                ++m_buckets[y * m_columns + x].count;
    }
    std::vector<uint32_t> placed(m_buckets.size(), 0);
    for (bucket& b : m_buckets)
        if (b.count > bucket::held)
        {
            b.triangles[0] = static_cast<int32_t>(m_more.size());
            m_more.resize(m_more.size() + b.count);
        }
    for (std::size_t i = 0; i < m_surface.triangles.size(); ++i)
        for (std::size_t y = spans[i][1]; y <= spans[i][3]; ++y)
            for (std::size_t x = spans[i][0]; x <= spans[i][2]; ++x)
            {
                bucket& b = m_buckets[y * m_columns + x];
                const uint32_t k = placed[y * m_columns + x]++;
                if (b.count > bucket::held)
                    m_more[static_cast<std::size_t>(b.triangles[0]) + k] = static_cast<int32_t>(i);
                else
                    b.triangles[k] = static_cast<int32_t>(i);
            }
}

std::span<const int32_t> dtm_index::listed(std::size_t b) const
{
    const bucket& cell = m_buckets[b];
    if (cell.count > bucket::held)
        return {m_more.data() + cell.triangles[0], cell.count};
    return {cell.triangles.data(), cell.count};
}

void dtm_index::follow()
{
    if (m_data.point_changes() == m_seen)
        return;
    m_seen = m_data.point_changes();
    const std::vector<int32_t>& numbers = m_surface.adjacency.numbers();
    bool again = false;
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        dtm_corner& placed = m_points[m_surface.adjacency.point_of(i)].at;
        const int32_t handle = m_data.point_record(numbers[i]);
        if (handle == 0)
        {
            // A triangle with a corner gone accepts nothing wherever it is listed.
            if (!std::isnan(placed.x))
            {
                placed = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                          0.0};
                place_corners(i, false);
            }
            continue;
        }
        const record& r = m_data.live(handle);
        if (r.x == placed.x && r.y == placed.y)
        {
            if (r.z != placed.z)
            {
                placed.z = r.z;
                place_corners(i, false);
            }
            continue;
        }
        placed = {r.x, r.y, r.z};
        place_corners(i, true);
        if (!again)
            for (const int32_t t : m_surface.adjacency.triangles_at(numbers[i]))
                move(static_cast<std::size_t>(t));
        again = m_moved.size() > kMostMoved;
    }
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

std::size_t dtm_index::column(double x) const
{
    const double at = std::floor((x - m_x0) / m_step);
    return at <= 0.0 ? 0 : std::min(m_columns - 1, static_cast<std::size_t>(std::min(at, 1e18)));
}

std::size_t dtm_index::row(double y) const
{
    const double at = std::floor((y - m_y0) / m_step);
    return at <= 0.0 ? 0 : std::min(m_rows - 1, static_cast<std::size_t>(std::min(at, 1e18)));
}

bool dtm_index::reached(double x, double y) const
{
    return !m_buckets.empty() && x >= m_reach[0] && x <= m_reach[2] && y >= m_reach[1] && y <= m_reach[3] &&
           std::max(std::abs(x), std::abs(y)) <= m_size;
}

std::optional<dtm_height> dtm_index::height_at(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    std::optional<dtm_height> found;
    if (reached(x, y))
    {
        const std::span<const int32_t> triangles = listed(row(y) * m_columns + column(x));
        // The bucket's triangles are asked for all at once, not one after another as the tests below
        // reach them: at survey size each is a wait on memory.
        for (const int32_t t : triangles)
        {
            const char* at = reinterpret_cast<const char*>(&m_triangles[static_cast<std::size_t>(t)]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + 64);
        }
        for (const int32_t t : triangles)
        {
            const std::array<double, 4>& reach = m_triangles[static_cast<std::size_t>(t)].reach;
            if (x >= reach[0] && y >= reach[1] && x <= reach[2] && y <= reach[3] &&
                (found = height_in(static_cast<std::size_t>(t), x, y)))
                break;
        }
    }
    // The walk over every triangle gives the first that accepts the position.
    for (const int32_t t : m_moved)
        if (!found || t + 1 < found->triangle)
            if (auto moved = height_in(static_cast<std::size_t>(t), x, y))
                found = moved;
    return found;
}

std::vector<int32_t> dtm_index::triangles_along(double x1, double y1, double x2, double y2) const
{
    std::vector<int32_t> along(m_moved);
    // The part of the section within the grid, which holds every corner the buckets were made from.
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
    if (!m_buckets.empty() && clip(-dx, x1 - m_x0) && clip(dx, m_x1 - x1) && clip(-dy, y1 - m_y0) &&
        clip(dy, m_y1 - y1))
    {
        const double ax = x1 + from * dx, ay = y1 + from * dy, bx = x1 + to * dx, by = y1 + to * dy;
        const std::size_t first = column(std::min(ax, bx)), last = column(std::max(ax, bx));
        for (std::size_t c = first; c <= last; ++c)
        {
            // The stretch of the section over this column, a row wider each way against rounding.
            double low = std::min(ay, by), high = std::max(ay, by);
            if (dx != 0.0)
            {
                const double left = std::max(std::min(ax, bx), m_x0 + static_cast<double>(c) * m_step);
                const double right = std::min(std::max(ax, bx), m_x0 + static_cast<double>(c + 1) * m_step);
                const double yl = y1 + (left - x1) / dx * dy, yr = y1 + (right - x1) / dx * dy;
                low = std::max(low, std::min(yl, yr));
                high = std::min(high, std::max(yl, yr));
            }
            const std::size_t bottom = row(low) == 0 ? 0 : row(low) - 1;
            const std::size_t top = std::min(m_rows - 1, row(high) + 1);
            for (std::size_t r = bottom; r <= top; ++r)
            {
                const std::span<const int32_t> triangles = listed(r * m_columns + c);
                along.insert(along.end(), triangles.begin(), triangles.end());
            }
        }
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    return along;
}
} // namespace Vek::engine
