/*
 * Keeps one prototype loader per format name in a map that is built on first use and filled with
 * the built-in loaders. Lookups and registrations both go through registry(), so a caller's
 * registration comes after the built-in ones and replaces one of the same name.
 */
#include "geo2/grids/formats/dsbb_loader.h"
#include "geo2/grids/formats/gtx_loader.h"
#include "geo2/grids/formats/nadcon_loader.h"
#include "geo2/grids/formats/ngs_loader.h"
#include "geo2/grids/formats/nrcan_loader.h"
#include "geo2/grids/formats/ntv2_loader.h"
#include "geo2/grids/formats/simple_header_loaders.h"
#include "geo2/grids/grid_loader.h"

#include <map>

namespace Vek::geo2
{
namespace
{
using prototype_map = std::map<std::string, std::unique_ptr<grid_loader>>;

std::unique_ptr<prototype_map>& registry_slot()
{
    static std::unique_ptr<prototype_map> registry;
    return registry;
}

prototype_map& registry()
{
    auto& slot = registry_slot();
    if (!slot)
    {
        // Stored before the loaders register: a registration that calls back into registry() then
        // finds the map instead of starting another fill without end.
        slot = std::make_unique<prototype_map>();
        dsbb_loader().register_prototype();
        lat_lon_loader().register_prototype();
        east_north_loader().register_prototype();
        nadcon_loader().register_prototype();
        ngs_loader().register_prototype();
        nrcan_loader().register_prototype();
        ntv2_loader().register_prototype();
        gtx_loader().register_prototype();
    }
    return *slot;
}
} // namespace

grid_loader* find_grid_loader(const std::string& format)
{
    auto& prototypes = registry();
    const auto found = prototypes.find(format);
    return found == prototypes.end() ? nullptr : found->second.get();
}

void register_grid_loader(const std::string& format, const grid_loader& prototype)
{
    // The clone is complete before the old entry is destroyed, so a registered loader can be
    // passed as its own replacement.
    registry()[format] = prototype.clone();
}

void grid_loader::register_if_absent(const std::string& format, const grid_loader& prototype)
{
    if (!find_grid_loader(format))
        register_grid_loader(format, prototype);
}

bool is_registered(const std::string& format)
{
    return find_grid_loader(format) != nullptr;
}

void release_grid_loader_registry()
{
    registry_slot().reset();
}
} // namespace Vek::geo2
