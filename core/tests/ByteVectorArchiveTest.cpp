/*
 * Pins down the exact bytes that the archive writes into a byte vector, and what happens when a
 * read asks for more than the vector holds. Most tests build a vector, attach an archive to it and
 * then compare either the raw bytes or the values read back. Writes append at the end while reads
 * advance their own position from the front, so one archive can serve both directions, provided
 * values are read in the order they were written. Failures go through ErrorOf, which turns a
 * thrown archive error into a value to compare. The later tests apply the same checks to the
 * compact length and string helpers and to whole objects.
 */
#include "core/archive/ByteVectorArchive.h"
#include "core/archive/ArchiveFunctions.h"
#include "core/archive/IArchiveException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace
{

using Vek::byte_vector;
using Vek::ByteVectorArchive;

// Runs the action and returns the archive error it raised (code -1 when none was raised).
Vek::IArchiveException ErrorOf(const std::function<void()>& action)
{
    // Only archive exceptions are caught. Another type, such as std::bad_alloc from an oversized
    // allocation, passes through and fails the calling test.
    try
    {
        action();
    }
    catch (const Vek::IArchiveException& e)
    {
        return e;
    }
    // The code -1 differs from the 7 that the tests expect, so an action that raises nothing fails
    // the comparison.
    return Vek::IArchiveException(-1, "none");
}

TEST(ByteVectorArchive, WritesEveryTypeLittleEndianWithoutPadding)
{
    byte_vector bytes;
    ByteVectorArchive archive(bytes);
    // Negative values show up in two's complement: -2 is 0xFE in one byte and 0xFE 0xFF in two,
    // low byte first.
    archive.write_bool(true).write_int8(-2).write_uint8(0xAB).write_int16(-2).write_uint16(0x1234);
    archive.write_int32(0x01020304)
        .write_uint32(0xA0B0C0D0u)
        .write_int64(-2)
        .write_uint64(0x0102030405060708ull);
    archive.write_float(1.0f).write_double(-2.0).write_string("ab");
    archive.write_bytes("xyz", 3);
    // A null source adds nothing even with a count of 5, so the expected bytes end with 'z'.
    archive.write_bytes(nullptr, 5);

    // The fixed-size values take 43 bytes, the string 4 + 2 and the raw bytes 3, 52 in all. Any
    // padding would make the vector longer. 1.0f is 0x3F800000 and therefore appears as 00 00 80
    // 3F.
    const byte_vector expected = {0x01, 0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01,
                                  0xD0, 0xC0, 0xB0, 0xA0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00,
                                  0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x02,
                                  0x00, 0x00, 0x00, 'a',  'b',  'x',  'y',  'z'};
    EXPECT_EQ(bytes, expected);

    bool b = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    char raw[3];
    // The first read starts at byte 0 although the same archive has just written 52 bytes. The
    // order of types must mirror the writes, because the bytes hold no type marks.
    archive.read_bool(b).read_int8(i8).read_uint8(u8).read_int16(i16).read_uint16(u16).read_int32(i32);
    archive.read_uint32(u32).read_int64(i64).read_uint64(u64).read_float(f).read_double(d).read_string(s);
    archive.read_bytes(raw, 3);
    EXPECT_TRUE(b);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(u32, 0xA0B0C0D0u);
    EXPECT_EQ(i64, -2);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(std::string(raw, 3), "xyz");

    // The last value ended exactly at the end; any further read is outside the block.
    const auto error = ErrorOf([&] { archive.read_uint8(u8); });
    EXPECT_EQ(error.code(), 7);
    EXPECT_STREQ(error.what(), "Vek archive exception: Tried to serialize outside block - code: \"7\"");
}

TEST(ByteVectorArchive, StringsKeepZeroBytesAndEmptyStringsAreFourZeroBytes)
{
    byte_vector bytes;
    ByteVectorArchive archive(bytes);
    // The explicit length 3 is needed: built from the literal alone, the string would end at the
    // zero byte and hold only "a".
    archive.write_string("").write_string(std::string("a\0b", 3));
    EXPECT_EQ(bytes, (byte_vector{0, 0, 0, 0, 3, 0, 0, 0, 'a', 0, 'b'}));

    // The old content shows that reading an empty string replaces the target instead of leaving it
    // alone.
    std::string first = "old", second;
    archive.read_string(first).read_string(second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, std::string("a\0b", 3));
}

TEST(ByteVectorArchive, ReadsThatDoNotFitRaiseCode7BeforeAllocating)
{
    // Each row pairs a block that is too short with the one read that must fail on it.
    struct Case
    {
        const char* label;
        byte_vector bytes;
        std::function<void(ByteVectorArchive&)> read;
    };
    // The string rows declare more bytes than follow, up to 4294967295 with a single byte present.
    // Such a length must be compared with the remaining bytes before memory is reserved for it. In
    // the compact rows 0xFF announces a 16-bit length and 0xFFFF after it a 32-bit one, so FF FF
    // FF FF FF FF 7F means 2147483647. The largest length would be -1 as a signed 32-bit count,
    // and a negative raw read copies nothing without an error, so it has to be refused explicitly.
    const std::vector<Case> cases = {
        {"int32 from three bytes",
         {1, 2, 3},
         [](ByteVectorArchive& a)
         {
             int32_t v;
             a.read_int32(v);
         }},
        {"double from empty",
         {},
         [](ByteVectorArchive& a)
         {
             double v;
             a.read_double(v);
         }},
        {"string length beyond the data",
         {5, 0, 0, 0, 'a'},
         [](ByteVectorArchive& a)
         {
             std::string s;
             a.read_string(s);
         }},
        {"string length 4 GiB - 1",
         {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         [](ByteVectorArchive& a)
         {
             std::string s;
             a.read_string(s);
         }},
        {"string length word cut",
         {1, 0},
         [](ByteVectorArchive& a)
         {
             std::string s;
             a.read_string(s);
         }},
        {"raw bytes beyond the data",
         {1, 2},
         [](ByteVectorArchive& a)
         {
             char b[3];
             a.read_bytes(b, 3);
         }},
        {"compact string 32-bit length beyond the data",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
         [](ByteVectorArchive& a)
         {
             std::string s;
             Vek::read_compact_string(a, s);
         }},
        {"compact string 4 GiB - 1 (beyond a signed count)",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](ByteVectorArchive& a)
         {
             std::string s;
             Vek::read_compact_string(a, s);
         }},
        {"compact length cut after 0xFF",
         {0xFF, 0x01},
         [](ByteVectorArchive& a) { Vek::read_compact_length(a); }},
        {"compact count cut after 0xFFFF",
         {0xFF, 0xFF, 0x01},
         [](ByteVectorArchive& a) { Vek::read_compact_count(a); }},
    };
    for (const auto& c : cases)
    {
        // The archive is attached to a modifiable vector, while the table is const, so each row
        // works on its own copy.
        byte_vector bytes = c.bytes;
        ByteVectorArchive archive(bytes);
        const auto error = ErrorOf([&] { c.read(archive); });
        EXPECT_EQ(error.code(), 7) << c.label;
        EXPECT_NE(std::string(error.what()).find("Tried to serialize outside block"), std::string::npos)
            << c.label;
    }
}

// The archive looks at the vector's current size on each read, so the owner may shrink the vector
// between reads and still get an error instead of stale bytes.
TEST(ByteVectorArchive, AVectorShrunkBelowThePositionRaisesCode7)
{
    byte_vector bytes(12, 0x11);
    ByteVectorArchive archive(bytes);
    uint32_t value = 0;
    uint8_t byte = 0;
    // Two reads of four bytes put the position at 8.
    archive.read_uint32(value).read_uint32(value);
    // Now the position 8 lies beyond the size 4. Computing the remaining bytes as an unsigned 4 -
    // 8 would wrap to a huge number and let the next read through, so even a one-byte read is
    // tried.
    bytes.resize(4);
    EXPECT_EQ(ErrorOf([&] { archive.read_uint32(value); }).code(), 7);
    EXPECT_EQ(ErrorOf([&] { archive.read_uint8(byte); }).code(), 7);
    bytes.clear();
    EXPECT_EQ(ErrorOf([&] { archive.read_bytes(&value, 1); }).code(), 7);
}

TEST(ByteVectorArchive, FailedStringReadLeavesTheTargetEmpty)
{
    // The length word says 9 but only two bytes follow. The target must come out empty, with
    // neither its old text nor the two bytes that were there.
    byte_vector bytes = {9, 0, 0, 0, 'a', 'b'};
    ByteVectorArchive archive(bytes);
    std::string text = "kept?";
    EXPECT_THROW(archive.read_string(text), Vek::IArchiveException);
    EXPECT_EQ(text, "");
}

TEST(ByteVectorArchive, NonPositiveRawReadCopiesNothingAndKeepsThePosition)
{
    byte_vector bytes = {7};
    ByteVectorArchive archive(bytes);
    char buffer[1] = {'x'};
    // Neither a zero nor a negative count is an error. Reading the 7 afterwards proves that the
    // position did not move, least of all backwards by 4.
    archive.read_bytes(buffer, 0);
    archive.read_bytes(buffer, -4);
    EXPECT_EQ(buffer[0], 'x');
    uint8_t value = 0;
    archive.read_uint8(value);
    EXPECT_EQ(value, 7);
}

TEST(CompactEncoding, LengthsCountsAndFixedStringsHaveTheirByteForms)
{
    struct Case
    {
        const char* label;
        // The helpers are written against the IArchive interface, so the rows take that type
        // rather than the byte vector archive.
        std::function<void(Vek::IArchive&)> write;
        byte_vector expected;
    };
    // A length below 255 takes one byte. From 255 to 65533 it takes 0xFF and 16 bits, so 65533 =
    // 0xFFFD gives FF FD FF. From 65534 on it takes FF FF FF and 32 bits. Counts start directly
    // with 16 bits and switch to 32 bits at 65535, the value that serves as their mark. A fixed
    // string writes its width and then exactly that many bytes, cut or filled with zeros; width 0
    // writes nothing, not even the width byte.
    const std::vector<Case> cases = {
        {"length 254", [](Vek::IArchive& a) { Vek::write_compact_length(a, 254); }, {0xFE}},
        {"length 255", [](Vek::IArchive& a) { Vek::write_compact_length(a, 255); }, {0xFF, 0xFF, 0x00}},
        {"length 65533", [](Vek::IArchive& a) { Vek::write_compact_length(a, 65533); }, {0xFF, 0xFD, 0xFF}},
        {"length 65534",
         [](Vek::IArchive& a) { Vek::write_compact_length(a, 65534); },
         {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {"count 65534", [](Vek::IArchive& a) { Vek::write_compact_count(a, 65534); }, {0xFE, 0xFF}},
        {"count 65535",
         [](Vek::IArchive& a) { Vek::write_compact_count(a, 65535); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"fixed abc width 5",
         [](Vek::IArchive& a) { Vek::write_fixed_string(a, "abc", 5); },
         {0x05, 'a', 'b', 'c', 0, 0}},
        {"fixed abc width 2",
         [](Vek::IArchive& a) { Vek::write_fixed_string(a, "abc", 2); },
         {0x02, 'a', 'b'}},
        {"fixed abc width 0", [](Vek::IArchive& a) { Vek::write_fixed_string(a, "abc", 0); }, {}},
        {"compact string", [](Vek::IArchive& a) { Vek::write_compact_string(a, "hi"); }, {0x02, 'h', 'i'}},
    };
    for (const auto& c : cases)
    {
        byte_vector bytes;
        ByteVectorArchive archive(bytes);
        c.write(archive);
        EXPECT_EQ(bytes, c.expected) << c.label;
    }
}

TEST(CompactEncoding, LengthsAndCountsReadBackAcrossTheirForms)
{
    // The values sit on both sides of each change of form: 254/255 and 65533/65534 for lengths,
    // 65534/65535 for counts.
    const uint32_t values[] = {0, 254, 255, 65533, 65534, 65535, 70000, std::numeric_limits<uint32_t>::max()};
    for (const uint32_t n : values)
    {
        byte_vector bytes;
        ByteVectorArchive archive(bytes);
        // Length and count share one archive, so a length read that consumed too few or too many
        // bytes would also spoil the count behind it.
        Vek::write_compact_length(archive, n);
        Vek::write_compact_count(archive, n);
        EXPECT_EQ(Vek::read_compact_length(archive), n);
        EXPECT_EQ(Vek::read_compact_count(archive), n);
    }
    // The 16-bit form of 65534 is never written but reads back too.
    byte_vector bytes = {0xFF, 0xFE, 0xFF};
    ByteVectorArchive archive(bytes);
    EXPECT_EQ(Vek::read_compact_length(archive), 65534u);
}

TEST(CompactEncoding, StringReadStopsAtAZeroByteButConsumesTheWholeString)
{
    byte_vector bytes;
    ByteVectorArchive archive(bytes);
    // The stored length is 5. The reader returns only "ab" but must still step over the zero byte,
    // 'c' and 'd', or the next read would start in the middle of this string.
    Vek::write_compact_string(archive, std::string("ab\0cd", 5));
    // The width byte 4 reads back as a compact length, so the compact reader also handles fixed
    // strings and drops the two filling zeros.
    Vek::write_fixed_string(archive, "xy", 4);
    // The marker comes out as 0x5A only if both strings before it were consumed to their last
    // byte.
    archive.write_uint8(0x5A);
    // 70000 characters force the 32-bit length form.
    const std::string longText(70000, 'q');
    Vek::write_compact_string(archive, longText);

    std::string first, second, third;
    Vek::read_compact_string(archive, first);
    Vek::read_compact_string(archive, second);
    uint8_t marker = 0;
    archive.read_uint8(marker);
    Vek::read_compact_string(archive, third);
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(second, "xy");
    EXPECT_EQ(marker, 0x5A);
    EXPECT_EQ(third, longText);
}

// A small object whose stored form is a version word followed by its two fields: 4 + 4 + 8 = 16
// bytes.
class Pair : public Vek::ISerializable
{
public:
    int32_t a = 0;
    double b = 0.0;
    void serialize_to(Vek::IArchive& archive, int) const override
    {
        archive.write_int32(1).write_int32(a).write_double(b);
    }
    void serialize_from(Vek::IArchive& archive) override
    {
        int32_t version = 0;
        archive.read_int32(version);
        // The version is checked before the fields are read, so an unknown version raises the
        // error without changing a or b.
        if (version != 1)
            archive.raise_error(7, "Unsupported version in Pair::serialize_from");
        archive.read_int32(a).read_double(b);
    }
};

TEST(SerializeToBytes, RoundTripsAndLeavesObjectsAloneForEmptyBytes)
{
    Pair source;
    source.a = 42;
    source.b = 0.1;
    // The old bytes must be replaced, not extended: the size afterwards is 16, not 19. The
    // argument 64 shows up only as capacity.
    byte_vector bytes = {1, 2, 3};
    EXPECT_TRUE(Vek::serialize_to_bytes(bytes, source, 64));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_GE(bytes.capacity(), 64u);

    Pair target;
    EXPECT_TRUE(Vek::deserialize_from_bytes(target, bytes));
    EXPECT_EQ(target.a, 42);
    EXPECT_EQ(target.b, 0.1);

    Pair untouched;
    untouched.a = 5;
    // Empty bytes count as success and leave the object as it was, so a true result does not prove
    // that anything was read.
    EXPECT_TRUE(Vek::deserialize_from_bytes(untouched, byte_vector{}));
    EXPECT_EQ(untouched.a, 5);

    // The first byte is the low byte of the version word, so this turns version 1 into 2.
    bytes[0] = 2;
    const auto error = ErrorOf([&] { Vek::deserialize_from_bytes(target, bytes); });
    EXPECT_EQ(error.code(), 7);
    EXPECT_STREQ(error.what(),
                 "Vek archive exception: Unsupported version in Pair::serialize_from - code: \"7\"");
}

} // namespace
