/*
 * Checks how a position channel merges definitions into slot records, fills them from a decoder
 * and hands them to a buffer block. OnCmdInit has to come first, as it creates the entries and the
 * block; UpdateFromDecoder then sets coordinates, times and quality, and UpdateIpcBlock copies the
 * updated entries out under the lock. Many tests look at the channel's record directly through
 * FindPosObs, others read the block back. Grid positions need a transformation to become
 * geographic, and this decides what happens to coordinates and height.
 */
#include "driverfw/channels/CDrvInputPosObs.h"
#include "driverfw/tests/ChannelTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

// Builds a position definition with the two type parameters the channel reads. value92 ends up as
// coordinateValue for types 30 and 31 and as heightModel for type 32, whose unit becomes
// heightUnit.
sObsDef Position(int id, int system, int type, const char* slot1, const char* slot2 = "", int value92 = 0,
                 int unit = 0)
{
    sObsDef definition = Obs(id, system, type, 0, -1, 0, slot1, slot2);
    definition.typeParameter[0] = unit;
    definition.typeParameter[1] = value92;
    return definition;
}

class PositionChannelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        definitions.DeleteAll();
        systems.DeleteAll();
    }
    // Writes the channel's records with the buffer locked, as the hand-over does.
    bool Write(SYSTEMTIME& latest)
    {
        // The caller's latest is passed through, so a test can also check the time the channel
        // reports.
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlock(buffer, Now(), latest);
        buffer.Unlock();
        return written;
    }
    // Reads one record, numbered from 1, out of the channel's block. The record is zeroed first,
    // so no field is left uninitialised if nothing is read.
    sPosObsRecord Record(int number)
    {
        sPosObsRecord record{};
        EXPECT_TRUE(buffer.Lock());
        buffer.ReadRecord(channel.GetPosBlock(), number, &record);
        buffer.Unlock();
        return record;
    }
    // Counts the records written, not the block's capacity. It needs a successful set-up: with
    // block number 0 the index would wrap round to the largest uint32_t.
    uint32_t Count()
    {
        EXPECT_TRUE(buffer.Lock());
        const uint32_t count = buffer.GetBuffer().record_count(uint32_t(channel.GetPosBlock() - 1));
        buffer.Unlock();
        return count;
    }

    CObsDefList definitions;
    CSysDefList systems;
    CIpcBufferClient buffer{VekTest::unique("pos").c_str(), 1};
    CDrvInputPosObs channel;
};

