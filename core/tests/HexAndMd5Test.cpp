/*
 * Checks the conversion between hexadecimal text and 32-bit numbers, and the MD5 digest. The
 * digest is compared with known values for short texts and with the md5sum program for files of
 * random bytes, so that test needs the program to be installed.
 */
#include "core/encoding/hex_conversion.h"
#include "core/encoding/md5_digest.h"
#include "testsupport/Files.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

TEST(HexConversion, HexToUint)
{
    EXPECT_EQ(Vek::hex_to_uint("ff"), 255u);
    EXPECT_EQ(Vek::hex_to_uint("FFFFFFFF"), 4294967295u);
    EXPECT_EQ(Vek::hex_to_uint("0aBc"), 0xABCu);
    EXPECT_EQ(Vek::hex_to_uint(""), 0u);
    // Nine characters are too many even when leading zeros keep the value small. The second text
    // shows that the length is judged before the characters.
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
        // The message is reached through std::runtime_error, so callers can catch that base type.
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

// The digest, which runs the block function over the padded message, as hexadecimal text.
std::string Md5Hex(const std::string& message)
{
    uint8_t digest[16];
    Vek::md5_digest(reinterpret_cast<const uint8_t*>(message.data()), message.size(), digest);
    return Vek::TestSupport::hex(std::span<const uint8_t>(digest));
}

std::string Md5sum(const std::string& file)
{
    // md5sum prints 32 hexadecimal digits and then the file name, which is cut off here.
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
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1321);
    // The padding needs one byte and an 8-byte length: 55 + 1 + 8 fills one 64-byte block, while
    // 56 needs a second. 119 and 120 are the same edge one block later.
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
