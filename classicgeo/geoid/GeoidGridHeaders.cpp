/*
 * Decodes the leading bytes of the binary geoid grid layouts into one common BinaryGridHeader.
 * ReadBinaryGridHeader looks up how many bytes the file option needs, refuses shorter input, and
 * passes the bytes to the reader of that layout. Each reader works from fixed byte offsets and
 * fills in the limits, the start of the nodes and their storage. A refusal is reported through the
 * error field, not by a null result, so callers must test error even when a header comes back.
 */
#include "classicgeo/geoid/GeoidGridHeaders.h"

#include "database/blockfile/ByteReader.h"
#include "platform/mfc/CFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
using Vek::classicgeo::Swapped;

constexpr double kSecondsToDegrees = 1.0 / 3600.0;
constexpr const char* kShortHeader = "Unable to read from file: %s";
constexpr const char* kNotLittleEndian = "Binary format not little-endian %s";
constexpr const char* kDataSize = "Binary data size not 4 bytes %s";
constexpr const char* kGridLines = "Number of grid lines invalid %s";

using Vek::classicgeo::BinaryGridHeader;
using Reader = Vek::database::ByteReader;

// Counts of 0 would put the far limit 2^32 - 1 spacings away; more than 32 bits of nodes cannot be held.
// Each count is held to the limit before the product is formed: two unsigned 32-bit counts overflow it.
bool CountsFit(int64_t rows, int64_t columns)
{
    // The test of rows against 1 must come before the division. With 65536 rows the quotient is
    // 32767, so 32767 columns pass and 32768, a product of 2^31, fail.
    return rows >= 1 && columns >= 1 && rows <= INT32_MAX && columns <= INT32_MAX / rows;
}

// Limits from the south-west node, its spacings and the node counts.
void SetFromCorner(BinaryGridHeader& h, double south, double west, double latStep, double lonStep,
                   int64_t rows, int64_t columns)
{
    h.limitsRead = true;
    h.minLat = south;
    h.latStep = latStep;
    // Nodes lie on both edges, so n of them span n - 1 spacings: 5 rows from 40 at 0.5 end at 42,
    // not 42.5.
    h.maxLat = south + static_cast<double>(rows - 1) * latStep;
    h.minLon = west;
    h.lonStep = lonStep;
    h.maxLon = west + static_cast<double>(columns - 1) * lonStep;
}

// Degrees, minutes and ten-thousandths of seconds as three int32; the degrees carry the sign.
double IfeValue(const Reader& reader, std::size_t offset)
{
    const double degrees = reader.i32(offset);
    // Signs on the minutes and seconds are dropped, so the magnitude is summed first and negated
    // last. The integers -10, 30 and 360000 give 10 + 0.5 + 0.01, returned as -10.51.
    const double value = std::fabs(degrees) + std::fabs(static_cast<double>(reader.i32(offset + 4))) / 60.0 +
                         std::fabs(static_cast<double>(reader.i32(offset + 8))) / 3600.0 / 10000.0;
    return degrees < 0 ? -value : value;
}

void ReadIfe(const Reader& reader, BinaryGridHeader& h)
{
    // The order of the pointers is the order in the file: both limits of each axis first, then
    // both spacings. Six values of 12 bytes make the data offset of 72.
    double* const fields[6] = {&h.minLat, &h.maxLat, &h.minLon, &h.maxLon, &h.latStep, &h.lonStep};
    for (std::size_t i = 0; i < 6; ++i)
        *fields[i] = IfeValue(reader, 12 * i);
    h.limitsRead = true;
    h.dataOffset = 72;
    h.valueEncoding = 2;
}

void ReadNgs(const Reader& reader, BinaryGridHeader& h)
{
    const int64_t rows = reader.i32(32), columns = reader.i32(36);
    // Checked before any limit is set, so a header refused here leaves limitsRead false.
    if (!CountsFit(rows, columns))
    {
        h.error = kGridLines;
        return;
    }
    SetFromCorner(h, reader.get<double>(0), reader.get<double>(8), reader.get<double>(16),
                  reader.get<double>(24), rows, columns);
    h.dataOffset = 44;
    h.nodeOrder = 1;
    // The limits stay set when this word is not 1. A 1 stored in the other byte order reads as
    // 16777216, but the counts are tested first, so such a file may already have been refused for
    // them.
    if (reader.i32(40) != 1)
    {
        h.bigEndian = true;
        h.error = kNotLittleEndian;
    }
}

void ReadNga(const Reader& reader, BinaryGridHeader& h)
{
    // The file has no descriptive header, just the byte length of its first row record. The global
    // extent is fixed and the spacing follows from four bytes per value: 34560 bytes are 8640
    // values, 360 / 8640 degrees apart.
    const int32_t length = reader.i32(0);
    const int32_t perRow = length / 4;
    // Guards the division below; a length under 4 leaves the limits unread.
    if (perRow != 0)
    {
        h.limitsRead = true;
        h.minLat = -90;
        h.maxLat = 90;
        h.minLon = 0;
        h.maxLon = 360;
        h.latStep = h.lonStep = 360.0 / perRow;
    }
    if (length % 4 != 0 || (perRow != 8640 && perRow != 21600))
    {
        h.bigEndian = true;
        h.error = kNotLittleEndian;
    }
}

