/*
 * Builds the result rings as singly linked vertex chains, held by index in two arrays, which grow
 * at either end and are joined end to end. Every extension or join first resolves the contour
 * index it is given to the one that holds the chain now, so callers may go on using an index after
 * its contour was joined to another. At the end, the chains that still stand for themselves are
 * read out, each turned to the orientation its hole flag asks for.
 */
#include "cad/area/area_contours.h"

#include "cad/area/area_measures.h"

#include <algorithm>
#include <stdexcept>

namespace Vek::cad::detail
{

void throw_malformed_area()
{
    throw std::runtime_error("malformed area given as input to area binary operation");
}

int32_t contour_store::new_vertex(double x, double y, int32_t next)
{
    m_vertices.push_back({x, y, next});
    return static_cast<int32_t>(m_vertices.size() - 1);
}

int32_t contour_store::start_contour(double x, double y)
{
    const int32_t vertex = new_vertex(x, y, no_contour);
    const auto index = static_cast<int32_t>(m_contours.size());
    m_contours.push_back({vertex, vertex, index, false});
    return index;
}

int32_t contour_store::proxy_of(int32_t contour)
{
    while (m_contours[contour].proxy != contour)
    {
        // With proxies 0 to 1 to 2, a call for 0 points 0 straight at 2 and returns 2, which
        // shortens the next lookup.
        const int32_t up = m_contours[contour].proxy;
        m_contours[contour].proxy = m_contours[up].proxy;
        contour = up;
    }
    return contour;
}

int32_t contour_store::proxy_of(int32_t contour) const
{
    while (m_contours[contour].proxy != contour)
        contour = m_contours[contour].proxy;
    return contour;
}

void contour_store::add_vertex_left(int32_t contour, double x, double y)
{
    if (contour == no_contour)
        throw_malformed_area();
    // The reference stays valid across new_vertex, which grows only m_vertices.
    output_contour& target = m_contours[proxy_of(contour)];
    target.left = new_vertex(x, y, target.left);
}

void contour_store::add_vertex_right(int32_t contour, double x, double y)
{
    if (contour == no_contour)
        throw_malformed_area();
    output_contour& target = m_contours[proxy_of(contour)];
    const int32_t vertex = new_vertex(x, y, no_contour);
    m_vertices[target.right].next = vertex;
    target.right = vertex;
}

void contour_store::merge_contour_left(int32_t p, int32_t q)
{
    join(p, q, true);
}

void contour_store::merge_contour_right(int32_t p, int32_t q)
{
    join(p, q, false);
}

void contour_store::join(int32_t p, int32_t q, bool at_left)
{
    if (p == no_contour || q == no_contour)
        throw_malformed_area();
    const int32_t from = proxy_of(p);
    const int32_t to = proxy_of(q);
    // Set before the early return: when p and q already stand for one chain, this join closes the
    // ring, and it is the closing join that decides the flag.
    m_contours[to].hole = at_left;
    if (from == to)
        return;
    if (at_left)
    {
        m_vertices[m_contours[from].right].next = m_contours[to].left;
        m_contours[to].left = m_contours[from].left;
    }
    else
    {
        m_vertices[m_contours[to].right].next = m_contours[from].left;
        m_contours[to].right = m_contours[from].right;
    }
    m_contours[from].proxy = to;
}

ring_list contour_store::rings() const
{
    ring_list result;
    for (auto index = static_cast<int32_t>(m_contours.size()) - 1; index >= 0; --index)
    {
        const output_contour& contour = m_contours[index];
        if (contour.proxy != index)
            continue;
        area_ring ring;
        ring.hole = contour.hole;
        // The right end has no successor, so the walk stops there; the step back to the left end
        // stays implied.
        for (int32_t v = contour.left; v != no_contour; v = m_vertices[v].next)
            ring.points.push_back({m_vertices[v].x, m_vertices[v].y});
        if (ring.points.size() < 3)
            continue;
        // Outer rings run clockwise (negative sum) and holes counter-clockwise.
        if ((ring_signed_area(ring) < 0.0) == ring.hole)
            std::reverse(ring.points.begin(), ring.points.end());
        result.push_back(std::move(ring));
    }
    return result;
}

} // namespace Vek::cad::detail
