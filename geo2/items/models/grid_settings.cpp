/*
 * Holds the process-wide grid settings and turns grid file names into paths.
 * load_grid_model_settings fills the shared object, including the data roots that
 * find_in_data_roots later walks in order. resolve_grid_file is the entry for lookups and uses an
 * installed resolver in place of that walk.
 */
#include "geo2/items/models/grid_settings.h"

#include "geo2/items/settings/geodetic_settings.h"

#include <algorithm>

#include <system_error>

namespace Vek::geo2
{
namespace
{
// A function-local static exists from its first use, so a resolver can be installed even during
// static initialisation.
grid_file_resolver& installed_resolver()
{
    static grid_file_resolver resolver;
    return resolver;
}

// Compares whole components, so "/data/grid2" is not under "/data/grid". Both paths must be
// normalised first, since ".." would be compared as a plain name.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue;
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}
} // namespace

grid_settings& current_grid_settings()
{
    static grid_settings settings;
    return settings;
}

void load_grid_model_settings()
{
    namespace named = settings;
    // Fallbacks come from a fresh object, not from the current values, so loading again does not
    // carry over an earlier setting.
    const grid_settings defaults;
    grid_settings& values = current_grid_settings();
    values.loader_quiet_fail = named::get_int("loader_quiet_fail", defaults.loader_quiet_fail);
    values.grid_min_loaded_buffer = named::get_int("grid_min_loaded_buffer", defaults.grid_min_loaded_buffer);
    values.geoid_max_size_mb = named::get_int("geoid_max_size_mb", defaults.geoid_max_size_mb);
    values.grid_dynamic_cell_edge = named::get_int("grid_dynamic_cell_edge", defaults.grid_dynamic_cell_edge);
    values.default_outside_factor =
        named::get_double("default_outside_factor", defaults.default_outside_factor);
    values.grid_mask_value = named::get_double("grid_mask_value", defaults.grid_mask_value);
    values.grid_max_value_m = named::get_double("grid_max_value_m", defaults.grid_max_value_m);
    values.grid_default_accuracy_m =
        named::get_double("grid_default_accuracy_m", defaults.grid_default_accuracy_m);
    values.tin_link_distance_m = named::get_double("tin_link_distance_m", defaults.tin_link_distance_m);
    values.tin_link_angle_deg = named::get_double("tin_link_angle_deg", defaults.tin_link_angle_deg);
    values.geoid_layer_name = named::get_string("geoid_layer_name", defaults.geoid_layer_name);
    values.area_layer_name = named::get_string("area_layer_name", defaults.area_layer_name);
    // Cleared first so that a second load does not keep old roots. The order of insertion is the
    // search order, and a repeated folder keeps its first place.
    values.data_roots.clear();
    for (const auto& [kind, sub_directory] : named::directories())
        for (const auto& folder : named::data_directories(kind))
            if (std::find(values.data_roots.begin(), values.data_roots.end(), folder) ==
                values.data_roots.end())
                values.data_roots.push_back(folder);
}

// An empty resolver brings back the search in the data roots.
void set_grid_file_resolver(grid_file_resolver resolver)
{
    installed_resolver() = std::move(resolver);
}

std::filesystem::path find_in_data_roots(const std::string& name)
{
    if (name.empty())
        return {};
    const std::filesystem::path named(name);
    for (const auto& root_folder : current_grid_settings().data_roots)
    {
        // Containment is decided on the names, so links placed inside a root keep working.
        std::error_code error;
        const auto root = std::filesystem::absolute(root_folder, error).lexically_normal();
        if (error)
            continue;
        // With root "/data/grids", "sub/../a.bin" becomes "/data/grids/a.bin" and passes, while
        // "../a.bin" becomes "/data/a.bin" and is skipped. An absolute name is tested against each
        // root unchanged apart from normalising.
        const auto candidate = (named.is_absolute() ? named : root / named).lexically_normal();
        if (!lies_under(candidate, root))
            continue;
        // The error_code form returns false instead of throwing, so the search moves on to the
        // next root.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

std::filesystem::path resolve_grid_file(const std::string& name)
{
    const auto& resolver = installed_resolver();
    // An empty result from the resolver is final; the data roots are not tried after it.
    return resolver ? resolver(name) : find_in_data_roots(name);
}
} // namespace Vek::geo2
