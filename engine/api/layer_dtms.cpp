#include "engine/api/layer_dtms.h"

#include "engine/store/failure.h"

#include "core/log/VLog.h"

#include <algorithm>
#include <utility>

namespace Vek::engine
{
int32_t free_start(const context& c, int32_t layer, const dtm& surface)
{
    for (const int32_t number : surface.adjacency.numbers())
        if (std::none_of(c.dtms.begin(), c.dtms.end(),
                         [&](const auto& other)
                         { return other.first != layer && other.second.start == number; }))
            return number;
    throw failure(TM_ERR_ARGUMENT);
}

const dtm& place_dtm(context& c, int32_t layer, dtm surface)
{
    surface.start = free_start(c, layer, surface);
    c.indexes.erase(layer);
    const dtm& placed = c.dtms[layer] = std::move(surface);
    try
    {
        c.indexes[layer] = std::make_unique<dtm_index>(c.data, placed);
    }
    catch (...)
    {
        c.dtms.erase(layer);
        throw;
    }
    return placed;
}

std::vector<saved_dtm> dtms_to_save(const context& c)
{
    std::vector<saved_dtm> kept;
    for (const auto& [layer, surface] : c.dtms)
        if (auto saved = saved_of(c.data, layer, surface))
            kept.push_back(std::move(*saved));
    return kept;
}

void take_saved_dtms(context& c, std::vector<saved_dtm> saved)
{
    for (saved_dtm& s : saved)
    {
        const int32_t layer = s.layer;
        if (c.dtms.count(layer))
            continue;
        std::optional<dtm> surface = dtm_of_saved(c.data, std::move(s));
        if (surface)
            place_dtm(c, layer, std::move(*surface));
        else
            VLog::Log(VLog::Warning,
                      "The DTM the project keeps for layer %s does not fit the layer's points: the layer is "
                      "linked again when a DTM is asked for",
                      std::as_const(c.data).content().layers[static_cast<std::size_t>(layer)].name.c_str());
    }
}
} // namespace Vek::engine
