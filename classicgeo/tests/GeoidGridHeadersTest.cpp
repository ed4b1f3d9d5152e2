/*
 * Checks how ReadBinaryGridHeader turns the leading bytes of a binary grid file into limits, steps
 * and scaling, or into an error text. Small builders put the fields of one layout into a zeroed
 * byte buffer, and the option number given with the bytes selects the layout to read. One test
 * feeds headers that must be refused and compares the message; the other feeds good headers and
 * checks the derived numbers. No file is touched.
 */
#include "classicgeo/geoid/GeoidGridHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Vek::classicgeo::ReadBinaryGridHeader;

// A header of the given size with fields put in little-endian order.
struct Bytes
{
    // The buffer starts zeroed, so a field that no Put reaches reads as 0.
    explicit Bytes(std::size_t size) : data(size) {}
    // The argument's type sets how many bytes are written, hence the explicit int16_t and int32_t
    // at the callers. Offset plus that size must stay within the buffer.
    template <class T> Bytes& Put(std::size_t offset, T value)
    {
        std::memcpy(data.data() + offset, &value, sizeof value);
        return *this;
    }
    std::vector<uint8_t> data;
};

// Four doubles and three 32-bit integers make the 44 bytes: south, west, the two steps, then the
// counts and the kind.
Bytes Ngs(int32_t rows, int32_t columns, int32_t kind)
{
    return Bytes(44)
        .Put(0, 40.0)
        .Put(8, 10.0)
        .Put(16, 0.5)
        .Put(24, 1.0)
        .Put(32, rows)
        .Put(36, columns)
        .Put(40, kind);
}

Bytes Gtx(uint32_t rows, uint32_t columns)
{
    return Bytes(40).Put(0, 40.0).Put(8, 10.0).Put(16, 0.5).Put(24, 1.0).Put(32, rows).Put(36, columns);
}

// Limits and steps are in arc-seconds: -180000 / 3600 is -50 degrees and 1800 / 3600 is 0.5.
Bytes Byn(int16_t dataSize, double factor)
{
    return Bytes(80)
        .Put(0, int32_t{-180000})
        .Put(4, int32_t{180000})
        .Put(8, int32_t{0})
        .Put(12, int32_t{36000})
        .Put(16, int16_t{1800})
        .Put(18, int16_t{3600})
        .Put(24, factor)
        .Put(32, dataSize);
}

// The layout holds limits and counts but no steps, so a step is the span over the count less one:
// (13 - 10) / (4 - 1) = 1.
Bytes Surfer(int16_t nx, int16_t ny)
{
    return Bytes(56).Put(4, nx).Put(6, ny).Put(8, 10.0).Put(16, 13.0).Put(24, 40.0).Put(32, 41.0);
}

std::vector<uint8_t> Shortened(std::vector<uint8_t> bytes)
{
    bytes.pop_back();
    return bytes;
}

TEST(BinaryGridHeaders, RefusedHeaders)
{
    struct Case
    {
        const char* what;
        int option;
        std::vector<uint8_t> bytes;
        // A std::string makes the comparison one of text, not of pointers; the %s is still
        // unfilled at this stage.
        std::string error;
    };
    // 16777216 is 1 with its four bytes reversed, and 34564 bytes are 8641 values of 4 bytes, one
    // more than the accepted row.
    const Case cases[] = {
        {"NGS kind of the other byte order", 13, Ngs(3, 4, 16777216).data,
         "Binary format not little-endian %s"},
        {"NGS without rows", 13, Ngs(0, 4, 1).data, "Number of grid lines invalid %s"},
        {"NGS negative columns", 13, Ngs(3, -4, 1).data, "Number of grid lines invalid %s"},
        {"GTX without columns", 28, Gtx(3, 0).data, "Number of grid lines invalid %s"},
        {"GTX of more than 32 bits of nodes", 28, Gtx(65535, 65535).data, "Number of grid lines invalid %s"},
        // A fuzzer's file: big-endian counts 4294967295 and 4294950975, whose product passes 64 bits.
        {"GTX counts beyond any product", 28, Gtx(0xFFFFFFFFu, 0x3FC0FFFFu).data,
         "Number of grid lines invalid %s"},
        {"NGA row of 8641 values", 16, Bytes(4).Put(0, int32_t{34564}).data,
         "Binary format not little-endian %s"},
        {"BYN of 2-byte values", 17, Byn(2, 1000).data, "Binary data size not 4 bytes %s"},
        {"Surfer of one column", 19, Surfer(1, 3).data, "Number of grid lines invalid %s"},
        {"Surfer of no rows", 19, Surfer(4, 0).data, "Number of grid lines invalid %s"},
        {"NGS shorter than its header", 13, Shortened(Ngs(3, 4, 1).data), "Unable to read from file: %s"},
        {"IfE shorter than its header", 12, std::vector<uint8_t>(71), "Unable to read from file: %s"},
    };
    for (const Case& c : cases)
    {
        const auto header = ReadBinaryGridHeader(c.option, c.bytes);
        // A refused header is still returned, with its error set; the asserts stop the test before
        // an empty result is dereferenced.
        ASSERT_TRUE(header) << c.what;
        ASSERT_NE(header->error, nullptr) << c.what;
        EXPECT_EQ(header->error, c.error) << c.what;
    }
    EXPECT_TRUE(ReadBinaryGridHeader(13, Ngs(3, 4, 16777216).data)->bigEndian);
    EXPECT_FALSE(ReadBinaryGridHeader(10, std::vector<uint8_t>(80))) << "a working file is no binary layout";
}

