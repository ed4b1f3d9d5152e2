#include "engine/dtm/dtm_index.h"

#include <algorithm>
#include <cmath>

namespace Vek::engine
{
namespace
{
// Buckets per triangle: about one triangle to test in each.
constexpr double kBucketsPerTriangle = 1.0;
constexpr std::size_t kMostBuckets = std::size_t{1} << 22;
} // namespace

dtm_index::dtm_index(const store& data, const dtm& surface) : m_data(data), m_surface(surface)
{
    std::array<double, 4> bounds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::size_t live = 0;
    for (const auto& t : surface.triangles)
    {
        bool whole = true;
        for (const int32_t number : t)
            whole = whole && data.point_record(number) != 0;
        if (!whole)
            continue;
        ++live;
        for (const int32_t number : t)
        {
            const record& r = data.live(data.point_record(number));
            bounds = {std::min(bounds[0], r.x), std::min(bounds[1], r.y), std::max(bounds[2], r.x),
                      std::max(bounds[3], r.y)};
        }
    }
    if (live == 0 || !(bounds[2] - bounds[0] > 0.0 && bounds[3] - bounds[1] > 0.0))
        return;
    // Positions farther out than a hair beyond the corners are read the slow way; no triangle is near them.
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

    // Two passes over the triangles: count each bucket's, then place them, keeping each bucket in order.
    std::vector<std::array<std::size_t, 4>> spans(surface.triangles.size(), {1, 1, 0, 0});
    m_first.assign(m_columns * m_rows + 1, 0);
    for (std::size_t i = 0; i < surface.triangles.size(); ++i)
    {
        const auto reach = triangle_reach(data, surface, i, m_size);
        if (!reach || (*reach)[2] < m_x0 || (*reach)[0] > m_x1 || (*reach)[3] < m_y0 || (*reach)[1] > m_y1)
            continue;
        const std::size_t first = bucket(std::max((*reach)[0], m_x0), std::max((*reach)[1], m_y0));
        const std::size_t last = bucket(std::min((*reach)[2], m_x1), std::min((*reach)[3], m_y1));
        spans[i] = {first % m_columns, first / m_columns, last % m_columns, last / m_columns};
        for (std::size_t row = spans[i][1]; row <= spans[i][3]; ++row)
            for (std::size_t column = spans[i][0]; column <= spans[i][2]; ++column)
                ++m_first[row * m_columns + column + 1];
    }
    for (std::size_t b = 1; b < m_first.size(); ++b)
        m_first[b] += m_first[b - 1];
    m_triangles.resize(m_first.back());
    std::vector<std::size_t> next(m_first.begin(), m_first.end() - 1);
    for (std::size_t i = 0; i < surface.triangles.size(); ++i)
        for (std::size_t row = spans[i][1]; row <= spans[i][3]; ++row)
            for (std::size_t column = spans[i][0]; column <= spans[i][2]; ++column)
                m_triangles[next[row * m_columns + column]++] = static_cast<int32_t>(i);
}

bool dtm_index::covers(double x, double y) const
{
    return !m_first.empty() && x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1 &&
           std::max(std::abs(x), std::abs(y)) <= m_size;
}

std::size_t dtm_index::bucket(double x, double y) const
{
    const auto column = std::min(m_columns - 1, static_cast<std::size_t>((x - m_x0) / m_step));
    const auto row = std::min(m_rows - 1, static_cast<std::size_t>((y - m_y0) / m_step));
    return row * m_columns + column;
}

std::optional<dtm_height> dtm_index::height_at(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    if (!covers(x, y))
        return Vek::engine::height_at(m_data, m_surface, x, y);
    const std::size_t b = bucket(x, y);
    for (std::size_t k = m_first[b]; k < m_first[b + 1]; ++k)
        if (auto found = triangle_height(m_data, m_surface, static_cast<std::size_t>(m_triangles[k]), x, y))
            return found;
    return std::nullopt;
}
} // namespace Vek::engine
