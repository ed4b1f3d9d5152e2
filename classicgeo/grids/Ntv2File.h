// An NTv2 grid shift file (".gsb") read whole into memory: its sub-grids with their latitude and longitude
// shifts, the ellipsoid axes it joins, and the bilinear shift at a position in the finest sub-grid.
//
// Little-endian files only. Every count in the headers is checked against the bytes that follow before
// anything is allocated. Sub-grid bounds are arc-seconds with longitudes positive west, as in the file;
// positions and shifts at the interface are radians, longitudes positive east.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vek::classicgeo
{
// A file that is not a readable NTv2 file; the text says what is wrong.
class Ntv2FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Ntv2SubGrid
{
    std::string name;
    std::string parent;
    double south = 0;
    double north = 0;
    double east = 0;
    double west = 0;
    double latitudeIncrement = 0;
    double longitudeIncrement = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    // Arc-seconds in file order: rows from south to north, each from east to west. Longitude shifts are
    // positive west.
    std::vector<float> latitudeShifts;
    std::vector<float> longitudeShifts;
    // Indexes of the sub-grids whose parent this one is, in file order.
    std::vector<std::size_t> children;
};

class Ntv2File
{
public:
    static Ntv2File Read(std::span<const uint8_t> bytes);
    // Throws Ntv2FormatError also when the file cannot be read.
    static Ntv2File Load(const std::filesystem::path& path);

    const std::vector<Ntv2SubGrid>& SubGrids() const { return m_subGrids; }
    // The finest sub-grid whose bounds hold the position; null when no top-level sub-grid does.
    const Ntv2SubGrid* SubGridAt(double latitude, double longitude) const;
    // The bilinear shift of the sub-grid at the position (radians, added to the position); false when the
    // position lies outside the sub-grid's nodes.
    static bool ShiftAt(const Ntv2SubGrid& grid, double latitude, double longitude, double& latitudeShift,
                        double& longitudeShift);

    double sourceSemiMajorAxis = 0;
    double sourceSemiMinorAxis = 0;
    double targetSemiMajorAxis = 0;
    double targetSemiMinorAxis = 0;

private:
    std::vector<Ntv2SubGrid> m_subGrids;
    std::vector<std::size_t> m_topLevel;
};
} // namespace Vek::classicgeo
