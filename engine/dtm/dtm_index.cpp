#include "engine/dtm/dtm_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace Vek::engine
{
namespace
{
// Buckets per triangle: a bucket of six triangles' area lists some sixteen, whose corners fill most of its
// kilobyte.
constexpr double kBucketsPerTriangle = 1.0 / 6.0;
constexpr std::size_t kMostBuckets = std::size_t{1} << 20;
// Triangles read with every query before the buckets are made again: a few microseconds a query, while
// making them again takes a walk over every triangle.
constexpr std::size_t kMostMoved = 1024;
constexpr double kUnits = 256.0;
// m_more is addressed in these, which every bucket's content is made of.
constexpr std::size_t kMoreUnit = 16;
constexpr double kNoPlace = std::numeric_limits<double>::quiet_NaN();

uint8_t unit_of(double at)
{
    return static_cast<uint8_t>(std::clamp(std::floor(at), 0.0, kUnits - 1.0));
}

uint8_t unit_above(double at)
{
    return static_cast<uint8_t>(std::clamp(std::ceil(at), 0.0, kUnits - 1.0));
}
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
        p.at = {kNoPlace, kNoPlace, 0.0};
        if (const record* r = linked_point(m_data, m_surface, i))
            p.at = dtm_corner{r->x, r->y, r->z};
    }
    build();
}

std::optional<std::array<dtm_corner, 3>> dtm_index::corners(std::size_t t) const
{
    const auto& v = m_surface.adjacency.corners(t);
    const std::array<dtm_corner, 3> c{m_points[v[0]].at, m_points[v[1]].at, m_points[v[2]].at};
    if (std::isnan(c[0].x) || std::isnan(c[1].x) || std::isnan(c[2].x))
        return std::nullopt;
    return c;
}

