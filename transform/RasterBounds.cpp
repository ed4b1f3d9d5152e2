/*
 * Reprojects the extent of a raster into another coordinate system and works out the grid that
 * will hold it there. Both public entries end in one of two paths: a polar stereographic source
 * with a geographic target gets a full circle of longitudes on a fixed grid, and other pairs have
 * their edges sampled and a square cell size measured at the raster's middle. The target bounds
 * passed in also name the system to convert to, so that field must be set before the call. Bounds
 * and counts are written only once every conversion has succeeded, so a false return leaves them
 * as they were.
 */
#include "transform/RasterBounds.h"

#include "transform/TransformManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
using Vek::geo2::TransformManager;

constexpr double kLargest = std::numeric_limits<double>::max();
// Eight cells a degree make a cell of 0.125 degrees and 360 * 8 = 2880 columns round the globe.
constexpr int32_t kPolarCellsPerDegree = 8;
constexpr double kPolarCellSize = 1.0 / kPolarCellsPerDegree;
constexpr int32_t kPolarColumns = 360 * kPolarCellsPerDegree;

// A range whose maximum lies below its minimum is written as the empty range.
void SetRange(double minimum, double maximum, double& outMinimum, double& outMaximum)
{
    if (maximum < minimum)
    {
        outMinimum = kLargest;
        outMaximum = -kLargest;
        return;
    }
    outMinimum = minimum;
    outMaximum = maximum;
}

// Converts one sample point; a point that does not convert makes the whole box unknowable, so it fails
// instead of entering the box with the values the transformer left.
class SampleConverter
{
public:
    SampleConverter(WktTransformer& converter, bool withHeights)
        : transformer(converter), heights(withHeights)
    {
    }

    // Overwrites its arguments, even when it then returns false, so callers that still need the
    // source coordinates pass copies.
    bool Convert(double& x, double& y) const
    {
        if (heights)
        {
            double height = 0.0;
            transformer.TransformPoint(x, y, height);
        }
        else
            transformer.TransformPoint(x, y);
        if (transformer.Status() != WktTransformer::kOk || !std::isfinite(x) || !std::isfinite(y))
            return false;
        // Longitudes west of Greenwich move up a turn, so that a raster over the 180th meridian
        // stays one run: -170 becomes 190, next to 170, where minimum and maximum would otherwise
        // span nearly the whole globe.
        if (acrossAntimeridian && x < 0.0)
            x += 360.0;
        return true;
    }

    bool acrossAntimeridian = false;

private:
    WktTransformer& transformer;
    bool heights;
};

struct Box
{
    double xMin;
    double xMax;
    double yMin;
    double yMax;

    void Widen(double x, double y)
    {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
};

// A grid count from an extent and a cell size; false when it does not fit a 32-bit count.
bool CellCount(double extent, double cellSize, int32_t& count)
{
    // The extent runs between the centres of the first and last cell, hence the one added: 95 at a
    // cell of 10 gives trunc(9.5) + 1 = 10 cells. The range is checked before the cast because
    // converting a double that does not fit an int32_t is undefined.
    const double cells = std::trunc(extent / cellSize) + 1.0;
    if (!std::isfinite(cells) || cells > std::numeric_limits<int32_t>::max() ||
        cells < std::numeric_limits<int32_t>::min())
        return false;
    count = static_cast<int32_t>(cells);
    return true;
}

// Takes the band from the pole to the corner nearest the equator, at all longitudes. The sign of
// the first corner's latitude picks the pole: corners at -52, -50, -55 and -51 give -90 to -50.
// Heights are passed through from the source unconverted.
bool PolarBounds(TransformManager& manager, RasterBounds& target, const RasterBounds& source,
                 const CrsHandle& targetCrs, const CrsHandle& sourceCrs)
{
    if (!sourceCrs.IsValid() || !targetCrs.IsValid() || !sourceCrs.IsPolarStereographic() ||
        !targetCrs.IsGeographic())
        return false;
    WktTransformer* transformer = manager.GetTransformer(&sourceCrs, &targetCrs, 0);
    if (!transformer)
        return false;
    const SampleConverter converter(*transformer, false);
    double x[4] = {source.xMin, source.xMin, source.xMax, source.xMax};
    double y[4] = {source.yMin, source.yMax, source.yMin, source.yMax};
    for (int i = 0; i < 4; ++i)
        if (!converter.Convert(x[i], y[i]))
            return false;
    double yMin = 0.0;
    double yMax = 0.0;
    if (y[0] < 0.0)
    {
        yMin = -90.0;
        yMax = std::max({y[0], y[1], y[2], y[3], -9999.0});
    }
    else
    {
        yMin = std::min({y[0], y[1], y[2], y[3], 9999.0});
        yMax = 90.0;
    }
    target.xMin = -180.0;
    target.xMax = 180.0;
    SetRange(yMin, yMax, target.yMin, target.yMax);
    SetRange(source.zMin, source.zMax, target.zMin, target.zMax);
    return true;
}
} // namespace

