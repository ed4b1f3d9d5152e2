#include "core/archive/ByteVectorArchive.h"
#include "database/header/ByteStrings.h"
#include "database/header/HdrList.h"
#include "database/tests/HeaderBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace
{
using namespace DbTest;
using Vek::byte_vector;

byte_vector Sequence(size_t length, uint8_t start = 0)
{
    byte_vector bytes(length);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

// Chunk lengths of a byte string in list order.
std::vector<int32_t> ChunkLengths(const CHdrList& header)
{
    std::vector<int32_t> lengths;
    for (int n = 1; const BYTE* chunk = header.GetRecord(270, n); ++n)
        lengths.push_back(GetAt<int32_t>(chunk, 8));
    return lengths;
}

std::vector<sShapePoint> Points(size_t count)
{
    std::vector<sShapePoint> points(count);
    for (size_t i = 0; i < count; ++i)
        std::memset(points[i].bytes, static_cast<int>(i % 251), sizeof points[i].bytes);
    return points;
}

bool Equal(const std::vector<sShapePoint>& a, const std::vector<sShapePoint>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 28) == 0);
}

TEST(HdrByteStrings, ChunksAtTheBoundaries)
{
    const std::string type = Vek::database::kWkt1MediaType;
    const size_t prefix = 4 + type.size() + 4;
    const struct
    {
        size_t content;
        std::vector<int32_t> chunks;
    } rows[] = {
        {prefix, {static_cast<int32_t>(prefix)}}, {2047, {2047}}, {2048, {2048}}, {2049, {2048, 1}},
        {3 * 2048 + 5, {2048, 2048, 2048, 5}},
    };
    for (const auto& row : rows)
    {
        TestHeader header;
        const byte_vector payload = Sequence(row.content - prefix, 7);
        header.WriteBlob(4, type, payload);
        ASSERT_EQ(header.GetRecordCount(269), 1);
        const BYTE* blob = header.GetRecord(269, 1);
        EXPECT_EQ(GetAt<int32_t>(blob, 0), 4);
        EXPECT_EQ(GetAt<uint32_t>(blob, 4), row.chunks.size()) << row.content;
        EXPECT_EQ(GetAt<int32_t>(blob, 8), static_cast<int32_t>(row.content));
        EXPECT_EQ(ChunkLengths(header), row.chunks) << row.content;
        std::string readType;
        byte_vector readPayload;
        header.ReadBlob(4, readType, readPayload);
        EXPECT_EQ(readType, type);
        EXPECT_EQ(readPayload, payload) << row.content;
    }
    EXPECT_EQ(Vek::database::kVesselShapeMediaType.size(), 32u);
    EXPECT_EQ(type.size(), 24u);
}

TEST(HdrByteStrings, ChunksOutOfOrderAndAmongOtherStrings)
{
    TestHeader writer;
    const byte_vector first = Sequence(5000, 1);
    const byte_vector second = Sequence(100, 9);
    writer.WriteBlob(1, "a/b", first);
    writer.WriteBlob(2, "c/d", second);
    // The same entries in reverse order: chunks are found by id and index, not by place.
    TestHeader reversed;
    for (POSITION at = writer.GetTailPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(writer.GetPrev(at));
        reversed.AddRecord(entry->recordId, entry->size, entry->data, -1);
    }
    std::string type;
    byte_vector payload;
    reversed.ReadBlob(1, type, payload);
    EXPECT_EQ(type, "a/b");
    EXPECT_EQ(payload, first);
    reversed.ReadBlob(2, type, payload);
    EXPECT_EQ(payload, second);
    reversed.ReadBlob(3, type, payload);
    EXPECT_TRUE(type.empty());
    EXPECT_TRUE(payload.empty());
}

TEST(HdrByteStrings, DamagedStringsReadAsNoData)
{
    const struct
    {
        const char* name;
        void (*damage)(TestHeader&);
    } rows[] = {
        {"missing middle chunk", [](TestHeader& h) { h.RemoveRecord(270, 2); }},
        {"chunk length 0", [](TestHeader& h) { PutAt(h.GetRecord(270, 2), 8, int32_t{0}); }},
        {"chunk length beyond the chunk",
         [](TestHeader& h) { PutAt(h.GetRecord(270, 2), 8, int32_t{2049}); }},
        {"negative chunk length", [](TestHeader& h) { PutAt(h.GetRecord(270, 1), 8, int32_t{-5}); }},
        {"truncated entry",
         [](TestHeader& h)
         {
             h.RemoveRecord(270, 2);
             const BYTE* chunk = h.GetRecord(270, 1);
             byte_vector shortChunk(chunk, chunk + 12);
             PutAt(shortChunk.data(), 4, int32_t{1});
             h.AddRecord(270, 12, shortChunk.data(), -1);
         }},
    };
    for (const auto& row : rows)
    {
        TestHeader header;
        header.WriteBlob(1, "a/b", Sequence(5000));
        row.damage(header);
        std::string type = "stale";
        byte_vector payload = Sequence(3);
        header.ReadBlob(1, type, payload);
        EXPECT_TRUE(type.empty()) << row.name;
        EXPECT_TRUE(payload.empty()) << row.name;
    }

    // A payload length beyond the content keeps the type and sizes nothing.
    TestHeader header;
    header.WriteBlob(1, "a/b", Sequence(10));
    PutAt(header.GetRecord(270, 1), 12 + 4 + 3, uint32_t{0xFFFFFFF0});
    std::string type;
    byte_vector payload;
    header.ReadBlob(1, type, payload);
    EXPECT_EQ(type, "a/b");
    EXPECT_TRUE(payload.empty());
}

