// An SBF position is new only with the PVT block and covariances of its epoch: the blocks after them (the
// attitude, the next receiver time) leave it as it was. vek_replay says so of each block, and the driver
// writes the position once, from the same capture.
#include "decoders/tests/SbfEncoder.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"
#include "tools/controller/CaptureFile.h"
#include "tools/tests/sweep/DriverRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace SbfPosition
{
using namespace Vek::decoders::test;
using namespace Vek::tools::sweep;

TEST(SbfPosition, IsNewOnlyInTheBlockThatCompletesItsEpochInReplayAndDriver)
{
    const Vek::TestSupport::TempHive hive;
    const Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    const SbfEpoch epoch;
    SbfEpoch next;
    next.towMs += 1000;
    // A datagram a block: the position completes with the covariances of the third.
    const std::vector<Vek::tools::Datagram> datagrams{SbfReceiverTime(epoch),   SbfPvtGeodeticV2(epoch),
                                                      SbfPosCovGeodetic(epoch), SbfAttEuler(epoch),
                                                      SbfReceiverTime(next),    SbfAttEuler(next)};
    const std::string capture = (hive.folder().path() / "epoch.cap").string();
    ASSERT_TRUE(Vek::tools::WriteCapture(capture, datagrams));
    for (const char* keyword : {"SEPTENTRIO_SBF_POLARX", "SEPTENTRIO_SBF_ASTERX"})
    {
        SCOPED_TRACE(keyword);
        const std::string replayed = Vek::TestSupport::run_program({VEK_REPLAY_PROGRAM, keyword, capture});
        std::vector<std::string> updated;
        const std::regex position("\n([0-9]+) position 0 [^\n]* updated=1 ");
        for (auto it = std::sregex_iterator(replayed.begin(), replayed.end(), position);
             it != std::sregex_iterator(); ++it)
            updated.push_back((*it)[1]);
        EXPECT_EQ(updated, std::vector<std::string>{"3"}) << replayed;

        std::string why;
        const std::string description = DescribeCapture(keyword, {}, capture, why);
        ASSERT_FALSE(description.empty()) << why;
        // The changes of the position block: the epoch's first three blocks alone write the one position.
        const auto positionChanges = [&](const std::vector<Vek::tools::Datagram>& sent)
        {
            const DriverRun run = RunDriver({keyword, {}, description, false}, sent, 100.0,
                                            hive.folder().path() / "VEK" / "Logs");
            EXPECT_EQ(run.problems, std::vector<std::string>{});
            std::vector<uint32_t> changes;
            for (size_t b = 0; b < run.after.size() && run.after.size() == run.before.size(); ++b)
                if (run.after[b].type == CDrvInputPosObs::BT_POS_OBS)
                    changes.push_back(run.after[b].changes - run.before[b].changes);
            return changes;
        };
        const std::vector<uint32_t> one = positionChanges({datagrams.begin(), datagrams.begin() + 3});
        ASSERT_EQ(one.size(), 1u) << description;
        EXPECT_GT(one.front(), 0u);
        EXPECT_EQ(positionChanges(datagrams), one);
    }
}
} // namespace SbfPosition
