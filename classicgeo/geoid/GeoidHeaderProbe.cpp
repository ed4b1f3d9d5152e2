/*
 * Fills a catalogue entry's grid extent, and for some file options its factor and mask, from the
 * model source itself. ReadGridHeader chooses the way by FileOption: model libraries are asked
 * through a named function, while grid files have only their first bytes read and passed to
 * ProbeFile. The helpers write straight into the entry, so a field that no step reaches keeps the
 * value it had. Grid counts are not updated here; the caller has to run ComputeGridSize
 * afterwards.
 */
#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/ModelLibrary.h"
#include "database/blockfile/ByteReader.h"
#include "platform/mfc/CFileException.h"

#include <cmath>

namespace
{
// One arc second in degrees, 1/3600: a stored limit of 1800 seconds becomes 0.5 degrees.
constexpr double kSecondsToDegrees = 0.0002777777777777778;
constexpr std::size_t kLongestHeader = 80;

using Reader = Vek::database::ByteReader;

// Six floats at the start, in the entry's fields as listed; false when fewer than 24 bytes were read.
bool StoreSixFloats(const Reader& reader, double* const (&fields)[6], double scale)
{
    // Checked before the first store, so a short file changes none of the six fields.
    if (!reader.fits(0, 24))
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        *fields[i] = reader.get<float>(4 * i) * scale;
    return true;
}

bool ProbeModelLibrary(CGeoidInfo& info)
{
    if (info.GeoidFile.IsEmpty() || info.MinMaxFunction.IsEmpty())
        return false;
    Vek::classicgeo::ModelLibrary library;
    if (!library.Open(info.GeoidFile))
        return false;
    // A library without that function leaves the extent alone, and the probe still succeeds.
    if (const auto extent = library.FindExtentFunction(info.MinMaxFunction))
        extent(&info.MinLat, &info.MaxLat, &info.DelLat, &info.MinLon, &info.MaxLon, &info.DelLon);
    return true;
}

bool ProbeFile(CGeoidInfo& info, std::span<const uint8_t> bytes)
{
    const Reader reader(bytes);
    switch (info.FileOption)
    {
    // Options 10 and 11 differ only in where the steps stand: after each pair of limits, or both
    // at the end.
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
    case 13:
    case 16:
    case 17:
    case 19:
    case 28:
    {
        const auto header = Vek::classicgeo::ReadBinaryGridHeader(info.FileOption, bytes);
        // A refused layout still shows the extent its header gives.
        if (header->limitsRead)
        {
            info.MinLat = header->minLat;
            info.MaxLat = header->maxLat;
            info.DelLat = header->latStep;
            info.MinLon = header->minLon;
            info.MaxLon = header->maxLon;
            info.DelLon = header->lonStep;
        }
        if (header->error)
            return false;
        if (info.FileOption == 17)
        {
            // The mask is scaled like the heights: a factor of 0.001 gives a mask of 9.999.
            info.Factor = *header->factor;
            info.Mask = 9999 * info.Factor;
        }
        else if (info.FileOption == 28)
        {
            info.Mask = Vek::classicgeo::kGtxNoValue;
            // The entry's present factor goes in as an argument and is replaced by the result.
            info.Factor = Vek::classicgeo::VertconFactor(info.GeoidFile, info.Factor);
        }
        return true;
    }
    default:
        return false;
    }
}

// Must list the same options as the switch in ProbeFile. It is asked first, so a file with another
// option, such as 14 or 18, is not opened at all.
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
