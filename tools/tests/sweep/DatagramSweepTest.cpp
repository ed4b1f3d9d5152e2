// Every keyword's series of messages in random streams of datagram shapes (empty datagrams, single bytes,
// the largest datagrams, messages cut at random bytes over two to seven datagrams, two or three messages a
// datagram, garbage between them, false starts, a message cut short before a whole one, a stray byte
// before the stream, datagrams that come twice), sent through the controller's driver on loopback at 250
// datagrams a second or unpaced. Each run is held against the generator's own list of what it sent (each
// message's number in the series and the datagram of its first byte): the driver received every datagram,
// every byte sent is in one count, every message sent whole is a record in each ring of the output buffer
// (sized so that none fills) with the values its number gives when the series is sent one message a
// datagram, at the time of the datagram that brought it; and the driver's counts are vek_replay's summary
// of the same capture. Here each keyword runs one small paced stream that begins with each of the hostile
// shapes, the seeds taken in turn over the keywords; vek_datagram_sweep (scripts/sweep) runs any seeds,
// larger, at both paces, for as long as it is given.
#include "tools/tests/sweep/DatagramSweep.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/PeerNetwork.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DatagramSweep
{
using namespace Vek::tools::sweep;

constexpr uint64_t kSeeds[] = {1, 2, 3};

// A keyword's run here: the seeds in turn, so that each seed meets several framings, at the pace at which a
// message timed by its neighbour's datagram shows, as it would after each hostile shape.
struct SweepCase
{
    SweepKeyword keyword;
    uint64_t seed;
    double rate;
};

std::vector<SweepCase> SweepCases()
{
    std::vector<SweepCase> cases;
    for (const SweepKeyword& keyword : SweepKeywords())
    {
        const size_t k = cases.size();
        cases.push_back({keyword, kSeeds[k % std::size(kSeeds)], kPacedRate});
    }
    return cases;
}

// Keywords whose decoders fail on the hostile shapes today, with a seed, pace and size that shows it: their
// runs here leave the hostile shapes out, and each row must still fail with them, so that a mend shows
// here and the row goes. None fails today.
struct KnownFailure
{
    const char* keyword;
    uint64_t seed;
    double rate;
    SweepSize size;
    // What the run found when the row was written.
    const char* found;
};
const std::vector<KnownFailure> kKnownFailures = {};

bool IsKnownFailure(const std::string& keyword)
{
    return std::any_of(kKnownFailures.begin(), kKnownFailures.end(),
                       [&](const KnownFailure& known) { return keyword == known.keyword; });
}

// The driver's registry and logs in a folder of the test's own.
class SweepFolder
{
protected:
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
};

class DatagramSweepOfEveryKeyword : public ::testing::TestWithParam<SweepCase>, protected SweepFolder
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }
};

class DatagramSweepKnownFailures : public ::testing::Test, protected SweepFolder
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }
};

class DatagramSweepChecks : public ::testing::Test, protected SweepFolder
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }
};

TEST_P(DatagramSweepOfEveryKeyword, LosesNoDatagramByteOrMessage)
{
    const SweepCase& test = GetParam();
    std::string why;
    if (test.keyword.polled && !Vek::TestSupport::PeerNetwork::get(why))
        GTEST_SKIP() << why;
    SweepSize size = kTestSize;
    size.hostile = !IsKnownFailure(test.keyword.keyword);
    const SweepResult result = RunSweep(test.keyword, test.seed, test.rate, hive.folder().path(), size);
    for (const std::string& failure : result.failures)
        ADD_FAILURE() << "seed " << test.seed << (test.rate > 0 ? " paced" : " unpaced") << " ("
                      << result.datagrams << " datagrams, " << result.messages
                      << " messages; again: scripts/sweep -s " << test.seed << " -t 1 "
                      << test.keyword.keyword << " --test-size): " << failure;
}

TEST_F(DatagramSweepKnownFailures, StillFailOnTheHostileShapes)
{
    for (const KnownFailure& known : kKnownFailures)
    {
        const std::vector<SweepKeyword> keywords = SweepKeywords();
        const auto keyword = std::find_if(keywords.begin(), keywords.end(),
                                          [&](const SweepKeyword& k) { return k.keyword == known.keyword; });
        ASSERT_NE(keyword, keywords.end()) << known.keyword;
        const SweepResult result =
            RunSweep(*keyword, known.seed, known.rate, hive.folder().path(), known.size);
        EXPECT_FALSE(result.failures.empty())
            << known.keyword << " now passes the hostile shapes of seed " << known.seed
            << (known.rate > 0 ? " paced" : " unpaced") << " (it failed with " << known.found
            << "): take it out of the known failures";
    }
}

// The polled tilt sensors answer each of the driver's requests: each reply alone is a whole reading that
// changes the output, so that their blocks are held to the count of replies, and a run that lost a record
// fails.
TEST_F(DatagramSweepChecks, APolledSensorsBlocksAreHeldToItsReplies)
{
    std::string why;
    if (!Vek::TestSupport::PeerNetwork::get(why))
        GTEST_SKIP() << why;
    const std::vector<SweepKeyword> keywords = SweepKeywords();
    const auto keyword = std::find_if(keywords.begin(), keywords.end(),
                                      [](const SweepKeyword& k) { return k.keyword == "TILTTRAC"; });
    ASSERT_NE(keyword, keywords.end());
    const OneMessage& alone = MessageAlone(*keyword, hive.folder().path());
    for (const std::string& problem : alone.problems)
        ADD_FAILURE() << problem;
    ASSERT_NE(ChangesOfOne(alone.run), 0u) << "one reply alone changed no block";
    constexpr uint32_t kReplies = 5;
    std::vector<Vek::tools::Datagram> replies;
    for (uint32_t n = 0; n < kReplies; ++n)
        replies.push_back(keyword->series(n));
    const DriverRun run = RunDriver({keyword->keyword, keyword->switches, alone.description, true}, replies,
                                    0.0, hive.folder().path() / "VEK" / "Logs");
    std::vector<std::string> failures = run.problems;
    CheckBlockCounts(alone.run, kReplies, run, failures, &run);
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    size_t rings = 0;
    for (size_t b = 0; b < run.after.size(); ++b)
    {
        if (!run.after[b].ring)
            continue;
        ++rings;
        ASSERT_EQ(run.after[b].records.size(), kReplies) << "block " << b + 1;
        DriverRun lost = run;
        lost.after[b].records.pop_back();
        lost.after[b].changes -= alone.run.after[b].changes - alone.run.before[b].changes;
        std::vector<std::string> found;
        CheckBlockCounts(alone.run, kReplies, lost, found, &run);
        EXPECT_FALSE(found.empty()) << "a record lost from block " << b + 1 << " passes";
    }
    // Its motion ring and the navigation ring of its rotation.
    EXPECT_EQ(rings, 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryKeyword, DatagramSweepOfEveryKeyword, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info)
                         { return info.param.keyword.keyword; });
} // namespace DatagramSweep
