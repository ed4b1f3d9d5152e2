// The model identifier: codes, hexadecimal text both ways, and the errors of a bad digit.
#include "geo2/items/models/model_id.h"

#include "core/encoding/hex_conversion.h"

#include <gtest/gtest.h>

namespace Vek::geo2
{
namespace
{
// Negative codes are the point: -1 fills the low word with ones while the high word stays 0, so
// the sign extension stops at 64 bits.
TEST(ModelId, CodesAreSignExtendedAndReadBack)
{
    for (const int32_t code : {0, 1, 5030, -1, -2147483647 - 1, 2147483647})
    {
        const model_id id = model_id::from_code(code);
        EXPECT_EQ(id.code(), code);
        EXPECT_EQ(id.high, 0u);
        EXPECT_EQ(id.low, static_cast<uint64_t>(static_cast<int64_t>(code))) << code;
    }
    EXPECT_TRUE(model_id::from_code(0).is_zero());
    EXPECT_EQ(model_id::from_code(-1).to_string(), "0000000000000000ffffffffffffffff");
}

// A value longer than 32 digits keeps its last 32: the leading "1F" of the 34-digit row drops out.
// The 17-digit row puts its 1 just above the low word, so high is 1 and low is 0.
TEST(ModelId, HexTextRoundTripsAndShiftsOutBeyondThirtyTwoDigits)
{
    const struct
    {
        const char* text;
        uint64_t high;
        uint64_t low;
    } rows[] = {
        {"", 0, 0},
        {"Ab", 0, 0xab},
        {"0123456789ABCDEFfedcba9876543210", 0x0123456789abcdefULL, 0xfedcba9876543210ULL},
        {"1F0123456789ABCDEFfedcba9876543210", 0x0123456789abcdefULL, 0xfedcba9876543210ULL},
        {"10000000000000000", 1, 0},
    };
    for (const auto& row : rows)
    {
        const model_id id = model_id::from_hex(row.text);
        EXPECT_EQ(id.high, row.high) << row.text;
        EXPECT_EQ(id.low, row.low) << row.text;
        // Parsing the printed form must give the same identifier, even for the empty text, which
        // reads as zero.
        EXPECT_EQ(model_id::from_hex(id.to_string()), id) << row.text;
    }
    EXPECT_EQ(model_id::from_hex("0123456789ABCDEFfedcba9876543210").to_string(),
              "0123456789abcdeffedcba9876543210");
    EXPECT_NE(model_id::from_hex("1"), model_id::from_hex("10000000000000001")) << "all 128 bits compare";
    // A prefix, a blank and a sign count as bad digits too; none is skipped.
    for (const char* bad : {"12G4", "0x12", " 12", "-1"})
        EXPECT_THROW(model_id::from_hex(bad), hex_error) << bad;
}
} // namespace
} // namespace Vek::geo2
