/*
 * Builds, measures and converts polysegments, which are chains of line and arc elements kept in
 * the context under numeric ids, apart from the project's records. A chain comes from a polyline
 * or set record, from lines added one by one, or as the offset of another chain. It can then be
 * stationed, searched by station, measured and turned back into a record. Calls that touch
 * polysegments alone run under with_context; those that read or add records run under with_project
 * or changing_project. A chain made by a call goes through keep, and the id it returns is what the
 * other calls look up.
 */
#include "engine/api/tm_polyseg.h"

#include "engine/api/context.h"
#include "engine/store/failure.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

using namespace Vek::engine;

namespace
{
// Gives a reference into the context's map, so TM_AddLine2Polyseg and TM_StationPolyseg change the
// kept chain in place. An unknown or deleted id fails with TM_ERR_NOT_FOUND.
polyseg& find_polyseg(context& c, int id)
{
    const auto found = c.polysegs.find(id);
    require(found != c.polysegs.end(), TM_ERR_NOT_FOUND);
    return found->second;
}

// The counter moves up with each chain kept, so this function does not hand the id of a deleted
// polysegment to a later one.
int keep(context& c, polyseg p)
{
    const int id = c.next_polyseg++;
    c.polysegs.emplace(id, std::move(p));
    return id;
}

// A set's entry is a point number whose sign marks a radius point; 12 and -12 therefore lead to
// the same point record. A number without a record fails the whole call instead of leaving a gap
// in the chain.
const record& member(const context& c, int32_t number)
{
    const int32_t handle = c.data.point_record(std::abs(number));
    require(handle != 0, TM_ERR_NOT_FOUND);
    return c.data.live(handle);
}

// Neighbouring vertices make one line each: four vertices give three elements, and a closed
// polyline gets a fourth. With fewer than two vertices the chain stays empty.
polyseg of_polyline(const record& r)
{
    polyseg p;
    p.start_station = r.line->header.station;
    // Vertices have just x and y, so the header's elevation serves for the whole chain. The
    // no_value mark is replaced by 0 to keep it from being used as a height.
    const double z = r.line->header.elevation == no_value ? 0.0 : r.line->header.elevation;
    for (std::size_t i = 1; i < r.line->vertices.size(); ++i)
        p.elements.push_back(polyseg_element{r.line->vertices[i - 1].x, r.line->vertices[i - 1].y, z,
                                             r.line->vertices[i].x, r.line->vertices[i].y, z});
    // The closing side is skipped when the last vertex already equals the first, as it would have
    // no length.
    if (r.closed && r.line->vertices.size() >= 2 && !(r.line->vertices.back() == r.line->vertices.front()))
        p.elements.push_back(polyseg_element{r.line->vertices.back().x, r.line->vertices.back().y, z,
                                             r.line->vertices.front().x, r.line->vertices.front().y, z});
    return p;
}

// A set's regular entries joined by lines, and by arcs around the radius points that stand between them.
polyseg of_set(const context& c, const record& r)
{
    polyseg p;
    p.start_station = r.line->header.station;
    // previous is the last regular point and centre the radius point met since then. Entries 1,
    // -2, 3, 4 give an arc from 1 to 3 around 2, then a line from 3 to 4.
    const record* previous = nullptr;
    const record* centre = nullptr;
    for (int32_t entry : r.line->entries)
    {
        const record& point = member(c, entry);
        // A radius point is not an end of an element, so it must not become previous. Of two in a
        // row, the later one counts.
        if (entry < 0)
        {
            centre = &point;
            continue;
        }
        if (previous)
        {
            const record& a = *previous;
            if (centre)
            {
                // Cross product of the chord and the line to the centre; its sign tells on which
                // side of the chord the centre lies. From (0,0) to (2,0), a centre at (1,1) gives
                // 2 and passes false, one at (1,-1) gives -2 and passes true. A centre on the
                // chord gives 0 and passes false.
                const double side = (point.x - a.x) * (centre->y - a.y) - (point.y - a.y) * (centre->x - a.x);
                p.elements.push_back(
                    make_arc(a.x, a.y, a.z, point.x, point.y, point.z, centre->x, centre->y, side < 0));
            }
            else
                p.elements.push_back(polyseg_element{a.x, a.y, a.z, point.x, point.y, point.z});
        }
        previous = &point;
        // A centre serves one element; kept on, it would turn the next line into an arc.
        centre = nullptr;
    }
    return p;
}

// Returns the point number, not the handle, because that is what a set's entries hold. The layer
// list is indexed directly for the colour, so the caller must have checked the layer first.
int32_t add_point(context& c, double x, double y, double z, int layer, int view, const char* name)
{
    record r;
    r.type = record_type::point;
    r.layer = layer;
    r.view = view;
    r.colour = c.data.content().layers[layer].colour;
    r.x = x;
    r.y = y;
    r.z = z;
    r.name = name;
    return c.data.live(c.add(std::move(r))).point_number;
}
} // namespace

