#include "engine/dtm/saved_dtm.h"

#include "engine/dtm/dtm_digest.h"

#include <algorithm>
#include <utility>

namespace Vek::engine
{
namespace
{
link_settings saved_link_limits(double angle, double distance)
{
    link_settings settings;
    settings.reals = {angle, distance, 0.0};
    return settings;
}

} // namespace

uint64_t saved_digest(uint64_t made_of, const saved_dtm& saved)
{
    dtm_digest digest;
    digest.add(made_of);
    digest.add(static_cast<uint32_t>(saved.left_out));
    digest.add(saved.numbers.size());
    for (const int32_t number : saved.numbers)
        digest.add(static_cast<uint32_t>(number));
    digest.add(saved.triangles.size());
    for (const auto& t : saved.triangles)
        for (const uint32_t corner : t)
            digest.add(corner);
    return digest.value();
}

namespace
{
// Whether every number names a point of the layer with a height, no two the same, and every triangle has
// three corners among them: a digest that holds for bytes made to fit it proves nothing of them.
bool saved_dtm_whole(const store& data, const saved_dtm& saved)
{
    if (saved.numbers.size() < 3 || saved.triangles.empty() || saved.left_out < 0)
        return false;
    std::vector<int32_t> handles;
    handles.reserve(saved.numbers.size());
    for (const int32_t number : saved.numbers)
    {
        const int32_t handle = data.point_record(number);
        if (handle == 0)
            return false;
        const record& r = data.live(handle);
        if (r.layer != saved.layer || r.z == no_value)
            return false;
        handles.push_back(handle);
    }
    std::sort(handles.begin(), handles.end());
    if (std::adjacent_find(handles.begin(), handles.end()) != handles.end())
        return false;
    const auto points = saved.numbers.size();
    return std::all_of(saved.triangles.begin(), saved.triangles.end(),
                       [&](const std::array<uint32_t, 3>& t) {
                           return t[0] < points && t[1] < points && t[2] < points && t[0] != t[1] &&
                                  t[1] != t[2] && t[0] != t[2];
                       });
}
} // namespace

std::optional<saved_dtm> saved_of(const store& data, int32_t layer, const dtm& surface)
{
    if (link_inputs(data, layer, saved_link_limits(surface.angle, surface.distance)) != surface.made_of)
        return std::nullopt;
    saved_dtm saved;
    saved.layer = layer;
    saved.angle = surface.angle;
    saved.distance = surface.distance;
    saved.left_out = surface.left_out;
    const dtm_adjacency& a = surface.adjacency;
    saved.numbers.resize(a.numbers().size());
    for (std::size_t i = 0; i < a.numbers().size(); ++i)
        saved.numbers[a.point_of(i)] = a.numbers()[i];
    saved.triangles.reserve(surface.triangles.size());
    for (std::size_t t = 0; t < surface.triangles.size(); ++t)
        saved.triangles.push_back(a.corners(t));
    saved.digest = saved_digest(surface.made_of, saved);
    return saved;
}

std::optional<dtm> dtm_of_saved(const store& data, saved_dtm saved)
{
    const uint64_t made_of = link_inputs(data, saved.layer, saved_link_limits(saved.angle, saved.distance));
    if (saved_digest(made_of, saved) != saved.digest || !saved_dtm_whole(data, saved))
        return std::nullopt;
    dtm surface = dtm_of_triangles(data, std::move(saved.numbers), std::move(saved.triangles));
    surface.left_out = saved.left_out;
    surface.angle = saved.angle;
    surface.distance = saved.distance;
    surface.made_of = made_of;
    surface.inputs_seen = data.point_changes();
    return surface;
}
} // namespace Vek::engine
