/*
 * Drives a navigation channel with decoder slots filled in by hand and reads back the records it
 * leaves in an IPC buffer. Definitions go into a list, OnCmdInit turns them into entries and
 * blocks, UpdateFromDecoder puts the decoder's values into the entries' records, and
 * UpdateIpcBlock writes those to the navigation block and to the ring blocks. That order is
 * needed, and the last step runs under the buffer's lock. The fixture holds list, buffer and
 * channel, so each test starts with fresh ones.
 */
#include "driverfw/channels/CDrvInputNavObs.h"
#include "driverfw/tests/ChannelTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

class NavigationChannelTest : public ::testing::Test
{
protected:
    // GoogleTest also runs this after a test that an ASSERT cut short, so the added definitions
    // are deleted either way.
    void TearDown() override { definitions.DeleteAll(); }
    // One hand-over: the channel writes while the buffer is locked, and the result says whether it
    // wrote. EXPECT_TRUE is used because ASSERT_TRUE would not compile in a function that returns
    // a value.
    bool Write()
    {
        EXPECT_TRUE(buffer.Lock());
        SYSTEMTIME latest{};
        const bool written = channel.UpdateIpcBlock(buffer, Now(), latest);
        buffer.Unlock();
        return written;
    }
    // Takes block numbers as the channel gives them, counted from 1, while the buffer's own index
    // counts from 0: block 7 is index 6. Records are numbered from 1 too. A block nothing was
    // written to gives an empty vector.
    std::vector<sNavObsRecord> Block(int number)
    {
        EXPECT_TRUE(buffer.Lock());
        const auto index = uint32_t(number - 1);
        std::vector<sNavObsRecord> records(buffer.GetBuffer().record_count(index));
        for (std::size_t r = 0; r < records.size(); ++r)
            buffer.ReadRecord(number, int(r + 1), &records[r]);
        buffer.Unlock();
        return records;
    }

    CObsDefList definitions;
    CIpcBufferClient buffer{VekTest::unique("nav").c_str(), 1};
    CDrvInputNavObs channel;
};

