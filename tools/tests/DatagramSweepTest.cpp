// Every keyword's message in random streams of datagram shapes (empty datagrams, single bytes, the largest
// datagrams, messages cut at random bytes over two to seven datagrams, two or three messages a datagram,
// garbage between them, false starts, a message cut short before a whole one, a stray byte before the
// stream, datagrams that come twice), sent through the controller's driver on loopback at 250 datagrams a
// second and unpaced. Each run is held against the generator's own list of what it sent: the driver
// received every datagram, every byte sent is in one count, every message sent whole is a record in each
// ring of the output buffer (sized so that none fills), at the time of the datagram that brought it; and
// the driver's counts are vek_replay's summary of the same capture. The seeds here are a fixed few;
// vek_datagram_sweep (scripts/sweep) runs any for as long as it is given.
#include "tools/tests/sweep/DatagramSweep.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/PeerNetwork.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <string>

namespace DatagramSweep
{
using namespace Vek::tools::sweep;

constexpr uint64_t kSeeds[] = {1};

class DatagramSweepOfEveryKeyword : public ::testing::TestWithParam<SweepKeyword>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
};

TEST_P(DatagramSweepOfEveryKeyword, LosesNoDatagramByteOrMessage)
{
    std::string why;
    if (GetParam().polled && !Vek::TestSupport::PeerNetwork::get(why))
        GTEST_SKIP() << why;
    for (const uint64_t seed : kSeeds)
        for (const double rate : kSweepRates)
        {
            const SweepResult result = RunSweep(GetParam(), seed, rate, hive.folder().path());
            for (const std::string& failure : result.failures)
                ADD_FAILURE() << "seed " << seed << (rate > 0 ? " paced" : " unpaced") << " ("
                              << result.datagrams << " datagrams, " << result.messages
                              << " messages): " << failure;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyword, DatagramSweepOfEveryKeyword, ::testing::ValuesIn(SweepKeywords()),
                         [](const ::testing::TestParamInfo<SweepKeyword>& info)
                         { return info.param.keyword; });
} // namespace DatagramSweep
