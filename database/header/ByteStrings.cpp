#include "database/header/ByteStrings.h"

#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"

#include <cstring>

namespace
{
// The count at the start of a payload and the bytes after it, when they hold count items of the size.
bool CountedItems(const Vek::byte_vector& bytes, size_t itemSize, uint32_t& count)
{
    if (bytes.size() < sizeof count)
        return false;
    std::memcpy(&count, bytes.data(), sizeof count);
    return count <= (bytes.size() - sizeof count) / itemSize;
}
} // namespace

void ShapeToBytes(const std::vector<sShapePoint>& points, Vek::byte_vector& bytes)
{
    bytes.clear();
    Vek::ByteVectorArchive archive(bytes);
    archive.write_uint32(static_cast<uint32_t>(points.size()));
    for (const sShapePoint& point : points)
        archive.write_bytes(point.bytes, sizeof point.bytes);
}

void BytesToShape(const Vek::byte_vector& bytes, std::vector<sShapePoint>& points)
{
    points.clear();
    uint32_t count = 0;
    if (!CountedItems(bytes, sizeof(sShapePoint), count))
        return;
    points.resize(count);
    if (count > 0)
        std::memcpy(points.data(), bytes.data() + sizeof count, count * sizeof(sShapePoint));
}

void TextToBytes(const std::string& text, Vek::byte_vector& bytes)
{
    bytes.clear();
    Vek::ByteVectorArchive archive(bytes);
    archive.write_uint32(static_cast<uint32_t>(text.size()));
    archive.write_bytes(text.data(), static_cast<int32_t>(text.size()));
}

void BytesToText(const Vek::byte_vector& bytes, std::string& text)
{
    text.clear();
    uint32_t length = 0;
    if (!CountedItems(bytes, 1, length))
        return;
    text.assign(reinterpret_cast<const char*>(bytes.data()) + sizeof length, length);
}