// Six definitions give four entries: ids 1 and 2 share the slot HDT, where id 1 came first and
// stays, and type 30 is no navigation type. Of the two type 11 definitions with differing fifth
// arguments, BRG with 5 gets no ring and BRG0 with 0 does. A ringBlock of 0 means there is none.
TEST_F(NavigationChannelTest, EachSlotTakesItsFirstDefinitionAndRingsOnlyWhatInterpolates)
{
    Add(definitions, Obs(1, 10, 11, 0, -1, 0, "HDT"));
    Add(definitions, Obs(2, 10, 56, 0, -1, 0, "HDT"));
    Add(definitions, Obs(3, 10, 11, 0, 5, 0, "BRG"));
    Add(definitions, Obs(4, 10, 11, 0, 0, 0, "BRG0"));
    Add(definitions, Obs(5, 10, 70, 0, -1, 0, "X"));
    Add(definitions, Obs(6, 10, 30, 0, -1, 0, "POS"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    EXPECT_EQ(channel.GetNavObsCount(), 4);
    EXPECT_EQ(channel.FindNavObs("HDT")->record.id, 1);
    EXPECT_EQ(channel.FindNavObs("HDT")->record.stdDev, -1.0f);
    EXPECT_TRUE(channel.FindNavObs("HDT")->ring);
    EXPECT_NE(channel.FindNavObs("HDT")->ringBlock, 0);
    EXPECT_FALSE(channel.FindNavObs("BRG")->ring);
    EXPECT_EQ(channel.FindNavObs("BRG")->ringBlock, 0);
    EXPECT_TRUE(channel.FindNavObs("BRG0")->ring);
    EXPECT_FALSE(channel.FindNavObs("X")->ring);
    ASSERT_TRUE(buffer.Lock());
    // The navigation block and two ring blocks.
    EXPECT_EQ(buffer.GetBuffer().block_count(), 3u);
    // 500 records of 56 bytes make 28000.
    EXPECT_EQ(buffer.GetBuffer().block_size(uint32_t(channel.FindNavObs("HDT")->ringBlock - 1)), 28000u);
    buffer.Unlock();
}

// Flags of type 85 are held between 0 and 1, so 1.7 becomes 1 and -0.2 becomes 0. The heading
// stays 90 without a transformation and comes out 0.5 lower with one.
TEST_F(NavigationChannelTest, FlagsAreClampedAndConvergenceCorrects)
{
    Add(definitions, Obs(1, 10, 85, 0, -1, 0, "F1"));
    Add(definitions, Obs(2, 10, 85, 0, -1, 0, "F2"));
    Add(definitions, Obs(3, 10, 11, 0, -1, 0, "HDG"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    NavDecoder decoder;
    decoder.slots = {NavSlot{"F1", 1.7, 0.1, Now()}, NavSlot{"F2", -0.2, 0.1, Now()},
                     NavSlot{"HDG", 90.0, 0.1, Now(), true, true}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
    EXPECT_EQ(channel.FindNavObs("F1")->record.value, 1.0);
    EXPECT_EQ(channel.FindNavObs("F2")->record.value, 0.0);
    EXPECT_EQ(channel.FindNavObs("HDG")->record.value, 90.0);
    ShiftTransform transform;
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, &transform));
    EXPECT_EQ(channel.FindNavObs("HDG")->record.value, 89.5);
    // With no slot marked as updated the channel has nothing to take and says so by returning
    // false.
    decoder.slots[0].updated = decoder.slots[1].updated = decoder.slots[2].updated = false;
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder, nullptr));
}

TEST_F(NavigationChannelTest, RepeatedHandOversWriteTheRecordButAddNothingToTheRing)
{
    Add(definitions, Obs(1, 10, 56, 0, -1, 0, "SPD"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    NavDecoder decoder;
    decoder.slots = {NavSlot{"SPD", 3.5, 0.1, Now()}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
    ASSERT_TRUE(Write());
    // The second hand-over follows no new update. It still writes the navigation record and
    // returns true, but the ring must not count the same value twice.
    ASSERT_TRUE(Write());
    EXPECT_EQ(channel.FindNavObs("SPD")->ring->GetCount(), 1);
    EXPECT_EQ(Block(channel.GetNavBlock()).size(), 1u);
    EXPECT_EQ(Block(channel.FindNavObs("SPD")->ringBlock).size(), 1u);
    EXPECT_EQ(Block(channel.GetNavBlock())[0].value, 3.5);
}

// Messages of one datagram carry its time: each is a ring record of its own, in order; a hand-over that
// brings the slot nothing new adds nothing, and a message older than the newest record is left out.
TEST_F(NavigationChannelTest, MessagesThatShareATimeAreEachARingRecord)
{
    Add(definitions, Obs(1, 10, 56, 0, -1, 0, "SPD"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    // Lies 10 s back, which leaves room for the older message at 11 s further down.
    const SYSTEMTIME datagram = TimeToSystemTime(CurrentUtcTime() - 10.0);
    NavDecoder decoder;
    decoder.slots = {NavSlot{"SPD", 0.0, 0.1, datagram}};
    for (const double value : {1.0, 2.0, 3.0})
    {
        decoder.slots[0].value = value;
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
        ASSERT_TRUE(Write());
    }
    ASSERT_TRUE(Write());
    decoder.slots[0].value = 4.0;
    // One second older than the records in the ring. The update and the hand-over still succeed;
    // only the ring leaves the value 4 out.
    decoder.slots[0].time = TimeToSystemTime(CurrentUtcTime() - 11.0);
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
    ASSERT_TRUE(Write());
    const std::vector<sNavObsRecord> ring = Block(channel.FindNavObs("SPD")->ringBlock);
    ASSERT_EQ(ring.size(), 3u);
    for (size_t i = 0; i < ring.size(); ++i)
    {
        EXPECT_EQ(ring[i].value, 1.0 + static_cast<double>(i));
        // SYSTEMTIME has no comparison operator, so the bytes are compared. It consists of eight
        // 16-bit fields without padding.
        EXPECT_EQ(std::memcmp(&ring[i].time, &datagram, sizeof datagram), 0);
    }
}

// The ring wraps without moving records: values 0 to 499 fill slots 0 to 499, then 500 overwrites
// slot 0. The oldest record left is therefore in slot 1, and a reader has to sort by time.
TEST_F(NavigationChannelTest, AfterFiveHundredAndOneUpdatesSlotZeroHoldsTheNewest)
{
    Add(definitions, Obs(1, 10, 56, 0, -1, 0, "SPD"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    // The last of the 501 steps of 10 ms lies 5 s after the start, so the times rise steadily and
    // none is in the future.
    const CVEKTime start = CurrentUtcTime() - 10.0;
    NavDecoder decoder;
    decoder.slots = {NavSlot{"SPD"}};
    for (int k = 0; k < 501; ++k)
    {
        decoder.slots[0].value = k;
        decoder.slots[0].time = TimeToSystemTime(start + k * 0.01);
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
        ASSERT_TRUE(Write());
    }
    const std::vector<sNavObsRecord> ring = Block(channel.FindNavObs("SPD")->ringBlock);
    ASSERT_EQ(ring.size(), 500u);
    EXPECT_EQ(ring[0].value, 500.0);
    EXPECT_EQ(ring[1].value, 1.0);
    EXPECT_EQ(ring[499].value, 499.0);
}

// Every set-up adds a navigation block and the ring blocks again; the old ones stay in the buffer.
TEST_F(NavigationChannelTest, EverySetUpAddsBlocksAndTheBufferGrowsByThem)
{
    Add(definitions, Obs(1, 10, 56, 0, -1, 0, "SPD"));
    Add(definitions, Obs(2, 10, 70, 0, -1, 0, "X"));
    std::vector<uint64_t> sizes;
    for (int init = 0; init < 4; ++init)
    {
        ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
        ASSERT_TRUE(buffer.Lock());
        uint64_t bytes = buffer.GetBuffer().header_size();
        for (uint32_t b = 0; b < buffer.GetBuffer().block_count(); ++b)
            bytes += buffer.GetBuffer().block_size(b);
        // Each set-up adds the navigation block and the ring of SPD; X, of type 70, gets no ring.
        // The counts are 2, 4, 6 and 8.
        EXPECT_EQ(buffer.GetBuffer().block_count(), uint32_t(2 * (init + 1)));
        buffer.Unlock();
        sizes.push_back(bytes);
    }
    // Two navigation records and one ring of 500, and two block descriptors, per set-up.
    for (std::size_t k = 1; k < sizes.size(); ++k)
        EXPECT_EQ(sizes[k] - sizes[k - 1], 2 * 56 + 28000 + 2 * 56u);
    NavDecoder decoder;
    decoder.slots = {NavSlot{"SPD", 2.0, 0.1, Now()}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr));
    ASSERT_TRUE(Write());
    // The navigation blocks of the four set-ups are numbers 1, 3, 5 and 7. Only the newest is
    // written to, so block 1 stays empty.
    EXPECT_EQ(channel.GetNavBlock(), 7);
    EXPECT_EQ(Block(7).size(), 1u);
    EXPECT_EQ(Block(1).size(), 0u);
}
} // namespace
