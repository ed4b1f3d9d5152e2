// The body of the geo2 grid loader fuzz targets: one input as a grid file of a format, read every way.
#pragma once

#include "fuzz/FuzzScratch.h"
#include "geo2/grids/grid_loader.h"
#include "geo2/items/models/grid_settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vek::fuzz
{
// Writes the input to a scratch file, makes that file's folder the only data root of the shared
// grid settings, and reads the file through a clone of the loader found for the format. Each
// chosen subgrid is selected and prepared before it is read as a whole, around nodes and around a
// point.
inline void RunGridLoader(const std::string& format, const uint8_t* data, size_t size)
{
    static const std::filesystem::path path = ScratchPath("grid_" + format);
    WriteScratchFile(path, data, size);
    auto& settings = Vek::geo2::current_grid_settings();
    settings.data_roots = {path.parent_path()};
    settings.geoid_max_size_mb = 1;

    auto grid = Vek::geo2::find_grid_loader(format)->clone();
    grid->set_file(path.filename().string());
    grid->set_units(0, Vek::geo2::scale_point{}, 0.0);
    const int32_t subgrids = grid->prepare() ? std::min(grid->subgrid_count(), 4) : 0;
    // A failed first prepare gives a count of 0, yet index 0 is still tried, so selecting and
    // preparing again after a failure is covered too. A file announcing 50 subgrids has only its
    // first 4 read.
    for (int32_t index = 0; index < std::max(subgrids, 1); ++index)
    {
        grid->select_subgrid(index);
        if (!grid->prepare())
            continue;
        std::vector<double> values, xs, ys;
        std::vector<Vek::geo2::grid_point> points;
        grid->read_data(values);
        grid->read_data(xs, ys);
        grid->read_data(points);
        const uint32_t columns = grid->columns();
        const uint32_t rows = grid->rows();
        // With 10 columns and 6 rows the nodes are (0, 0), (5, 3) and (10, 6); the last uses the
        // counts themselves as indexes, to try the far edge.
        for (const auto& node :
             {std::pair{0u, 0u}, std::pair{columns / 2, rows / 2}, std::pair{columns, rows}})
        {
            grid->read_data_around(node.first, node.second, values);
            grid->read_data_around(node.first, node.second, xs, ys);
        }
        grid->read_data_around(Vek::geo2::grid_point{grid->x_limits().maximum, grid->y_limits().minimum},
                               values);
    }
}
} // namespace Vek::fuzz
