#include "classicgeo/geoid/GeoidGridHeaders.h"

#include "database/blockfile/ByteReader.h"
#include "platform/mfc/CFile.h"

#include <algorithm>
#include <array>
#include <bit>

namespace
{
template <class T> T Swapped(T value)
{
    auto bits = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    std::reverse(bits.begin(), bits.end());
    return std::bit_cast<T>(bits);
}
} // namespace

std::optional<std::vector<uint8_t>> Vek::classicgeo::ReadFileStart(const CString& path, std::size_t count)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
        return std::nullopt;
    std::vector<uint8_t> bytes(count);
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(count)));
    return bytes;
}

std::optional<Vek::classicgeo::GtxHeader> Vek::classicgeo::ReadGtxHeader(std::span<const uint8_t> bytes)
{
    const Vek::database::ByteReader reader(bytes);
    if (!reader.fits(0, kGtxHeaderSize))
        return std::nullopt;
    GtxHeader header;
    header.south = reader.get<double>(0);
    header.west = reader.get<double>(8);
    header.latitudeStep = reader.get<double>(16);
    header.longitudeStep = reader.get<double>(24);
    header.rows = reader.get<uint32_t>(32);
    header.columns = reader.get<uint32_t>(36);
    header.bigEndian = (header.rows >> 16) != 0 || (header.columns >> 16) != 0;
    if (header.bigEndian)
    {
        header.south = Swapped(header.south);
        header.west = Swapped(header.west);
        header.latitudeStep = Swapped(header.latitudeStep);
        header.longitudeStep = Swapped(header.longitudeStep);
        header.rows = Swapped(header.rows);
        header.columns = Swapped(header.columns);
    }
    return header;
}

double Vek::classicgeo::VertconFactor(const CString& fileName, double factor)
{
    CString lower = fileName;
    lower.MakeLower();
    if ((lower.Find("vertcon") >= 0 || lower.Find("vcn") >= 0) && factor != -0.001)
        return factor * -0.001;
    return factor;
}