std::array<int32_t, 3> dtm_index::numbers(std::size_t t) const
{
    const auto& v = m_surface.adjacency.corners(t);
    return {m_points[v[0]].number, m_points[v[1]].number, m_points[v[2]].number};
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

const std::byte* dtm_index::content(const bucket& b) const
{
    return b.more ? m_more.data() + kMoreUnit * (b.more - 1) : b.content.data();
}

std::size_t dtm_index::corner_at(std::size_t entries, std::size_t k)
{
    return sizeof(entry) * (entries + entries % 2) + sizeof(corner_copy) * k;
}

dtm_index::entry dtm_index::entry_of(const bucket& b, std::size_t i) const
{
    entry e;
    std::memcpy(&e, content(b) + sizeof(entry) * i, sizeof(entry));
    return e;
}

double dtm_index::across(double x, std::size_t column) const
{
    return (x - (m_x0 + static_cast<double>(column) * m_step)) * (kUnits / m_step);
}

double dtm_index::up(double y, std::size_t row) const
{
    return (y - (m_y0 + static_cast<double>(row) * m_step)) * (kUnits / m_step);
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

    // Each triangle's reach, the buckets it meets counted, then each bucket's triangles in order with their
    // reach within it; the reaches are made twice rather than held, which would take a fifth of the buckets'
    // memory beside them. A reach beyond the grid (the tolerance around a sliver on the edge) goes to the
    // buckets on its edge, where positions out there are looked up.
    const auto reach_of = [&](std::size_t t)
    {
        const auto c = corners(t);
        return c ? corner_reach(*c, m_size) : std::nullopt;
    };
    std::vector<std::size_t> first(m_columns * m_rows + 1, 0);
    for (std::size_t i = 0; i < m_surface.triangles.size(); ++i)
        if (const auto reach = reach_of(i))
        {
            const auto& r = *reach;
            m_reach = {std::min(m_reach[0], r[0]), std::min(m_reach[1], r[1]), std::max(m_reach[2], r[2]),
                       std::max(m_reach[3], r[3])};
            for (std::size_t y = row(r[1]); y <= row(r[3]); ++y)
                for (std::size_t x = column(r[0]); x <= column(r[2]); ++x)
                    ++first[y * m_columns + x + 1];
        }
    std::partial_sum(first.begin(), first.end(), first.begin());
    struct listing
    {
        int32_t triangle = 0;
        std::array<uint8_t, 4> reach{};
    };
    std::vector<listing> listed(first.back());
    {
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < m_surface.triangles.size(); ++i)
            if (const auto reach = reach_of(i))
            {
                const auto& r = *reach;
                for (std::size_t y = row(r[1]); y <= row(r[3]); ++y)
                    for (std::size_t x = column(r[0]); x <= column(r[2]); ++x)
                        // The same sums as a query's, which round a position within the reach to a unit
                        // within these.
                        listed[next[y * m_columns + x]++] = {static_cast<int32_t>(i),
                                                             {unit_of(across(r[0], x)), unit_of(up(r[1], y)),
                                                              unit_above(across(r[2], x)),
                                                              unit_above(up(r[3], y))}};
            }
    }

    m_buckets.assign(m_columns * m_rows, bucket{});
    std::vector<uint32_t> points;
    for (std::size_t b = 0; b < m_buckets.size(); ++b)
    {
        bucket& cell = m_buckets[b];
        const std::span<const listing> triangles(listed.data() + first[b], listed.data() + first[b + 1]);
        points.clear();
        for (const listing& t : triangles)
            for (const uint32_t v : m_surface.adjacency.corners(static_cast<std::size_t>(t.triangle)))
                points.push_back(v);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        cell.count = static_cast<uint32_t>(triangles.size());
        const bool fits = corner_at(cell.count, points.size()) <= bucket::held;
        cell.points = fits ? static_cast<uint32_t>(points.size()) : 0;
        if (!fits)
        {
            cell.more = static_cast<uint32_t>(m_more.size() / kMoreUnit + 1);
            m_more.resize(m_more.size() + corner_at(cell.count, 0));
        }
        std::byte* const made = fits ? cell.content.data() : m_more.data() + kMoreUnit * (cell.more - 1);
        for (std::size_t i = 0; i < triangles.size(); ++i)
        {
            const auto t = static_cast<std::size_t>(triangles[i].triangle);
            entry e;
            e.triangle = triangles[i].triangle;
            e.reach = triangles[i].reach;
            if (cell.points > 0)
                for (std::size_t k = 0; k < 3; ++k)
                    e.corners[k] = static_cast<uint16_t>(
                        std::lower_bound(points.begin(), points.end(), m_surface.adjacency.corners(t)[k]) -
                        points.begin());
            std::memcpy(made + sizeof(entry) * i, &e, sizeof(entry));
        }
        for (std::size_t k = 0; k < cell.points; ++k)
        {
            const corner_copy copy{m_points[points[k]].at, m_points[points[k]].number, points[k]};
            std::memcpy(made + corner_at(cell.count, k), &copy, sizeof(corner_copy));
        }
    }
}

void dtm_index::copy_out(uint32_t v, const dtm_corner& at)
{
    // The buckets of the point's triangles as placed: those of a moved triangle or one without a corner hold
    // a copy that is NaN already, which no query reads.
    if (m_buckets.empty())
        return;
    std::array<std::size_t, 4> span{m_columns, m_rows, 0, 0};
    const int32_t number = m_points[v].number;
    for (const int32_t t : m_surface.adjacency.triangles_at(number))
    {
        const auto c = corners(static_cast<std::size_t>(t));
        if (m_is_moved[static_cast<std::size_t>(t)] || !c)
            continue;
        if (const auto r = corner_reach(*c, m_size))
            span = {std::min(span[0], column((*r)[0])), std::min(span[1], row((*r)[1])),
                    std::max(span[2], column((*r)[2])), std::max(span[3], row((*r)[3]))};
    }
    for (std::size_t y = span[1]; y <= span[3]; ++y)
        for (std::size_t x = span[0]; x <= span[2]; ++x)
        {
            bucket& cell = m_buckets[y * m_columns + x];
            for (std::size_t k = 0; k < cell.points; ++k)
            {
                corner_copy copy;
                std::memcpy(&copy, cell.content.data() + corner_at(cell.count, k), sizeof(corner_copy));
                if (copy.point != v)
                    continue;
                copy.at = at;
                std::memcpy(cell.content.data() + corner_at(cell.count, k), &copy, sizeof(corner_copy));
            }
        }
}

