// Byte strings in the header list: chunked storage, object shapes and the project's WKT1 text.
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/IArchiveException.h"
#include "database/header/ByteStrings.h"
#include "database/header/HdrList.h"
#include "database/header/HdrRecordSearch.h"

#include <algorithm>
#include <cstring>
#include <set>

using Vek::database::ByteReader;
using Vek::database::DataOf;
using Vek::database::FindHeaderEntry;
using Vek::database::kBlobChunkSize;
using Vek::database::PutBytes;

namespace
{
constexpr int kBlobHeader = 269;
constexpr int kBlobChunk = 270;
constexpr int kObject = 166;
constexpr int kObjectExt = 267;
constexpr int kShape = 268;
constexpr int kWkt1 = 272;
constexpr int kVesselShape = 1;
constexpr int kMaxObjectPoints = 1000;
constexpr size_t kObjectIdOffset = 40;
constexpr size_t kPointCountOffset = 76;
constexpr size_t kPointsOffset = 80;
constexpr size_t kChunkDataOffset = 12;

sHdrEntry* FindByObjectId(const CHdrList& list, int recordId, int objectId)
{
    return FindHeaderEntry(list, recordId,
                           [&](const sHdrEntry&, const ByteReader& r)
                           { return objectId < 0 || r.i32(kObjectIdOffset) == objectId; });
}

sHdrEntry* FindVesselShape(const CHdrList& list, int objectId)
{
    return FindHeaderEntry(list, kShape,
                           [&](const sHdrEntry&, const ByteReader& r)
                           { return r.i32(0) == objectId && r.i32(4) == kVesselShape; });
}

// The Shape record of a new vessel shape.
void FillNewShape(BYTE* data, int objectId, int blobId)
{
    std::memset(data, 0, static_cast<size_t>(FixedRecordSize(kShape)));
    PutBytes(data, int32_t{objectId});
    PutBytes(data + 4, int32_t{kVesselShape});
    PutBytes(data + 8, int32_t{blobId});
    PutBytes(data + 288, int32_t{63});
    for (size_t i = 0; i < 3; ++i)
        PutBytes(data + 344 + 8 * i, 1.0);
}
} // namespace

int CHdrList::NewBlobId() const
{
    std::set<int> used;
    FindHeaderEntry(*this, kBlobHeader,
                    [&](const sHdrEntry&, const ByteReader& r)
                    {
                        used.insert(r.i32(0));
                        return false;
                    });
    int id = 1;
    while (used.count(id))
        ++id;
    return id;
}

void CHdrList::WriteBlob(int id, const std::string& mediaType, const std::vector<uint8_t>& payload)
{
    Vek::byte_vector content;
    Vek::ByteVectorArchive archive(content);
    archive.write_string(mediaType);
    archive.write_uint32(static_cast<uint32_t>(payload.size()));
    content.insert(content.end(), payload.begin(), payload.end());

    const size_t length = content.size();
    const size_t chunks = (length + kBlobChunkSize - 1) / kBlobChunkSize;
    BYTE* header = AddRecord(kBlobHeader, FixedRecordSize(kBlobHeader), nullptr, -1);
    PutBytes(header, int32_t{id});
    PutBytes(header + 4, static_cast<uint32_t>(chunks));
    PutBytes(header + 8, static_cast<int32_t>(length));
    for (size_t i = 0; i < chunks; ++i)
    {
        const size_t offset = i * kBlobChunkSize;
        const size_t piece = std::min<size_t>(kBlobChunkSize, length - offset);
        BYTE* chunk = AddRecord(kBlobChunk, FixedRecordSize(kBlobChunk), nullptr, -1);
        PutBytes(chunk, int32_t{id});
        PutBytes(chunk + 4, static_cast<int32_t>(i));
        PutBytes(chunk + 8, static_cast<int32_t>(piece));
        std::memcpy(chunk + kChunkDataOffset, content.data() + offset, piece);
    }
}

void CHdrList::ReadBlob(int id, std::string& mediaType, std::vector<uint8_t>& payload) const
{
    mediaType.clear();
    payload.clear();
    const sHdrEntry* header = FindHeaderEntry(
        *this, kBlobHeader, [&](const sHdrEntry&, const ByteReader& r) { return r.i32(0) == id; });
    if (!header)
        return;
    const uint32_t chunks = Vek::database::Fields(*header).get<uint32_t>(4);

    Vek::byte_vector content;
    for (uint32_t i = 0; i < chunks; ++i)
    {
        const sHdrEntry* chunk = FindHeaderEntry(*this, kBlobChunk,
                                                 [&](const sHdrEntry&, const ByteReader& r)
                                                 { return r.i32(0) == id && r.get<uint32_t>(4) == i; });
        if (!chunk)
            return;
        const int32_t piece = Vek::database::Fields(*chunk).i32(8);
        if (piece < 1 || piece > kBlobChunkSize)
            return;
        content.insert(content.end(), chunk->data + kChunkDataOffset, chunk->data + kChunkDataOffset + piece);
    }

    try
    {
        Vek::ByteVectorArchive archive(content);
        archive.read_string(mediaType);
        uint32_t length = 0;
        archive.read_uint32(length);
        // The content must hold the payload it claims before anything is sized to it.
        const size_t read = 2 * sizeof(uint32_t) + mediaType.size();
        if (length > content.size() - read)
            return;
        payload.resize(length);
        archive.read_bytes(payload.data(), static_cast<int32_t>(length));
    }
    catch (const Vek::IArchiveException&)
    {
    }
}

