#include "classicgeo/grids/Ntv2File.h"

#include "classicgeo/files/FileBytes.h"
#include "database/blockfile/ByteReader.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr std::size_t kRecord = 16;
constexpr std::size_t kHeader = 11 * kRecord;
constexpr std::size_t kNode = 16;
constexpr double kSecondsToRadians = std::numbers::pi / 180.0 / 3600.0;
// Within this fraction of a cell beyond the first or last node a position still uses the edge cell: the
// rounding of a position given on the edge in degrees or radians is far smaller.
constexpr double kEdgeFraction = 1e-9;

using Vek::classicgeo::Ntv2FormatError;

std::string Text(const Vek::database::ByteReader& reader, std::size_t offset)
{
    std::string text;
    for (std::size_t i = 0; i < 8; ++i)
        text += static_cast<char>(reader.u8(offset + i));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

double Value(const Vek::database::ByteReader& reader, std::size_t header, int record)
{
    return reader.get<double>(header + record * kRecord + 8);
}

int32_t Count(const Vek::database::ByteReader& reader, std::size_t header, int record)
{
    return reader.i32(header + record * kRecord + 8);
}

// The number of nodes along an extent; 0 when the extent or increment makes none.
int32_t Nodes(double low, double high, double increment)
{
    if (!std::isfinite(low) || !std::isfinite(high) || !(increment > 0) || !std::isfinite(increment) ||
        high < low)
        return 0;
    const double steps = std::round((high - low) / increment);
    return steps < 0 || steps >= INT32_MAX - 1 ? 0 : static_cast<int32_t>(steps) + 1;
}

Vek::classicgeo::Ntv2SubGrid ReadSubGrid(const Vek::database::ByteReader& reader, std::size_t& offset)
{
    if (!reader.fits(offset, kHeader) || Text(reader, offset) != "SUB_NAME")
        throw Ntv2FormatError("NTv2: sub-grid header missing");
    Vek::classicgeo::Ntv2SubGrid grid;
    grid.name = Text(reader, offset + 8);
    grid.parent = Text(reader, offset + kRecord + 8);
    grid.south = Value(reader, offset, 4);
    grid.north = Value(reader, offset, 5);
    grid.east = Value(reader, offset, 6);
    grid.west = Value(reader, offset, 7);
    grid.latitudeIncrement = Value(reader, offset, 8);
    grid.longitudeIncrement = Value(reader, offset, 9);
    const int32_t count = Count(reader, offset, 10);
    grid.rows = Nodes(grid.south, grid.north, grid.latitudeIncrement);
    grid.columns = Nodes(grid.east, grid.west, grid.longitudeIncrement);
    if (grid.rows < 2 || grid.columns < 2)
        throw Ntv2FormatError("NTv2: sub-grid " + grid.name + " has no cell");
    if (count <= 0 || static_cast<int64_t>(grid.rows) * grid.columns != count)
        throw Ntv2FormatError("NTv2: node count of sub-grid " + grid.name + " does not match its extent");
    offset += kHeader;
    if (!reader.fits(offset, static_cast<std::size_t>(count) * kNode))
        throw Ntv2FormatError("NTv2: sub-grid " + grid.name + " is longer than the file");
    grid.latitudeShifts.resize(count);
    grid.longitudeShifts.resize(count);
    for (int32_t i = 0; i < count; ++i, offset += kNode)
    {
        grid.latitudeShifts[i] = reader.get<float>(offset);
        grid.longitudeShifts[i] = reader.get<float>(offset + 4);
    }
    return grid;
}

struct Extent
{
    double west;
    double east;
    double south;
    double north;
};

Extent RadianExtent(const Vek::classicgeo::Ntv2SubGrid& grid)
{
    return {-grid.west * kSecondsToRadians, -grid.east * kSecondsToRadians, grid.south * kSecondsToRadians,
            grid.north * kSecondsToRadians};
}

// The longitude moved by a turn when that brings it into the extent's longitudes widened by slack.
double Wrapped(double longitude, const Extent& extent, double slack)
{
    if (longitude < extent.west - slack)
        return longitude + 2 * std::numbers::pi;
    if (longitude > extent.east + slack)
        return longitude - 2 * std::numbers::pi;
    return longitude;
}

bool Holds(const Vek::classicgeo::Ntv2SubGrid& grid, double latitude, double longitude)
{
    const Extent extent = RadianExtent(grid);
    // A point on the edge rounds to either side of it: within kEdgeFraction of a cell it is inside.
    const double dy = kEdgeFraction * grid.latitudeIncrement * kSecondsToRadians;
    const double dx = kEdgeFraction * grid.longitudeIncrement * kSecondsToRadians;
    const double x = Wrapped(longitude, extent, dx);
    return latitude >= extent.south - dy && latitude <= extent.north + dy && x >= extent.west - dx &&
           x <= extent.east + dx;
}

// The cell index and fraction along one axis, the edge nodes admitted within kEdgeFraction; false outside.
bool Cell(double offset, int32_t nodes, int32_t& index, double& fraction)
{
    if (!std::isfinite(offset))
        return false;
    const double floored = std::floor(offset);
    if (floored < -1 || floored > nodes)
        return false;
    index = static_cast<int32_t>(floored);
    fraction = offset - floored;
    if (index < 0)
    {
        if (index != -1 || fraction <= 1 - kEdgeFraction)
            return false;
        index = 0;
        fraction = 0;
    }
    else if (index + 1 >= nodes)
    {
        if (index + 1 != nodes || fraction >= kEdgeFraction)
            return false;
        --index;
        fraction = 1;
    }
    return true;
}
} // namespace

