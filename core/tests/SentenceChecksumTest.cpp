#include "core/encoding/sentence_checksum.h"
#include "testsupport/Hex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Each generated text against XOR, sum, CRC-16/KERMIT and zero-seeded CRC-32 from Python's references.
TEST(SentenceChecksum, AgreesWithReferenceChecksumsOnGeneratedSentences)
{
    std::ifstream in(VEK_TEST_DATA_DIR "/sentence_checksums.txt");
    ASSERT_TRUE(in) << "missing golden file";
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string hex, xorSum, byteSum, crc16, crc32;
        fields >> hex >> xorSum >> byteSum >> crc16 >> crc32;
        const CString text(hex == "-" ? "" : Vek::TestSupport::unhex(hex));
        EXPECT_STREQ(ChecksumText(text, 0, kChecksumXor), xorSum.c_str()) << line;
        EXPECT_STREQ(ChecksumText(text, 0, kChecksumSum), byteSum.c_str()) << line;
        EXPECT_STREQ(ChecksumText(text, 0, kChecksumCrc16), crc16.c_str()) << line;
        EXPECT_STREQ(ChecksumText(text, 0, kChecksumCrc32), crc32.c_str()) << line;
        ++rows;
    }
    EXPECT_GT(rows, 50);
}

TEST(SentenceChecksum, TypesStartAndAppendForms)
{
    struct Row
    {
        const char* label;
        CString got;
        const char* want;
    } rows[] = {
        {"unknown type is the XOR", ChecksumText("123456789", 0, 1), "31"},
        {"start skips the leading characters", ChecksumText("$GPGGA,1", 1, kChecksumXor), "4B"},
        {"start past the end gives an empty body", ChecksumText("abc", 10, kChecksumCrc16), "0000"},
        {"negative start counts from 0", ChecksumText("123456789", -4, kChecksumCrc32), "2DFD2D88"},
    };
    for (const auto& r : rows)
        EXPECT_STREQ(r.got, r.want) << r.label;

    CString nmea("$GPGGA,1");
    AppendChecksumCString(nmea, 1, kChecksumXor);
    EXPECT_STREQ(nmea, "$GPGGA,1*4B");
    CString kermit("$GPGGA,1");
    AppendChecksumCString(kermit, 1, kChecksumCrc16);
    EXPECT_STREQ(kermit, "$GPGGA,10624");
    std::string sum("AB");
    AppendChecksum(sum, 0, kChecksumSum);
    EXPECT_EQ(sum, "AB83");
    std::string crc("123456789");
    AppendChecksum(crc, 0, kChecksumCrc32);
    EXPECT_EQ(crc, "123456789*2DFD2D88");
}

TEST(SentenceChecksum, HighBitBytesGiveTwoDigits)
{
    // 0xE9 ^ 0x41 and 0xE9 + 0x41 must stay within one byte.
    EXPECT_STREQ(ChecksumText("\xE9"
                              "A",
                              0, kChecksumXor),
                 "A8");
    EXPECT_STREQ(ChecksumText("\xE9"
                              "A",
                              0, kChecksumSum),
                 "2A");
    EXPECT_TRUE(CheckNmeaChecksum("$\xE9"
                                  "A*A8"));
}

TEST(SentenceChecksum, CheckNmeaChecksum)
{
    struct Row
    {
        const char* label;
        const char* sentence;
        bool want;
    } rows[] = {
        {"valid", "$GPGGA,1*4B", true},
        {"lower-case digits", "$GPGGA,1*4b", true},
        {"line end after the digits", "$GPGGA,1*4B\r\n", true},
        {"wrong checksum", "$GPGGA,1*4C", false},
        {"no dollar", "GPGGA,1*4B", false},
        {"dollar not first", " $GPGGA,1*4B", false},
        {"no star", "$GPGGA,1", false},
        {"no digits after the star", "$GPGGA,1*", false},
        {"not hex after the star", "$GPGGA,1*ZZ", false},
        {"last star counts", "$A*B*29", true},
        {"empty body", "$*00", true},
        {"empty text", "", false},
        {"overlong number", "$GPGGA,1*1004B", false},
        {"AIS framing", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26", true},
        {"AIS framing, wrong checksum", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*27", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CheckNmeaChecksum(r.sentence), r.want) << r.label;
}

TEST(SentenceChecksum, Crc32TableEntry)
{
    EXPECT_EQ(Crc32TableEntry(0), 0u);
    EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
    EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
}
} // namespace