// Types 30, 31 and 32 fill the latitude, longitude and height ids of one record, and type 56 is
// ignored. Where definitions set the same field the last one wins: coordinateValue is 6 from id 2,
// not 5 from id 1.
TEST_F(PositionChannelTest, DefinitionsOfOneSlotShareOneRecord)
{
    Add(definitions, Position(1, 10, 30, "GGA", "", 5));
    Add(definitions, Position(2, 10, 31, "GGA", "", 6));
    Add(definitions, Position(3, 10, 32, "GGA", "", 2, 4));
    Add(definitions, Obs(4, 10, 56, 0, -1, 0, "GGA"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    ASSERT_EQ(channel.GetPosObsCount(), 1);
    const sPosObsRecord& record = channel.FindPosObs("GGA")->record;
    EXPECT_EQ(record.latitudeId, 1);
    EXPECT_EQ(record.longitudeId, 2);
    EXPECT_EQ(record.heightId, 3);
    EXPECT_EQ(record.coordinateKind, 0);
    EXPECT_EQ(record.coordinateValue, 6);
    EXPECT_EQ(record.heightModel, 2);
    EXPECT_EQ(record.heightUnit, 4);
    EXPECT_EQ(channel.FindPosObs("GGA")->heightDefinition.id, 3);

    // Type 69 on the same slot changes the coordinate kind to 1 and takes over the latitude id
    // from definition 1. This shows only after another set-up.
    Add(definitions, Position(5, 10, 69, "GGA"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    EXPECT_EQ(channel.FindPosObs("GGA")->record.coordinateKind, 1);
    EXPECT_EQ(channel.FindPosObs("GGA")->record.latitudeId, 5);
}

// parameter48 is set for system 10, which keeps its slot names. System 20 does not have it, so its
// definitions share one entry although they name the slots B and C: latitude id 2 and longitude id
// 3 meet in one record.
TEST_F(PositionChannelTest, ASystemWithoutSlotsPutsItsPositionsInOneSlot)
{
    sSysDef slotted = DbTest::Sys(10, 11);
    slotted.parameter48 = 1;
    Add(systems, slotted);
    Add(systems, DbTest::Sys(20, 11));
    Add(definitions, Position(1, 10, 30, "A"));
    Add(definitions, Position(2, 20, 30, "B"));
    Add(definitions, Position(3, 20, 31, "C"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, &systems));
    EXPECT_EQ(channel.GetPosObsCount(), 2);
    ASSERT_NE(channel.FindPosObs(""), nullptr);
    EXPECT_EQ(channel.FindPosObs("")->record.latitudeId, 2);
    EXPECT_EQ(channel.FindPosObs("")->record.longitudeId, 3);
    EXPECT_NE(channel.FindPosObs("A"), nullptr);
}

// Type 56 alone gives no entry. The set-up then returns false, the block number stays 0, nothing
// is added to the buffer, and a later write returns false as well.
TEST_F(PositionChannelTest, NoPositionDefinitionsNoBlock)
{
    Add(definitions, Obs(4, 10, 56, 0, -1, 0, "GGA"));
    EXPECT_FALSE(channel.OnCmdInit(definitions, buffer, nullptr));
    EXPECT_EQ(channel.GetPosBlock(), 0);
    EXPECT_FALSE(buffer.HasBlocks());
    SYSTEMTIME latest{};
    EXPECT_FALSE(Write(latest));
}

// A has only a UTC time, B only a GPS time and C neither. With the offset of 18 s the channel
// works out the missing one, adding it for A and subtracting it for B.
TEST_F(PositionChannelTest, TimesFromEitherTimeBase)
{
    Add(definitions, Position(1, 10, 30, "A"));
    Add(definitions, Position(2, 10, 30, "B"));
    Add(definitions, Position(3, 10, 30, "C"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    const CVEKTime now = CurrentUtcTime();
    PosDecoder decoder;
    decoder.slots.resize(3);
    decoder.slots[0].name = "A";
    decoder.slots[0].utc = TimeToSystemTime(now);
    decoder.slots[1].name = "B";
    // 18 s ahead of now, so that the UTC time worked out from it is now again.
    decoder.slots[1].gps = TimeToSystemTime(now + 18.0);
    decoder.slots[2].name = "C";
    const double offset = 18.0;
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, &offset, nullptr));
    const sPosObsRecord& a = channel.FindPosObs("A")->record;
    const sPosObsRecord& b = channel.FindPosObs("B")->record;
    const CVEKTime utcA(SystemTimeToMjdTime(a.time));
    EXPECT_NEAR(CVEKTime(a.gpsTime) - utcA, 18.0, 1e-6);
    // SYSTEMTIME holds whole milliseconds, so now comes back only to within 1 ms.
    EXPECT_NEAR(CVEKTime(SystemTimeToMjdTime(b.time)) - now, 0.0, 0.001);
    EXPECT_NEAR(CVEKTime(b.gpsTime) - CVEKTime(SystemTimeToMjdTime(b.time)), 18.0, 0.001);
    // C is marked as updated but has no time, so its record keeps a zeroed one. That also keeps it
    // out of the block, where two records are counted.
    EXPECT_EQ(channel.FindPosObs("C")->record.time.wYear, 0);

    // Only the updated entries with a time reach the block.
    SYSTEMTIME latest{};
    ASSERT_TRUE(Write(latest));
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(CVEKTime(SystemTimeToMjdTime(latest)), CVEKTime(SystemTimeToMjdTime(a.time)));
}

// A position without a height reaches the block without a height id, so that no reader takes its 0 for a
// height: one the message gave no height, and a grid position converted to geographic, whose height is not
// carried over even where the message had one. The next position with a height has its id again.
TEST_F(PositionChannelTest, APositionWithoutAHeightHasNoHeightId)
{
    Add(definitions, Position(1, 10, 30, "A"));
    Add(definitions, Position(2, 10, 31, "A"));
    Add(definitions, Position(3, 10, 32, "A"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    PosDecoder decoder;
    decoder.slots.resize(1);
    PosSlot& slot = decoder.slots[0];
    slot.name = "A";
    slot.utc = Now();
    slot.lat = 52.5;
    // Both geographic and grid coordinates are filled in, so the geographic flag alone chooses
    // between them. The height stays 57.5 throughout, and whether it counts depends on hasHeight
    // and on the path taken.
    slot.easting = 500000;
    slot.northing = 5800000;
    slot.height = 57.5;
    ShiftTransform transform;
    // The latitude shows which path was taken: 52.5 comes straight from the slot, 58.0 from the
    // transformation of the grid values. The second case has a height in the message and must lose
    // it all the same.
    const struct
    {
        const char* name;
        bool geographic;
        bool hasHeight;
        double latitude;
    } cases[] = {{"geographic without a height", true, false, 52.5},
                 {"grid through the transformation", false, true, 58.0}};
    SYSTEMTIME latest{};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        slot.geographic = c.geographic;
        slot.hasHeight = c.hasHeight;
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, &transform));
        ASSERT_TRUE(Write(latest));
        sPosObsRecord written = Record(1);
        EXPECT_EQ(written.latitude, c.latitude);
        EXPECT_EQ(written.heightId, -1);
        EXPECT_EQ(written.height, 0.0);

        // A geographic position with a height follows in each round. Its id 3 has to come back, so
        // dropping the id in the record must not lose what the set-up found.
        slot.geographic = true;
        slot.hasHeight = true;
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, &transform));
        ASSERT_TRUE(Write(latest));
        written = Record(1);
        EXPECT_EQ(written.heightId, 3);
        EXPECT_EQ(written.height, 57.5);
    }
}

TEST_F(PositionChannelTest, CoordinatesQualityAndTransformation)
{
    // The unit of -1 is seen in heightUnit after the set-up and turns to 0 with the first position
    // that has a height.
    Add(definitions, Position(1, 10, 30, "A", "", 0, -1));
    Add(definitions, Position(2, 10, 32, "A", "", 0, -1));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    // A reference to the channel's own record, so each update below shows in it without another
    // lookup.
    sPosObsRecord& record = channel.FindPosObs("A")->record;
    EXPECT_EQ(record.heightUnit, -1);
    PosDecoder decoder;
    decoder.slots.resize(1);
    PosSlot& slot = decoder.slots[0];
    slot.name = "A";
    slot.utc = Now();
    slot.lat = 52.5;
    slot.lon = 4.25;
    slot.height = 12.0;
    slot.sLat = 3;
    slot.sLon = 4;
    slot.sH = 12;
    slot.firstSatellite = 9;
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    EXPECT_EQ(record.latitude, 52.5);
    EXPECT_EQ(record.height, 12.0);
    EXPECT_EQ(record.heightUnit, 0);
    // The root of 3² + 4² + 12² is 13.
    EXPECT_FLOAT_EQ(record.positionStdDev, 13.0f);
    EXPECT_EQ(record.satelliteCount, 1);
    EXPECT_EQ(record.stationIds[0], 77);
    EXPECT_EQ(record.qualityTypes[0], 2);
    EXPECT_FLOAT_EQ(record.qualityValues[0], 0.8f);

    // A grid position without transformation keeps the coordinates but takes time and quality.
    slot.geographic = false;
    slot.easting = 500000;
    slot.northing = 5800000;
    slot.fix = 5;
    // The type 0 with value 0 comes out as -1 and replaces the 2 of the first update, so an old
    // quality figure does not stay beside the new position.
    slot.dopTypes[0] = 0;
    slot.dopValues[0] = 0.0;
    slot.utc = Now(1);
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    EXPECT_EQ(record.latitude, 52.5);
    EXPECT_EQ(record.fixQuality, 5);
    EXPECT_EQ(record.qualityTypes[0], -1);
    EXPECT_EQ(record.qualityTypes[1], -1);

    ShiftTransform transform;
    // The same slot now gets its coordinates converted. The height becomes 0 although the slot
    // still has 12, and the transformation is asked for the convergence once.
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, &transform));
    EXPECT_EQ(record.latitude, 58.0);
    EXPECT_EQ(record.longitude, 5.0);
    EXPECT_EQ(record.height, 0.0);
    EXPECT_EQ(record.coordinateKind, 0);
    EXPECT_EQ(transform.convergences, 1);
}

