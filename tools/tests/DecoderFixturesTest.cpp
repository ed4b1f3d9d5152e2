#include "driver/DecoderTypes.h"

#include "decoders/tests/DecoderSamples.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "tools/tests/FloatNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path kFixtures = VEK_DECODER_FIXTURES;
const fs::path kFuzz = VEK_FUZZ_DIR;

// The fuzz target of a keyword: its own name in lower case, or that of the decoder it shares.
std::string FuzzTarget(std::string_view keyword)
{
    static const std::map<std::string_view, std::string> shared{
        {"SUBSONUS_ANPP", "anpp"},        {"SPATIAL_ANPP", "anpp"},         {"ODOM_MK3", "ceescope"},
        {"SEPTENTRIO_SBF_POLARX", "sbf"}, {"SEPTENTRIO_SBF_ASTERX", "sbf"}, {"WASSP_X230", "wassp"},
        {"SEAPATH_BIN26", "seapath_bin"}, {"SEAPATH_BIN23", "seapath_bin"}};
    if (const auto found = shared.find(keyword); found != shared.end())
        return found->second;
    std::string name(keyword);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

TEST(DecoderFixtures, EveryKeywordWithADecoderHasItsFixtureFolderAndFuzzTarget)
{
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
    {
        if (!row.HasStreamDecoder() && !row.packetized.build)
            continue;
        SCOPED_TRACE(std::string(row.keyword));
        const fs::path folder = kFixtures / row.keyword;
        for (const char* file : {"capture.cap", "replay.args", "expected.txt"})
            EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
        const std::string target = FuzzTarget(row.keyword);
        EXPECT_TRUE(fs::is_regular_file(kFuzz / ("fuzz_" + target + ".cpp"))) << target;
        EXPECT_TRUE(fs::is_directory(kFuzz / "seeds" / target) && !fs::is_empty(kFuzz / "seeds" / target))
            << target;
    }
}

// The sample message of a keyword drives its decoder table test and its row of the decoder benchmark: a
// keyword with a decoder and no sample would be in neither, a sample without a decoder tests
// nothing.
TEST(DecoderFixtures, EveryKeywordWithADecoderHasASampleAndEverySampleADecoder)
{
    std::set<std::string> sampled;
    for (const Vek::decoders::test::DecoderSample& sample : Vek::decoders::test::DecoderSamples())
    {
        const Vek::driver::DecoderRow* row =
            Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
        EXPECT_TRUE(row && (row->HasStreamDecoder() || row->packetized.build != nullptr))
            << sample.keyword << " has a sample but no decoder";
        EXPECT_FALSE(sample.message.empty()) << sample.keyword;
        sampled.insert(sample.keyword);
    }
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
    {
        if (row.HasStreamDecoder() || row.packetized.build)
        {
            EXPECT_TRUE(sampled.contains(std::string(row.keyword))) << row.keyword << " has no sample";
        }
    }
}

// Each fixture folder's capture through the program, with the arguments beside it, its values without float
// noise.
TEST(DecoderFixtures, EveryCaptureReplaysToItsExpectedText)
{
    int folders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFixtures))
    {
        if (!entry.is_directory())
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++folders;
        std::vector<std::string> arguments{VEK_REPLAY_PROGRAM};
        std::istringstream words(Vek::TestSupport::read_file(entry.path() / "replay.args"));
        for (std::string word; words >> word;)
            arguments.push_back(word);
        arguments.push_back((entry.path() / "capture.cap").string());
        const std::string replayed = Vek::TestSupport::run_program(arguments);
        EXPECT_TRUE(Vek::TestSupport::matches_golden(replayed, entry.path() / "expected.txt"));
        // A decimal the sensor sent reads as that decimal.
        EXPECT_EQ(Vek::TestSupport::FloatNoise(entry.path().filename().string(), replayed),
                  std::vector<std::string>{});
    }
    EXPECT_GT(folders, 0);
}
} // namespace
