/*
 * Selects and searches the live records of a context's project. The calls that select by type,
 * layer or view hand a condition to select, which gathers the matching handles and combines them
 * with the context's selection as the mode says; the counting and walking calls then read that
 * selection. TM_SearchObject leaves the selection alone and ranks records by the distance that
 * near finds. A record deleted after it was selected can linger in the selection, so these readers
 * test handles with is_live.
 */
#include "engine/api/tm_selection.h"

#include "engine/api/context.h"
#include "engine/store/failure.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Vek::engine;

namespace
{
// Tests the bit whose number is the record's type: a mask for types 3 and 5 is 8 + 32 = 40. Types
// from 31 up match no mask, which keeps the shift off the sign bit of the int.
bool in_mask(const record& r, int mask)
{
    const int type = static_cast<int>(r.type);
    return type < 31 && (mask & (1 << type)) != 0;
}

// Applies a selection of the records that match to the context's selection in the mode.
template <class Match> void select(context& c, int mode, Match match)
{
    // Checked before the scan, so a bad mode leaves the selection unchanged. It also leaves
    // TM_SELECT_NARROW as the one mode that can reach the default branch below.
    require(mode >= TM_SELECT_NARROW && mode <= TM_SELECT_REPLACE, TM_ERR_ARGUMENT);
    std::set<int32_t> matching;
    for (int32_t handle = 1; handle <= c.data.object_count(); ++handle)
        if (c.data.is_live(handle) && match(c.data.live(handle)))
            matching.insert(handle);
    switch (mode)
    {
    case TM_SELECT_REPLACE:
        // When nothing matches, this leaves the selection empty.
        c.selection = std::move(matching);
        break;
    case TM_SELECT_ADD:
        c.selection.insert(matching.begin(), matching.end());
        break;
    case TM_SELECT_REMOVE:
        // Handles of deleted records are not in matching, so a removal does not take them out.
        for (int32_t handle : matching)
            c.selection.erase(handle);
        break;
    default:
        // Keeps the intersection: a selection of {2, 5, 9} and matches of {5, 9, 12} leave {5, 9}.
        // Handles of deleted records drop out as well, because matching holds live ones only.
        std::erase_if(c.selection, [&](int32_t handle) { return !matching.contains(handle); });
        break;
    }
}

// The distance of a record's nearest point or vertex to (x, y) inside the tolerances, if any.
bool near(const context& c, const record& r, double x, double y, double tx, double ty, double& distance,
          double& fx, double& fy, double& fz)
{
    bool found = false;
    const auto consider = [&](double px, double py, double pz)
    {
        // The tolerances span a box, edges included, while the ranking uses the straight distance.
        // With both at 3, a point off by (3, 3) is accepted at a distance of about 4.24.
        if (std::fabs(px - x) > tx || std::fabs(py - y) > ty)
            return;
        const double d = std::hypot(px - x, py - y);
        // The strict comparison keeps the earlier of two equally near vertices. The output
        // arguments are written only on a hit, so they mean nothing when near returns false.
        if (!found || d < distance)
        {
            found = true;
            distance = d;
            fx = px;
            fy = py;
            fz = pz;
        }
    };
    switch (r.type)
    {
    case record_type::point:
        consider(r.x, r.y, r.z);
        break;
    case record_type::polyline:
        for (const vertex_xy& v : r.line->vertices)
            consider(v.x, v.y, r.line->header.elevation);
        break;
    case record_type::set:
        // Entries are point numbers, not handles, so each is looked up first; a lookup of 0 means
        // that no such point exists. Negative entries, the radius points, are passed over.
        for (int32_t entry : r.line->entries)
            if (const int32_t p = c.data.point_record(std::abs(entry)); p && entry > 0)
            {
                const record& point = c.data.live(p);
                consider(point.x, point.y, point.z);
            }
        break;
    case record_type::text:
        // A text is found by its placement point alone, however far its characters reach.
        consider(r.text->reals[0], r.text->reals[1], r.text->reals[2]);
        break;
    case record_type::block_insert:
        consider(r.insert->reals[0], r.insert->reals[1], r.insert->reals[2]);
        break;
    default:
        break;
    }
    return found;
}
} // namespace

int TM_SelectByType(int context, int type, int, int mode, int)
{
    return with_project(
        context, [&](Vek::engine::context& c)
        { select(c, mode, [&](const record& r) { return static_cast<int>(r.type) == type; }); });
}

