/*
 * Grows a box point by point and uses it to find the extents of one view's live records.
 */
#include "engine/view/extents.h"

#include <algorithm>

namespace Vek::engine
{
void extents::add(double x, double y)
{
    // The first point sets all four edges; otherwise the initial zeros would stretch a lone (7, 8)
    // to the origin.
    if (!any)
    {
        xmin = xmax = x;
        ymin = ymax = y;
        any = true;
        return;
    }
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
}

bool extents::meets(const extents& other) const
{
    return any && other.any && xmin <= other.xmax && other.xmin <= xmax && ymin <= other.ymax &&
           other.ymin <= ymax;
}

extents view_extents(const store& s, int view)
{
    extents e;
    for (int32_t handle = 1; handle <= s.object_count(); ++handle)
        if (s.is_live(handle) && s.live(handle).view == view)
            for_each_vertex(s, s.live(handle), [&](double x, double y) { e.add(x, y); });
    return e;
}
} // namespace Vek::engine
