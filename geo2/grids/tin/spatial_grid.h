// A uniform bucket grid over a triangle network: every cell lists the triangles whose bounding boxes touch
// it, so the triangle of a position is looked for in one short list.
#pragma once

#include "geo2/grids/interpolation/grid_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Vek
{
template <class mesh_type, class cell_type = std::vector<uint32_t>, class position = vertex<double>>
class spatial_grid
{
public:
    // Bounds are x minimum, y minimum, x maximum, y maximum; nx and ny are the numbers of divisions. An
    // extra column and row hold the positions exactly on the upper limits.
    spatial_grid(const mesh_type& mesh, const double (&bounds)[4], uint32_t nx, uint32_t ny)
        : cells(static_cast<std::size_t>(nx + 1) * (ny + 1)),
          columns(nx + 1), origin{bounds[0], bounds[1]}, stride{(bounds[2] - bounds[0]) / nx,
                                                                (bounds[3] - bounds[1]) / ny},
          source(mesh)
    {
        if (!(stride.x != 0.0) || !(stride.y != 0.0) || !std::isfinite(stride.x) || !std::isfinite(stride.y))
            throw std::invalid_argument("spatial_grid: illegal stride");
        lower_limit = origin;
        upper_limit = {bounds[0] + stride.x * nx, bounds[1] + stride.y * ny};
        const auto rows = static_cast<uint32_t>(cells.size() / columns);
        for (std::size_t k = 0; k < mesh.triangles.size(); ++k)
        {
            double low_x = mesh.vertices[mesh.triangles[k][0]].x, high_x = low_x;
            double low_y = mesh.vertices[mesh.triangles[k][0]].y, high_y = low_y;
            for (uint32_t corner : mesh.triangles[k])
            {
                low_x = std::min(low_x, mesh.vertices[corner].x);
                high_x = std::max(high_x, mesh.vertices[corner].x);
                low_y = std::min(low_y, mesh.vertices[corner].y);
                high_y = std::max(high_y, mesh.vertices[corner].y);
            }
            const uint32_t c0 = clamp_cell(low_x, origin.x, stride.x, columns);
            const uint32_t c1 = clamp_cell(high_x, origin.x, stride.x, columns);
            const uint32_t r0 = clamp_cell(low_y, origin.y, stride.y, rows);
            const uint32_t r1 = clamp_cell(high_y, origin.y, stride.y, rows);
            for (uint32_t r = std::min(r0, r1); r <= std::max(r0, r1); ++r)
                for (uint32_t c = std::min(c0, c1); c <= std::max(c0, c1); ++c)
                    cells[static_cast<std::size_t>(r) * columns + c].push_back(static_cast<uint32_t>(k));
        }
    }
    virtual ~spatial_grid() = default;

    // A copy of the list of the cell holding the position; empty outside the limits.
    cell_type candidates(const position& at) const
    {
        if (!(at.x >= lower_limit.x && at.y >= lower_limit.y && at.x <= upper_limit.x &&
              at.y <= upper_limit.y))
            return {};
        const auto rows = static_cast<uint32_t>(cells.size() / columns);
        // Rounding may carry a position on the upper limit one cell further: it stays in the last one.
        const std::size_t column = clamp_cell(at.x, origin.x, stride.x, columns);
        const std::size_t row = clamp_cell(at.y, origin.y, stride.y, rows);
        return cells[column + row * columns];
    }

    std::vector<cell_type> cells;
    uint32_t columns;
    position origin;
    position stride;
    position lower_limit;
    position upper_limit;
    const mesh_type& source;

private:
    static uint32_t clamp_cell(double value, double start, double step, uint32_t count)
    {
        const double index = std::floor((value - start) / step);
        if (!(index > 0.0))
            return 0;
        return index >= count - 1 ? count - 1 : static_cast<uint32_t>(index);
    }
};
} // namespace Vek