int TM_ComputePolysegRec(int context, int record, int, double, double* station, double* length, int* polyseg)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::record& r = c.data.live(record);
                            Vek::engine::polyseg p;
                            // Other record types fail before keep is reached, so no id is used up.
                            if (r.type == record_type::polyline)
                                p = of_polyline(r);
                            else if (r.type == record_type::set)
                                p = of_set(c, r);
                            else
                                throw failure(TM_ERR_TYPE);
                            out(station, p.start_station);
                            out(length, p.length());
                            // Comes last because the move empties p, whose station and length are
                            // read above.
                            out(polyseg, keep(c, std::move(p)));
                        });
}

// The new chain is empty; TM_LocateStationOnPolyseg and TM_PolysegToRec refuse it until a line is
// added.
int TM_NewPolyseg(int context, int* polyseg)
{
    return with_context(context, [&](Vek::engine::context& c) { out(polyseg, keep(c, {})); });
}

// The start of the line is not compared with the end of the one before, so joining them is up to
// the caller.
int TM_AddLine2Polyseg(int context, int polyseg, int, int, double x1, double y1, double z1, double x2,
                       double y2, double z2)
{
    return with_context(
        context,
        [&](Vek::engine::context& c)
        {
            require_finite({x1, y1, z1, x2, y2, z2});
            find_polyseg(c, polyseg).elements.push_back(polyseg_element{x1, y1, z1, x2, y2, z2});
        });
}

int TM_OffsetPolyseg(int context, int polyseg, double offset, int* result)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            Vek::engine::polyseg moved = find_polyseg(c, polyseg).offset(offset);
                            // An offset that leaves no elements fails here, before an id is made.
                            // The given chain stays as it was in either case.
                            require(!moved.elements.empty(), TM_ERR_ARGUMENT);
                            out(result, keep(c, std::move(moved)));
                        });
}

// Only the start station changes, not the elements: start 100 on a chain of length 50 gives the
// end station 150.
int TM_StationPolyseg(int context, double start, int polyseg, double* end)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            Vek::engine::polyseg& p = find_polyseg(c, polyseg);
                            p.start_station = start;
                            out(end, start + p.length());
                        });
}

int TM_LocateStationOnPolyseg(int context, int polyseg, double station, double* before, double* x, double* y,
                              double* z, double* after, double* ux, double* uy)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::polyseg& p = find_polyseg(c, polyseg);
                            require(!p.elements.empty(), TM_ERR_ARGUMENT);
                            // Grows with the chain, 1e-9 up to length 1 and 1e-6 at length 1000,
                            // so a station computed as start plus length still passes despite
                            // rounding.
                            const double tolerance = 1e-9 * std::max(1.0, p.length());
                            double distance = station - p.start_station;
                            require(distance >= -tolerance && distance <= p.length() + tolerance,
                                    TM_ERR_ARGUMENT);
                            for (std::size_t i = 0; i < p.elements.size(); ++i)
                            {
                                const polyseg_element& e = p.elements[i];
                                const double l = e.length();
                                // Walks the chain, taking off the lengths passed. With lengths 10
                                // and 20 from station 100, station 115 leaves 15, then 5 in the
                                // second element: before is 5, after 15. A station on a joint
                                // stays with the earlier element, and the last element takes
                                // whatever remains.
                                if (distance > l + tolerance && i + 1 < p.elements.size())
                                {
                                    distance -= l;
                                    continue;
                                }
                                // Removes the slack the tolerance let in, so before and after
                                // cannot be negative.
                                distance = std::clamp(distance, 0.0, l);
                                double px, py, dx, dy;
                                e.locate(distance, px, py, dx, dy);
                                out(before, distance);
                                out(after, l - distance);
                                out(x, px);
                                out(y, py);
                                // The elevation runs evenly along the element: from 2 to 4 over
                                // length 20, distance 5 gives 2.5. An element without length gives
                                // z1, which avoids dividing by zero.
                                out(z, l > 0 ? e.z1 + (e.z2 - e.z1) * distance / l : e.z1);
                                out(ux, dx);
                                out(uy, dy);
                                return;
                            }
                        });
}