TEST(BinaryGridHeaders, LimitsOfEachLayout)
{
    const auto ngs = ReadBinaryGridHeader(13, Ngs(3, 4, 1).data);
    ASSERT_FALSE(ngs->error);
    // The maximum is derived: 40 + 0.5 * (3 - 1) = 41, and 10 + 1 * (4 - 1) = 13 for the
    // longitude.
    EXPECT_DOUBLE_EQ(ngs->maxLat, 41);
    EXPECT_DOUBLE_EQ(ngs->maxLon, 13);
    EXPECT_EQ(ngs->nodeOrder, 1);
    EXPECT_EQ(ngs->dataOffset, 44);

    // The four bytes give just the row length: 34560 / 4 = 8640 values round 360 degrees, a step
    // of 2.5 minutes.
    const auto nga = ReadBinaryGridHeader(16, Bytes(4).Put(0, int32_t{34560}).data);
    ASSERT_FALSE(nga->error);
    EXPECT_DOUBLE_EQ(nga->lonStep, 2.5 / 60);
    EXPECT_DOUBLE_EQ(nga->maxLon, 360);
    EXPECT_DOUBLE_EQ(nga->minLat, -90);

    const auto byn = ReadBinaryGridHeader(17, Byn(4, 1000).data);
    ASSERT_FALSE(byn->error);
    EXPECT_DOUBLE_EQ(byn->minLat, -50);
    EXPECT_DOUBLE_EQ(byn->maxLat, 50);
    EXPECT_DOUBLE_EQ(byn->latStep, 0.5);
    // The file stores a divisor, 1000, while the parsed factor multiplies.
    EXPECT_DOUBLE_EQ(12345 * *byn->factor, 12.345);
    EXPECT_DOUBLE_EQ(*byn->nullValue, 9999000) << "the file's 9999 m as it is stored";
    EXPECT_EQ(byn->valueEncoding, 2);
    EXPECT_DOUBLE_EQ(*ReadBinaryGridHeader(17, Byn(4, 0).data)->factor, 1) << "a factor of 0 counts as 1";

    const auto surfer = ReadBinaryGridHeader(19, Surfer(4, 3).data);
    ASSERT_FALSE(surfer->error);
    EXPECT_DOUBLE_EQ(surfer->lonStep, 1);
    EXPECT_DOUBLE_EQ(surfer->latStep, 0.5);

    // Six angles of three 32-bit parts: degrees, minutes and ten-thousandths of a second, so
    // 18000000 is 1800 seconds or 0.5 degrees.
    Bytes ife(72);
    const int32_t parts[6][3] = {{-40, 30, 0}, {41, 0, 0}, {10, 0, 0},
                                 {13, 0, 0},   {0, 30, 0}, {0, 0, 18000000}};
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            ife.Put(12 * i + 4 * k, parts[i][k]);
    const auto fromIfe = ReadBinaryGridHeader(12, ife.data);
    ASSERT_FALSE(fromIfe->error);
    EXPECT_DOUBLE_EQ(fromIfe->minLat, -40.5) << "the sign of the degrees";
    EXPECT_DOUBLE_EQ(fromIfe->latStep, 0.5);
    EXPECT_DOUBLE_EQ(fromIfe->lonStep, 0.5);
}
} // namespace
