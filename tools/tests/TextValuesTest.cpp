// Values of the text messages the driver reads, through vek_replay with the driver's decoders: a field
// that is empty, not a number, infinite or in a unit the message cannot take gives no value, never a 0
// or the number read as if it were in the unit the observation holds.
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/UsblEncoders.h"
#include "testsupport/Environment.h"
#include "testsupport/LoopbackPort.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempHive.h"
#include "tools/controller/CaptureFile.h"
#include "tools/tests/LoopbackDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace TextValues
{
using Bytes = std::vector<uint8_t>;
using Vek::TestSupport::ProgramRun;

// The lines vek_replay prints for each datagram, keyed by "<datagram> <kind> <index>".
std::map<std::string, std::string> ReplayLines(const std::string& keyword,
                                               const std::vector<Bytes>& datagrams)
{
    Vek::TestSupport::TempFolder folder;
    const std::string capture = folder / "text.capture";
    EXPECT_TRUE(Vek::tools::WriteCapture(capture, datagrams));
    const ProgramRun run = Vek::TestSupport::run_program_streams({VEK_REPLAY_PROGRAM, keyword, capture});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string datagram, kind, index;
        words >> datagram >> kind >> index;
        lines[datagram + ' ' + kind + ' ' + index] = line;
    }
    return lines;
}

bool Has(const std::string& line, const std::string& key)
{
    return line.find(' ' + key + '=') != std::string::npos;
}

// "$PHOCT" with one field replaced: heave, heave at the lever, roll or heading. Only the value whose field
// held a number is published; the others of the sentence are.
TEST(TextValues, PhoctFieldsWithoutANumberAreNotPublished)
{
    using Vek::decoders::test::PhoctSentence;
    struct Case
    {
        const char* label;
        std::string PhoctSentence::*field;
        const char* text;
        // The motion key and navigation index the field feeds, and whether they are published.
        const char* motionKey;
        int navigationIndex;
        bool published;
    };
    const Case cases[] = {
        {"heave 0", &PhoctSentence::heave, "0", "heave", 1, true},
        {"heave empty", &PhoctSentence::heave, "", "heave", 1, false},
        {"heave blank", &PhoctSentence::heave, " ", "heave", 1, false},
        {"heave nan", &PhoctSentence::heave, "nan", "heave", 1, false},
        {"heave inf", &PhoctSentence::heave, "inf", "heave", 1, false},
        {"heave -inf", &PhoctSentence::heave, "-inf", "heave", 1, false},
        {"heave beyond a double", &PhoctSentence::heave, "1e999", "heave", 1, false},
        {"heave letters", &PhoctSentence::heave, "abc", "heave", 1, false},
        {"roll empty", &PhoctSentence::roll, "", "roll", -1, false},
        {"heading nan", &PhoctSentence::heading, "nan", nullptr, 0, false},
        {"heave at the lever empty", &PhoctSentence::heaveLever, "", nullptr, 2, false},
    };
    std::vector<Bytes> datagrams;
    for (const Case& c : cases)
    {
        PhoctSentence sentence;
        sentence.*c.field = c.text;
        const std::string text = Vek::decoders::test::EncodePhoct(sentence);
        datagrams.emplace_back(text.begin(), text.end());
    }
    // A NUL cuts the heave 0.123 to 0.1 and leaves the checksum as it was: the sentence is refused.
    PhoctSentence withNul;
    withNul.heave = std::string("0.1\0"
                                "23",
                                5);
    const std::string nul = Vek::decoders::test::EncodePhoct(withNul);
    datagrams.emplace_back(nul.begin(), nul.end());
    const auto lines = ReplayLines("IXSEA_NMEA", datagrams);
    const std::string refused = std::to_string(datagrams.size()) + " motion 0";
    EXPECT_EQ(lines.count(refused), 0u) << lines.at(refused);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string datagram = std::to_string(i + 1);
        const auto raw = lines.find(datagram + " motion 0");
        ASSERT_NE(raw, lines.end());
        if (c.motionKey)
        {
            EXPECT_EQ(Has(raw->second, c.motionKey), c.published) << raw->second;
        }
        // The fields left as they were still give their values.
        EXPECT_TRUE(Has(raw->second, "pitch")) << raw->second;
        if (c.navigationIndex >= 0)
        {
            const auto navigation = lines.find(datagram + " navigation " + std::to_string(c.navigationIndex));
            ASSERT_NE(navigation, lines.end());
            EXPECT_EQ(navigation->second.find(" updated=1 ") != std::string::npos, c.published)
                << navigation->second;
        }
    }
}

