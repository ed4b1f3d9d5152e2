#include "core/encoding/hex_conversion.h"
#include "core/encoding/md5_block.h"
#include "testsupport/Files.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

TEST(HexConversion, HexToUint)
{
    EXPECT_EQ(Vek::hex_to_uint("ff"), 255u);
    EXPECT_EQ(Vek::hex_to_uint("FFFFFFFF"), 4294967295u);
    EXPECT_EQ(Vek::hex_to_uint("0aBc"), 0xABCu);
    EXPECT_EQ(Vek::hex_to_uint(""), 0u);
    EXPECT_THROW(Vek::hex_to_uint("00000000A"), Vek::hex_overflow);
    EXPECT_THROW(Vek::hex_to_uint("zzzzzzzzz"), Vek::hex_overflow);
    for (const char* bad : {"0x1F", "-1", " 1", "1g", "G"})
        EXPECT_THROW(Vek::hex_to_uint(bad), Vek::hex_error) << bad;
    try
    {
        Vek::hex_to_uint("x");
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "illegal character in hex conversion");
    }
}

TEST(HexConversion, UintToHex)
{
    EXPECT_EQ(Vek::uint_to_hex(0), "0");
    EXPECT_EQ(Vek::uint_to_hex(255), "FF");
    EXPECT_EQ(Vek::uint_to_hex(0x1000), "1000");
    EXPECT_EQ(Vek::uint_to_hex(4294967295u), "FFFFFFFF");
}

// The digest as RFC 1321 builds it around the block function: full blocks, then the tail padded with
// 80, zeros and the bit length as a little-endian 64-bit number.
std::string Md5Hex(const std::string& message)
{
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
    size_t done = 0;
    for (; message.size() - done >= 64; done += 64)
        md5_block_transform(state, bytes + done, state);
    uint8_t tail[128] = {};
    const size_t rest = message.size() - done;
    std::memcpy(tail, bytes + done, rest);
    tail[rest] = 0x80;
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = uint64_t(message.size()) * 8;
    for (int k = 0; k < 8; ++k)
        tail[tailSize - 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
    for (size_t block = 0; block < tailSize; block += 64)
        md5_block_transform(state, tail + block, state);

    std::string digest;
    for (const uint32_t word : state)
        for (int k = 0; k < 4; ++k)
            digest += static_cast<char>(word >> (8 * k));
    return Vek::TestSupport::hex(digest);
}

std::string Md5sum(const std::string& file)
{
    return Vek::TestSupport::run_program({"md5sum", file}).substr(0, 32);
}

TEST(Md5Block, EmptyMessageGivesTheRfcDigest)
{
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Md5Block, WholeFilesAgreeWithMd5sum)
{
    const Vek::TestSupport::TempFolder folder;
    std::mt19937 random(1321);
    for (const size_t size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 4096, 1000003})
    {
        std::string content(size, '\0');
        for (char& c : content)
            c = static_cast<char>(random());
        const std::string file = folder.Write("data" + std::to_string(size), content);
        const std::string fromDisk = Vek::TestSupport::read_file(file);
        ASSERT_EQ(fromDisk.size(), size);
        EXPECT_EQ(Md5Hex(fromDisk), Md5sum(file)) << size << " bytes";
    }
}

} // namespace