int TM_SelectByLayer(int context, const char* layerName, int mask, int, int mode, int)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const int32_t index = c.data.find_layer(text_in(layerName, layer_name_length));
                            // Fails before select runs, so an unknown layer name leaves the
                            // selection as it was.
                            require(index >= 0, TM_ERR_NOT_FOUND);
                            select(c, mode,
                                   [&](const record& r) { return r.layer == index && in_mask(r, mask); });
                        });
}

int TM_SelectByView(int context, int view, int mask, int, int mode, int)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            require(view >= 0 && view < view_count, TM_ERR_ARGUMENT);
                            select(c, mode,
                                   [&](const record& r) { return r.view == view && in_mask(r, mask); });
                        });
}

int TM_SelectFlagCount(int context, int, int, int* count)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // Counting also prunes: handles of deleted records are dropped from
                            // the selection for good, so {3, 7} with record 7 deleted becomes {3}
                            // and gives 1.
                            std::erase_if(c.selection,
                                          [&](int32_t handle) { return !c.data.is_live(handle); });
                            out(count, static_cast<int>(c.selection.size()));
                        });
}

int TM_Search4SelectRec(int context, int, int, int start, int, int* found)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // The start is inclusive and need not be selected itself, so a walk
                            // goes on from the found handle plus 1. With {3, 7} selected, start 1
                            // finds 3, start 4 finds 7 and start 8 ends in TM_ERR_END.
                            for (auto at = c.selection.lower_bound(start); at != c.selection.end(); ++at)
                                if (c.data.is_live(*at))
                                {
                                    out(found, *at);
                                    return;
                                }
                            throw failure(TM_ERR_END);
                        });
}

int TM_ChangeRecStatus(int context, int operation, int, int)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            switch (operation)
                            {
                            case TM_STATUS_CLEAR_SELECTION:
                                c.selection.clear();
                                break;
                            case TM_STATUS_MARK_OLD:
                                // Touches only the list of new records; the selection stays.
                                c.fresh.clear();
                                break;
                            case TM_STATUS_SELECT_NEW:
                                c.selection.clear();
                                // The list of new records is read but not emptied, so the
                                // operation can be repeated until TM_STATUS_MARK_OLD clears it.
                                c.fresh.for_each(
                                    [&](int32_t handle)
                                    {
                                        if (c.data.is_live(handle))
                                            c.selection.insert(handle);
                                    });
                                break;
                            default:
                                throw failure(TM_ERR_ARGUMENT);
                            }
                        });
}

int TM_SearchObject(int context, double x, double y, double, double toleranceX, double toleranceY, int, int,
                    int, int view, int, int, int, double* foundX, double* foundY, double* foundZ,
                    int* foundCount, int maximum, int* record, int* type)
{
    return with_project(
        context,
        [&](Vek::engine::context& c)
        {
            require(toleranceX >= 0 && toleranceY >= 0 && maximum >= 1, TM_ERR_ARGUMENT);
            struct hit
            {
                double distance, x, y, z;
                int32_t handle;
            };
            std::vector<hit> hits;
            for (int32_t handle = 1; handle <= c.data.object_count(); ++handle)
            {
                if (!c.data.is_live(handle))
                    continue;
                const Vek::engine::record& r = c.data.live(handle);
                hit h{0, 0, 0, 0, handle};
                if (r.view == view && near(c, r, x, y, toleranceX, toleranceY, h.distance, h.x, h.y, h.z))
                    hits.push_back(h);
            }
            // Hits were gathered by ascending handle and the sort is stable, so of equally near
            // records the lowest handle wins.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const hit& a, const hit& b) { return a.distance < b.distance; });
            // The cut comes before the count is given, so foundCount never exceeds maximum.
            if (static_cast<int>(hits.size()) > maximum)
                hits.resize(maximum);
            out(foundCount, static_cast<int>(hits.size()));
            // Finding nothing is still a success: foundCount is 0 and the other outputs stay
            // unwritten.
            if (hits.empty())
                return;
            out(foundX, hits[0].x);
            out(foundY, hits[0].y);
            out(foundZ, hits[0].z);
            out(record, static_cast<int>(hits[0].handle));
            out(type, static_cast<int>(c.data.live(hits[0].handle).type));
        });
}

int TM_ValidRec(int context, int record, int)
{
    return with_project(context,
                        [&](Vek::engine::context& c) { require(c.data.is_live(record), TM_ERR_RECORD); });
}

int TM_ValidPoint(int context, int pointNumber)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { require(c.data.point_record(pointNumber) != 0, TM_ERR_NOT_FOUND); });
}