Vek::classicgeo::Ntv2File Vek::classicgeo::Ntv2File::Read(std::span<const uint8_t> bytes)
{
    const Vek::database::ByteReader reader(bytes);
    if (!reader.fits(0, kHeader))
        throw Ntv2FormatError("NTv2: overview header missing");
    if (Count(reader, 0, 0) != 11 || Count(reader, 0, 1) != 11)
        throw Ntv2FormatError("NTv2: not a little-endian NTv2 header");
    if (Text(reader, 3 * kRecord + 8) != "SECONDS")
        throw Ntv2FormatError("NTv2: only shifts in seconds are read");
    const int32_t subGrids = Count(reader, 0, 2);
    if (subGrids <= 0 || static_cast<std::size_t>(subGrids) > (bytes.size() - kHeader) / kHeader)
        throw Ntv2FormatError("NTv2: sub-grid count does not fit the file");
    Ntv2File file;
    file.sourceSemiMajorAxis = Value(reader, 0, 7);
    file.sourceSemiMinorAxis = Value(reader, 0, 8);
    file.targetSemiMajorAxis = Value(reader, 0, 9);
    file.targetSemiMinorAxis = Value(reader, 0, 10);
    std::size_t offset = kHeader;
    for (int32_t i = 0; i < subGrids; ++i)
        file.m_subGrids.push_back(ReadSubGrid(reader, offset));
    for (std::size_t i = 0; i < file.m_subGrids.size(); ++i)
    {
        const std::string& parent = file.m_subGrids[i].parent;
        std::size_t p = 0;
        while (p < file.m_subGrids.size() && (p == i || file.m_subGrids[p].name != parent))
            ++p;
        if (parent == "NONE" || p == file.m_subGrids.size())
            file.m_topLevel.push_back(i);
        else
            file.m_subGrids[p].children.push_back(i);
    }
    if (file.m_topLevel.empty())
        throw Ntv2FormatError("NTv2: no top-level sub-grid");
    return file;
}

Vek::classicgeo::Ntv2File Vek::classicgeo::Ntv2File::Load(const std::filesystem::path& path)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        throw Ntv2FormatError("NTv2: cannot read " + path.string());
    return Read(*bytes);
}

const Vek::classicgeo::Ntv2SubGrid* Vek::classicgeo::Ntv2File::SubGridAt(double latitude,
                                                                         double longitude) const
{
    for (const std::size_t top : m_topLevel)
    {
        if (!Holds(m_subGrids[top], latitude, longitude))
            continue;
        // A child never holds its own ancestor, so the descent ends; the depth bound guards odd files.
        const Ntv2SubGrid* grid = &m_subGrids[top];
        for (std::size_t depth = 0; depth < m_subGrids.size(); ++depth)
        {
            const Ntv2SubGrid* finer = nullptr;
            for (const std::size_t child : grid->children)
                if (Holds(m_subGrids[child], latitude, longitude))
                {
                    finer = &m_subGrids[child];
                    break;
                }
            if (!finer)
                break;
            grid = finer;
        }
        return grid;
    }
    return nullptr;
}

bool Vek::classicgeo::Ntv2File::ShiftAt(const Ntv2SubGrid& grid, double latitude, double longitude,
                                        double& latitudeShift, double& longitudeShift)
{
    const Extent extent = RadianExtent(grid);
    const double x =
        (Wrapped(longitude, extent, kEdgeFraction * grid.longitudeIncrement * kSecondsToRadians) -
         extent.west) /
        (grid.longitudeIncrement * kSecondsToRadians);
    const double y = (latitude - extent.south) / (grid.latitudeIncrement * kSecondsToRadians);
    int32_t column = 0, row = 0;
    double fx = 0, fy = 0;
    if (!Cell(x, grid.columns, column, fx) || !Cell(y, grid.rows, row, fy))
        return false;
    // Columns count from the west here and from the east in the file.
    const auto node = [&](int32_t c, int32_t r)
    { return static_cast<std::size_t>(r) * grid.columns + (grid.columns - 1 - c); };
    const std::size_t n00 = node(column, row), n10 = node(column + 1, row);
    const std::size_t n01 = node(column, row + 1), n11 = node(column + 1, row + 1);
    const double m00 = (1 - fx) * (1 - fy), m10 = fx * (1 - fy), m01 = (1 - fx) * fy, m11 = fx * fy;
    const auto blend = [&](const std::vector<float>& v)
    {
        return m00 * (v[n00] * kSecondsToRadians) + m10 * (v[n10] * kSecondsToRadians) +
               m01 * (v[n01] * kSecondsToRadians) + m11 * (v[n11] * kSecondsToRadians);
    };
    latitudeShift = blend(grid.latitudeShifts);
    longitudeShift = -blend(grid.longitudeShifts);
    return true;
}
