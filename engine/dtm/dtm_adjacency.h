// Which triangles of a DTM meet at each of its points, built with the DTM, so that a point's links and the
// DTM's edge are read without a walk over every triangle.
#pragma once

#include "engine/dtm/examined_count.h"
#include "platform/memory/huge_pages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vek::engine
{
class dtm_adjacency
{
public:
    dtm_adjacency() = default;
    // Point v of the DTM has the number numbers[v]; triangle t holds the three points triangles[t].
    dtm_adjacency(std::vector<int32_t> numbers, huge_vector<std::array<uint32_t, 3>> triangles);

    // The DTM's point numbers in ascending order.
    const std::vector<int32_t>& numbers() const { return m_numbers; }
    // The point v that has the number numbers()[i].
    uint32_t point_of(std::size_t i) const { return m_points[i]; }
    // Triangle t's corners as points v.
    const std::array<uint32_t, 3>& corners(std::size_t t) const { return m_corners[t]; }
    // The triangles (indices from 0) with the point as a corner, in ascending order; none for a number
    // the DTM does not hold.
    std::span<const int32_t> triangles_at(int32_t number) const;
    // The numbers of the points linked to the point by a triangle side, ascending; none for a number the DTM
    // does not hold. Kept apart from the triangles, so that they are read together.
    std::span<const int32_t> links_at(int32_t number) const;
    // Sides of the DTM that belong to one triangle only.
    int32_t boundary_sides() const { return m_boundary; }
    // The places links_at has read its links from and the links there since the build.
    uint64_t examined() const { return m_examined.value(); }
    // The place of the number in numbers(); none when the DTM does not hold it. One or two reads of a
    // table, however the numbers lie: every corner of a height and every link of a point asks it.
    std::optional<std::size_t> place_of(int32_t number) const;

private:
    std::vector<int32_t> m_numbers;
    std::vector<uint32_t> m_points;
    huge_vector<std::array<uint32_t, 3>> m_corners;
    // Place i in m_numbers of number m_numbers[0] + k at m_place[k], or -1, while the numbers lie close
    // enough for such a table. Beyond, m_place is a hash table of the places, at least twice the numbers
    // in size, each number at the first free slot from its hash on.
    // Neither while the numbers run one after another: place i has number m_numbers[0] + i.
    std::vector<int32_t> m_place;
    bool m_consecutive = false;
    bool m_hashed = false;
    uint32_t m_hash_shift = 32;
    huge_vector<uint32_t> m_first; // point v's triangles are m_triangles[m_first[v] .. m_first[v + 1])
    huge_vector<int32_t> m_triangles;
    // The links of the point at place i in m_numbers are m_links[m_links_of[i][0] .. m_links_of[i][1]).
    huge_vector<std::array<uint32_t, 2>> m_links_of;
    huge_vector<int32_t> m_links;
    int32_t m_boundary = 0;
    examined_count m_examined;
};
} // namespace Vek::engine
