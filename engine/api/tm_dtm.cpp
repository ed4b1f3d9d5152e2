#include "engine/api/tm_dtm.h"

#include "engine/api/context.h"
#include "engine/api/layer_dtms.h"
#include "engine/store/failure.h"

#include "core/log/VLog.h"
#include "platform/memory/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <utility>
#include <vector>

using namespace Vek::engine;

namespace
{
void check_layer(const context& c, int layer)
{
    require(layer >= 0 && layer < static_cast<int>(c.data.content().layers.size()), TM_ERR_ARGUMENT);
}

const dtm& dtm_of_layer(const context& c, int layer)
{
    check_layer(c, layer);
    const auto found = c.dtms.find(layer);
    require(found != c.dtms.end(), TM_ERR_NOT_FOUND);
    return found->second;
}

// The index of a layer's DTM, caught up with the points.
const dtm_index& index_of(context& c, int32_t layer)
{
    dtm_index& index = *c.indexes.at(layer);
    index.follow();
    return index;
}

const dtm_index& index_by_start(context& c, int start)
{
    for (const auto& [layer, surface] : c.dtms)
        if (surface.start == start)
            return index_of(c, layer);
    throw failure(TM_ERR_NOT_FOUND);
}

// Link and contour settings share one layout: three doubles, then ints and fixed-width texts of their own
// counts. Null outputs are skipped; null inputs keep the stored values.
template <class Settings>
void settings_out(const Settings& settings, double* real1, double* real2, double* real3, int* ints,
                  char* texts)
{
    out(real1, settings.reals[0]);
    out(real2, settings.reals[1]);
    out(real3, settings.reals[2]);
    if (ints)
        std::memcpy(ints, settings.ints.data(), sizeof(settings.ints));
    if (texts)
        for (std::size_t i = 0; i < settings.texts.size(); ++i)
            copy_out(settings.texts[i], texts + i * TM_SETTING_TEXT_SIZE, TM_SETTING_TEXT_SIZE);
}

template <class Settings>
void settings_in(Settings& target, double real1, double real2, double real3, const int* ints,
                 const char* texts)
{
    require_finite({real1, real2, real3});
    Settings settings = target;
    settings.reals = {real1, real2, real3};
    if (ints)
        std::memcpy(settings.ints.data(), ints, sizeof(settings.ints));
    if (texts)
        for (std::size_t i = 0; i < settings.texts.size(); ++i)
            settings.texts[i] = text_in(texts + i * TM_SETTING_TEXT_SIZE, TM_SETTING_TEXT_SIZE - 1);
    target = std::move(settings);
}

// Calls visit(link) for the point's links in every DTM, layer after layer, read where the DTMs hold them,
// until it returns false: a caller asks for the count and then for each link in turn, each call read in
// place, none copied. A DTM links only the points it was linked with that the store still holds, not points
// the store gave their numbers since.
template <class Visit> void visit_links(const context& c, int point_number, Visit visit)
{
    for (const auto& [layer, surface] : c.dtms)
    {
        // While no point has left the store since the link, each of the DTM's numbers is its own point.
        const bool whole = c.data.point_losses() == surface.losses;
        if (whole ? !surface.adjacency.place_of(point_number) : !linked_number(c.data, surface, point_number))
            continue;
        for (const int32_t linked : surface.adjacency.links_at(point_number))
            if ((whole || linked_number(c.data, surface, linked)) && !visit(linked))
                return;
    }
}

} // namespace

int TM_CheckDtm(int context, int layer, int* points, int* start, int* triangles, int* linked)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            check_layer(c, layer);
                            const auto found = c.dtms.find(layer);
                            const bool has = found != c.dtms.end();
                            out(points, has ? found->second.points : 0);
                            out(start, has ? found->second.start : -1);
                            out(triangles, has ? static_cast<int>(found->second.triangles.size()) : 0);
                            out(linked, has ? 1 : 0);
                        });
}

int TM_DtmLink(int context, int layer, int* start)
{
    return with_project(
        context,
        [&](Vek::engine::context& c)
        {
            check_layer(c, layer);
            // The same points with the same limits link into the same triangles: the DTM the layer has
            // stays, also one read back from the project.
            if (const auto held = c.dtms.find(layer);
                held != c.dtms.end() && link_unchanged(c.data, layer, held->second, c.links))
            {
                held->second.inputs_seen = c.data.point_changes();
                held->second.start = free_start(c, layer, held->second);
                out(start, held->second.start);
                return;
            }
            // The link's arrays are made and dropped one after another, most of a size with the points or
            // the triangles.
            const Vek::huge_pages_reuse reuse;
            const dtm& linked = place_dtm(c, layer, link_layer(c.data, layer, c.links));
            if (linked.left_out > 0)
                VLog::Log(
                    VLog::Warning,
                    "DTM of layer %s: %d points left out, at coordinates beyond %g or %g times the "
                    "spread of the others away from them, where no survey lies",
                    std::as_const(c.data).content().layers[static_cast<std::size_t>(layer)].name.c_str(),
                    linked.left_out, farthest_coordinate, farthest_from_the_others);
            out(start, linked.start);
            ::malloc_trim(0);
        });
}

