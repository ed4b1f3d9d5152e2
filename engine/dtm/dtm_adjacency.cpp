#include "engine/dtm/dtm_adjacency.h"

#include <algorithm>
#include <numeric>

namespace Vek::engine
{
namespace
{
// A table by number costs this many entries a point at most: survey points are mostly numbered one after
// another, while a few numbers in the millions beside them would make a table of millions.
constexpr std::size_t kPlacesPerPoint = 4;

// Numbers far apart spread over the slots of a hash table of 2^(32 - shift) slots.
uint32_t slot_of(int32_t number, uint32_t shift)
{
    return (static_cast<uint32_t>(number) * 0x9e3779b1u) >> shift;
}
} // namespace

dtm_adjacency::dtm_adjacency(std::vector<int32_t> numbers, huge_vector<std::array<uint32_t, 3>> triangles)
    : m_corners(std::move(triangles))
{
    // Numbers that lie close are put in order through the table, in one pass.
    if (!numbers.empty())
    {
        const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
        const auto span = static_cast<std::size_t>(static_cast<int64_t>(*high) - *low) + 1;
        if (span <= kPlacesPerPoint * numbers.size())
        {
            m_place.assign(span, -1);
            for (std::size_t v = 0; v < numbers.size(); ++v)
                m_place[static_cast<std::size_t>(static_cast<int64_t>(numbers[v]) - *low)] =
                    static_cast<int32_t>(v);
            for (int32_t& place : m_place)
                if (place >= 0)
                {
                    m_points.push_back(static_cast<uint32_t>(place));
                    place = static_cast<int32_t>(m_points.size() - 1);
                }
        }
    }
    if (m_place.empty())
    {
        m_points.resize(numbers.size());
        std::iota(m_points.begin(), m_points.end(), 0u);
        std::sort(m_points.begin(), m_points.end(),
                  [&](uint32_t a, uint32_t b) { return numbers[a] < numbers[b]; });
    }
    m_numbers.resize(numbers.size());
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_numbers[i] = numbers[m_points[i]];
    // Numbers one after another, as a survey's mostly are, are their own places: no table to read.
    if (!m_numbers.empty() && static_cast<int64_t>(m_numbers.back()) - m_numbers.front() + 1 ==
                                  static_cast<int64_t>(m_numbers.size()))
    {
        m_place = std::vector<int32_t>();
        m_consecutive = true;
    }
    else if (m_place.empty() && !m_numbers.empty())
    {
        m_hashed = true;
        std::size_t slots = 2;
        m_hash_shift = 31;
        while (slots < 2 * m_numbers.size())
        {
            slots *= 2;
            --m_hash_shift;
        }
        m_place.assign(slots, -1);
        for (std::size_t i = 0; i < m_numbers.size(); ++i)
        {
            uint32_t slot = slot_of(m_numbers[i], m_hash_shift);
            while (m_place[slot] >= 0)
                slot = (slot + 1) & static_cast<uint32_t>(slots - 1);
            m_place[slot] = static_cast<int32_t>(i);
        }
    }

    // By point v, not by number: the triangles are in the order of their points in space, so that what
    // follows reads them one neighbourhood after another, not all over memory.
    m_first.assign(numbers.size() + 1, 0);
    for (const auto& t : m_corners)
        for (const uint32_t v : t)
            ++m_first[v + 1];
    for (std::size_t v = 1; v < m_first.size(); ++v)
        m_first[v] += m_first[v - 1];
    m_triangles.resize(m_first.back());
    huge_vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
    for (std::size_t t = 0; t < m_corners.size(); ++t)
        for (const uint32_t v : m_corners[t])
            m_triangles[next[v]++] = static_cast<int32_t>(t);

    std::vector<int32_t> linked;
    huge_vector<uint32_t> first_link(numbers.size() + 1, 0);
    // A point has a link for each of its triangles, and one more on the edge.
    m_links.reserve(m_triangles.size() + numbers.size());
    // A side of two triangles links its points twice, a side on the edge once: each such side is seen once
    // from either end.
    std::size_t edge_ends = 0;
    for (uint32_t v = 0; v < numbers.size(); ++v)
    {
        linked.clear();
        for (std::size_t k = m_first[v]; k < m_first[v + 1]; ++k)
            for (const uint32_t other : m_corners[static_cast<std::size_t>(m_triangles[k])])
                if (other != v)
                    linked.push_back(numbers[other]);
        std::sort(linked.begin(), linked.end());
        for (std::size_t k = 0; k < linked.size(); ++k)
            edge_ends += (k == 0 || linked[k] != linked[k - 1]) &&
                         (k + 1 == linked.size() || linked[k] != linked[k + 1]);
        linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
        m_links.insert(m_links.end(), linked.begin(), linked.end());
        first_link[v + 1] = static_cast<uint32_t>(m_links.size());
    }
    // Where each point's links lie, kept by place: a point's links are asked for by its number, whose place
    // is known without a read while the numbers run one after another, and then lie one read away.
    m_links_of.resize(numbers.size());
    for (std::size_t i = 0; i < m_points.size(); ++i)
        m_links_of[i] = {first_link[m_points[i]], first_link[m_points[i] + 1]};
    m_boundary = static_cast<int32_t>(edge_ends / 2);
}

std::optional<std::size_t> dtm_adjacency::place_of(int32_t number) const
{
    if (m_consecutive)
    {
        const int64_t k = static_cast<int64_t>(number) - m_numbers.front();
        if (k < 0 || k >= static_cast<int64_t>(m_numbers.size()))
            return std::nullopt;
        return static_cast<std::size_t>(k);
    }
    if (m_place.empty())
        return std::nullopt;
    if (m_hashed)
    {
        const auto last = static_cast<uint32_t>(m_place.size() - 1);
        for (uint32_t slot = slot_of(number, m_hash_shift);; slot = (slot + 1) & last)
        {
            const int32_t place = m_place[slot];
            if (place < 0)
                return std::nullopt;
            if (m_numbers[static_cast<std::size_t>(place)] == number)
                return static_cast<std::size_t>(place);
        }
    }
    const int64_t k = static_cast<int64_t>(number) - m_numbers.front();
    if (k < 0 || k >= static_cast<int64_t>(m_place.size()) || m_place[static_cast<std::size_t>(k)] < 0)
        return std::nullopt;
    return static_cast<std::size_t>(m_place[static_cast<std::size_t>(k)]);
}

std::span<const int32_t> dtm_adjacency::triangles_at(int32_t number) const
{
    const auto i = place_of(number);
    if (!i)
        return {};
    const uint32_t v = m_points[*i];
    return {m_triangles.data() + m_first[v], m_triangles.data() + m_first[v + 1]};
}

std::span<const int32_t> dtm_adjacency::links_at(int32_t number) const
{
    const auto i = place_of(number);
    if (!i)
        return {};
    const auto [first, end] = m_links_of[*i];
    m_examined.add(1 + end - first);
    return {m_links.data() + first, m_links.data() + end};
}
} // namespace Vek::engine
