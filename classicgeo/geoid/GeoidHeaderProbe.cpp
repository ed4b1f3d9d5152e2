#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/ModelLibrary.h"
#include "database/blockfile/ByteReader.h"
#include "platform/mfc/CFileException.h"

#include <cmath>

namespace
{
constexpr double kSecondsToDegrees = 0.0002777777777777778;
constexpr std::size_t kLongestHeader = 72;

using Reader = Vek::database::ByteReader;

// Six floats at the start, in the entry's fields as listed; false when fewer than 24 bytes were read.
bool StoreSixFloats(const Reader& reader, double* const (&fields)[6], double scale)
{
    if (!reader.fits(0, 24))
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        *fields[i] = reader.get<float>(4 * i) * scale;
    return true;
}

// Degrees, minutes and ten-thousandths of seconds as three int32; the degrees carry the sign. Integers
// beyond the bytes read as 0.
double IfeValue(const Reader& reader, std::size_t offset)
{
    const auto part = [&](std::size_t i)
    { return reader.fits(offset + 4 * i, 4) ? static_cast<double>(reader.i32(offset + 4 * i)) : 0.0; };
    const double degrees = part(0);
    const double value =
        std::fabs(degrees) + std::fabs(part(1)) / 60.0 + std::fabs(part(2)) / 3600.0 / 10000.0;
    return degrees < 0 ? -value : value;
}

bool ProbeModelLibrary(CGeoidInfo& info)
{
    if (info.GeoidFile.IsEmpty() || info.MinMaxFunction.IsEmpty())
        return false;
    Vek::classicgeo::ModelLibrary library;
    if (!library.Open(info.GeoidFile))
        return false;
    if (const auto extent = library.FindExtentFunction(info.MinMaxFunction))
        extent(&info.MinLat, &info.MaxLat, &info.DelLat, &info.MinLon, &info.MaxLon, &info.DelLon);
    return true;
}

bool ProbeFile(CGeoidInfo& info, std::span<const uint8_t> bytes)
{
    const Reader reader(bytes);
    switch (info.FileOption)
    {
    case 10:
        StoreSixFloats(reader,
                       {&info.MinLat, &info.MaxLat, &info.DelLat, &info.MinLon, &info.MaxLon, &info.DelLon},
                       kSecondsToDegrees);
        return true;
    case 11:
        StoreSixFloats(reader,
                       {&info.MinLat, &info.MaxLat, &info.MinLon, &info.MaxLon, &info.DelLat, &info.DelLon},
                       kSecondsToDegrees);
        return true;
    case 20:
    case 25:
        StoreSixFloats(reader,
                       {&info.MinLat, &info.MaxLat, &info.DelLat, &info.MinLon, &info.MaxLon, &info.DelLon},
                       1.0);
        return true;
    case 21:
    case 26:
        StoreSixFloats(reader,
                       {&info.MinLat, &info.MaxLat, &info.MinLon, &info.MaxLon, &info.DelLat, &info.DelLon},
                       1.0);
        return true;
    case 12:
    {
        double* const fields[6] = {&info.MinLat, &info.MaxLat, &info.MinLon,
                                   &info.MaxLon, &info.DelLat, &info.DelLon};
        for (std::size_t i = 0; i < 6; ++i)
            *fields[i] = IfeValue(reader, 12 * i);
        return true;
    }
    case 13:
    {
        if (!reader.fits(0, 44))
            return false;
        info.MinLat = reader.get<double>(0);
        info.MinLon = reader.get<double>(8);
        info.DelLat = reader.get<double>(16);
        info.DelLon = reader.get<double>(24);
        info.MaxLat = info.MinLat + (reader.get<uint32_t>(32) - 1u) * info.DelLat;
        info.MaxLon = info.MinLon + (reader.get<uint32_t>(36) - 1u) * info.DelLon;
        return reader.i32(40) == 1;
    }
    case 16:
    {
        if (!reader.fits(0, 4))
            return false;
        const int32_t perRow = reader.i32(0) / 4;
        if (perRow == 0)
            return false;
        info.MinLat = -90;
        info.MaxLat = 90;
        info.MinLon = 0;
        info.MaxLon = 360;
        info.DelLat = info.DelLon = 360.0 / perRow;
        return perRow == 8640 || perRow == 21600;
    }
    case 17:
    {
        if (!reader.fits(0, 34))
            return false;
        info.MinLat = reader.i32(0) * kSecondsToDegrees;
        info.MaxLat = reader.i32(4) * kSecondsToDegrees;
        info.MinLon = reader.i32(8) * kSecondsToDegrees;
        info.MaxLon = reader.i32(12) * kSecondsToDegrees;
        info.DelLat = reader.get<uint16_t>(16) * kSecondsToDegrees;
        info.DelLon = reader.get<uint16_t>(18) * kSecondsToDegrees;
        if (reader.get<uint16_t>(32) != 4)
            return false;
        const double divisor = reader.get<double>(24);
        info.Factor = divisor == 0 ? 1.0 : 1.0 / divisor;
        info.Mask = 9999 * info.Factor;
        return true;
    }
    case 19:
    {
        if (!reader.fits(0, 56))
            return false;
        const int nx = reader.get<int16_t>(4);
        const int ny = reader.get<int16_t>(6);
        if (nx <= 1 || ny <= 1)
            return false;
        info.MinLon = reader.get<double>(8);
        info.MaxLon = reader.get<double>(16);
        info.MinLat = reader.get<double>(24);
        info.MaxLat = reader.get<double>(32);
        info.DelLon = (info.MaxLon - info.MinLon) / (nx - 1);
        info.DelLat = (info.MaxLat - info.MinLat) / (ny - 1);
        return true;
    }
    case 28:
    {
        const auto header = Vek::classicgeo::ReadGtxHeader(bytes);
        if (!header)
            return false;
        header->Limits(info.MinLat, info.MaxLat, info.DelLat, info.MinLon, info.MaxLon, info.DelLon);
        info.Mask = Vek::classicgeo::kGtxNoValue;
        info.Factor = Vek::classicgeo::VertconFactor(info.GeoidFile, info.Factor);
        return true;
    }
    default:
        return false;
    }
}

bool IsProbedFileOption(int option)
{
    return (option >= 10 && option <= 13) || option == 16 || option == 17 || option == 19 || option == 20 ||
           option == 21 || option == 25 || option == 26 || option == 28;
}
} // namespace

bool CGeoidInfo::ReadGridHeader()
{
    if (FileOption == 0)
        return true;
    if (FileOption >= 1 && FileOption <= 3)
        return ProbeModelLibrary(*this);
    if (!IsProbedFileOption(FileOption) || GeoidFile.IsEmpty())
        return false;
    try
    {
        const auto bytes = Vek::classicgeo::ReadFileStart(GeoidFile, kLongestHeader);
        return bytes && ProbeFile(*this, *bytes);
    }
    catch (const CFileException& error)
    {
        error.ReportError();
        return false;
    }
}
