// The extents of the records of one view, and the callback plot of a window of it.
#pragma once

#include "engine/store/store.h"

namespace Vek::engine
{
struct extents
{
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    bool any = false;

    void add(double x, double y);
    bool meets(const extents& other) const;
};

// Calls the function with every point a record shows: a point, the vertices of a polyline, the regular
// points of a set, the place of a text or insert. Set entries whose point is gone are passed over.
template <class Visit> void for_each_vertex(const store& s, const record& r, Visit visit)
{
    switch (r.type)
    {
    case record_type::point:
        visit(r.x, r.y);
        break;
    case record_type::polyline:
        for (const vertex_xy& v : r.line->vertices)
            visit(v.x, v.y);
        break;
    case record_type::set:
        for (int32_t entry : r.line->entries)
            if (const int32_t handle = entry > 0 ? s.point_record(entry) : 0)
                visit(s.live(handle).x, s.live(handle).y);
        break;
    case record_type::text:
        visit(r.text->reals[0], r.text->reals[1]);
        break;
    case record_type::block_insert:
        visit(r.insert->reals[0], r.insert->reals[1]);
        break;
    default:
        break;
    }
}

extents view_extents(const store& s, int view);
} // namespace Vek::engine