int TM_DtmEdge(int context, int layer, int, int* sides)
{
    return with_project(context,
                        [&](Vek::engine::context& c) { out(sides, boundary_sides(dtm_of_layer(c, layer))); });
}

int TM_GetDtmElevation(int context, int start, double x, double y, int* corner1, int* corner2, int* corner3,
                       int* triangle, int* found, double* z)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const auto h = index_by_start(c, start).height_at(x, y);
                            const dtm_height result = h.value_or(dtm_height{});
                            out(corner1, result.corners[0]);
                            out(corner2, result.corners[1]);
                            out(corner3, result.corners[2]);
                            out(triangle, result.triangle);
                            out(found, h ? 1 : 0);
                            out(z, result.z);
                        });
}

int TM_QuickProfile(int context, int, const char* layers, double x1, double y1, double x2, double y2,
                    int* points, int* lines, double* length)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                require_finite({x1, y1, x2, y2});
                                const std::string filter = text_in(layers, layer_name_length);
                                const int32_t only = filter == "*" ? -1 : c.data.find_layer(filter);
                                require(filter == "*" || only >= 0, TM_ERR_NOT_FOUND);
                                int made_points = 0, made_lines = 0;
                                for (const auto& [layer, surface] : c.dtms)
                                {
                                    if (only >= 0 && layer != only)
                                        continue;
                                    for (std::vector<vertex_xy>& stretch :
                                         profile(surface, index_of(c, layer), x1, y1, x2, y2))
                                    {
                                        record r;
                                        r.type = record_type::polyline;
                                        r.flags = TM_FLAG_PROFILE;
                                        made_points += static_cast<int>(stretch.size());
                                        r.line->vertices = std::move(stretch);
                                        c.add(std::move(r));
                                        ++made_lines;
                                    }
                                }
                                out(points, made_points);
                                out(lines, made_lines);
                                out(length, std::hypot(x2 - x1, y2 - y1));
                            });
}

int TM_GetLinkSettings(int context, double* angle, double* distance, double* value3, int* values4to13,
                       char* texts)
{
    return with_context(context, [&](Vek::engine::context& c)
                        { settings_out(c.links, angle, distance, value3, values4to13, texts); });
}

int TM_SetLinkSettings(int context, double angle, double distance, double value3, const int* values4to13,
                       const char* texts)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            // A negative limit would limit nothing, as 0 does, while saying otherwise.
                            require(angle >= 0.0 && distance >= 0.0, TM_ERR_ARGUMENT);
                            settings_in(c.links, angle, distance, value3, values4to13, texts);
                        });
}

int TM_NumLinksAtPnt(int context, int pointNumber, int* count)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            int links = 0;
                            visit_links(c, pointNumber,
                                        [&](int32_t)
                                        {
                                            ++links;
                                            return true;
                                        });
                            out(count, links);
                        });
}

int TM_LinkPnt(int context, int pointNumber, int index, int* linked)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            int seen = 0;
                            std::optional<int32_t> found;
                            visit_links(c, pointNumber,
                                        [&](int32_t link)
                                        {
                                            if (++seen == index)
                                                found = link;
                                            return !found;
                                        });
                            require(found.has_value(), TM_ERR_ARGUMENT);
                            out(linked, *found);
                        });
}

int TM_GetContourSettings(int context, double* interval, double* value2, double* reference, int* values4to16,
                          char* texts)
{
    return with_context(context, [&](Vek::engine::context& c)
                        { settings_out(c.contouring, interval, value2, reference, values4to16, texts); });
}

int TM_SetContourSettings(int context, double interval, double value2, double reference,
                          const int* values4to16, const char* texts)
{
    return with_context(context, [&](Vek::engine::context& c)
                        { settings_in(c.contouring, interval, value2, reference, values4to16, texts); });
}

int TM_GenerateContours(int context, int, int dtmLayer, int layer, int)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            check_layer(c, layer);
            dtm_of_layer(c, dtmLayer); // a layer without a DTM is refused as such
            const std::vector<contour_line> lines =
                contours(index_of(c, dtmLayer), c.contouring.reals[0], c.contouring.reals[2]);
            for (const contour_line& line : lines)
            {
                record r;
                r.type = record_type::polyline;
                r.layer = layer;
                r.colour = std::as_const(c.data).content().layers[static_cast<std::size_t>(layer)].colour;
                r.line->header.elevation = line.level;
                r.closed = line.closed;
                r.line->vertices = line.vertices;
                c.add(std::move(r));
            }
        });
}
