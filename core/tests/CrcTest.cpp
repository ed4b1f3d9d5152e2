/*
 * Checks the CRC engines against values computed by a Python script, and the NMEA checksum against
 * fixed values. The script prints one line per case with engine name, input in hex and expected
 * result, and the name selects the engine from a map.
 */
#include "core/encoding/crc.h"

#include "testsupport/Files.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Vek::encoding::Crc;

// The engines by the reference script's names of their parameter sets.
const std::map<std::string, const Crc*>& Engines()
{
    static const std::map<std::string, const Crc*> engines{
        {"kermit", &Vek::encoding::kCrc16KermitEngine},
        {"x-25", &Vek::encoding::kCrc16X25Engine},
        {"ccitt-false", &Vek::encoding::kCrc16CcittFalseEngine},
        {"xmodem", &Vek::encoding::kCrc16XmodemEngine},
        {"crc-32", &Vek::encoding::kCrc32Engine},
        {"crc-32-zero", &Vek::encoding::kCrc32ZeroSeedEngine},
    };
    return engines;
}

TEST(Crc, EveryParameterSetAgreesWithCrcmod)
{
    const std::vector<std::string> lines =
        Vek::TestSupport::lines_of(Vek::TestSupport::run_python(VEK_TEST_DATA_DIR "/crc_reference.py"));
    // Nine cases for each engine. The count also catches a script that failed and printed nothing,
    // which would otherwise pass with no comparison.
    ASSERT_EQ(lines.size(), Engines().size() * 9);
    for (const std::string& line : lines)
    {
        std::istringstream fields(line);
        std::string name, input, expected;
        fields >> name >> input >> expected;
        // A "-" stands for empty input, since reading by blanks cannot yield an empty field.
        const std::string text = input == "-" ? std::string() : Vek::TestSupport::unhex(input);
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        const Crc& engine = *Engines().at(name);
        std::ostringstream got;
        // Lowercase hex without leading zeros, the form in which the script's values are compared.
        got << std::hex << engine.Compute(bytes);
        EXPECT_EQ(got.str(), expected) << line;
        EXPECT_EQ(engine.Compute(std::string_view(text)), engine.Compute(bytes))
            << "text and bytes alike: " << line;
    }
}

TEST(Crc, NmeaChecksumIsTheXorOfTheBody)
{
    EXPECT_EQ(Vek::encoding::NmeaChecksum(""), 0);
    EXPECT_EQ(Vek::encoding::NmeaChecksum("GPGGA,1"), 0x4B);
    // 0xE9 xor 0x01 is 0xE8; a sign-extended char would set higher bits.
    EXPECT_EQ(Vek::encoding::NmeaChecksum("\xE9\x01"), 0xE8) << "bytes above 0x7F count as unsigned";
}
} // namespace
