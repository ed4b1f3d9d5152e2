// Every keyword's series of messages in random streams of datagram shapes (empty datagrams, single bytes,
// the largest datagrams, messages cut at random bytes over two to seven datagrams, two or three messages a
// datagram, garbage between them, false starts, a message cut short before a whole one, a stray byte
// before the stream, datagrams that come twice), sent through the controller's driver on loopback at 250
// datagrams a second or unpaced. Each run is held against the generator's own list of what it sent (each
// message's number in the series and the datagram of its first byte): the driver received every datagram,
// every byte sent is in one count, every message sent whole is a record in each ring of the output buffer
// (sized so that none fills) with the values its number gives when the series is sent one message a
// datagram, at the time of the datagram that brought it; and the driver's counts are vek_replay's summary
// of the same capture. The seeds here are a fixed few of small streams; vek_datagram_sweep
// (scripts/sweep) runs any, larger, for as long as it is given.
#include "tools/tests/sweep/DatagramSweep.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/PeerNetwork.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace DatagramSweep
{
using namespace Vek::tools::sweep;

constexpr uint64_t kSeeds[] = {1, 2, 3};

// Keywords whose decoders fail on the hostile shapes today, with a seed, pace and size that shows it: their
// runs here leave the hostile shapes out, and each row must still fail with them, so that a mend shows
// here and the row goes.
struct KnownFailure
{
    const char* keyword;
    uint64_t seed;
    double rate;
    SweepSize size;
    // What the run found when the row was written.
    const char* found;
};
const KnownFailure kKnownFailures[] = {
    {"WASSP", 1, kPacedRate, kTestSize, "11 of 12 messages decoded"},
    {"WASSP_F", 1, 0.0, SweepSize{}, "a message cut over five datagrams published with values of no message"},
};

bool IsKnownFailure(const std::string& keyword)
{
    return std::any_of(std::begin(kKnownFailures), std::end(kKnownFailures),
                       [&](const KnownFailure& known) { return keyword == known.keyword; });
}

// The driver's registry and logs in a folder of the test's own.
class SweepFolder
{
protected:
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
};

class DatagramSweepOfEveryKeyword : public ::testing::TestWithParam<SweepKeyword>, protected SweepFolder
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }
};

class DatagramSweepKnownFailures : public ::testing::Test, protected SweepFolder
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }
};

TEST_P(DatagramSweepOfEveryKeyword, LosesNoDatagramByteOrMessage)
{
    std::string why;
    if (GetParam().polled && !Vek::TestSupport::PeerNetwork::get(why))
        GTEST_SKIP() << why;
    SweepSize size = kTestSize;
    size.hostile = !IsKnownFailure(GetParam().keyword);
    // Each seed at one pace, the paces in turn: a seed's runs of every keyword take about a minute.
    for (size_t k = 0; k < std::size(kSeeds); ++k)
    {
        const uint64_t seed = kSeeds[k];
        const double rate = kSweepRates[k % std::size(kSweepRates)];
        const SweepResult result = RunSweep(GetParam(), seed, rate, hive.folder().path(), size);
        for (const std::string& failure : result.failures)
            ADD_FAILURE() << "seed " << seed << (rate > 0 ? " paced" : " unpaced") << " (" << result.datagrams
                          << " datagrams, " << result.messages << " messages): " << failure;
    }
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

INSTANTIATE_TEST_SUITE_P(EveryKeyword, DatagramSweepOfEveryKeyword, ::testing::ValuesIn(SweepKeywords()),
                         [](const ::testing::TestParamInfo<SweepKeyword>& info)
                         { return info.param.keyword; });
} // namespace DatagramSweep
