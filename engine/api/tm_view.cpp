/*
 * Keeps the plot set-up of a context, draws records through callbacks of the host, and serves the
 * grid, display and undo calls. World, viewport and clip rectangles are set first; TM_PlotWindow
 * then picks the records to draw, and plot_record maps their vertices to pixels and passes them to
 * the registered callbacks. The callbacks are shared by the whole process, while the set-up
 * belongs to its context and needs no project. For undo, TM_SetUndoCmd opens a step, and the later
 * calls compare with it or take it back.
 */
#include "engine/api/tm_view.h"

#include "engine/api/context.h"
#include "engine/store/failure.h"
#include "engine/view/extents.h"

#include <cmath>
#include <limits>

using namespace Vek::engine;

namespace
{
// Each member may be null, in which case plot_record leaves out that kind of step.
struct callbacks
{
    TM_PenCallback pen = nullptr;
    TM_PointCallback move_to = nullptr;
    TM_PointCallback line_to = nullptr;
    TM_PointCallback point = nullptr;
};
// One set for all contexts; the functions must stay callable until another registration replaces
// them.
callbacks g_callbacks;

void check_view(int view)
{
    // The grid calls use view as an array index, so they rely on this check coming first.
    require(view >= 0 && view < view_count, TM_ERR_ARGUMENT);
}

// World to viewport pixels, as the plot set-up maps them.
struct mapping
{
    const plot_setup& setup;

    int pixel(double value, double w1, double w2, int p1, int p2) const
    {
        // Linear map of w1 to p1 and w2 to p2, so w1 and w2 must differ. Either range may run
        // backwards: with world 100 to 0 and viewport 0 to 500, the value 25 gives (25 - 100) / (0
        // - 100) * 500 = 375.
        const double f = (value - w1) / (w2 - w1) * (p2 - p1) + p1;
        // Far-off vertices are held to 1073741823 either way, because converting a larger double
        // to int could overflow. Even the difference of two such pixels still fits an int.
        constexpr double limit = std::numeric_limits<int>::max() / 2;
        return static_cast<int>(std::lround(std::clamp(f, -limit, limit)));
    }
    int px(double x) const
    {
        return pixel(x, setup.world[0], setup.world[2], setup.viewport[0], setup.viewport[2]);
    }
    int py(double y) const
    {
        return pixel(y, setup.world[1], setup.world[3], setup.viewport[1], setup.viewport[3]);
    }
    bool inside(int x, int y) const
    {
        // All four edges count as inside. The test needs left <= right and top <= bottom in
        // pixels.
        return x >= setup.clip[0] && x <= setup.clip[2] && y >= setup.clip[1] && y <= setup.clip[3];
    }
};

bool shown(const project& p, int32_t layer)
{
    // Isolation overrides the visibility flags: the isolated layer is drawn even when its own flag
    // is off. A negative isolate_layer means none is chosen, and the flags decide again.
    if (p.isolate_on && p.isolate_layer >= 0)
        return layer == p.isolate_layer;
    return p.layers[layer].visible == 1;
}

void plot_record(const store& s, const record& r, const mapping& m)
{
    // The colour goes out once per record, ahead of its vertices, and also when no vertex passes
    // the clip test afterwards.
    if (g_callbacks.pen)
        g_callbacks.pen(r.colour);
    const bool joined = r.type == record_type::polyline || r.type == record_type::set;
    bool first = true;
    for_each_vertex(s, r,
                    [&](double x, double y)
                    {
                        const int px = m.px(x), py = m.py(y);
                        if (!joined)
                        {
                            // Only unjoined vertices are tested against the clip rectangle. Lines
                            // go out whole, since dropping a vertex would join its neighbours by a
                            // wrong segment; cutting them at the edge is left to the callbacks.
                            if (g_callbacks.point && m.inside(px, py))
                                g_callbacks.point(px, py);
                            return;
                        }
                        // Three vertices give one move_to and two line_to calls. The first vertex
                        // is used up even if move_to is null, so line_to starts with the second in
                        // any case.
                        TM_PointCallback step = first ? g_callbacks.move_to : g_callbacks.line_to;
                        if (step)
                            step(px, py);
                        first = false;
                    });
}
} // namespace

int P3RegisterCallbacksGraphic(TM_PenCallback pen, TM_PointCallback moveTo, TM_PointCallback lineTo,
                               TM_PointCallback point, int)
{
    // Replaces all four at once; a null argument switches off the one registered before.
    g_callbacks = callbacks{pen, moveTo, lineTo, point};
    return TM_OK;
}

int TM_GetViewExtents(int context, int view, double* xmin, double* ymin, double* xmax, double* ymax,
                      double* aspect, int* hasData)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            check_view(view);
                            const extents e = view_extents(c.data, view);
                            out(xmin, e.xmin);
                            out(ymin, e.ymin);
                            out(xmax, e.xmax);
                            out(ymax, e.ymax);
                            out(aspect, 1.0);
                            // Tells a view without data from one with real extents, so callers
                            // should read it before the four bounds.
                            out(hasData, e.any ? 1 : 0);
                        });
}

int TM_SetClip(int context, int left, int top, int right, int bottom)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const int clip[4] = {left, top, right, bottom};
                            std::copy(clip, clip + 4, c.plot.clip);
                        });
}

int TM_SetViewport(int context, int left, int top, int right, int bottom)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            // Only a zero width or height is refused, because the mapping needs an
                            // extent; right may be less than left, which mirrors the picture.
                            require(right != left && bottom != top, TM_ERR_ARGUMENT);
                            const int viewport[4] = {left, top, right, bottom};
                            std::copy(viewport, viewport + 4, c.plot.viewport);
                        });
}

