// vek_replay --describe for every keyword, as a user starts from it: the description it prints, fed to the
// controller with the keyword's recorded fixture, brings the decoded values into the output buffer, printed
// without float noise.
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "testsupport/LoopbackPort.h"

#include "tools/tests/FloatNoise.h"
#include "tools/tests/LoopbackDriver.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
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

// The slots vek_replay marks updated (a time tag: valid) at some message of the capture, as "kind name",
// and "kind *" for each kind.
std::set<std::string> FilledSlots(const std::vector<std::string>& replay)
{
    std::set<std::string> filled;
    const std::string out = Vek::TestSupport::run_program(replay);
    const std::regex line("\n[0-9]+ ([a-z]+) [0-9]+ name=\"([^\"]*)\" (updated|valid)=1 ");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    {
        filled.insert((*it)[1].str() + " " + (*it)[2].str());
        filled.insert((*it)[1].str() + " *");
    }
    return filled;
}

// A slot vek_replay marks updated that the driver does not take from a capture: the side-scan channel
// sizes its lines from a side-scan device definition, which a description cannot give.
bool NotTakenFromTheCapture(const std::string& slot)
{
    return slot == "sidescan *";
}

// The ids of the description's observation lines, each as "kind name" of the slot its comment names as
// vek_replay prints it; "kind *" for a kind whose channel takes any slot.
std::map<int, std::string> DescribedSlots(const std::string& description)
{
    static const std::pair<const char*, const char*> kKinds[] = {
        {"position \"", "position"},
        {"navigation \"", "navigation"},
        {"motion \"", "motion"},
        {"USBL transponder \"", "usbl"},
        {"multibeam head \"", "multibeam"},
        {"single-beam channel \"", "singlebeam"},
        {"ADCP \"", "adcp"},
        {"echo-sounder samples of channel \"", "rawsamples"},
        {"side-scan", "sidescan *"},
        {"the sensor's own time", "timetag *"},
        {"raw data of class", "raw *"},
        {"tracked targets", "target *"}};
    std::map<int, std::string> slots;
    std::string slot;
    std::istringstream in(description);
    for (std::string line; std::getline(in, line);)
    {
        std::smatch observation;
        if (line.starts_with("# "))
        {
            slot.clear();
            const std::string comment = line.substr(2);
            for (const auto& [opening, kind] : kKinds)
            {
                if (!comment.starts_with(opening))
                    continue;
                slot = kind;
                // The name between the opening's quote and the next.
                const size_t from = std::strlen(opening);
                if (!slot.ends_with('*'))
                    slot += " " + comment.substr(from, comment.find('"', from) - from);
            }
        }
        else if (std::regex_match(line, observation, std::regex("observation ([0-9]+) .*")) && !slot.empty())
            slots[std::stoi(observation[1])] = slot;
    }
    return slots;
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
    // A description is all it prints: the decoder's own lines about the data are the replay's.
    EXPECT_EQ(described.err, "");

    const std::string output = "D" + std::to_string(::getpid() % 100000);
    const std::string file = hive.folder().Write(
        "described.txt",
        Vek::tools::test::WithOutputAndPort(described.out, output, Vek::TestSupport::free_loopback_port()));
    // WASSP_F closes a burst only after 20 ms without a message and drops the first burst: its pings must
    // arrive further apart than that to be bursts of their own.
    const std::string rate = keyword == "WASSP_F" ? "20" : "100";
    // The controller watches on after the replay while the buffer is read as the controlling process reads
    // it, and is then ended as a user ends it.
    std::string blocks;
    const ProgramRun run = Vek::TestSupport::run_program_until(
        {VEK_CONTROLLER_PROGRAM, file, "--replay", capture, "--rate", rate, "--watch", "600", "--",
         VEK_DRIVER_PROGRAM, keyword},
        "\nreplayed ",
        [&]
        {
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{output}, std::vector<std::string>{"--sonar", output}})
                blocks += Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", arguments);
        });
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err << run.out;
    // Every slot the description names that the capture fills has a record of its id with a time: a slot
    // named by a tag the channels do not match, or by none where they match names, loses its values.
    std::vector<std::string> replay = {VEK_REPLAY_PROGRAM};
    for (const std::string& word : ReplayWords(keyword))
        replay.push_back(word);
    replay.push_back(capture);
    const std::set<std::string> filled = FilledSlots(replay);
    const std::map<int, std::string> slots = DescribedSlots(described.out);
    int held = 0;
    for (const auto& [id, slot] : slots)
    {
        if (!filled.contains(slot) || NotTakenFromTheCapture(slot))
            continue;
        ++held;
        const std::regex record("\n[^\n]*\\b(id=|ids=(-?[0-9]+,)*)" + std::to_string(id) + "\\b[^\n]*");
        bool arrived = false;
        for (auto it = std::sregex_iterator(blocks.begin(), blocks.end(), record);
             it != std::sregex_iterator(); ++it)
            arrived = arrived || it->str().find("time=0000") == std::string::npos;
        EXPECT_TRUE(arrived) << "observation " << id << " (" << slot << ") took no value\n"
                             << described.out << blocks;
    }
    EXPECT_GT(held, 0) << "the capture fills none of the described slots\n" << described.out;
    for (const std::string* text : {&described.out, &run.out, &run.err})
        EXPECT_EQ(Vek::TestSupport::first_non_utf8(*text), std::string::npos) << "not UTF-8:\n" << *text;
    // Every tag the description names is one the decoder fills.
    EXPECT_EQ(run.err.find(": warning: "), std::string::npos) << run.err << described.out;
    // A block's line states its data, not the room of its records.
    EXPECT_EQ(run.out.find(" bytes\n"), std::string::npos) << run.out;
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
    EXPECT_FALSE(std::regex_search(run.out, std::regex("\n +\n"))) << "a row of blanks: " << run.out;
    // A decimal the sensor sent reads as that decimal.
    EXPECT_EQ(Vek::TestSupport::FloatNoise(keyword, run.out), std::vector<std::string>{}) << run.out;
    // A ping says when it was taken.
    const std::regex ping("  multibeam \\(block [^\n]*");
    for (auto line = std::sregex_iterator(run.out.begin(), run.out.end(), ping);
         line != std::sregex_iterator(); ++line)
        EXPECT_TRUE(
            std::regex_search(line->str(), std::regex(": ping -?[0-9]+ at [0-9]{4}-[0-9]{2}-[0-9]{2} ")))
            << line->str();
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

