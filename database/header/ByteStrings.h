// Variable-length project data kept in the header list as byte strings: their media types and the
// payloads of object shapes and WKT1 texts.
#pragma once

#include "core/bytes/ByteVector.h"

#include <cstdint>
#include <string>
#include <vector>

// One point of an object outline, copied as the object records hold it.
struct sShapePoint
{
    uint8_t bytes[28];
};
static_assert(sizeof(sShapePoint) == 28);

namespace Vek::database
{
inline const std::string kVesselShapeMediaType = "application/vnd.vek.vessel_shape";
inline const std::string kWkt1MediaType = "application/vnd.vek.wkt1";

// Content bytes per chunk record.
constexpr int32_t kBlobChunkSize = 2048;
} // namespace Vek::database

void ShapeToBytes(const std::vector<sShapePoint>& points, Vek::byte_vector& bytes);
// A count that claims more points than the bytes hold gives no points.
void BytesToShape(const Vek::byte_vector& bytes, std::vector<sShapePoint>& points);
void TextToBytes(const std::string& text, Vek::byte_vector& bytes);
// A length beyond the bytes gives an empty text.
void BytesToText(const Vek::byte_vector& bytes, std::string& text);
