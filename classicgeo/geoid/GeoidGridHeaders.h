// The first bytes of a geoid model file and the GTX grid header, shared by the header probe of a
// catalogue entry and the grid that reads its nodes from the file.
#pragma once

#include "platform/mfc/CString.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace Vek::classicgeo
{
// At most count bytes from the start, the file opened for reading with writers excluded; null when it
// cannot be opened. A read error throws CFileException.
std::optional<std::vector<uint8_t>> ReadFileStart(const CString& path, std::size_t count);

template <class T> T Swapped(T value)
{
    auto bits = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    std::reverse(bits.begin(), bits.end());
    return std::bit_cast<T>(bits);
}

template <class T> T FromStoredBytes(const uint8_t* bytes, bool bigEndian)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return bigEndian ? Swapped(value) : value;
}

// The bytes of one node value of the encoding (0 float32, 1 float64, 2 int32, 3 int16); 0 for others.
inline int NodeValueSize(int encoding)
{
    switch (encoding)
    {
    case 0:
    case 2:
        return 4;
    case 1:
        return 8;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// One node value from its NodeValueSize(encoding) stored bytes; inline, as a grid reads four per point.
inline float DecodeNodeValue(const uint8_t* bytes, int encoding, bool bigEndian)
{
    switch (encoding)
    {
    case 0:
        return FromStoredBytes<float>(bytes, bigEndian);
    case 1:
        return static_cast<float>(FromStoredBytes<double>(bytes, bigEndian));
    case 2:
        return static_cast<float>(FromStoredBytes<int32_t>(bytes, bigEndian));
    default:
        return static_cast<float>(FromStoredBytes<int16_t>(bytes, bigEndian));
    }
}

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
// The header of one of the published binary grid layouts (file options 12, 13, 16, 17, 19 and 28): the
// limits in degrees (first axis latitude) and how the node values that follow are stored.
struct BinaryGridHeader
{
    double minLat = 0, maxLat = 0, latStep = 0;
    double minLon = 0, maxLon = 0, lonStep = 0;
    int64_t dataOffset = 0;
    // 0 rows from the north, 1 rows from the south; each row from the west.
    int nodeOrder = 0;
    // 0 float32, 2 int32.
    int valueEncoding = 0;
    bool bigEndian = false;
    // Stored values times the factor are the heights; a stored null value marks a missing node.
    std::optional<double> factor;
    std::optional<double> nullValue;
    // The limits were read: some refused headers still give them.
    bool limitsRead = false;
    // Set when the layout's header is refused: the message, with %s for the file.
    const char* error = nullptr;
};

// The header bytes each layout needs before its first node.
std::size_t BinaryGridHeaderSize(int fileOption);
// A header that lies beyond the bytes, node counts of 0 or of more than 32 bits, and layout errors give
// an error; an option that is no binary layout gives null.
std::optional<BinaryGridHeader> ReadBinaryGridHeader(int fileOption, std::span<const uint8_t> bytes);

// VERTCON conversion grids ("vertcon" or "vcn" in the name, any case) hold millimetres of the opposite
// sign: the factor becomes -0.001 times itself, once.
double VertconFactor(const CString& fileName, double factor);
} // namespace Vek::classicgeo