TEST(HdrByteStrings, IdsAndRemoval)
{
    TestHeader header;
    EXPECT_EQ(header.NewBlobId(), 1);
    for (int id : {1, 2, 4})
        header.WriteBlob(id, "x", Sequence(3000));
    EXPECT_EQ(header.NewBlobId(), 3);
    header.RemoveBlob(2);
    EXPECT_EQ(header.GetRecordCount(269), 2);
    EXPECT_EQ(header.GetRecordCount(270), 4);
    EXPECT_EQ(header.NewBlobId(), 2);
}

TEST(HdrByteStrings, PayloadCodecs)
{
    byte_vector bytes;
    const auto points = Points(3);
    ShapeToBytes(points, bytes);
    EXPECT_EQ(bytes.size(), 4u + 3 * 28);
    std::vector<sShapePoint> decoded = Points(1);
    BytesToShape(bytes, decoded);
    EXPECT_TRUE(Equal(decoded, points));
    // A count beyond the bytes, or no bytes at all, decodes to nothing.
    PutAt(bytes.data(), 0, uint32_t{4});
    BytesToShape(bytes, decoded);
    EXPECT_TRUE(decoded.empty());
    BytesToShape({1, 0}, decoded);
    EXPECT_TRUE(decoded.empty());

    TextToBytes("PROJCS[]", bytes);
    EXPECT_EQ(bytes.size(), 12u);
    std::string text = "old";
    BytesToText(bytes, text);
    EXPECT_EQ(text, "PROJCS[]");
    PutAt(bytes.data(), 0, uint32_t{9});
    BytesToText(bytes, text);
    EXPECT_TRUE(text.empty());
}

TEST(HdrByteStrings, ObjectShapes)
{
    TestHeader header;
    header.Add(166, {{40, 3}, {76, 2}});
    std::vector<sShapePoint> points;
    EXPECT_TRUE(header.GetObjectShape(3, points));
    EXPECT_EQ(points.size(), 2u);
    header.SetObjectShape(3, Points(1200));
    EXPECT_EQ(GetAt<int32_t>(header.GetRecord(166, 1), 76), 1000);
    EXPECT_TRUE(header.GetObjectShape(3, points));
    EXPECT_TRUE(Equal(points, Points(1000)));
    PutAt(header.GetRecord(166, 1), 76, int32_t{1001});
    EXPECT_FALSE(header.GetObjectShape(3, points));
    EXPECT_TRUE(points.empty());

    header.SetObjectShape(8, Points(5));
    EXPECT_EQ(header.GetRecordCount(268), 0);
    header.Add(267, {{40, 8}});
    header.SetObjectShape(8, Points(5));
    ASSERT_EQ(header.GetRecordCount(268), 1);
    const BYTE* shape = header.GetRecord(268, 1);
    EXPECT_EQ(GetAt<int32_t>(shape, 0), 8);
    EXPECT_EQ(GetAt<int32_t>(shape, 4), 1);
    EXPECT_EQ(GetAt<int32_t>(shape, 8), 1);
    EXPECT_EQ(GetAt<int32_t>(shape, 288), 63);
    EXPECT_EQ(GetAt<double>(shape, 344), 1.0);
    EXPECT_EQ(GetAt<double>(shape, 360), 1.0);
    EXPECT_EQ(GetAt<double>(shape, 368), 0.0);
    EXPECT_TRUE(header.GetObjectShape(8, points));
    EXPECT_TRUE(Equal(points, Points(5)));

    header.SetObjectShape(8, Points(900));
    EXPECT_EQ(header.GetRecordCount(268), 1);
    EXPECT_EQ(header.GetRecordCount(269), 1);
    EXPECT_TRUE(header.GetObjectShape(8, points));
    EXPECT_TRUE(Equal(points, Points(900)));
    EXPECT_FALSE(header.GetObjectShape(9, points));

    // A shape string of another media type is no shape.
    header.RemoveBlob(1);
    header.WriteBlob(1, Vek::database::kWkt1MediaType, {1, 0, 0, 0, 'x'});
    EXPECT_FALSE(header.GetObjectShape(8, points));
}

TEST(HdrByteStrings, Wkt1Text)
{
    TestHeader header;
    std::string text = "stale";
    int id = 5;
    header.GetWkt1(text, id);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(id, -1);

    header.WriteBlob(1, "x", Sequence(3));
    header.SetWkt1("GEOGCS[\"first\"]", -1);
    header.GetWkt1(text, id);
    EXPECT_EQ(text, "GEOGCS[\"first\"]");
    EXPECT_EQ(id, 2);

    const std::string longText(5000, 'w');
    header.SetWkt1(longText, -1);
    EXPECT_EQ(header.GetRecordCount(272), 1);
    EXPECT_EQ(header.GetRecordCount(269), 2);
    header.GetWkt1(text, id);
    EXPECT_EQ(text, longText);
    EXPECT_EQ(id, 2);

    header.SetWkt1("GEOGCS[\"moved\"]", 7);
    header.GetWkt1(text, id);
    EXPECT_EQ(text, "GEOGCS[\"moved\"]");
    EXPECT_EQ(id, 7);
    EXPECT_EQ(header.GetRecordCount(269), 2);

    header.SetWkt1("", -1);
    header.GetWkt1(text, id);
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(text.empty());
}
} // namespace