void CHdrList::RemoveBlob(int id)
{
    RemoveRecordsWithKey(kBlobHeader, id);
    RemoveRecordsWithKey(kBlobChunk, id);
}

bool CHdrList::GetObjectShape(int objectId, std::vector<sShapePoint>& points) const
{
    points.clear();
    if (const sHdrEntry* object = FindHeaderEntry(*this, kObject,
                                                  [&](const sHdrEntry&, const ByteReader& r)
                                                  { return r.i32(kObjectIdOffset) == objectId; }))
    {
        const int32_t count = Vek::database::Fields(*object).i32(kPointCountOffset);
        if (count < 0 || count > kMaxObjectPoints)
            return false;
        points.resize(static_cast<size_t>(count));
        if (count > 0)
            std::memcpy(points.data(), object->data + kPointsOffset, points.size() * sizeof(sShapePoint));
        return true;
    }
    const sHdrEntry* shape = FindVesselShape(*this, objectId);
    if (!shape)
        return false;
    std::string mediaType;
    Vek::byte_vector payload;
    ReadBlob(Vek::database::Fields(*shape).i32(8), mediaType, payload);
    if (mediaType != Vek::database::kVesselShapeMediaType || payload.empty())
        return false;
    BytesToShape(payload, points);
    return true;
}

void CHdrList::SetObjectShape(int objectId, const std::vector<sShapePoint>& points)
{
    if (sHdrEntry* object = FindHeaderEntry(*this, kObject,
                                            [&](const sHdrEntry&, const ByteReader& r)
                                            { return r.i32(kObjectIdOffset) == objectId; }))
    {
        const size_t count = std::min<size_t>(points.size(), kMaxObjectPoints);
        PutBytes(object->data + kPointCountOffset, static_cast<int32_t>(count));
        if (count > 0)
            std::memcpy(object->data + kPointsOffset, points.data(), count * sizeof(sShapePoint));
        return;
    }
    if (!FindByObjectId(*this, kObjectExt, objectId))
        return;
    Vek::byte_vector payload;
    ShapeToBytes(points, payload);
    if (const sHdrEntry* shape = FindVesselShape(*this, objectId))
    {
        const int id = Vek::database::Fields(*shape).i32(8);
        RemoveBlob(id);
        WriteBlob(id, Vek::database::kVesselShapeMediaType, payload);
        return;
    }
    const int id = NewBlobId();
    WriteBlob(id, Vek::database::kVesselShapeMediaType, payload);
    FillNewShape(AddRecord(kShape, FixedRecordSize(kShape), nullptr, -1), objectId, id);
}

void CHdrList::GetWkt1(std::string& text, int& id) const
{
    text.clear();
    id = -1;
    const sHdrEntry* record = Vek::database::FirstHeaderEntry(*this, kWkt1);
    if (!record)
        return;
    const int blobId = Vek::database::Fields(*record).i32(0);
    std::string mediaType;
    Vek::byte_vector payload;
    ReadBlob(blobId, mediaType, payload);
    if (mediaType != Vek::database::kWkt1MediaType || payload.empty())
        return;
    BytesToText(payload, text);
    id = blobId;
}

void CHdrList::SetWkt1(const std::string& text, int id)
{
    Vek::byte_vector payload;
    TextToBytes(text, payload);
    if (sHdrEntry* record = Vek::database::FirstHeaderEntry(*this, kWkt1))
    {
        RemoveBlob(Vek::database::Fields(*record).i32(0));
        if (id == -1)
            id = Vek::database::Fields(*record).i32(0);
        else
            PutBytes(record->data, int32_t{id});
        WriteBlob(id, Vek::database::kWkt1MediaType, payload);
        return;
    }
    if (id == -1)
        id = NewBlobId();
    WriteBlob(id, Vek::database::kWkt1MediaType, payload);
    BYTE* data = AddRecord(kWkt1, FixedRecordSize(kWkt1), nullptr, -1);
    PutBytes(data, int32_t{id});
}