void ReadByn(const Reader& reader, BinaryGridHeader& h)
{
    h.limitsRead = true;
    h.minLat = reader.i32(0) * kSecondsToDegrees;
    h.maxLat = reader.i32(4) * kSecondsToDegrees;
    h.minLon = reader.i32(8) * kSecondsToDegrees;
    h.maxLon = reader.i32(12) * kSecondsToDegrees;
    h.latStep = reader.get<int16_t>(16) * kSecondsToDegrees;
    h.lonStep = reader.get<int16_t>(18) * kSecondsToDegrees;
    // A divisor of 0 counts as 1, which keeps the factor finite. With a divisor of 1000 a stored
    // 12345 stands for 12.345, and the missing mark is 9999000.
    const double divisor = reader.get<double>(24) == 0 ? 1.0 : reader.get<double>(24);
    h.factor = 1.0 / divisor;
    // The file marks a missing node with 9999 m, stored like every value: times the divisor.
    h.nullValue = 9999 * divisor;
    h.dataOffset = 80;
    h.valueEncoding = 2;
    // The encoding set above is int32, so another value size cannot be decoded; the limits are
    // still returned.
    if (reader.get<int16_t>(32) != 4)
        h.error = kDataSize;
}

void ReadSurfer(const Reader& reader, BinaryGridHeader& h)
{
    const int nx = reader.get<int16_t>(4), ny = reader.get<int16_t>(6);
    // The spacings are derived by dividing by the count less one, so a single row or column would
    // divide by zero. 21 columns from 0 to 10 are 0.5 apart.
    if (nx <= 1 || ny <= 1)
    {
        h.error = kGridLines;
        return;
    }
    h.limitsRead = true;
    h.minLon = reader.get<double>(8);
    h.maxLon = reader.get<double>(16);
    h.minLat = reader.get<double>(24);
    h.maxLat = reader.get<double>(32);
    h.lonStep = (h.maxLon - h.minLon) / (nx - 1);
    h.latStep = (h.maxLat - h.minLat) / (ny - 1);
    h.dataOffset = 56;
    h.nodeOrder = 1;
}

void ReadGtx(std::span<const uint8_t> bytes, BinaryGridHeader& h)
{
    // Dereferenced without a test because ReadBinaryGridHeader has already required kGtxHeaderSize
    // bytes. Here a big-endian file is accepted, and the flag tells later code to swap the nodes
    // as well.
    const auto gtx = Vek::classicgeo::ReadGtxHeader(bytes);
    h.bigEndian = gtx->bigEndian;
    if (!CountsFit(gtx->rows, gtx->columns))
    {
        h.error = kGridLines;
        return;
    }
    SetFromCorner(h, gtx->south, gtx->west, gtx->latitudeStep, gtx->longitudeStep, gtx->rows, gtx->columns);
    h.dataOffset = Vek::classicgeo::kGtxHeaderSize;
    h.nodeOrder = 1;
    h.nullValue = Vek::classicgeo::kGtxNoValue;
}
} // namespace

// Also serves as the test for a binary layout: 0 means the option is none, so a new layout needs
// an entry here as well as in the switch below.
std::size_t Vek::classicgeo::BinaryGridHeaderSize(int fileOption)
{
    switch (fileOption)
    {
    case 12:
        return 72;
    case 13:
        return 44;
    case 16:
        return 4;
    case 17:
        return 80;
    case 19:
        return 56;
    case 28:
        return kGtxHeaderSize;
    default:
        return 0;
    }
}

std::optional<BinaryGridHeader> Vek::classicgeo::ReadBinaryGridHeader(int fileOption,
                                                                      std::span<const uint8_t> bytes)
{
    const std::size_t size = BinaryGridHeaderSize(fileOption);
    if (size == 0)
        return std::nullopt;
    BinaryGridHeader h;
    const Reader reader(bytes);
    if (!reader.fits(0, size))
    {
        h.error = kShortHeader;
        return h;
    }
    switch (fileOption)
    {
    case 12:
        ReadIfe(reader, h);
        break;
    case 13:
        ReadNgs(reader, h);
        break;
    case 16:
        ReadNga(reader, h);
        break;
    case 17:
        ReadByn(reader, h);
        break;
    case 19:
        ReadSurfer(reader, h);
        break;
    // Just option 28 gets here, since options without a size have returned above.
    default:
        ReadGtx(bytes, h);
        break;
    }
    return h;
}

std::optional<std::vector<uint8_t>> Vek::classicgeo::ReadFileStart(const CString& path, std::size_t count)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
        return std::nullopt;
    std::vector<uint8_t> bytes(count);
    // A file shorter than count shrinks the vector to what was read, so a later length check sees
    // the true size.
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
    // A count from 1 to 65535 has a clear upper half in the right byte order and a set one when
    // reversed: 1081 is 0x00000439, and reads as 0x39040000 from a big-endian file.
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
    // The comparison keeps a factor already converted from 1 as it is: 1 becomes -0.001, and a
    // second call returns -0.001 again.
    if ((lower.Find("vertcon") >= 0 || lower.Find("vcn") >= 0) && factor != -0.001)
        return factor * -0.001;
    return factor;
}
