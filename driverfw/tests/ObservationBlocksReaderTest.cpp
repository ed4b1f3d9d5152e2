/*
 * Runs position, navigation, motion and USBL channels side by side on one buffer and checks the
 * result from outside the process. After set-up from a shared definition list, each of 501 rounds
 * updates all channels from their decoders and then writes them under a single lock. A Python
 * script then opens the buffer by its name and prints the blocks as text, in which the test looks
 * for the expected lines.
 */
#include "driverfw/channels/CDrvInputNavObs.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "driverfw/channels/CDrvInputUsblTarget.h"
#include "driverfw/channels/CDrvInputVruObs.h"
#include "driverfw/tests/ChannelTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

// Splits the script's output at line ends. A final newline adds no empty last line.
std::vector<std::string> BlockLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Test decoders feed the four channels of one output buffer through 501 hand-overs; a reader in Python's
// standard library then finds the packed records, the navigation ring in time order and the motion means.
TEST(ObservationBlocksReader, ThePythonReaderSeesWhatTheChannelsWrote)
{
    CObsDefList definitions;
    // Types 30, 31 and 32 of slot GGA end up in one record, which the reader shows as ids=1,2,3.
    Add(definitions, Obs(1, 10, 30, 0, -1, 0, "GGA"));
    Add(definitions, Obs(2, 10, 31, 0, -1, 0, "GGA"));
    Add(definitions, Obs(3, 10, 32, 0, -1, 0, "GGA"));
    Add(definitions, Obs(4, 10, 30, 0, -1, 0, "RTK"));
    Add(definitions, Obs(11, 10, 56, 0, -1, 0, "SPD"));
    sObsDef pitch = Obs(21, 10, 46, 0, -1, 0, "MRU");
    // Becomes the averaging window in seconds, printed by the reader as window=0.05.
    pitch.ratioDenominator = 0.05;
    Add(definitions, pitch);
    Add(definitions, Obs(22, 10, 47, 0, -1, 0, "MRU"));
    Add(definitions, Obs(23, 10, 48, 0, -1, 0, "MRU"));
    Add(definitions, Obs(31, 10, 43, 0, -1, 0, "TP1"));
    Add(definitions, Obs(32, 10, 45, 0, -1, 0, "TP1"));

    // Kept in a variable because the Python script needs the same name to find the buffer.
    const std::string name = VekTest::unique("output");
    CIpcBufferClient buffer(name.c_str(), 1);
    CDrvInputPosObs position;
    CDrvInputNavObs navigation;
    CDrvInputVruObs motion;
    CDrvInputUsblTarget usbl;
    ASSERT_TRUE(position.OnCmdInit(definitions, buffer, nullptr));
    ASSERT_TRUE(navigation.OnCmdInit(definitions, buffer));
    ASSERT_TRUE(motion.OnCmdInit(definitions, buffer));
    ASSERT_TRUE(usbl.OnCmdSettings(definitions, buffer));
    // Emptied before the first update, so the rounds below work only if the channels have kept
    // what they need from the definitions.
    definitions.DeleteAll();

    PosDecoder positions;
    positions.slots.resize(2);
    positions.slots[0].name = "GGA";
    positions.slots[0].lat = 52.25;
    positions.slots[0].lon = 4.5;
    positions.slots[0].height = -3.0;
    // The fourth sigma expected below is derived from these three: the root of 9 + 16 + 144 is 13.
    positions.slots[0].sLat = 3;
    positions.slots[0].sLon = 4;
    positions.slots[0].sH = 12;
    positions.slots[1].name = "RTK";
    // Leaves the second position slot without data in every round, so the block has room for two
    // records but holds one.
    positions.slots[1].updated = false;
    NavDecoder speeds;
    speeds.slots = {NavSlot{"SPD"}};
    VruDecoder attitude;
    attitude.slots = {VruSlot{"MRU"}};
    UsblDecoder transponders;
    transponders.slots = {UsblSlot{"TP1", 1.5, -2.5, 30.0, 0.4}};

    // 501 steps of 20 ms cover 10 s, so the last sample is still about 10 s in the past.
    const CVEKTime start = CurrentUtcTime() - 20.0;
    for (int k = 0; k < 501; ++k)
    {
        const SYSTEMTIME time = TimeToSystemTime(start + k * 0.02);
        positions.slots[0].utc = time;
        speeds.slots[0].value = k;
        speeds.slots[0].time = time;
        attitude.slots[0].pitch = k;
        attitude.slots[0].heave = 0.5;
        attitude.slots[0].time = time;
        transponders.slots[0].time = time;
        ASSERT_TRUE(position.UpdateFromDecoder(positions, nullptr, nullptr));
        ASSERT_TRUE(navigation.UpdateFromDecoder(speeds, nullptr));
        ASSERT_TRUE(motion.UpdateFromDecoder(attitude));
        ASSERT_TRUE(usbl.UpdateFromDecoder(transponders, ""));
        // The updates above touch only the channels. The lock is taken just for the four writes,
        // which share one value of now.
        ASSERT_TRUE(buffer.Lock());
        SYSTEMTIME latest{};
        const SYSTEMTIME now = Now();
        ASSERT_TRUE(position.UpdateIpcBlock(buffer, now, latest));
        ASSERT_TRUE(navigation.UpdateIpcBlock(buffer, now, latest));
        ASSERT_TRUE(motion.UpdateIpcBlock(buffer, now, latest));
        ASSERT_TRUE(usbl.UpdateIpcBlock(buffer, now, latest));
        buffer.Unlock();
    }

    // Runs after the last unlock and while buffer is still in scope, so the reader finds the
    // blocks complete.
    const std::vector<std::string> lines =
        BlockLines(Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", {name}));
    // Gives the index of the first line containing the text. Without a match it records a failure
    // and returns the number of lines, so the ASSERT_LT after each call ends the test before a
    // line past the end is read.
    auto find = [&](const std::string& text)
    {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].find(text) != std::string::npos)
                return k;
        ADD_FAILURE() << "no line with " << text;
        return lines.size();
    };
    // Two position slots, one of them never updated: one record.
    const std::size_t pos = find("type=35 capacity=2 records=1");
    ASSERT_LT(pos + 1, lines.size());
    EXPECT_NE(
        lines[pos + 1].find("ids=1,2,3 kind=0 lat=52.25 lon=4.5 height=-3.0 unit=0 fix=4 sigmas=3,4,12,13"),
        std::string::npos)
        << lines[pos + 1];
    EXPECT_NE(lines[pos + 1].find("dop_types=2,-1,-1,-1,-1,-1"), std::string::npos) << lines[pos + 1];

    const std::size_t ring = find("type=86 capacity=500 records=500");
    ASSERT_LT(ring + 500, lines.size());
    // Of the values 0 to 500 the ring of 500 has lost the 0. In time order the first line holds 1
    // and the last 500, although 500 sits in the ring's first slot.
    for (int k = 0; k < 500; ++k)
        ASSERT_NE(lines[ring + 1 + k].find("id=11 value=" + std::to_string(k + 1) + ".0 "), std::string::npos)
            << lines[ring + 1 + k];

    // The window of 50 ms holds three samples; the heave mean is 0 once the ring is full.
    const std::size_t motionRing = find("type=49 capacity=500 records=500");
    ASSERT_LT(motionRing + 500, lines.size());
    // The newest sample and those 20 and 40 ms before it are averaged: (498 + 499 + 500) / 3 is
    // 499. The one 60 ms back is outside the window.
    EXPECT_NE(lines[motionRing + 500].find("ids=21,22,23 pitch=500.0"), std::string::npos);
    EXPECT_NE(lines[motionRing + 500].find("means=499.0,0.0,0.0 window=0.05"), std::string::npos)
        << lines[motionRing + 500];
    EXPECT_NE(lines[motionRing + 1].find("pitch=1.0"), std::string::npos) << lines[motionRing + 1];

    // This block is no ring: 501 hand-overs of the one transponder leave a single record.
    const std::size_t target = find("type=39 capacity=1 records=1");
    ASSERT_LT(target + 1, lines.size());
    // Only types 43 and 45 were defined for TP1, so the id between them stays -1.
    EXPECT_NE(lines[target + 1].find("ids=31,-1,32 xyz=1.5,-2.5,30.0 sd=0.1,0,0 attitude=0.75,-1.25,271.5 "
                                     "accuracy=0.4"),
              std::string::npos)
        << lines[target + 1];
}
} // namespace
