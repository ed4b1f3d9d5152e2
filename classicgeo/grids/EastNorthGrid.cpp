#include "classicgeo/grids/EastNorthGrid.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "database/blockfile/ByteReader.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int64_t kHeaderBytes = 24;
constexpr double kNodeTolerance = 1e-4;
constexpr double kNoDataTolerance = 1e-4;
constexpr double kInverseTolerance = 0.001;
constexpr int kMaxInverseSteps = 20;
constexpr UINT kReadFlags = CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite;

// round((high - low) / step) + 1, or 0 when that is no usable count.
int32_t NodeCount(double low, double high, double step)
{
    const double steps = std::round((high - low) / step);
    return std::isfinite(steps) && steps >= 0 && steps < INT32_MAX - 1 ? static_cast<int32_t>(steps) + 1 : 0;
}

bool IsRowWise(int method)
{
    return method == 6 || method == 15 || method == 16;
}
} // namespace

CEastNorthGrid::~CEastNorthGrid()
{
    Close();
}

void CEastNorthGrid::Close()
{
    east.Abort();
    north.Abort();
}

void CEastNorthGrid::Open(const CString& baseName, double noDataValue, int method)
{
    OpenPaths(GetShiftBinFilePath(baseName + "E"), GetShiftBinFilePath(baseName + "N"), noDataValue, method);
}

void CEastNorthGrid::Open(const CString& eastName, const CString& northName, double noDataValue, int method)
{
    OpenPaths(GetShiftBinFilePath(eastName), GetShiftBinFilePath(northName), noDataValue, method);
}

void CEastNorthGrid::OpenPaths(const CString& eastPath, const CString& northPath, double noDataValue,
                               int method)
{
    Close();
    status = -1;
    nodeCount = ncols = nrows = 0;
    xmin = xmax = dx = ymin = ymax = dy = 0;
    dataOffset = 0;
    noData = noDataValue;
    rowWise = IsRowWise(method) ? 1 : 0;
    CFileException error;
    if (!east.Open(eastPath, kReadFlags, &error) || !north.Open(northPath, kReadFlags, &error))
    {
        Close();
        return;
    }
    try
    {
        uint8_t header[kHeaderBytes];
        east.SeekToBegin();
        north.SeekToBegin();
        if (east.Read(header, sizeof header) == sizeof header)
        {
            const Vek::database::ByteReader reader(header, sizeof header);
            const double x0 = reader.get<float>(0), x1 = reader.get<float>(4), sx = reader.get<float>(8);
            const double y0 = reader.get<float>(12), y1 = reader.get<float>(16), sy = reader.get<float>(20);
            const int32_t columns = sx > 0 ? NodeCount(x0, x1, sx) : 0;
            const int32_t rows = sy > 0 ? NodeCount(y0, y1, sy) : 0;
            const int64_t nodes = static_cast<int64_t>(columns) * rows;
            // The byte count is formed only once the node count is known to fit: from two counts near
            // 2^31 it would overflow.
            const auto holdsEveryNode = [&](CFile& file)
            { return static_cast<int64_t>(file.GetLength()) >= kHeaderBytes + 4 * nodes; };
            if (columns > 0 && rows > 0 && nodes <= INT32_MAX && holdsEveryNode(east) &&
                holdsEveryNode(north))
            {
                xmin = x0, xmax = x1, dx = sx, ymin = y0, ymax = y1, dy = sy;
                ncols = columns;
                nrows = rows;
                nodeCount = columns * rows;
                dataOffset = kHeaderBytes;
                status = method;
                return;
            }
        }
    }
    catch (const CFileException&)
    {
    }
    Close();
}

std::optional<double> CEastNorthGrid::Node(CFile& file, int64_t column, int64_t row)
{
    const int64_t index =
        rowWise ? std::max<int64_t>(nrows - 1 - row, 0) * ncols + std::min<int64_t>(column, ncols - 1)
                : std::max<int64_t>(ncols - 1 - column, 0) * nrows + std::min<int64_t>(row, nrows - 1);
    uint8_t bytes[4];
    try
    {
        file.Seek(dataOffset + 4 * index, CFile::begin);
        if (file.Read(bytes, sizeof bytes) != sizeof bytes)
            return std::nullopt;
    }
    catch (const CFileException&)
    {
        return std::nullopt;
    }
    return Vek::database::ByteReader(bytes, sizeof bytes).get<float>(0);
}

bool CEastNorthGrid::IsNoData(double value) const
{
    return std::fabs(value - noData) < kNoDataTolerance;
}

bool CEastNorthGrid::Shift(double& easting, double& northing)
{
    if (status < 0 || !(easting >= xmin && easting <= xmax && northing >= ymin && northing <= ymax))
        return false;
    double ox = easting - xmin, oy = northing - ymin;
    const double fc = ox / dx, fr = oy / dy;
    double shiftE = 0, shiftN = 0;
    if (std::fabs(fc - std::round(fc)) < kNodeTolerance && std::fabs(fr - std::round(fr)) < kNodeTolerance)
    {
        const auto e = Node(east, std::llround(fc), std::llround(fr));
        const auto n = Node(north, std::llround(fc), std::llround(fr));
        if (!e || !n || IsNoData(*e) || IsNoData(*n))
            return false;
        shiftE = *e;
        shiftN = *n;
    }
    else
    {
        const int64_t c0 = static_cast<int64_t>(std::floor(fc)), c1 = static_cast<int64_t>(std::ceil(fc));
        const int64_t r0 = static_cast<int64_t>(std::floor(fr)), r1 = static_cast<int64_t>(std::ceil(fr));
        ox -= c0 * dx;
        oy -= r0 * dy;
        const auto interpolate = [&](CFile& file, double& result)
        {
            const std::optional<double> a = Node(file, c0, r0), b = Node(file, c1, r0);
            const std::optional<double> c = Node(file, c0, r1), d = Node(file, c1, r1);
            for (const auto& node : {a, b, c, d})
                if (!node || IsNoData(*node))
                    return false;
            result = InterpolateBilinear(*a, *b, *c, *d, ox, dx, oy, dy);
            return result != Vek::classicgeo::kNoValue;
        };
        if (!interpolate(east, shiftE) || !interpolate(north, shiftN))
            return false;
    }
    easting += shiftE;
    northing += shiftN;
    return true;
}

bool CEastNorthGrid::InverseShift(double& easting, double& northing)
{
    double estimateE = easting, estimateN = northing;
    for (int step = 0; step < kMaxInverseSteps; ++step)
    {
        double shiftedE = estimateE, shiftedN = estimateN;
        if (!Shift(shiftedE, shiftedN))
            return false;
        if (std::fabs(shiftedE - easting) <= kInverseTolerance &&
            std::fabs(shiftedN - northing) <= kInverseTolerance)
        {
            easting = estimateE;
            northing = estimateN;
            return true;
        }
        estimateE -= shiftedE - easting;
        estimateN -= shiftedN - northing;
    }
    return false;
}