// Slot names have to match exactly: X is unknown and a is not A, so the first update takes
// nothing. With nameLookup set, A is found in second place but counts only once it is marked as
// updated. A decoder without slots gives false too.
TEST_F(PositionChannelTest, NameLookupAndUnknownSlots)
{
    Add(definitions, Position(1, 10, 30, "A"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    PosDecoder decoder;
    decoder.slots.resize(2);
    decoder.slots[0].name = "X";
    decoder.slots[0].utc = Now();
    decoder.slots[1].name = "a";
    decoder.slots[1].utc = Now();
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    decoder.slots[1].name = "A";
    decoder.nameLookup = true;
    decoder.slots[1].updated = false;
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    decoder.slots[1].updated = true;
    EXPECT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    EXPECT_FALSE(channel.UpdateFromDecoder(*std::make_unique<PosDecoder>(), nullptr, nullptr));
}

// A later set-up with more slots than the first block holds grows the block instead of writing past it.
TEST_F(PositionChannelTest, ALaterLargerSetUpGrowsTheBlock)
{
    Add(definitions, Position(1, 10, 30, "A"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    const int block = channel.GetPosBlock();
    // A is still in the list, so the second set-up sees three slots where the first block was made
    // for one.
    Add(definitions, Position(2, 10, 30, "B"));
    Add(definitions, Position(3, 10, 30, "C"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    // The block keeps its number and grows in place, so the buffer still has one block, now with a
    // capacity of 3.
    EXPECT_EQ(channel.GetPosBlock(), block);
    PosDecoder decoder;
    for (const char* name : {"A", "B", "C"})
        decoder.slots.push_back(PosSlot{name, true, true, Now()});
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, nullptr, nullptr));
    SYSTEMTIME latest{};
    ASSERT_TRUE(Write(latest));
    EXPECT_EQ(Count(), 3u);
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().capacity(uint32_t(block - 1)), 3u);
    EXPECT_EQ(buffer.GetBuffer().block_count(), 1u);
    buffer.Unlock();
    // A set, because the order of the records in the block does not matter here; the three ids
    // show that no entry was lost or written twice.
    std::set<int> ids;
    for (int r = 1; r <= 3; ++r)
        ids.insert(Record(r).latitudeId);
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
}

TEST_F(PositionChannelTest, AnUnlockedBufferIsNotWritten)
{
    Add(definitions, Position(1, 10, 30, "A"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, nullptr));
    SYSTEMTIME latest{};
    // Calls the channel directly, since the fixture's Write would take the lock first.
    EXPECT_FALSE(channel.UpdateIpcBlock(buffer, Now(), latest));
}
} // namespace