// With a capture, a kind the capture fills is described by the slots it fills, so that no line names a slot
// the decoder holds only before any data (a transponder "0", a navigation value "" that the sensor's own
// names replace); a kind the capture fills nothing of keeps the slots the decoder declares.
TEST(DescribeKeywordProgram, ACaptureDescribesOfEachKindItFillsTheSlotsItFills)
{
    const struct
    {
        const char* keyword;
        const char* bareOnly; // listed without a capture, not with it
        const char* both;     // listed with and without
    } cases[] = {
        {"HPR400_BINARY", "# USBL transponder \"0\"", "# navigation \"\""},
        {"MS1000", "# navigation \"\"", nullptr},
        {"IXSEA_USBL_INS1", "# position \"\"", nullptr},
        {"MB1", nullptr, "# side-scan"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        const ProgramRun bare = run_program_streams({VEK_REPLAY_PROGRAM, "--describe", c.keyword});
        std::vector<std::string> words = {VEK_REPLAY_PROGRAM, "--describe"};
        for (const std::string& word : ReplayWords(c.keyword))
            words.push_back(word);
        words.push_back(kFixtureFolder + "/" + c.keyword + "/capture.cap");
        const ProgramRun captured = run_program_streams(words);
        ASSERT_EQ(captured.status, 0) << captured.err;
        for (const char* line : {c.bareOnly, c.both})
        {
            if (line)
            {
                EXPECT_NE(bare.out.find(line), std::string::npos) << line << "\n" << bare.out;
            }
        }
        if (c.bareOnly)
        {
            EXPECT_EQ(captured.out.find(c.bareOnly), std::string::npos) << captured.out;
        }
        if (c.both)
        {
            EXPECT_NE(captured.out.find(c.both), std::string::npos) << captured.out;
        }
    }
}

// The USBL decoders whose driver takes their fixes through the USBL and navigation channels alone get no
// line of tracked targets (type 78), though their decoders could give them; the ANPP decoders, whose targets
// the driver takes, do.
TEST(DescribeKeywordProgram, TrackedTargetsAreDescribedOnlyWhereTheDriverTakesThem)
{
    const struct
    {
        const char* keyword;
        bool targets;
    } cases[] = {
        {"HPR400_BINARY", false}, {"ATS_BINARY", false}, {"SPATIAL_ANPP", true}, {"SUBSONUS_ANPP", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        std::vector<std::string> words = {VEK_REPLAY_PROGRAM, "--describe"};
        for (const std::string& word : ReplayWords(c.keyword))
            words.push_back(word);
        words.push_back(kFixtureFolder + "/" + c.keyword + "/capture.cap");
        const ProgramRun described = run_program_streams(words);
        ASSERT_EQ(described.status, 0) << described.err;
        EXPECT_EQ(std::regex_search(described.out, std::regex("\nobservation [0-9]+ 78(\n|$)")), c.targets)
            << described.out;
        EXPECT_EQ(described.out.find("# tracked targets") != std::string::npos, c.targets) << described.out;
    }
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
