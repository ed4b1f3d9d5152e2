// A Vatti sweep ("A generic solution to polygon clipping", CACM 35(7), 1992): the edges of both operands
// are swept upward scanbeam by scanbeam; coinciding edges travel as bundles, and the result contours
// are started, extended and joined at each scanbeam boundary and at each edge crossing.
#include "cad/area/area_sweep.h"

#include "cad/area/area_contours.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vek::cad::detail
{

namespace
{

enum operand : int
{
    clip = 0,
    subject = 1
};

// The two sides of the current height: above is the scanbeam about to be swept, below the one just
// finished. prepare_next_scanbeam copies the above entries to below as the sweep moves up.
enum level : int
{
    above = 0,
    below = 1
};

// A tail keeps its place in the list of active edges but carries no operand bits; its head answers
// for the whole bundle.
enum bundle_state : uint8_t
{
    unbundled = 0,
    bundle_head = 1,
    bundle_tail = 2
};

constexpr double bundle_tolerance = 1e-9;
constexpr double crossing_tolerance = 1e-9;

// One non-horizontal edge, with bot lower than top. xb and xt are its x at the bottom and top of
// the current scanbeam, and dx is its change in x per unit of y. bundle[level][operand] is the
// parity of that operand's edges in the bundle, side[operand] tells whether the area left of the
// edge is inside the operand (for a difference, outside the clip), and out[level] is the contour
// being drawn. prev and next link the active edges from left to right; succ is the next edge up
// the same bound.
struct sweep_edge
{
    area_point bot;
    area_point top;
    double xb = 0.0;
    double xt = 0.0;
    double dx = 0.0;
    int type = clip;
    bool bundle[2][2] = {};
    bool side[2] = {};
    uint8_t state[2] = {};
    int32_t out[2] = {no_contour, no_contour};
    sweep_edge* prev = nullptr;
    sweep_edge* next = nullptr;
    sweep_edge* succ = nullptr;
};

// The first edge of a bound that starts at a local minimum of height y.
struct bound_start
{
    double y;
    sweep_edge* first;
};

struct sorted_edge
{
    sweep_edge* edge;
    double xb;
    double xt;
    double dx;
};

struct edge_intersection
{
    sweep_edge* first;
    sweep_edge* second;
    double x;
    double y; // above the scanbeam bottom
};

// Horizontal states: 0 none, 1 bottom, 2 top; columns (exists - 1) * 2 + parity.
constexpr int next_horizontal_state[3][6] = {{1, 2, 2, 1, 0, 0}, {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 1, 1}};

// Difference shares the conjunction with intersection, because its clip term comes in inverted
// from the start.
bool combine(area_operation op, bool clip_term, bool subject_term)
{
    switch (op)
    {
    case area_op_xor:
        return clip_term != subject_term;
    case area_op_union:
        return clip_term || subject_term;
    default:
        return clip_term && subject_term;
    }
}

// Vertices inside a run of equal y add nothing to the bounds.
void keep_vertices(const area_ring& ring, std::vector<area_point>& kept)
{
    kept.clear();
    const size_t n = ring.points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const double y = ring.points[i].y;
        // Heights 0, 0, 0, 5 lose the middle 0. A ring that lies wholly at one height loses all
        // its points and adds no edges.
        if (ring.points[(i + n - 1) % n].y != y || ring.points[(i + 1) % n].y != y)
            kept.push_back(ring.points[i]);
    }
}

// Owns the edges, the sorted distinct heights and the sorted bounds of both operands, a bound
// being a chain of edges that climbs from a local minimum. The bounds point into m_edges, so the
// object must outlive the sweep; the sweep changes the edges through those pointers, so one object
// serves one sweep.
class edge_tables
{
public:
    edge_tables(area_operation op, const ring_list& subject, const ring_list& clip_rings) : m_op(op)
    {
        if (!clip_rings.empty())
            add_operand(clip_rings, clip, m_edges[clip]);
        if (!subject.empty())
            add_operand(subject, operand::subject, m_edges[operand::subject]);
        std::sort(m_scanbeams.begin(), m_scanbeams.end());
        m_scanbeams.erase(std::unique(m_scanbeams.begin(), m_scanbeams.end()), m_scanbeams.end());
        // Within one height, bounds go by x and then slope; equal ones keep the order they came in.
        std::stable_sort(m_bounds.begin(), m_bounds.end(),
                         [](const bound_start& a, const bound_start& b)
                         {
                             if (a.y != b.y)
                                 return a.y < b.y;
                             if (a.first->bot.x != b.first->bot.x)
                                 return a.first->bot.x < b.first->bot.x;
                             return a.first->dx < b.first->dx;
                         });
    }

    const std::vector<double>& scanbeams() const { return m_scanbeams; }
    const std::vector<bound_start>& bounds() const { return m_bounds; }

private:
    void add_operand(const ring_list& rings, int type, std::vector<sweep_edge>& edges)
    {
        std::vector<area_point> kept;
        size_t count = 0;
        for (const area_ring& ring : rings)
        {
            keep_vertices(ring, kept);
            // One slot per kept vertex is enough, since an edge belongs to at most one bound and a
            // horizontal edge to none.
            count += kept.size();
        }
        // Sized once: the bounds point into this array.
        edges.resize(count);
        size_t used = 0;
        for (const area_ring& ring : rings)
        {
            keep_vertices(ring, kept);
            for (const area_point& p : kept)
                m_scanbeams.push_back(p.y);
            const size_t n = kept.size();
            const auto next = [n](size_t i) { return (i + 1) % n; };
            const auto prev = [n](size_t i) { return (i + n - 1) % n; };
            // A pointed minimum passes this test and the one in the next loop, and starts two
            // bounds. A flat bottom starts one at each end: for (0,0), (4,0), (4,3), (0,3) the
            // forward bound starts at (4,0) and the backward one at (0,0).
            for (size_t min = 0; min < n; ++min)
                if (kept[prev(min)].y >= kept[min].y && kept[next(min)].y > kept[min].y)
                    add_bound(kept, min, next, type, edges, used);
            for (size_t min = 0; min < n; ++min)
                if (kept[prev(min)].y > kept[min].y && kept[next(min)].y >= kept[min].y)
                    add_bound(kept, min, prev, type, edges, used);
        }
    }

    // The bound that climbs from the minimum while the step leads strictly upward.
    template <typename Step>
    void add_bound(const std::vector<area_point>& kept, size_t min, const Step& step, int type,
                   std::vector<sweep_edge>& edges, size_t& used)
    {
        size_t count = 1;
        // The caller's test ensures that the first step climbs, so count starts at 1. The strict
        // comparison ends the bound at a peak or a horizontal edge and keeps the rise that dx
        // divides by above zero.
        for (size_t max = step(min); kept[step(max)].y > kept[max].y; max = step(max))
            ++count;
        sweep_edge* first = &edges[used];
        used += count;
        size_t v = min;
        for (size_t i = 0; i < count; ++i)
        {
            sweep_edge& e = first[i];
            e.bot = kept[v];
            v = step(v);
            e.top = kept[v];
            e.xb = e.bot.x;
            e.dx = (e.top.x - e.bot.x) / (e.top.y - e.bot.y);
            e.type = type;
            e.side[clip] = m_op == area_op_difference;
            e.side[subject] = false;
            e.succ = i + 1 < count ? &first[i + 1] : nullptr;
        }
        m_bounds.push_back({kept[min].y, first});
    }

    area_operation m_op;
    std::vector<sweep_edge> m_edges[2];
    std::vector<double> m_scanbeams;
    std::vector<bound_start> m_bounds;
};

// Carries the active edges upward from height to height and feeds the contour store. At each
// height it compares what the edges bound below with what they bound above, and within each
// scanbeam it handles the crossings from low to high. m_aet lists the active edges from left to
// right, m_parity tells for each operand whether the place reached is inside, and m_carried is the
// contour whose open end moves right along a horizontal part of the result.
class sweep
{
public:
    explicit sweep(area_operation op) : m_op(op)
    {
        // A difference is the subject intersected with everything outside the clip, so the clip's
        // parity starts as inside and its edges flip it from there.
        m_parity[clip] = op == area_op_difference;
        m_parity[subject] = false;
    }

    ring_list run(const edge_tables& tables)
    {
        const std::vector<double>& beams = tables.scanbeams();
        const std::vector<bound_start>& bounds = tables.bounds();
        size_t bound = 0;
        for (size_t beam = 0; beam < beams.size();)
        {
            const double yb = beams[beam++];
            const bool last = beam == beams.size();
            const double yt = last ? yb : beams[beam];
            while (bound < bounds.size() && bounds[bound].y == yb)
                insert_into_aet(bounds[bound++].first);
            // The order matters: bundling sets the above side that process_boundary compares with
            // the below side, ending edges must still be present for that comparison, and the
            // surviving edges then get the xt that find_crossings needs.
            form_bundles(yb);
            process_boundary(yb);
            remove_ended_edges(yb, yt);
            if (last)
                break;
            find_crossings(yt - yb);
            for (size_t i = 0; i < m_crossings.size(); ++i)
            {
                bring_forward_adjacent_crossing(i);
                process_crossing(m_crossings[i], yb);
            }
            prepare_next_scanbeam(yt);
        }
        return m_contours.rings();
    }

private:
    void insert_into_aet(sweep_edge* edge)
    {
        sweep_edge* prev = nullptr;
        sweep_edge* at = m_aet;
        // Ties in x go by slope, since the edge with the smaller dx lies further left just above
        // this height. Equal edges go behind those already present.
        while (at && (at->xb < edge->xb || (at->xb == edge->xb && at->dx <= edge->dx)))
        {
            prev = at;
            at = at->next;
        }
        edge->prev = prev;
        edge->next = at;
        if (at)
            at->prev = edge;
        (prev ? prev->next : m_aet) = edge;
    }

    // The edge keeps its own links, so remove_ended_edges can still step on from it.
    void unlink(sweep_edge* edge)
    {
        (edge->prev ? edge->prev->next : m_aet) = edge->next;
        if (edge->next)
            edge->next->prev = edge->prev;
    }

    // Edges that start at the same x with the same slope above yb travel as one bundle, headed by
    // the last of them; the others become its tails.
    void form_bundles(double yb)
    {
        sweep_edge* e0 = m_aet;
        for (sweep_edge* e = m_aet; e; e = e->next)
        {
            const int own = e->type;
            e->bundle[above][own] = e->top.y != yb;
            e->bundle[above][1 - own] = false;
            e->state[above] = unbundled;
            if (e == m_aet || !e->bundle[above][own])
                continue;
            if (std::fabs(e0->xb - e->xb) <= bundle_tolerance &&
                std::fabs(e0->dx - e->dx) <= bundle_tolerance && e0->top.y != yb)
            {
                // Parities add up: a clip edge and a subject edge give 1 and 1, while two subject
                // edges give 0 and bound nothing. The bits move to the new head, so no edge is
                // counted twice.
                e->bundle[above][own] ^= e0->bundle[above][own];
                e->bundle[above][1 - own] = e0->bundle[above][1 - own];
                e->state[above] = bundle_head;
                e0->bundle[above][clip] = false;
                e0->bundle[above][subject] = false;
                e0->state[above] = bundle_tail;
            }
            e0 = e;
        }
    }

    // exists is 1 for edges only above, 2 for only below and 3 for both. An edge of one operand
    // can bound an intersection only where the other operand covers it or has a horizontal edge
    // under way, and a union only where the other does not cover it or has such an edge. The last
    // term adds coinciding edges that the first two miss, such as the shared left side of two
    // areas being intersected.
    bool contributing(const int exists[2], const int horizontal[2]) const
    {
        const bool both = exists[clip] && exists[subject] && m_parity[clip] == m_parity[subject];
        switch (m_op)
        {
        case area_op_xor:
            return exists[clip] || exists[subject];
        case area_op_union:
            return (exists[clip] && (!m_parity[subject] || horizontal[subject])) ||
                   (exists[subject] && (!m_parity[clip] || horizontal[clip])) || both;
        default:
            return (exists[clip] && (m_parity[subject] || horizontal[subject])) ||
                   (exists[subject] && (m_parity[clip] || horizontal[clip])) || both;
        }
    }

    void emit_left(double x, double y)
    {
        // m_px is the x of the last vertex put out at this height, so edges that meet in one point
        // do not add it twice.
        if (x != m_px)
        {
            m_contours.add_vertex_left(m_carried, x, y);
            m_px = x;
        }
    }

    void emit_right(double x, double y)
    {
        if (x != m_px)
        {
            m_contours.add_vertex_right(m_carried, x, y);
            m_px = x;
        }
    }

    void start_contour(sweep_edge* edge, double x, double y)
    {
        edge->out[above] = m_contours.start_contour(x, y);
    }

    // Below-side contour of an edge that the boundary class needs; its absence means the operands
    // could not be swept consistently.
    static int32_t needed_below(const sweep_edge* edge)
    {
        if (edge->out[below] == no_contour)
            throw_malformed_area();
        return edge->out[below];
    }

    int32_t needed_carried() const
    {
        if (m_carried == no_contour)
            throw_malformed_area();
        return m_carried;
    }

    void process_boundary(double yb)
    {
        // No vertex has been put out at this height yet. m_parity needs no reset, because closed
        // rings have an even number of edges just above a height and a full pass returns it to its
        // starting value.
        m_px = std::numeric_limits<double>::lowest();
        int horizontal[2] = {0, 0};
        for (sweep_edge* e = m_aet; e; e = e->next)
        {
            int exists[2];
            for (int k : {clip, subject})
                exists[k] = e->bundle[above][k] + 2 * e->bundle[below][k];
            if (!exists[clip] && !exists[subject])
                continue;
            bool p[2], h[2];
            for (int k : {clip, subject})
            {
                e->side[k] = m_parity[k];
                p[k] = m_parity[k];
                h[k] = horizontal[k] != 0;
            }
            const bool contributes = contributing(exists, horizontal);
            // The four flags tell whether the result covers the area below left, below right,
            // above left and above right of the edge. p describes the area above; a horizontal
            // edge under way separates it from the area below, hence the flip by h.
            const bool f1 = combine(m_op, p[clip] ^ h[clip], p[subject] ^ h[subject]);
            const bool f2 = combine(m_op, p[clip] ^ h[clip] ^ e->bundle[below][clip],
                                    p[subject] ^ h[subject] ^ e->bundle[below][subject]);
            const bool f3 = combine(m_op, p[clip], p[subject]);
            const bool f4 =
                combine(m_op, p[clip] ^ e->bundle[above][clip], p[subject] ^ e->bundle[above][subject]);
            for (int k : {clip, subject})
            {
                m_parity[k] ^= e->bundle[above][k];
                // At the left end of a flat bottom, exists 1 and new parity 1 lead from state 0 to
                // 2; at its right end, exists 1 and new parity 0 lead from 2 back to 0.
                if (exists[k])
                    horizontal[k] = next_horizontal_state[horizontal[k]][(exists[k] - 1) * 2 + m_parity[k]];
            }
            if (contributes)
                boundary_action(f1 + 2 * f2 + 4 * f3 + 8 * f4, e, e->xb, yb);
        }
    }

    // The class sums 1 for below left, 2 for below right, 4 for above left and 8 for above right.
    // A rectangle gives 8, 4, 2 and 1: its bottom left corner starts a contour, the bottom right
    // one extends it, the top left one adds a vertex at the left end, and the top right one joins
    // the contour with itself, which closes it. Classes 0 and 15 have no boundary, and in 3 and 12
    // a horizontal one runs straight on.
    void boundary_action(int vertex_class, sweep_edge* e, double x, double y)
    {
        switch (vertex_class)
        {
        case 1:
            needed_carried();
            emit_left(x, y);
            m_contours.merge_contour_right(m_carried, e->out[below]);
            m_carried = no_contour;
            break;
        case 2:
            m_contours.add_vertex_left(needed_below(e), x, y);
            m_px = x;
            m_carried = e->out[below];
            break;
        case 4:
            needed_carried();
            emit_right(x, y);
            e->out[above] = m_carried;
            m_carried = no_contour;
            break;
        case 5:
            needed_below(e);
            // The result lies left of the edge, so the vertex goes to the right end, and only
            // where the edge begins. An edge that merely passes a height set by some other vertex
            // needs none.
            if (e->bot.y == y)
                m_contours.add_vertex_right(e->out[below], x, y);
            e->out[above] = e->out[below];
            m_px = x;
            break;
        case 6:
            // The covered areas, above left and below right, touch only in this point. The carried
            // contour joins the one from below, and a new one starts here to serve both the edge
            // above and the horizontal part to the right. Class 9 is the mirror image.
            needed_carried();
            emit_right(x, y);
            m_contours.merge_contour_left(m_carried, e->out[below]);
            e->out[below] = no_contour;
            start_contour(e, x, y);
            m_px = x;
            m_carried = e->out[above];
            break;
        case 7:
        case 8:
            start_contour(e, x, y);
            m_px = x;
            m_carried = e->out[above];
            break;
        case 9:
            needed_carried();
            emit_left(x, y);
            m_contours.merge_contour_right(m_carried, e->out[below]);
            e->out[below] = no_contour;
            start_contour(e, x, y);
            m_px = x;
            m_carried = e->out[above];
            break;
        case 10:
            needed_below(e);
            if (e->bot.y == y)
                m_contours.add_vertex_left(e->out[below], x, y);
            e->out[above] = e->out[below];
            m_px = x;
            break;
        case 11:
            needed_carried();
            emit_left(x, y);
            e->out[above] = m_carried;
            m_carried = no_contour;
            break;
        case 13:
            m_contours.add_vertex_right(needed_below(e), x, y);
            m_px = x;
            m_carried = e->out[below];
            e->out[below] = no_contour;
            break;
        case 14:
            needed_carried();
            emit_right(x, y);
            m_contours.merge_contour_left(m_carried, e->out[below]);
            m_carried = no_contour;
            e->out[below] = no_contour;
            break;
        default:
            break;
        }
    }

    void remove_ended_edges(double yb, double yt)
    {
        for (sweep_edge* e = m_aet; e; e = e->next)
        {
            if (e->top.y != yb)
            {
                // An edge that ends at yt takes its exact end point. Others are computed from bot
                // each time, so rounding does not build up from scanbeam to scanbeam.
                e->xt = e->top.y == yt ? e->top.x : e->bot.x + e->dx * (yt - e->bot.y);
                continue;
            }
            unlink(e);
            // A bundle head that ends hands its contour to the tail below it.
            sweep_edge* prev = e->prev;
            if (e->state[below] == bundle_head && prev && prev->state[below] == bundle_tail)
            {
                prev->out[below] = e->out[below];
                prev->state[below] = unbundled;
                if (prev->prev && prev->prev->state[below] == bundle_tail)
                    prev->state[below] = bundle_head;
            }
        }
    }

    // An insertion sort of the bundle heads by their x at the scanbeam top: every edge passed on the
    // way is a crossing inside the scanbeam.
    void find_crossings(double dy)
    {
        m_crossings.clear();
        m_sorted.clear();
        for (sweep_edge* e = m_aet; e; e = e->next)
        {
            // Tails carry no bits and are passed over. A head whose bits cancelled still takes
            // part, so that its bundle keeps its proper place among the others.
            if (e->state[above] != bundle_head && !e->bundle[above][clip] && !e->bundle[above][subject])
                continue;
            size_t at = m_sorted.size();
            for (; at > 0; --at)
            {
                const sorted_edge& node = m_sorted[at - 1];
                const double den = (node.xt - node.xb) - (e->xt - e->xb);
                // Edges that are parallel or nearly so count as not crossing, which also keeps den
                // away from zero.
                if (!(node.xt > e->xt) || node.dx == e->dx || !(std::fabs(den) > crossing_tolerance))
                    break;
                // r is the fraction of the scanbeam's height at which both edges have the same x.
                // An edge from 0 to 4 and one from 2 to 0 give den 6 and r 1/3, hence x 4/3; with
                // dy 2 the height is 2/3.
                const double r = (e->xb - node.xb) / den;
                const edge_intersection crossing{node.edge, e, node.xb + r * (node.xt - node.xb), r * dy};
                const auto place =
                    std::upper_bound(m_crossings.begin(), m_crossings.end(), crossing.y,
                                     [](double y, const edge_intersection& other) { return y < other.y; });
                m_crossings.insert(place, crossing);
            }
            m_sorted.insert(m_sorted.begin() + static_cast<std::ptrdiff_t>(at), {e, e->xb, e->xt, e->dx});
        }
    }

    // Whether e1's bundle stands right behind e0's, so that their crossing swaps neighbours.
    static bool adjacent(const sweep_edge* e0, const sweep_edge* e1)
    {
        for (const sweep_edge* e = e0->next; e; e = e->next)
        {
            if (e == e1)
                return true;
            if (e->state[above] != bundle_tail)
                return false;
        }
        return false;
    }

    // Crossings of several edges at one point get heights that differ only by rounding, and their order
    // may then swap edges that are not neighbours. The first later crossing of neighbours goes first
    // instead.
    void bring_forward_adjacent_crossing(size_t i)
    {
        if (adjacent(m_crossings[i].first, m_crossings[i].second))
            return;
        for (size_t j = i + 1; j < m_crossings.size(); ++j)
            if (adjacent(m_crossings[j].first, m_crossings[j].second))
            {
                std::swap(m_crossings[i], m_crossings[j]);
                return;
            }
    }

    bool occupies_above(const sweep_edge* e) const
    {
        return e->bundle[above][clip] || e->bundle[above][subject];
    }

    void process_crossing(const edge_intersection& crossing, double yb)
    {
        sweep_edge* e0 = crossing.first;
        sweep_edge* e1 = crossing.second;
        if (occupies_above(e0) && occupies_above(e1))
        {
            // Whether the area beneath the crossing, between the two edges, is inside operand k.
            // side describes the area left of an edge, so it is inverted for e0's own bit and
            // taken as it is for e1's; without either bit, both sides must agree.
            bool in[2];
            for (int k : {clip, subject})
                in[k] = (e0->bundle[above][k] && !e0->side[k]) || (e1->bundle[above][k] && e1->side[k]) ||
                        (!e0->bundle[above][k] && !e1->bundle[above][k] && e0->side[k] && e1->side[k]);
            // Stepping over an edge flips its bits, so f1 stands for the area beneath the
            // crossing, f2 for the right, f3 for the left and f4 for the area above.
            const bool f1 = combine(m_op, in[clip], in[subject]);
            const bool f2 =
                combine(m_op, in[clip] ^ e1->bundle[above][clip], in[subject] ^ e1->bundle[above][subject]);
            const bool f3 =
                combine(m_op, in[clip] ^ e0->bundle[above][clip], in[subject] ^ e0->bundle[above][subject]);
            const bool f4 = combine(m_op, in[clip] ^ e1->bundle[above][clip] ^ e0->bundle[above][clip],
                                    in[subject] ^ e1->bundle[above][subject] ^ e0->bundle[above][subject]);
            crossing_action(f1 + 2 * f2 + 4 * f3 + 8 * f4, e0, e1, crossing.x, crossing.y + yb);
        }
        for (int k : {clip, subject})
        {
            const bool flip1 = e0->bundle[above][k];
            const bool flip0 = e1->bundle[above][k];
            // After the swap e1 no longer has e0 on its left, while e0 now has e1 there.
            e1->side[k] ^= flip1;
            e0->side[k] ^= flip0;
        }
        swap_bundles(e0, e1);
    }

    // The class sums 1 for the area beneath the crossing, 2 for the right, 4 for the left and 8
    // for above. Classes 0 and 15 have no boundary here, and in 3, 5, 10 and 12 it follows one
    // edge straight through, so no vertex is added. A case whose contour is absent leaves the
    // contours and edges as they are.
    void crossing_action(int vertex_class, sweep_edge* e0, sweep_edge* e1, double x, double y)
    {
        const int32_t p = e0->out[above];
        const int32_t q = e1->out[above];
        const bool both = p != no_contour && q != no_contour;
        switch (vertex_class)
        {
        case 1:
            if (both)
            {
                // The area between the edges ends here. p has drawn its left side and q its right
                // side, so the two are joined.
                m_contours.add_vertex_left(p, x, y);
                m_contours.merge_contour_right(p, q);
                e0->out[above] = e1->out[above] = no_contour;
            }
            break;
        case 2:
            if (q != no_contour)
            {
                m_contours.add_vertex_left(q, x, y);
                // Above the crossing e0 is on the right, so it takes over the left side of the
                // area that e1 bounded below.
                e0->out[above] = q;
                e1->out[above] = no_contour;
            }
            break;
        case 4:
            if (p != no_contour)
            {
                m_contours.add_vertex_right(p, x, y);
                e1->out[above] = p;
                e0->out[above] = no_contour;
            }
            break;
        case 6:
            if (both)
            {
                m_contours.add_vertex_right(p, x, y);
                m_contours.merge_contour_left(p, q);
                // The gap between the edges closes, and a new one opens above the same point; both
                // edges draw it from one fresh contour.
                start_contour(e0, x, y);
                e1->out[above] = e0->out[above];
            }
            break;
        case 7:
        case 8:
            start_contour(e0, x, y);
            e1->out[above] = e0->out[above];
            break;
        case 9:
            if (both)
            {
                m_contours.add_vertex_left(p, x, y);
                m_contours.merge_contour_right(p, q);
                start_contour(e0, x, y);
                e1->out[above] = e0->out[above];
            }
            break;
        case 11:
            if (p != no_contour)
            {
                m_contours.add_vertex_left(p, x, y);
                e1->out[above] = p;
                e0->out[above] = no_contour;
            }
            break;
        case 13:
            if (q != no_contour)
            {
                m_contours.add_vertex_right(q, x, y);
                e0->out[above] = q;
                e1->out[above] = no_contour;
            }
            break;
        case 14:
            if (both)
            {
                m_contours.add_vertex_right(p, x, y);
                m_contours.merge_contour_left(p, q);
                e0->out[above] = e1->out[above] = no_contour;
            }
            break;
        default:
            break;
        }
    }

    // Moves e0's bundle (its tails and itself) to just behind e1. When rounding has ordered the crossings
    // so that other edges stand between the two, they stay where they are and the table stays whole.
    void swap_bundles(sweep_edge* e0, sweep_edge* e1)
    {
        // Steps back to the leftmost tail, so that the bundle moves as one: with t0 and t1 as
        // tails, a, t0, e0, t1, e1, b becomes a, t1, e1, t0, e0, b.
        sweep_edge* first = e0;
        if (e0->state[above] == bundle_head)
            while (first->prev && first->prev->state[above] == bundle_tail)
                first = first->prev;
        (first->prev ? first->prev->next : m_aet) = e0->next;
        if (e0->next)
            e0->next->prev = first->prev;
        first->prev = e1;
        e0->next = e1->next;
        if (e1->next)
            e1->next->prev = e0;
        e1->next = first;
    }

    void prepare_next_scanbeam(double yt)
    {
        for (sweep_edge* e = m_aet; e;)
        {
            sweep_edge* next = e->next;
            sweep_edge* target = e;
            // The successor takes the same place in the list, and its xb already holds its bottom
            // x from add_bound. An edge that ends without a successor stays until the boundary
            // step at yt has dealt with its contour.
            if (e->top.y == yt && e->succ)
            {
                target = e->succ;
                target->prev = e->prev;
                target->next = next;
                (e->prev ? e->prev->next : m_aet) = target;
                if (next)
                    next->prev = target;
            }
            else
            {
                e->xb = e->xt;
            }
            // The copies come before out[above] is reset, because target may be e itself.
            target->out[below] = e->out[above];
            target->state[below] = e->state[above];
            target->bundle[below][clip] = e->bundle[above][clip];
            target->bundle[below][subject] = e->bundle[above][subject];
            e->out[above] = no_contour;
            e = next;
        }
    }

    area_operation m_op;
    sweep_edge* m_aet = nullptr;
    bool m_parity[2];
    contour_store m_contours;
    int32_t m_carried = no_contour;
    double m_px = 0.0;
    // Rebuilt every scanbeam; kept between them so that they stop allocating once grown.
    std::vector<sorted_edge> m_sorted;
    std::vector<edge_intersection> m_crossings;
};

} // namespace

ring_list area_sweep(area_operation op, const ring_list& subject, const ring_list& clip_rings)
{
    const edge_tables tables(op, subject, clip_rings);
    // Rings that each lie at a single height leave no bounds, and the result is then empty.
    if (tables.bounds().empty())
        return {};
    return sweep(op).run(tables);
}

} // namespace Vek::cad::detail