// The GGA of a PingDSP ping gives the position its ellipsoid height: altitude plus separation, each in
// metres, or no height at all. The RMC beside it has no height to give.
TEST(TextValues, PingDspPositionHeightsTakeTheirUnitsOrAreNone)
{
    using namespace Vek::decoders::test;
    struct Case
    {
        const char* label;
        const char* heights;
        const char* height;
    };
    const Case cases[] = {
        {"metres", "10.5,M,47.0,M", "height=57.5"},
        {"separation empty", "10.5,M,,M", "height=10.5"},
        {"separation in feet", "10.5,M,154.2,F", nullptr},
        {"altitude in feet", "34.4,F,47.0,M", nullptr},
        {"altitude empty", ",M,47.0,M", nullptr},
        {"altitude nan", "nan,M,47.0,M", nullptr},
        {"altitude beyond a double", "1e999,M,47.0,M", nullptr},
    };
    std::vector<Bytes> datagrams;
    for (const Case& c : cases)
    {
        PingDspPing ping;
        ping.sentences[0].text = NmeaWithChecksum(
            std::string("$GPGGA,123456.25,5212.5000,N,00412.5000,E,4,14,0.8,") + c.heights + ",1.5,0123");
        datagrams.push_back(EncodePingDsp(ping));
    }
    const auto lines = ReplayLines("PINGDSP", datagrams);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const auto gga = lines.find(std::to_string(i + 1) + " position 0");
        ASSERT_NE(gga, lines.end());
        EXPECT_NE(gga->second.find(" updated=1 "), std::string::npos) << gga->second;
        EXPECT_NE(gga->second.find(" latitude=52.208333"), std::string::npos) << gga->second;
        if (c.height)
        {
            EXPECT_NE(gga->second.find(std::string(" ") + c.height + ' '), std::string::npos) << gga->second;
        }
        else
        {
            EXPECT_FALSE(Has(gga->second, "height")) << gga->second;
        }
        const auto rmc = lines.find(std::to_string(i + 1) + " position 1");
        ASSERT_NE(rmc, lines.end());
        EXPECT_FALSE(Has(rmc->second, "height")) << rmc->second;
    }
}