int TM_SetWorld(int context, double left, double top, double right, double bottom)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            // The sum is a single test for all four values, as an infinity or NaN
                            // in any of them makes it non-finite.
                            require(right != left && bottom != top &&
                                        std::isfinite(left + top + right + bottom),
                                    TM_ERR_ARGUMENT);
                            const double world[4] = {left, top, right, bottom};
                            std::copy(world, world + 4, c.plot.world);
                        });
}

int TM_PlotWindow(int context, double x1, double y1, double x2, double y2, int, int view, int, int, int, int,
                  int, int, int, int, int)
{
    return with_project(
        context,
        [&](Vek::engine::context& c)
        {
            check_view(view);
            // The setters refuse empty rectangles, but a plot may be asked for before they were
            // called, and the mapping divides by the world's width and height.
            require(c.plot.world[0] != c.plot.world[2] && c.plot.world[1] != c.plot.world[3] &&
                        c.plot.viewport[0] != c.plot.viewport[2] && c.plot.viewport[1] != c.plot.viewport[3],
                    TM_ERR_ARGUMENT);
            // The two points are opposite corners, in any order.
            extents window;
            window.add(x1, y1);
            window.add(x2, y2);
            const mapping m{c.plot};
            const project& p = c.data.content();
            for (int32_t handle = 1; handle <= c.data.object_count(); ++handle)
            {
                if (!c.data.is_live(handle))
                    continue;
                const record& r = c.data.live(handle);
                extents bounds;
                for_each_vertex(c.data, r, [&](double x, double y) { bounds.add(x, y); });
                // The window selects whole records by their bounding box and cuts nothing. A line
                // from (0, 0) to (10, 10) is drawn for the window (8, 0) to (10, 2), though it
                // never enters it.
                if (r.view == view && shown(p, r.layer) && bounds.meets(window))
                    plot_record(c.data, r, m);
            }
        });
}

int TM_GetGridSettings(int context, int view, double* dx, double* dy, double* x0, double* y0, int* on,
                       int* value1, int* value2)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            check_view(view);
                            const grid_settings& g = c.data.content().grids[view];
                            out(dx, g.dx);
                            out(dy, g.dy);
                            out(x0, g.x0);
                            out(y0, g.y0);
                            out(on, g.on);
                            out(value1, g.value1);
                            out(value2, g.value2);
                        });
}

int TM_SetGridSettings(int context, int view, double dx, double dy, double x0, double y0, int on, int value1,
                       int value2)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                check_view(view);
                                // Spacings must be positive, and NaN fails the comparison too. The
                                // check precedes the write, so refused values leave the stored
                                // grid unchanged.
                                require(dx > 0 && dy > 0, TM_ERR_ARGUMENT);
                                c.data.writable_settings().grids[view] =
                                    grid_settings{dx, dy, x0, y0, on, value1, value2};
                            });
}

int TM_GetDisplaySettings(int context, double* value, int* i1, int* i2, int* i3, int* i4, int* i5, int* i6,
                          int* i7, int* i8, int* i9, int* i10, int* i11, int* i12, int* i13, int* i14)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const display_settings& d = c.data.content().display;
                            out(value, d.value);
                            // The order must match the list in TM_SetDisplaySettings, where i1 is
                            // stored as ints[0] and i14 as ints[13].
                            int* ints[] = {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14};
                            for (std::size_t i = 0; i < 14; ++i)
                                out(ints[i], d.ints[i]);
                        });
}

int TM_SetDisplaySettings(int context, double value, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                          int i8, int i9, int i10, int i11, int i12, int i13, int i14)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                c.data.writable_settings().display = display_settings{
                                    value, {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, i12, i13, i14}};
                            });
}

int TM_UndoInit(int context, int depth)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            require(depth >= 0, TM_ERR_ARGUMENT);
                            c.undo.set_depth(depth);
                        });
}

int TM_SetUndoCmd(int context, int, const char* name)
{
    // Hands over the content as it is now, so the call belongs before the changes the step is to
    // cover. A null name is allowed and gives an empty one.
    return with_project(context, [&](Vek::engine::context& c)
                        { c.undo.begin(name ? text_in(name, 255) : std::string(), c.data.content()); });
}

int TM_SelectUndoRecs(int context, int, int* count)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // With no step to compare, the count is 0 and the selection is left as
                            // it was.
                            if (c.undo.empty())
                            {
                                out(count, 0);
                                return;
                            }
                            auto [changed, other] = c.undo.changes(c.data.content());
                            // Counted before deleted records are taken out: if records 4 and 9
                            // changed and 9 is gone, the count is 2 but only 4 gets selected. A
                            // change outside the records alone counts as 1, so that 0 means there
                            // is nothing to undo.
                            const int n =
                                static_cast<int>(changed.size()) + (changed.empty() && other ? 1 : 0);
                            std::erase_if(changed, [&](int32_t handle) { return !c.data.is_live(handle); });
                            c.selection = std::move(changed);
                            out(count, n);
                        });
}

int TM_UndoCommand(int context, int)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require(!c.undo.empty(), TM_ERR_NO_UNDO);
                                c.undo.undo(c.data);
                                // The selection and the list of new records hold handles from
                                // before the undo, which may now stand for other records or none,
                                // so they are cleared after it.
                                c.selection.clear();
                                c.fresh.clear();
                                c.polysegs.clear();
                            });
}
