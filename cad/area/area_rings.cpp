/*
 * Splits a flat ring list into one group per outer ring, and turns rings around, either together
 * with their hole flags or to match them.
 */
#include "cad/area/area_rings.h"

#include "cad/area/area_measures.h"

#include <algorithm>

std::vector<ring_list> group_rings(const ring_list& rings)
{
    std::vector<ring_list> groups;
    for (const area_ring& ring : rings)
        if (is_outer_ring(ring) && !ring.points.empty())
            groups.push_back({ring});
    if (groups.empty())
        return groups;
    // The areas compared are signed, so clockwise rings come smallest first, -4 before -100.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ring_list& a, const ring_list& b)
                     { return ring_signed_area(a.front()) > ring_signed_area(b.front()); });
    for (const area_ring& hole : rings)
    {
        if (is_outer_ring(hole) || hole.points.empty())
            continue;
        // The search range leaves out the last group, so a miss yields that group itself. Holes
        // assigned earlier already take part in the test of their group.
        auto target = std::find_if(groups.begin(), groups.end() - 1,
                                   [&hole](const ring_list& group)
                                   { return point_in_area(hole.points.front(), group, false, false); });
        target->push_back(hole);
    }
    return groups;
}

void reverse_area_in_place(ring_list& rings)
{
    for (area_ring& ring : rings)
    {
        // Flipping the flag negates ring_list_area, so for a point off the boundaries
        // point_in_area then gives the opposite answer, unless the net area is 0.
        ring.hole = !ring.hole;
        std::reverse(ring.points.begin(), ring.points.end());
    }
}

ring_list reverse_area(const ring_list& rings)
{
    ring_list copy = rings;
    reverse_area_in_place(copy);
    return copy;
}

void orient_rings(ring_list& rings)
{
    for (area_ring& ring : rings)
    {
        const double area = ring_signed_area(ring);
        if ((is_outer_ring(ring) && area < 0.0) || (ring.hole && area > 0.0))
            std::reverse(ring.points.begin(), ring.points.end());
    }
}