// Through the controller and the driver: a PingDSP ping whose GGA sends its geoid separation in feet
// leaves the GGA position's record in the output buffer without a height id, while the GGK of the same
// ping keeps its height.
TEST(TextValues, APositionWithoutAHeightReachesTheOutputBufferWithoutAHeightId)
{
    using namespace Vek::decoders::test;
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    PingDspPing ping;
    ping.sentences[0].text =
        NmeaWithChecksum("$GPGGA,123456.25,5212.5000,N,00412.5000,E,4,14,0.8,10.5,M,154.2,F,1.5,0123");
    const std::string capture = hive.folder() / "feet.capture";
    ASSERT_TRUE(Vek::tools::WriteCapture(capture, std::vector<Bytes>{EncodePingDsp(ping)}));
    // Described from a ping whose GGA has a height, so that the GGA's height observation is named.
    const std::string described = hive.folder() / "metres.capture";
    ASSERT_TRUE(Vek::tools::WriteCapture(described, std::vector<Bytes>{EncodePingDsp({})}));
    const std::string output = "H" + std::to_string(::getpid() % 100000);
    const std::string file = hive.folder().Write(
        "described.txt",
        Vek::tools::test::WithOutputAndPort(Vek::tools::test::DescribeCapture("PINGDSP", described), output,
                                            Vek::TestSupport::free_loopback_port()));
    std::string blocks;
    const ProgramRun run = Vek::TestSupport::run_program_until(
        {VEK_CONTROLLER_PROGRAM, file, "--replay", capture, "--watch", "600", "--", VEK_DRIVER_PROGRAM,
         "PINGDSP"},
        "\nreplayed ",
        [&] { blocks = Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", {output}); });
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err << run.out;
    std::smatch gga, ggk;
    ASSERT_TRUE(std::regex_search(blocks, gga,
                                  std::regex("ids=([0-9]+),([0-9]+),(-?[0-9]+) kind=0 "
                                             "lat=52.20833[0-9]* [^\n]* height=([^ ]+)")))
        << blocks;
    EXPECT_EQ(gga[3].str(), "-1") << blocks;
    EXPECT_EQ(gga[4].str(), "0.0") << blocks;
    ASSERT_TRUE(std::regex_search(blocks, ggk,
                                  std::regex("ids=([0-9]+),([0-9]+),(-?[0-9]+) kind=0 "
                                             "lat=52.21166[0-9]* [^\n]* height=([^ ]+)")))
        << blocks;
    EXPECT_NE(ggk[3].str(), "-1") << blocks;
    EXPECT_EQ(ggk[4].str(), "45.125") << blocks;
}

// The TSS1 string of a PingDSP ping: a five-character field that is not a sign or blank and four digits
// gives no motion, where a C conversion made a heave of 0 of blanks.
TEST(TextValues, PingDspTssFieldsThatAreNoNumberGiveNoMotion)
{
    using namespace Vek::decoders::test;
    struct Case
    {
        const char* label;
        // The line without its line end, 25 characters.
        const char* line;
        bool decoded;
    };
    const Case cases[] = {
        {"good", ":00A1B2 -0012F 0150 -0200", true},
        {"heave blank", ":00A1B2      F 0150 -0200", false},
        {"heave garbled", ":00A1B2 -0x12F 0150 -0200", false},
        {"roll half blank", ":00A1B2 -0012F   15 -0200", false},
        {"pitch with a control byte",
         ":00A1B2 -0012F 0150 -02\x01"
         "0",
         false},
    };
    std::vector<Bytes> datagrams;
    for (const Case& c : cases)
    {
        PingDspPing ping;
        ping.sentences.back().text = c.line;
        datagrams.push_back(EncodePingDsp(ping));
    }
    const auto lines = ReplayLines("PINGDSP", datagrams);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const auto tss = lines.find(std::to_string(i + 1) + " motion 0");
        ASSERT_NE(tss, lines.end());
        EXPECT_EQ(Has(tss->second, "heave"), c.decoded) << tss->second;
        EXPECT_EQ(Has(tss->second, "roll"), c.decoded) << tss->second;
        if (c.decoded)
        {
            EXPECT_NE(tss->second.find(" heave=-0.12 "), std::string::npos) << tss->second;
        }
    }
}

// An NMEA log through vek_replay: lines ended by CR alone are each read, and a sentence holding a NUL,
// whose checksum the NUL leaves as it was, is counted and not read.
TEST(TextValues, NmeaLogsWithCrLineEndsAndControlBytes)
{
    const std::string gga = Vek::decoders::test::NmeaWithChecksum(
        "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const std::string dpt = Vek::decoders::test::NmeaWithChecksum("$SDDPT,12.5,0.3,100");
    std::string withNul = Vek::decoders::test::NmeaWithChecksum("$SDDPT,17.5,0.3,100");
    withNul.insert(withNul.find("17") + 1, 1, '\0');
    const std::string log = gga + '\r' + dpt + '\r' + withNul + "\r\n" + dpt + '\n';
    const ProgramRun run = Vek::TestSupport::run_program_streams({VEK_REPLAY_PROGRAM, "NMEA", "-"}, log);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1 GPGGA time=12:35:19.000 latitude=48.1173 longitude=11.516666666666667 quality=1 "
                       "satellites=8 hdop=0.9 altitude=545.4 geoidSeparation=46.9\n"
                       "2 SDDPT depth=12.5 offset=0.3 maxRange=100\n"
                       "4 SDDPT depth=12.5 offset=0.3 maxRange=100\n");
    EXPECT_EQ(run.err, "vek_replay: 4 sentences, 3 decoded, 1 other, 0 checksum failures\n"
                       "vek_replay: other: SDDPT 1 with a control byte no sentence holds\n");
}
} // namespace TextValues