void dtm_index::follow()
{
    if (m_data.point_changes() == m_seen)
        return;
    m_seen = m_data.point_changes();
    const std::vector<int32_t>& numbers = m_surface.adjacency.numbers();
    const dtm_corner gone{kNoPlace, kNoPlace, 0.0};
    bool again = false;
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const uint32_t v = m_surface.adjacency.point_of(i);
        dtm_corner& placed = m_points[v].at;
        const record* linked = linked_point(m_data, m_surface, i);
        if (!linked)
        {
            // A triangle with a corner gone accepts nothing wherever it is listed.
            if (!std::isnan(placed.x))
            {
                if (!again)
                    copy_out(v, gone);
                placed = gone;
            }
            continue;
        }
        const record& r = *linked;
        if (r.x == placed.x && r.y == placed.y)
        {
            if (r.z != placed.z)
            {
                placed.z = r.z;
                if (!again)
                    copy_out(v, placed);
            }
            continue;
        }
        // Its triangles are read with every query from here on, and nowhere else.
        if (!again)
            copy_out(v, gone);
        placed = {r.x, r.y, r.z};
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
        const std::size_t c = column(x), r = row(y);
        const bucket& cell = m_buckets[r * m_columns + c];
        // The whole kilobyte is asked for at once, not line by line as the tests below reach it.
        for (std::size_t line = 0; line < sizeof(bucket); line += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(&cell) + line);
        const std::byte* held = content(cell);
        const uint8_t qx = unit_of(across(x, c)), qy = unit_of(up(y, r));
        for (std::size_t i = 0; i < cell.count && !found; ++i)
        {
            entry e;
            std::memcpy(&e, held + sizeof(entry) * i, sizeof(entry));
            if (qx < e.reach[0] || qy < e.reach[1] || qx > e.reach[2] || qy > e.reach[3])
                continue;
            if (cell.more)
            {
                // A moved triangle is not where its reach was, and is read below.
                if (!m_is_moved[static_cast<std::size_t>(e.triangle)])
                    found = height_in(static_cast<std::size_t>(e.triangle), x, y);
                continue;
            }
            std::array<corner_copy, 3> copies;
            for (std::size_t k = 0; k < 3; ++k)
                std::memcpy(&copies[k], held + corner_at(cell.count, e.corners[k]), sizeof(corner_copy));
            if (std::isnan(copies[0].at.x) || std::isnan(copies[1].at.x) || std::isnan(copies[2].at.x))
                continue;
            if (const auto z = corner_height({copies[0].at, copies[1].at, copies[2].at}, x, y))
                found =
                    dtm_height{*z, {copies[0].number, copies[1].number, copies[2].number}, e.triangle + 1};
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
            // The stretch of the section over this column, wider each way by far more than the rounding of
            // these sums.
            double low = std::min(ay, by), high = std::max(ay, by);
            if (dx != 0.0)
            {
                const double left = std::max(std::min(ax, bx), m_x0 + static_cast<double>(c) * m_step);
                const double right = std::min(std::max(ax, bx), m_x0 + static_cast<double>(c + 1) * m_step);
                const double yl = y1 + (left - x1) / dx * dy, yr = y1 + (right - x1) / dx * dy;
                low = std::max(low, std::min(yl, yr));
                high = std::min(high, std::max(yl, yr));
            }
            const std::size_t bottom = row(low - m_step / 16.0), top = row(high + m_step / 16.0);
            for (std::size_t r = bottom; r <= top; ++r)
            {
                const bucket& cell = m_buckets[r * m_columns + c];
                for (std::size_t i = 0; i < cell.count; ++i)
                    along.push_back(entry_of(cell, i).triangle);
            }
        }
    }
    std::sort(along.begin(), along.end());
    along.erase(std::unique(along.begin(), along.end()), along.end());
    return along;
}
} // namespace Vek::engine
