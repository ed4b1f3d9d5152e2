/*
 * Finds records by id and reads typed fields at byte offsets from a private copy of one record.
 * The constructor fixes the copy's size, and the getters read that copy, so they do not depend on
 * the source buffer afterwards.
 */
#include "geo2/geodb/reader/record_index.h"

#include "database/blockfile/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace Vek::geo2::db
{
const std::vector<std::span<const uint8_t>>& records_of(const record_index& index, int32_t id)
{
    // A shared empty list gives the returned reference something that outlives the call.
    static const std::vector<std::span<const uint8_t>> none;
    const auto found = index.find(id);
    return found == index.end() ? none : found->second;
}

std::string without_trailing_space(std::string text)
{
    const std::locale locale;
    while (!text.empty() && std::isspace(text.back(), locale))
        text.pop_back();
    return text;
}

record_fields::record_fields(std::span<const uint8_t> data, size_t size) : bytes(size, 0)
{
    // The vector starts as zeros, so copying the smaller of the two lengths does both the padding
    // and the cutting.
    std::memcpy(bytes.data(), data.data(), std::min(size, data.size()));
}

int16_t record_fields::i16(size_t offset) const
{
    return database::ByteReader(bytes).get<int16_t>(offset);
}

int32_t record_fields::i32(size_t offset) const
{
    return database::ByteReader(bytes).i32(offset);
}

float record_fields::f32(size_t offset) const
{
    return database::ByteReader(bytes).get<float>(offset);
}

double record_fields::f64(size_t offset) const
{
    return database::ByteReader(bytes).get<double>(offset);
}

std::string record_fields::text(size_t offset, size_t width) const
{
    const database::ByteReader fields(bytes);
    std::string value;
    for (size_t i = 0; i < width; ++i)
    {
        const uint8_t c = fields.u8(offset + i);
        if (c == 0)
            break;
        value += static_cast<char>(c);
    }
    return value;
}

std::span<const uint8_t> record_fields::bytes_at(size_t offset, size_t length) const
{
    if (!database::ByteReader(bytes).fits(offset, length))
        throw std::out_of_range("record_fields: bytes outside the record");
    return std::span<const uint8_t>(bytes).subspan(offset, length);
}

// Degrees, minutes, float seconds and the hemisphere letter lie at offsets 0, 4, 8 and 12. For 5,
// 30, 36 and 'W' the sum is 5 + 0.5 + 0.01, returned as -5.51; a letter other than W or S keeps
// the sign.
double record_fields::dms_angle(size_t offset) const
{
    const double value = i32(offset) + i32(offset + 4) / 60.0 + f32(offset + 8) / 3600.0;
    const char hemisphere = static_cast<char>(database::ByteReader(bytes).u8(offset + 12));
    const bool negative = hemisphere == 'w' || hemisphere == 'W' || hemisphere == 's' || hemisphere == 'S';
    return negative ? -value : value;
}
} // namespace Vek::geo2::db
