// A shift grid in projected coordinates from an east file and a north file of easting and northing shifts
// in metres, read node by node from the open files.
//
// File layout (both files, little-endian): float32 xmin, xmax, dx, ymin, ymax, dy, then ncols × nrows
// float32 nodes, ncols = round((xmax - xmin) / dx) + 1 and nrows likewise. Row-wise grids (methods 6, 15
// and 16) store rows from the north, each from the west; the others store columns from the east, each from
// the south. Both files must hold every node the east file's header announces.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <optional>

class CEastNorthGrid
{
public:
    CEastNorthGrid() = default;
    ~CEastNorthGrid();
    CEastNorthGrid(const CEastNorthGrid&) = delete;
    CEastNorthGrid& operator=(const CEastNorthGrid&) = delete;

    // Opens GetShiftBinFilePath of baseName + "E" and of baseName + "N"; the status becomes the method on
    // success, else -1 with both files closed.
    void Open(const CString& baseName, double noDataValue, int method);
    void Open(const CString& eastName, const CString& northName, double noDataValue, int method);
    void Close();
    int32_t GetStatus() const { return status; }

    // Adds the interpolated shifts in metres; false, values unchanged, outside the grid, beside a node
    // without data or on a read error.
    bool Shift(double& easting, double& northing);
    // The position whose shift gives the one passed, within 1 mm; false, values unchanged, when a step
    // fails or the iteration does not converge within 20 steps.
    bool InverseShift(double& easting, double& northing);

    int32_t nodeCount = 0;
    int32_t ncols = 0;
    int32_t nrows = 0;
    int32_t rowWise = 0;
    double noData = 0;
    double xmin = 0;
    double xmax = 0;
    double dx = 0;
    double ymin = 0;
    double ymax = 0;
    double dy = 0;
    int64_t dataOffset = 0;

private:
    void OpenPaths(const CString& eastPath, const CString& northPath, double noDataValue, int method);
    std::optional<double> Node(CFile& file, int64_t column, int64_t row);
    bool IsNoData(double value) const;

    CFile east;
    CFile north;
    int32_t status = -1;
};
