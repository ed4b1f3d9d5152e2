/*
 * Tests two input channels that collect sensor values per named slot and publish them as records
 * in a shared memory buffer. A test adds observation definitions, lets the channel set up its
 * slots and blocks from them, feeds it a test decoder and then has the fixture write the channel's
 * records under the buffer's lock. Motion slots also own a ring buffer that yields mean values
 * over a time window. USBL slots are rebuilt by each settings command, while motion slots keep
 * their ring across a second set-up.
 */
#include "driverfw/channels/CDrvInputUsblTarget.h"
#include "driverfw/channels/CDrvInputVruObs.h"
#include "driverfw/tests/ChannelTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

class ChannelBufferTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }
    // A template, since the two channels share the signature of UpdateIpcBlock but are used
    // through their own types. The newest time reported through latest is not used here.
    template <class Channel> bool Write(Channel& channel)
    {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(buffer.Lock());
        SYSTEMTIME latest{};
        const bool written = channel.UpdateIpcBlock(buffer, Now(), latest);
        buffer.Unlock();
        return written;
    }
    uint32_t Count(int block)
    {
        EXPECT_TRUE(buffer.Lock());
        // Channels number their blocks from 1 and the buffer counts from 0, so block 1 is index 0.
        const uint32_t count = buffer.GetBuffer().record_count(uint32_t(block - 1));
        buffer.Unlock();
        return count;
    }
    uint32_t Blocks()
    {
        EXPECT_TRUE(buffer.Lock());
        const uint32_t count = buffer.GetBuffer().block_count();
        buffer.Unlock();
        return count;
    }

    CObsDefList definitions;
    // The unique name gives a test its own shared memory, so block counts start from nothing.
    CIpcBufferClient buffer{VekTest::unique("motion").c_str(), 1};
};

// The latency travels in parameter and the window length, in seconds, in ratioDenominator. Type 46
// stands for pitch, 47 for roll and 48 for heave, as the ids checked below show.
sObsDef Motion(int id, int type, const char* slot, double latency = 0, double window = 0)
{
    sObsDef definition = Obs(id, 10, type, 0, -1, 0, slot);
    definition.parameter = latency;
    definition.ratioDenominator = window;
    return definition;
}

TEST_F(ChannelBufferTest, MotionDefinitionsOfOneSlotMakeOneEntryWithItsFirstDefinitionsRing)
{
    Add(definitions, Motion(1, 47, "MRU", 0.5, 20));
    Add(definitions, Motion(2, 46, "MRU", 1.0, 40));
    Add(definitions, Motion(3, 48, "MRU"));
    CDrvInputVruObs channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    const CVruObsWrapper* entry = channel.FindVruObs("MRU");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record.pitchId, 2);
    EXPECT_EQ(entry->record.rollId, 1);
    EXPECT_EQ(entry->record.heaveId, 3);
    EXPECT_EQ(entry->record.pitchStdDev, -1.0f);
    EXPECT_EQ(entry->heaveDefinition.id, 3);
    ASSERT_TRUE(entry->ring);
    // Definition 1 decides with 0.5 and 20; the 1.0 and 40 of definition 2 for the same slot have
    // no effect.
    EXPECT_EQ(entry->ring->GetLatency(), 0.5);
    EXPECT_EQ(entry->ring->GetBufferLength(), 20.0);
    // One block for the motion records and one for the ring of the single slot.
    EXPECT_EQ(Blocks(), 2u);

    // A second set-up adds a second motion block and ring blocks; the entry keeps its ring buffer.
    const CVRURingBuffer* ring = entry->ring.get();
    const int firstBlock = channel.GetVruBlock();
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    EXPECT_EQ(Blocks(), 4u);
    EXPECT_EQ(channel.FindVruObs("MRU")->ring.get(), ring);
    EXPECT_NE(channel.GetVruBlock(), firstBlock);
}

