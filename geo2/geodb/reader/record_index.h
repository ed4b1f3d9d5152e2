// The header records of one parse, indexed by record id, and the fixed-size view through which the
// builders read a record's fields.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Vek::geo2::db
{
// The data of each record, in file order, inside the block buffer of the parse that made the index; the
// index belongs to that parse, so it cannot outlive the buffer.
using record_index = std::map<int32_t, std::vector<std::span<const uint8_t>>>;

// The records of an id, empty when there is none.
const std::vector<std::span<const uint8_t>>& records_of(const record_index& index, int32_t id);

// White space by the global locale's classification removed from the end.
std::string without_trailing_space(std::string text);

// One record read as the fixed-size structure of its id: shorter data is padded with zeros and longer
// data cut, so no field reads past the record.
class record_fields
{
public:
    record_fields(std::span<const uint8_t> data, size_t size);

    int16_t i16(size_t offset) const;
    int32_t i32(size_t offset) const;
    float f32(size_t offset) const;
    double f64(size_t offset) const;
    // The text up to its NUL, or the whole width when it has none.
    std::string text(size_t offset, size_t width) const;
    // The bytes of a nested structure; throws std::out_of_range when they do not lie inside the record.
    std::span<const uint8_t> bytes_at(size_t offset, size_t length) const;
    // A degrees, minutes, seconds and hemisphere angle of 16 bytes, in degrees.
    double dms_angle(size_t offset) const;

private:
    std::vector<uint8_t> bytes;
};
} // namespace Vek::geo2::db