bool ReprojectPolarBoundsToGeographic(TransformManager& manager, RasterBounds& target,
                                      const RasterBounds& source, const CrsHandle& targetCrs,
                                      const CrsHandle& sourceCrs)
{
    return PolarBounds(manager, target, source, targetCrs, sourceCrs);
}

bool ReprojectPolarBoundsToGeographic(RasterBounds& target, const RasterBounds& source,
                                      const CrsHandle& targetCrs, const CrsHandle& sourceCrs)
{
    return PolarBounds(TransformManager::Instance(), target, source, targetCrs, sourceCrs);
}

bool ReprojectRasterBounds(RasterBounds& target, const RasterBounds& source, int32_t rows, int32_t columns,
                           int32_t& outRows, int32_t& outColumns, double& outCellSize)
{
    return ReprojectRasterBounds(TransformManager::Instance(), target, source, rows, columns, outRows,
                                 outColumns, outCellSize);
}

bool ReprojectRasterBounds(TransformManager& manager, RasterBounds& target, const RasterBounds& source,
                           int32_t rows, int32_t columns, int32_t& outRows, int32_t& outColumns,
                           double& outCellSize)
{
    // The bounds join cell centres, so the steps below divide by one less than each count; a
    // single row or column would divide by zero.
    if (columns <= 1 || rows <= 1)
        return false;
    CrsHandle sourceCrs;
    CrsHandle targetCrs;
    manager.GetCrs(source.system, sourceCrs);
    manager.GetCrs(target.system, targetCrs);

    // Decided before the edge walk, which would miss a pole lying inside the raster: the latitudes
    // along the edges never reach it.
    if (sourceCrs.IsPolarStereographic() && targetCrs.IsGeographic())
    {
        RasterBounds polar = target;
        if (!PolarBounds(manager, polar, source, targetCrs, sourceCrs))
            return false;
        target = polar;
        outColumns = kPolarColumns;
        outCellSize = kPolarCellSize;
        // These bounds are outer edges, so no cell is added here: 40 degrees of latitude give 40 *
        // 8 = 320 rows.
        const double latitudeCells = std::trunc((target.yMax - target.yMin) * kPolarCellsPerDegree);
        outRows = latitudeCells > 0.0 ? static_cast<int32_t>(latitudeCells) : 0;
        return true;
    }

    WktTransformer* transformer = manager.GetTransformer(&sourceCrs, &targetCrs, 0);
    if (!transformer)
        return false;
    SampleConverter converter(*transformer, true);
    const double xMin = source.xMin;
    const double xMax = source.xMax;
    const double yMin = source.yMin;
    const double yMax = source.yMax;

    if (targetCrs.IsGeographic())
    {
        double west = xMin;
        double westY = yMin;
        double east = xMax;
        double eastY = yMin;
        if (!converter.Convert(west, westY) || !converter.Convert(east, eastY))
            return false;
        // Set only after both lower corners are converted, since it compares their plain
        // longitudes: 170 in the west and -170 in the east turn it on. Every later sample then
        // goes through the shift, and the resulting maximum can exceed 180.
        converter.acrossAntimeridian = west > east;
    }

    const double dx = (xMax - xMin) / (columns - 1);
    const double dy = (yMax - yMin) / (rows - 1);
    std::fprintf(stderr, "RBP: inCellSize x,y = [%lf, %lf]\n", dx, dy);

    // The cell edges of a geographic raster whose cells are centred on a pole lie past it, and so does the
    // walk's step beyond the far edge: their latitudes are held at the pole, which is where the raster
    // ends. A sample cell that would reach past the pole is measured towards the equator instead.
    const bool geographicSource = sourceCrs.IsGeographic();
    const auto onEarth = [geographicSource](double y)
    { return geographicSource ? std::clamp(y, -90.0, 90.0) : y; };
    // Measures the output cell at the middle of the raster, from one cell centre to its diagonal
    // neighbour. The two converted differences are averaged into one square cell: 30 across and 20
    // up give 25.
    double x1 = (columns / 2) * dx + xMin;
    double y1 = (rows / 2) * dy + yMin;
    double x2 = x1 + dx;
    double y2 = onEarth(y1 + dy) == y1 + dy ? y1 + dy : y1 - dy;
    if (!converter.Convert(x1, y1) || !converter.Convert(x2, y2))
        return false;
    const double ox = std::abs(x2 - x1);
    const double oy = std::abs(y2 - y1);
    std::printf("RBP: initial outCellSize x,y = [%lf, %lf]\n", ox, oy);
    const double cell = (ox + oy) * 0.5;
    std::printf("RBP: final uniform outCellSize x,y = [%lf, %lf]\n", cell, cell);
    // Every count below divides by the cell size.
    if (!std::isfinite(cell) || cell <= 0.0)
        return false;

    // Half a cell outwards leads from centres to edges: centres from 0 to 100 in 11 columns have a
    // step of 10 and edges at -5 and 105.
    const double ex0 = xMin - dx / 2;
    const double ex1 = xMax + dx / 2;
    const double ey0 = onEarth(yMin - dy / 2);
    const double ey1 = onEarth(yMax + dy / 2);
    std::printf("RBP: center-center bounds xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n", xMin, xMax, yMin,
                yMax);
    std::printf("RBP: edge-to-edge bounds  xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n", ex0, ex1, ey0,
                ey1);

    double cx0 = ex0;
    double cy0 = ey0;
    double cx1 = ex1;
    double cy1 = ey1;
    if (!converter.Convert(cx0, cy0) || !converter.Convert(cx1, cy1))
        return false;
    std::printf("RBP: edge-to-edge projected bounds  xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n", cx0,
                cx1, cy0, cy1);
    std::printf("1st Corner -> {%lf, %lf}\n", cx0, cy0);
    // Starts as the first corner alone, a real point, so that no made-up value enters the minimum
    // or maximum. The opposite corner joins during the walk.
    Box box{cx0, cx0, cy0, cy0};
    std::printf("RBP: edge-to-edge bounds for computation xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n",
                cx0, cx1, cy0, cy1);

    // Each walk takes one step beyond the far edge.
    const auto widenWith = [&](double ax, double ay, double bx, double by)
    {
        if (!converter.Convert(ax, ay) || !converter.Convert(bx, by))
            return false;
        box.Widen(ax, ay);
        box.Widen(bx, by);
        return true;
    };
    // Samples the left and right edges together. With 11 rows, a step of 10 and a first centre at
    // 0, i = 11 lands on the far edge at 105 and i = 12 on 115. The 64-bit counter keeps rows + 1
    // from overflowing at the largest count.
    for (int64_t i = 0; i <= int64_t{rows} + 1; ++i)
    {
        const double y = onEarth(yMin - dy / 2 + static_cast<double>(i) * dy);
        if (!widenWith(ex0, y, ex1, y))
            return false;
    }
    // The same walk along the lower and upper edges; x is not clamped as latitudes are, so the
    // last step does pass the far edge.
    for (int64_t i = 0; i <= int64_t{columns} + 1; ++i)
        if (!widenWith(ex0 + static_cast<double>(i) * dx, ey0, ex0 + static_cast<double>(i) * dx, ey1))
            return false;
    std::printf(
        "RBP: edge-to-edge projected bounds after edge walk xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n",
        box.xMin, box.xMax, box.yMin, box.yMax);

    // Back from edges to centres, now by half an output cell: 0 to 100 at a cell of 10 becomes 5
    // to 95. A box narrower than one cell gives a maximum below its minimum, which still counts as
    // one cell, as trunc of a fraction above -1 is 0.
    const Box centres{box.xMin + cell / 2, box.xMax - cell / 2, box.yMin + cell / 2, box.yMax - cell / 2};
    std::printf("RBP: center-to-center projected bounds xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n",
                centres.xMin, centres.xMax, centres.yMin, centres.yMax);
    std::printf("RBP: outputUniformCellSize = {%lff}\n", cell);

    int32_t newColumns = 0;
    int32_t newRows = 0;
    if (!CellCount(centres.xMax - centres.xMin, cell, newColumns) ||
        !CellCount(centres.yMax - centres.yMin, cell, newRows))
        return false;
    // Moves the maximum back onto a whole number of cells from the minimum, so that bounds, count
    // and cell size agree; a remainder smaller than a cell is dropped. A box of no width counts
    // zero cells, which puts this below the minimum, and SetRange then writes the empty range.
    const double finalXMax = (newColumns - 1) * cell + centres.xMin;
    const double finalYMax = (newRows - 1) * cell + centres.yMin;
    std::printf(
        "RBP: final center-to-center projected bounds xmin, xmax, ymin, ymax = {%lf, %lf, %lf, %lf}\n",
        centres.xMin, finalXMax, centres.yMin, finalYMax);
    std::printf("Final Surf Dims r,c = {%d, %d}, original surf dims = {%d, %d}\n", newRows, newColumns, rows,
                columns);

    SetRange(centres.xMin, finalXMax, target.xMin, target.xMax);
    SetRange(centres.yMin, finalYMax, target.yMin, target.yMax);
    // Unlike the polar path, the source's height range is not carried over here.
    target.zMin = 0.0;
    target.zMax = 0.0;
    outRows = newRows;
    outColumns = newColumns;
    outCellSize = cell;
    return true;
}