TEST_F(ChannelBufferTest, MotionComponentsThatTheSensorDoesNotGive)
{
    Add(definitions, Motion(1, 48, "A"));
    Add(definitions, Motion(2, 48, "B"));
    CDrvInputVruObs channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    VruDecoder decoder;
    // The two 9s belong to components flagged as absent, so they must not reach the record.
    decoder.slots = {VruSlot{"A", false, false, true, 9, 9, 1.5, Now()}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    // A reference to the live record, so the checks after the second update see its new content;
    // the saved time below is a copy.
    const sVruObsRecord& a = channel.FindVruObs("A")->record;
    EXPECT_EQ(a.flags, kVruHeave);
    EXPECT_EQ(a.roll, 0.0);
    EXPECT_EQ(a.rollStdDev, -1.0f);
    EXPECT_EQ(a.pitchStdDev, -1.0f);
    EXPECT_EQ(a.heave, 1.5);
    EXPECT_FLOAT_EQ(a.heaveStdDev, 0.05f);

    const SYSTEMTIME before = a.time;
    // With no component given the update reports false and clears the values, yet the record keeps
    // its old time instead of taking the one five seconds off.
    decoder.slots = {VruSlot{"A", false, false, false, 9, 9, 9, Now(5)}};
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder));
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.heave, 0.0);
    EXPECT_EQ(a.heaveStdDev, -1.0f);
    EXPECT_EQ(a.time.wSecond, before.wSecond);
    EXPECT_EQ(a.time.wMilliseconds, before.wMilliseconds);
    // No definition names slot C, so there is nothing to update, even with three valid components.
    decoder.slots = {VruSlot{"C", true, true, true, 1, 1, 1, Now()}};
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder));
}

TEST_F(ChannelBufferTest, MotionRingBlockCarriesTheWindowMeans)
{
    Add(definitions, Motion(1, 46, "MRU", 0, 0.05));
    CDrvInputVruObs channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    const CVEKTime start = CurrentUtcTime() - 10.0;
    VruDecoder decoder;
    decoder.slots = {VruSlot{"MRU"}};
    for (int k = 0; k < 4; ++k)
    {
        decoder.slots[0].pitch = k;
        decoder.slots[0].heave = 10.0 * k;
        // The samples lie 20 ms apart, at 0, 20, 40 and 60 ms. A window of 50 ms that ends at 60
        // starts at 10 and so leaves out the first.
        decoder.slots[0].time = TimeToSystemTime(start + k * 0.02);
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
        ASSERT_TRUE(Write(channel));
    }
    const CVruObsWrapper* entry = channel.FindVruObs("MRU");
    // The window of 50 ms holds the last three samples: pitch 1, 2 and 3.
    EXPECT_DOUBLE_EQ(entry->record.meanPitch, 2.0);
    // The plain mean of 10, 20 and 30 is 20; the expected heave is lowered by the factor 1 - 3/499
    // to about 19.88, while the pitch mean is not scaled.
    EXPECT_DOUBLE_EQ(entry->record.meanHeave, 20.0 * (1 - 3.0 / 499));
    EXPECT_EQ(Count(entry->ringBlock), 4u);
    ASSERT_TRUE(buffer.Lock());
    sVruObsRecord newest;
    // Record numbers start at 1, so the fourth of four is the newest.
    buffer.ReadRecord(entry->ringBlock, 4, &newest);
    sVruObsRecord written;
    buffer.ReadRecord(channel.GetVruBlock(), 1, &written);
    buffer.Unlock();
    EXPECT_DOUBLE_EQ(newest.meanPitch, 2.0);
    // The motion block shows the means of the write before.
    EXPECT_DOUBLE_EQ(written.meanPitch, 1.0);
}

sObsDef Usbl(int id, int type, const char* slot)
{
    return Obs(id, 10, type, 0, -1, 0, slot);
}

