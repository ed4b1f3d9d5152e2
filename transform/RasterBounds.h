// The box, cell size and grid dimensions that a raster surface of equally spaced cells takes in another
// coordinate system, found by converting sample points and walking the grid's edges.
#pragma once

#include "transform/CrsHandle.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
class TransformManager;
}

// The box of a surface's cell centres with its coordinate system (WKT); geographic values in degrees.
struct RasterBounds
{
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    double zMin = 0.0;
    double zMax = 0.0;
    std::string system;
};

// The target box's system names the target; its six values, the grid dimensions and the uniform cell size
// are written only when the result is true. False for fewer than two rows or columns, no transformer, a
// sample point that does not convert, or a cell size that is not a positive number. A polar
// stereographic source going to a geographic target gives a global grid of 1/8 degree that reaches the
// pole. Trace lines go to the console.
bool ReprojectRasterBounds(RasterBounds& target, const RasterBounds& source, int32_t rows, int32_t columns,
                           int32_t& outRows, int32_t& outColumns, double& outCellSize);
bool ReprojectRasterBounds(Vek::geo2::TransformManager& manager, RasterBounds& target,
                           const RasterBounds& source, int32_t rows, int32_t columns, int32_t& outRows,
                           int32_t& outColumns, double& outCellSize);
// The polar rule alone; the boxes' system texts are not read.
bool ReprojectPolarBoundsToGeographic(RasterBounds& target, const RasterBounds& source,
                                      const CrsHandle& targetCrs, const CrsHandle& sourceCrs);
bool ReprojectPolarBoundsToGeographic(Vek::geo2::TransformManager& manager, RasterBounds& target,
                                      const RasterBounds& source, const CrsHandle& targetCrs,
                                      const CrsHandle& sourceCrs);
