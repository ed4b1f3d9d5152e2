// The geodetic settings and data-folder look-up the grid loaders use, behind a narrow interface.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vek::geo2
{
// Values of the geodetic settings that the grid layer reads, with their defaults.
struct grid_settings
{
    int loader_quiet_fail = 1;
    int grid_min_loaded_buffer = 2;
    int geoid_max_size_mb = 10;
    int grid_dynamic_cell_edge = 16;
    double default_outside_factor = 0.01;
    double grid_mask_value = -999.0;
    double grid_max_value_m = 1000000.0;
    double grid_default_accuracy_m = 0.0;
    double tin_link_distance_m = 1010.0;
    double tin_link_angle_deg = 160.0;
    std::string geoid_layer_name = "GEOIDPOINTS";
    std::string area_layer_name = "GEOIDAREA";
    // Folders that hold model data files; names from model definitions resolve only inside them.
    std::vector<std::filesystem::path> data_roots;
};

// Turns a data file name into the full path of an existing file, or an empty path.
using grid_file_resolver = std::function<std::filesystem::path(const std::string& name)>;

grid_settings& current_grid_settings();
// Takes the named values from the geodetic settings (the defaults above where one is missing) and the data
// roots from the data folders of every kind.
void load_grid_model_settings();
void set_grid_file_resolver(grid_file_resolver resolver);

// The path of a name under the data roots: the first root holding it, or empty. A name that
// leads outside every root (absolute elsewhere, or climbing with "..") is never resolved.
std::filesystem::path find_in_data_roots(const std::string& name);

// The installed resolver, or find_in_data_roots when none was installed.
std::filesystem::path resolve_grid_file(const std::string& name);
} // namespace Vek::geo2