int TM_IsPolysegClosed(int context, int polyseg, int* closed)
{
    return with_context(context, [&](Vek::engine::context& c)
                        { out(closed, find_polyseg(c, polyseg).closed() ? 1 : 0); });
}

int TM_AreaOfPolyseg(int context, int polyseg, double* area, int, int, int* count)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const Vek::engine::polyseg& p = find_polyseg(c, polyseg);
                            out(area, p.area());
                            out(count, static_cast<int>(p.elements.size()));
                        });
}

// erase reports how many entries it removed, so deleting the same id twice fails the second time
// with TM_ERR_NOT_FOUND.
int TM_DeletePolyseg(int context, int polyseg)
{
    return with_context(context, [&](Vek::engine::context& c)
                        { require(c.polysegs.erase(polyseg) == 1, TM_ERR_NOT_FOUND); });
}

int TM_PolysegToRec(int context, int polyseg, int, int, int, int sourceRecord, int, int type, int info7,
                    int layer, int colour, int info4, int* record)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            const Vek::engine::polyseg p = find_polyseg(c, polyseg);
            require(!p.elements.empty(), TM_ERR_ARGUMENT);
            // Must come before add_point, which indexes the layer list without a check.
            c.data.layer_at(layer);
            Vek::engine::record r;
            r.type = static_cast<record_type>(type);
            r.layer = layer;
            r.colour = colour;
            r.info4 = info4;
            r.info7 = info7;
            // The source is optional: a handle without a live record leaves the view and the
            // header at their defaults.
            if (c.data.is_live(sourceRecord))
            {
                r.view = c.data.live(sourceRecord).view;
                r.line->header = c.data.live(sourceRecord).line->header;
            }
            // Set after the header is copied, so the chain's own station replaces that of the
            // source.
            r.line->header.station = p.start_station;
            if (r.type == record_type::polyline)
            {
                // A polyline has one elevation, taken from the start of the first element. Then
                // follows the end of each element, so three elements give four vertices.
                r.line->header.elevation = p.elements.front().z1;
                r.line->vertices.push_back(vertex_xy{p.elements.front().x1, p.elements.front().y1});
                for (const polyseg_element& e : p.elements)
                    r.line->vertices.push_back(vertex_xy{e.x2, e.y2});
                r.closed = p.closed();
            }
            else if (r.type == record_type::set)
            {
                const int32_t first = add_point(c, p.elements.front().x1, p.elements.front().y1,
                                                p.elements.front().z1, layer, r.view, "");
                r.line->entries.push_back(first);
                for (std::size_t i = 0; i < p.elements.size(); ++i)
                {
                    const polyseg_element& e = p.elements[i];
                    // The centre goes in between the arc's ends with a negative number, the form
                    // of_set reads back. A line followed by an arc gives entries such as 5, 6, -7,
                    // 8.
                    if (e.arc)
                        r.line->entries.push_back(-add_point(c, e.cx, e.cy, e.z1, layer, r.view, "RP"));
                    // A closed chain ends on the number of its first point, without a second point
                    // at the same place: a triangle gives 1, 2, 3, 1.
                    const bool closing = i + 1 == p.elements.size() && p.closed();
                    r.line->entries.push_back(closing ? first
                                                      : add_point(c, e.x2, e.y2, e.z2, layer, r.view, ""));
                }
            }
            else
                throw failure(TM_ERR_TYPE);
            out(record, c.add(std::move(r)));
        });
}

int TM_Inverse(int context, double x1, double y1, double x2, double y2, double* distance, double* bearing)
{
    return with_context(context,
                        [&](Vek::engine::context&)
                        {
                            out(distance, std::hypot(x2 - x1, y2 - y1));
                            // The x difference comes first, so the angle runs clockwise from the y
                            // axis: due east gives 90, due west -90, which becomes 270.
                            double degrees = std::atan2(x2 - x1, y2 - y1) * 180.0 / std::numbers::pi;
                            if (degrees < 0)
                                degrees += 360.0;
                            // A tiny negative angle plus 360 can round to exactly 360; turning
                            // that into 0 keeps the bearing below 360.
                            out(bearing, degrees >= 360.0 ? 0.0 : degrees);
                        });
}
