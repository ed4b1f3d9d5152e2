// vek_replay --describe for every keyword, as a user starts from it: the description it prints, fed to the
// controller with the keyword's recorded fixture, brings the decoded values into the output buffer.
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "platform/net/UdpSocket.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace DescribeKeyword
{
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kFixtureFolder = VEK_DECODER_FIXTURES;

std::vector<std::string> KeywordsWithDecoders()
{
    std::vector<std::string> keywords;
    // The TiltTrac sensors answer only when asked: the driver polls them, and their recorded answers sent
    // unasked over loopback reach no output slot.
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
        if (Vek::driver::IsDecodable(row) && row.keyword != "TILTTRAC")
            keywords.emplace_back(row.keyword);
    return keywords;
}

// The words of the fixture's replay arguments, the keyword last among them.
std::vector<std::string> ReplayWords(const std::string& keyword)
{
    std::ifstream in(kFixtureFolder + "/" + keyword + "/replay.args");
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

int FreePort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

// The description with its output buffer and port replaced by this run's.
std::string ForThisRun(std::string description, const std::string& output, int port)
{
    description = std::regex_replace(description, std::regex("\noutput [^\n]*"), "\noutput " + output);
    return std::regex_replace(description, std::regex("\nsystem\\.port [^\n]*"),
                              "\nsystem.port " + std::to_string(port));
}

class DescribedKeyword : public ::testing::TestWithParam<std::string>
{
protected:
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
};

TEST_P(DescribedKeyword, TheDescriptionTakesTheFixturesValuesIntoTheOutputBuffer)
{
    const std::string keyword = GetParam();
    const std::string capture = kFixtureFolder + "/" + keyword + "/capture.cap";
    std::vector<std::string> describe = {VEK_REPLAY_PROGRAM, "--describe"};
    for (const std::string& word : ReplayWords(keyword))
        describe.push_back(word);
    describe.push_back(capture);
    const ProgramRun described = run_program_streams(describe);
    ASSERT_EQ(described.status, 0) << described.err;
    ASSERT_NE(described.out.find("\nobservation "), std::string::npos) << described.out;

    const std::string output = "D" + std::to_string(::getpid() % 100000);
    const std::string file =
        hive.folder().Write("described.txt", ForThisRun(described.out, output, FreePort()));
    // WASSP_F closes a burst only after 20 ms without a message and drops the first burst: its pings must
    // arrive further apart than that to be bursts of their own.
    const std::string rate = keyword == "WASSP_F" ? "20" : "100";
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM, file, "--replay", capture, "--rate",
                                                rate, "--", VEK_DRIVER_PROGRAM, keyword});
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    // Every tag the description names is one the decoder fills.
    EXPECT_EQ(run.err.find(": warning: "), std::string::npos) << run.err << described.out;
    std::smatch counts;
    ASSERT_TRUE(
        std::regex_search(run.out, counts,
                          std::regex("replayed ([0-9]+) datagrams: ([0-9]+) updates of the output buffer, "
                                     "([0-9]+) with a new receiver time")))
        << run.out;
    EXPECT_GT(std::stoi(counts[2]), 0) << described.out << run.out;
    // A value in a row's columns after the two times, or a line of a block the row does not show.
    const bool valueInRow = std::regex_search(run.out, std::regex("\n[-0-9 :.]{47}[^\n]*[0-9]"));
    EXPECT_TRUE(valueInRow || std::stoi(counts[3]) > 0 || run.out.find("(block ") != std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(EveryKeyword, DescribedKeyword, ::testing::ValuesIn(KeywordsWithDecoders()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(DescribeKeywordProgram, SlotsTheDataNamesComeFromTheCaptureAndNmeaHasNoKeyword)
{
    const ProgramRun bare = run_program_streams({VEK_REPLAY_PROGRAM, "--describe", "spatial_anpp"});
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out.find("observation 101 30 "), std::string::npos) << "no position before a state packet";
    const ProgramRun anpp = run_program_streams(
        {VEK_REPLAY_PROGRAM, "--describe", "spatial_anpp", kFixtureFolder + "/SPATIAL_ANPP/capture.cap"});
    EXPECT_EQ(anpp.status, 0) << anpp.err;
    // The inertial system's heading is the slot the driver names "0"; its positions are named alike.
    EXPECT_NE(anpp.out.find("output SPATIAL_ANPP\n"), std::string::npos) << anpp.out;
    EXPECT_NE(anpp.out.find("observation 101 30 0\nobservation 102 31 0\nobservation 103 32 0\n"),
              std::string::npos)
        << anpp.out;
    EXPECT_TRUE(std::regex_search(anpp.out, std::regex("\nobservation [0-9]+ 11 0\n"))) << anpp.out;

    const ProgramRun nmea = run_program_streams({VEK_REPLAY_PROGRAM, "--describe", "NMEA"});
    EXPECT_EQ(nmea.status, 1);
    EXPECT_NE(nmea.err.find("the driver has no keyword for it"), std::string::npos) << nmea.err;
}

// Two drivers started from two keywords' descriptions as written must not share an output buffer.
TEST(DescribeKeywordProgram, EveryKeywordsDescriptionNamesItsOwnOutputBuffer)
{
    std::map<std::string, std::string> keywordOfOutput;
    for (const std::string& keyword : KeywordsWithDecoders())
    {
        const ProgramRun described = run_program_streams({VEK_REPLAY_PROGRAM, "--describe", keyword});
        std::smatch output;
        ASSERT_TRUE(std::regex_search(described.out, output, std::regex("\noutput ([^\n]*)\n")))
            << keyword << described.out;
        EXPECT_LE(output[1].length(), 15) << keyword;
        const auto [at, fresh] = keywordOfOutput.emplace(output[1], keyword);
        EXPECT_TRUE(fresh) << keyword << " and " << at->second << " both write " << output[1];
    }
}
} // namespace DescribeKeyword
