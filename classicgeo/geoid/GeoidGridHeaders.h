// The first bytes of a geoid model file and the GTX grid header, shared by the header probe of a
// catalogue entry and the grid that reads its nodes from the file.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vek::classicgeo
{
// At most count bytes from the start, the file opened for reading with writers excluded; null when it
// cannot be opened. A read error throws CFileException.
std::optional<std::vector<uint8_t>> ReadFileStart(const CString& path, std::size_t count);

constexpr std::size_t kGtxHeaderSize = 40;
constexpr double kGtxNoValue = -88.8888;

struct GtxHeader
{
    double south = 0;
    double west = 0;
    double latitudeStep = 0;
    double longitudeStep = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // Counts whose upper 16 bits are set mark a big-endian file; its fields have been swapped.
    bool bigEndian = false;

    // The extent of the nodes, the node counts less one taken as unsigned numbers.
    void Limits(double& minLat, double& maxLat, double& latStep, double& minLon, double& maxLon,
                double& lonStep) const
    {
        minLat = south;
        maxLat = south + (rows - 1u) * latitudeStep;
        latStep = latitudeStep;
        minLon = west;
        maxLon = west + (columns - 1u) * longitudeStep;
        lonStep = longitudeStep;
    }
};

// Null when fewer than 40 bytes are given.
std::optional<GtxHeader> ReadGtxHeader(std::span<const uint8_t> bytes);
// VERTCON conversion grids ("vertcon" or "vcn" in the name, any case) hold millimetres of the opposite
// sign: the factor becomes -0.001 times itself, once.
double VertconFactor(const CString& fileName, double factor);
} // namespace Vek::classicgeo
