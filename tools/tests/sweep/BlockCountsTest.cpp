// The sweep's block checks against runs written by hand: a block that changed once too few or too often for
// its messages, or a ring that holds a record too few, is a failure, so that a record lost in the driver
// cannot pass the sweep.
#include "tools/tests/sweep/DatagramSweep.h"

#include "driverfw/channels/CDrvInputPosObs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace BlockCountsTest
{
using namespace Vek::tools::sweep;

// A position block and its changes, last written at time.
BlockState Position(uint32_t changes, const CVEKTime& time)
{
    return {CDrvInputPosObs::BT_POS_OBS, false, changes, 0, time, {}};
}

DriverRun PositionRun(uint32_t before, uint32_t after, const CVEKTime& time)
{
    DriverRun run;
    run.before = {Position(0, time)};
    run.after = {Position(after, time)};
    run.before.front().changes = before;
    run.sent = {{time, time}};
    return run;
}

// A stream's messages, the new ones among them (the others came again in a datagram sent twice), and the
// position's changes for the new ones sent one a datagram: the counts the stream's run may have.
struct Case
{
    uint64_t messages;
    uint32_t newMessages;
    uint32_t seriesChanges;
    std::vector<uint32_t> held;
};

const Case kCases[] = {
    // Each new message wrote a position: a message sent again writes it again, or (a format that takes only
    // a position newer than the newest) not.
    {7, 5, 5, {5, 7}},
    {5, 5, 5, {5}},
    // A format whose position changes more seldom than its messages' times: as in the series.
    {7, 5, 3, {3}},
};

TEST(SweepBlockCounts, APositionChangesAsTheSameMessagesOneADatagramAndForTheMessagesSentAgain)
{
    const CVEKTime sent(12, 0, 1.0);
    // The position's time: the sensor's own, or that of the datagram that brought it.
    for (const CVEKTime& written : {CVEKTime(11, 59, 0.0), sent})
        for (const Case& test : kCases)
        {
            DriverRun alone = PositionRun(0, 1, written);
            alone.sent = {{sent, sent}};
            DriverRun series = PositionRun(3, 3 + test.seriesChanges, written);
            series.counts.emplace();
            series.counts->messages = test.newMessages;
            for (uint32_t changes = 0; changes <= test.messages + 1; ++changes)
            {
                std::vector<std::string> failures;
                CheckBlockCounts(alone, test.messages, PositionRun(10, 10 + changes, written), failures,
                                 &series);
                EXPECT_EQ(failures.empty(), std::count(test.held.begin(), test.held.end(), changes) == 1)
                    << test.messages << " messages, " << test.newMessages
                    << " new, the new ones one a datagram " << test.seriesChanges << " changes; the run "
                    << changes;
            }
        }
}
} // namespace BlockCountsTest