TEST_F(ChannelBufferTest, UsblSlotsAreRebuiltAtEverySettingsCommand)
{
    Add(definitions, Usbl(1, 43, "TP1"));
    Add(definitions, Usbl(2, 44, "TP1"));
    Add(definitions, Usbl(3, 45, "TP1"));
    CDrvInputUsblTarget channel;
    ASSERT_TRUE(channel.OnCmdSettings(definitions, buffer));
    const CUsblTarget* entry = channel.FindUsblTarget("TP1");
    EXPECT_EQ(entry->record.xId, 1);
    EXPECT_EQ(entry->record.yId, 2);
    EXPECT_EQ(entry->record.zId, 3);
    EXPECT_EQ(entry->record.accuracy, -1.0f);

    UsblDecoder decoder;
    decoder.slots = {UsblSlot{"TP", 1.5, -2.5, 30.0, 0.4, Now()}, UsblSlot{"TP9", 1, 1, 1, 1, Now()}};
    // The second argument is appended to the decoder's names: TP becomes TP1 and is found, TP9
    // becomes TP91 and is passed over.
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, "1"));
    const sUsblObsRecord& record = channel.FindUsblTarget("TP1")->record;
    EXPECT_EQ(record.x, 1.5);
    EXPECT_EQ(record.z, 30.0);
    EXPECT_FLOAT_EQ(record.heading, 271.5f);
    EXPECT_FLOAT_EQ(record.roll, -1.25f);
    EXPECT_FLOAT_EQ(record.accuracy, 0.4f);
    EXPECT_FLOAT_EQ(record.xStdDev, 0.1f);
    EXPECT_EQ(record.yStdDev, 0.0f);
    ASSERT_TRUE(Write(channel));
    EXPECT_EQ(Count(channel.GetUsblBlock()), 1u);

    // The second settings command drops the records until their next update.
    ASSERT_TRUE(channel.OnCmdSettings(definitions, buffer));
    // The slot is looked up again because the command has rebuilt the entries; the reference taken
    // before it is not used any more. Year 0 marks a record without an update.
    EXPECT_EQ(channel.FindUsblTarget("TP1")->record.time.wYear, 0);
    // Writing succeeds with nothing to report, and the block's count falls from 1 to 0.
    ASSERT_TRUE(Write(channel));
    EXPECT_EQ(Count(channel.GetUsblBlock()), 0u);
}

TEST_F(ChannelBufferTest, MoreUsblSlotsLaterGrowTheBlock)
{
    Add(definitions, Usbl(1, 43, "TP1"));
    CDrvInputUsblTarget channel;
    ASSERT_TRUE(channel.OnCmdSettings(definitions, buffer));
    Add(definitions, Usbl(2, 43, "TP2"));
    Add(definitions, Usbl(3, 43, "TP3"));
    ASSERT_TRUE(channel.OnCmdSettings(definitions, buffer));
    UsblDecoder decoder;
    decoder.slots = {UsblSlot{"TP1", 1, 0, 0, 1, Now()}, UsblSlot{"TP2", 2, 0, 0, 1, Now()},
                     UsblSlot{"TP3", 3, 0, 0, 1, Now()}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, ""));
    ASSERT_TRUE(Write(channel));
    EXPECT_EQ(Count(channel.GetUsblBlock()), 3u);
    // Still one block: it was made for one slot and now holds three records, where the motion
    // channel would add further blocks.
    EXPECT_EQ(Blocks(), 1u);
}

TEST_F(ChannelBufferTest, AUsblTimeOfDayLandsOnTheNearestDay)
{
    Add(definitions, Usbl(1, 43, "TP1"));
    CDrvInputUsblTarget channel;
    ASSERT_TRUE(channel.OnCmdSettings(definitions, buffer));
    const CVEKTime now = CurrentUtcTime();
    for (double shift : {-3600.0, 0.0, 3600.0})
    {
        SYSTEMTIME timeOfDay = TimeToSystemTime(now + shift);
        // Clearing the date leaves a bare time of day. At 00:30, a shift of minus one hour gives
        // 23:30, which must land on yesterday, one hour back, and not 23 hours ahead.
        timeOfDay.wYear = timeOfDay.wMonth = timeOfDay.wDay = timeOfDay.wDayOfWeek = 0;
        UsblDecoder decoder;
        decoder.slots = {UsblSlot{"TP1", 1, 0, 0, 1, timeOfDay}};
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, ""));
        const CVEKTime stored(SystemTimeToMjdTime(channel.FindUsblTarget("TP1")->record.time));
        EXPECT_NEAR(stored - now, shift, 0.01) << shift;
    }
}
} // namespace
