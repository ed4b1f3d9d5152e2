/*
 * Tests the channel that turns sonar pings into shared memory blocks, and the profiler channel
 * that first gathers single points into scans. Definitions create one head per slot, a decoder
 * fills the head's header and beams, and a write copies heads that have beams into their blocks,
 * as one record or as a ring of 25. Results are checked in the head itself, in the buffer's bytes
 * and through a Python reader of the same memory. Further tests cover decoders that offer ready
 * beam entries and the rules that end a profiler scan.
 */
#include "driverfw/channels/CDrvInputMultibeamMProf.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "obs/slots/MultibeamObsStore.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Synch.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

// The tag becomes part of the update event's name, and the sound velocity travels in
// ratioNumerator. snprintf cuts a tag that is too long for the field and always terminates it.
sObsDef Head(int id, const char* slot, const std::string& tag, double soundVelocity = 1490)
{
    sObsDef definition = Obs(id, 7, 54, 0, -1, 0, slot);
    std::snprintf(definition.tag3, sizeof definition.tag3, "%s", tag.c_str());
    definition.ratioNumerator = soundVelocity;
    return definition;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class MultibeamChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }

    // A null set of heads means no restriction; otherwise a head is written only if the set names
    // it.
    bool Write(CDrvInputMultibeamX& channel, const std::set<CString>* heads = nullptr)
    {
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlocks(buffer, Now(), heads);
        buffer.Unlock();
        return written;
    }
    // Runs the Python reader on this fixture's buffer. For each block it prints one line about the
    // block, followed by one line per stored ping.
    std::vector<std::string> Read()
    {
        return Lines(
            Vek::TestSupport::run_python(VEK_SOURCE_DIR "/tools/vek_read_blocks.py", {"--sonar", name}));
    }

    CObsDefList definitions;
    // The tag has to fit the definition's field whole: a cut copy would no longer match the event
    // name that the first test builds from this string.
    std::string tag = VekTest::unique("mb").substr(0, 13);
    // Declared before the buffer because members are initialised in this order and the buffer is
    // opened under this name.
    std::string name = VekTest::unique("sonar");
    CIpcBufferClient buffer{name.c_str(), 1};
};

TEST_F(MultibeamChannelTest, OneHeadPerSlotTheLastDefinitionWinsTheFirstNamesTheEvent)
{
    Add(definitions, Head(1, "MB", tag));
    Add(definitions, Head(2, "MB", "other", 1510));
    CDrvInputMultibeamX channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 1600));
    const sMbePing* head = channel.FindHead("MB");
    ASSERT_NE(head, nullptr);
    // Definition 2 supplies id and sound velocity, while the event further down carries the tag of
    // definition 1 and not "other".
    EXPECT_EQ(head->header.id, 2);
    EXPECT_EQ(head->header.soundVelocity, 1510);
    EXPECT_EQ(head->header.beamCount, 0u);
    // Slot names are compared with regard to case.
    EXPECT_EQ(channel.FindHead("mb"), nullptr);
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().block_count(), 1u);
    // A record is a header of 80 bytes and 1600 beams of 48 bytes: 80 + 76800 = 76880. Without
    // ring mode the block holds exactly one.
    EXPECT_EQ(buffer.GetBuffer().record_size(0), 76880u);
    EXPECT_EQ(buffer.GetBuffer().block_size(0), 76880u);
    buffer.Unlock();

    // The event is reached by its name, so this handle and the channel's refer to the same object.
    HANDLE waiter = CreateEventA(nullptr, TRUE, FALSE, ("EVT_MBE_UPDATE_" + tag).c_str());
    // A head without beams writes nothing and sets no event.
    EXPECT_FALSE(Write(channel));
    // A timeout of 0 asks for the state without waiting.
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_TIMEOUT);
    MbDecoder decoder;
    decoder.systems = {MbSystem{"MB", true, Now(), 2, 3, 77}};
    EXPECT_EQ(channel.UpdateFromDecoder(decoder), std::set<CString>{"MB"});
    EXPECT_TRUE(Write(channel));
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_OBJECT_0);
    ResetEvent(waiter);
    CloseHandle(waiter);
}

TEST_F(MultibeamChannelTest, WithoutABufferTheHeadsAreBuiltButNoBlocks)
{
    Add(definitions, Head(1, "MB", tag));
    CDrvInputMultibeamX channel;
    // False refers to the blocks; the head exists all the same and can be updated by a decoder.
    EXPECT_FALSE(channel.OnCmdInit(definitions, nullptr, 1600));
    ASSERT_NE(channel.FindHead("MB"), nullptr);
    MbDecoder decoder;
    decoder.systems = {MbSystem{"MB", true, Now(), 2, 3}};
    channel.UpdateFromDecoder(decoder);
    EXPECT_FALSE(Write(channel)) << "a head without a block is skipped";
}

// Each beam data type fills its own columns; an unknown type leaves zero beams behind the header's count.
TEST_F(MultibeamChannelTest, TheBeamDataTypeSelectsTheGetter)
{
    Add(definitions, Head(1, "MB", tag));
    struct Case
    {
        uint16_t type;
        bool extended;
        sEchoSounderBeamEntry beam2;
    };
    // The expected values are those of the second beam. Type 3 also brings the two extension
    // bytes, type 1 turns the sign of the first value, type 21 leaves two values at zero, and type
    // 5 gives an entry of zeros, beam number included.
    const Case cases[] = {
        {0, false, {0.001, 1.1, 1.2, 1.3, 1.4, 1, 0, 0, 0, 2}},
        {3, true, {0.001, 1.1, 1.2, 1.3, 1.4, 1, 0, 0xB0, 0xA0, 2}},
        {1, true, {0.001, -1.1, 1.2, 1.3, 1.4, 1, 0, 0, 0, 2}},
        {21, false, {0.001, 1.1, 0, 0, 1.4, 1, 0, 0, 0, 2}},
        {5, false, {}},
    };
    for (const Case& c : cases)
    {
        CDrvInputMultibeamX channel;
        // The test looks at the heads alone, so it passes no buffer and ignores the false that
        // comes back.
        channel.OnCmdInit(definitions, nullptr, 1600);
        MbDecoderExtended extended;
        extended.plain.systems = {MbSystem{"MB", true, Now(), 0, 4, 9, 1, c.type, 1480}};
        // The extended decoder wraps a plain one. The cast gives both branches the interface type,
        // so the channel gets either the wrapper or the inner decoder.
        IMultibeamDecoder& decoder = c.extended ? static_cast<IMultibeamDecoder&>(extended) : extended.plain;
        channel.UpdateFromDecoder(decoder);
        const sMbePing& ping = *channel.FindHead("MB");
        EXPECT_EQ(ping.header.beamDataType, c.type);
        EXPECT_EQ(ping.header.beamCount, 4u);
        // The ping's own 1480 replaces the 1490 that Head put into the definition.
        EXPECT_EQ(ping.header.soundVelocity, 1480);
        EXPECT_EQ(ping.header.pingInt10, 10);
        EXPECT_EQ(ping.header.pingFloat11, 11.5f);
        EXPECT_EQ(ping.header.pingFloat12, 12.5f);
        ASSERT_EQ(ping.beams.GetSize(), 4);
        // Comparing the bytes also catches a column that should have stayed zero for this type.
        EXPECT_EQ(std::memcmp(&ping.beams[1], &c.beam2, sizeof c.beam2), 0) << "type " << c.type;
    }
}

// A decoder that keeps its beams as output entries hands a ping over whole: the same header and beams as
// the getters give, extended bytes included, and a shorter ping after a longer one keeps only its own beams.
TEST_F(MultibeamChannelTest, ASlotStorePingIsCopiedWholeAsTheGettersWouldFillIt)
{
    Add(definitions, Head(1, "MB", tag));
    CDrvInputMultibeamX byGetters;
    CDrvInputMultibeamX whole;
    byGetters.OnCmdInit(definitions, nullptr, 1600);
    whole.OnCmdInit(definitions, nullptr, 1600);
    MbDecoderExtended getters;
    Vek::obs::MultibeamObsStore<2> store;
    // Taken once for both decoders, since the headers are later compared byte by byte and two
    // clock readings could differ.
    const SYSTEMTIME time = Now();
    // The long ping comes first, so that 293 left-over beams would show if the second copy did not
    // shrink the array.
    for (const int beams : {300, 7})
    {
        getters.plain.systems = {MbSystem{"MB", true, time, 0, beams, 9, 1, 3, 1480}};
        byGetters.UpdateFromDecoder(getters);
        const sMbePing& expected = *byGetters.FindHead("MB");
        // The second slot is used and the first stays empty, so the channel has to find the head
        // by the slot's name and not by its position.
        Vek::obs::MultibeamSlot& slot = store.m_multibeamSlots[1];
        // The beams are those the getters produced; 10, 11.5 and 12.5 are the header values that
        // the getters give as well.
        slot = {
            true,  "MB",  time,
            0,     9,     1,
            3,     1480,  10,
            11.5f, 12.5f, {expected.beams.GetData(), expected.beams.GetData() + expected.beams.GetSize()}};
        EXPECT_EQ(whole.UpdateFromDecoder(store), std::set<CString>{"MB"});
        const sMbePing& ping = *whole.FindHead("MB");
        EXPECT_EQ(std::memcmp(&ping.header, &expected.header, sizeof ping.header), 0) << beams;
        ASSERT_EQ(ping.beams.GetSize(), beams);
        EXPECT_EQ(std::memcmp(ping.beams.GetData(), expected.beams.GetData(),
                              size_t(beams) * sizeof(sEchoSounderBeamEntry)),
                  0)
            << beams;
    }
}

// Offered entries are written straight into the block, or the ring, and are only good until the decoder
// decodes again: a head not updated in the next round writes nothing, so the entries the decoder has
// replaced never reach its block and a ring gets no second copy of the ping.
TEST_F(MultibeamChannelTest, OfferedEntriesGoStraightToTheBlockAndAreNotKeptPastTheirRound)
{
    Add(definitions, Head(1, "A", tag));
    Add(definitions, Head(2, "B", tag));
    // Fills a slot with zeroed entries numbered upwards from first, so the reader's output shows
    // which set of entries was written.
    const auto number = [](Vek::obs::MultibeamSlot& slot, int count, int32_t first)
    {
        slot.beams.assign(std::size_t(count), sEchoSounderBeamEntry{});
        for (int j = 0; j < count; ++j)
            slot.beams[std::size_t(j)].beamNumber = first + j;
    };
    for (const bool ring : {false, true})
    {
        // A buffer per pass keeps the blocks of the first mode out of the second mode's output.
        const std::string output = VekTest::unique("offered");
        CIpcBufferClient blocks(output.c_str(), 1);
        CDrvInputMultibeamX channel;
        // Ring mode is chosen before OnCmdInit, which creates the blocks and thereby fixes their
        // size.
        channel.SetRingMode(ring);
        ASSERT_TRUE(channel.OnCmdInit(definitions, &blocks, 100));
        const auto write = [&]
        {
            EXPECT_TRUE(blocks.Lock());
            const bool written = channel.UpdateIpcBlocks(blocks, Now(), nullptr);
            blocks.Unlock();
            return written;
        };
        Vek::obs::MultibeamObsStore<2> store;
        Vek::obs::MultibeamSlot& a = store.m_multibeamSlots[0];
        Vek::obs::MultibeamSlot& b = store.m_multibeamSlots[1];
        a.updated = true;
        a.name = "A";
        a.pingNumber = 1;
        number(a, 5, 1);
        b.name = "B";
        EXPECT_EQ(channel.UpdateFromDecoder(store), std::set<CString>{"A"});
        EXPECT_TRUE(write());

        // Head A gets no update, but its entries are overwritten with 99 to 103. A channel that
        // still used them would show first=(99 in the block, or two records in the ring.
        a.updated = false;
        number(a, 5, 99);
        b.updated = true;
        b.pingNumber = 2;
        number(b, 3, 7);
        EXPECT_EQ(channel.UpdateFromDecoder(store), std::set<CString>{"B"});
        EXPECT_TRUE(write());
        // The head has dropped its ping in the round without an update, so there is nothing left
        // for it to write.
        EXPECT_EQ(channel.FindHead("A")->header.beamCount, 0u);

        const std::vector<std::string> lines = ReadSonarBlocks(output);
        // Two blocks with one ping each: a block line and a ping line for A, then the same for B.
        ASSERT_EQ(lines.size(), 4u) << "ring " << ring;
        EXPECT_NE(lines[0].find(" records=1 "), std::string::npos) << lines[0];
        // A still shows beams 1 to 5 from the first round, untouched by the later numbers.
        EXPECT_NE(lines[1].find("ping=1 beams=5 first=(1 "), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find(" last=(5 "), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find(" records=1 "), std::string::npos) << lines[2];
        EXPECT_NE(lines[3].find("ping=2 beams=3 first=(7 "), std::string::npos) << lines[3];
        EXPECT_NE(lines[3].find(" last=(9 "), std::string::npos) << lines[3];
    }
}

TEST_F(MultibeamChannelTest, OnlyUpdatedKnownSystemsAreCopiedAndOnlyNamedHeadsWritten)
{
    Add(definitions, Head(1, "A", tag));
    Add(definitions, Head(2, "B", tag));
    CDrvInputMultibeamX channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 100));
    MbDecoder decoder;
    // X has no definition and A is not marked as updated, which leaves B as the only head that
    // changes.
    decoder.systems = {MbSystem{"X", true, Now(), 2, 5}, MbSystem{"B", true, Now(), 2, 5, 1},
                       MbSystem{"A", false, Now(), 2, 5, 2}};
    EXPECT_EQ(channel.UpdateFromDecoder(decoder), std::set<CString>{"B"});
    EXPECT_EQ(channel.FindHead("A")->header.beamCount, 0u);
    const std::set<CString> onlyA{"A"};
    // The set names A, which has no beams, and B is not named, so nothing is written. B keeps its
    // ping, and the call without a set then writes it.
    EXPECT_FALSE(Write(channel, &onlyA));
    EXPECT_TRUE(Write(channel));

    // A negative beam count is a ping without beams: nothing to write.
    decoder.systems[1].beams = -3;
    channel.UpdateFromDecoder(decoder);
    EXPECT_EQ(channel.FindHead("B")->header.beamCount, 0u);
    EXPECT_FALSE(Write(channel));
}

TEST_F(MultibeamChannelTest, PingsAreCutToTheMaximumAndAShorterPingLeavesOlderBeamsBehind)
{
    Add(definitions, Head(1, "MB", tag));
    CDrvInputMultibeamX channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 1600));
    MbDecoder decoder;
    // 2000 beams exceed the 1600 given to OnCmdInit; the head keeps the first 1600, and the last
    // one shown is number 1600.
    decoder.systems = {MbSystem{"MB", true, Now(), 2, 2000, 1}};
    channel.UpdateFromDecoder(decoder);
    ASSERT_TRUE(Write(channel));
    EXPECT_EQ(channel.FindHead("MB")->beams.GetSize(), 1600);
    std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("ping=1 beams=1600 first=(1 0.0 0.1 0.2 0.3 0.4 q=0 ext=0,0) last=(1600 "),
              std::string::npos)
        << lines[1];

    // A ping of 20 beams is followed by one of 10, so that beams 11 to 20 of the first are left
    // over in the block.
    decoder.systems[0].beams = 20;
    channel.UpdateFromDecoder(decoder);
    ASSERT_TRUE(Write(channel));
    decoder.systems[0].beams = 10;
    decoder.systems[0].ping = 2;
    channel.UpdateFromDecoder(decoder);
    ASSERT_TRUE(Write(channel));
    ASSERT_TRUE(buffer.Lock());
    sEchoSounderBeamEntry beam20{};
    // Beam 20 starts after the header of 80 bytes and 19 entries of 48, at byte 992. It is still
    // there because a write copies just the beams of its own ping.
    std::memcpy(&beam20, buffer.GetBuffer().block_data(0) + 80 + 19 * 48, sizeof beam20);
    EXPECT_EQ(buffer.GetBuffer().record_count(0), 1u);
    buffer.Unlock();
    EXPECT_EQ(beam20.beamNumber, 20);
    lines = Read();
    // A reader has to go by the beam count in the header: it sees 10 beams, although older ones
    // follow in memory.
    EXPECT_NE(lines[1].find("ping=2 beams=10 "), std::string::npos) << lines[1];
}

// The Python reader finds the last 25 of 26 pings, oldest first.
TEST_F(MultibeamChannelTest, TheRingKeepsTheLast25Pings)
{
    Add(definitions, Head(4, "MB", tag));
    CDrvInputMultibeamX channel;
    channel.SetRingMode(true);
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 1600));
    ASSERT_TRUE(buffer.Lock());
    // 25 records of 76880 bytes each.
    EXPECT_EQ(buffer.GetBuffer().block_size(0), 1922000u);
    buffer.Unlock();
    MbDecoder decoder;
    // SYSTEMTIME has the day of the week before the day, so the 0 is a Sunday and the 13 is the
    // day of December.
    decoder.systems = {MbSystem{"MB", true, {2026, 12, 0, 13, 8, 30, 0, 0}, 0, 0, 0, 1, 1}};
    // One ping more than the ring holds. Number, beam count and second all follow k, so a record
    // put together from two pings would be noticed.
    for (int k = 1; k <= 26; ++k)
    {
        decoder.systems[0].ping = k;
        decoder.systems[0].beams = 100 + k;
        decoder.systems[0].time.wSecond = WORD(k);
        channel.UpdateFromDecoder(decoder);
        ASSERT_TRUE(Write(channel));
    }
    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_NE(lines[0].find("type=55 capacity=25 records=25 record_size=76880"), std::string::npos)
        << lines[0];
    for (int k = 2; k <= 26; ++k)
    {
        const std::string expected = "flag=0 time=2026-12-13T08:30:" + std::string(k < 10 ? "0" : "") +
                                     std::to_string(k) +
                                     ".000 id=4 source=0 type=1 sv=1500.0 values=11.5,10,12.5 "
                                     "rate=1 ping=" +
                                     std::to_string(k) + " beams=" + std::to_string(100 + k);
        EXPECT_NE(lines[k - 1].find(expected), std::string::npos) << lines[k - 1];
    }
}
} // namespace

namespace
{
// The time is read from the list's size before the point is added, so points start at 0 and lie
// 0.1 s apart. Such short lists stay far below the 10 s limit, leaving crossings to decide.
std::vector<ProfilerPoint> Angles(std::initializer_list<double> angles, int32_t direction = 1)
{
    std::vector<ProfilerPoint> points;
    for (double angle : angles)
        points.push_back({angle, direction, 0.1 * double(points.size())});
    return points;
}

TEST(MechanicalProfiler, TheEndOfAScanIsFoundByCrossingDirectionAndDuration)
{
    struct Case
    {
        const char* what;
        std::vector<ProfilerPoint> points;
        std::size_t scan; // points in the ended scan, 0 when none ended
    };
    // In the first case the angle rises through zero from -2 to 3 and again from -1 to 1. The scan
    // is the 12 points up to -1, and 1 and 5 are left over. The passage from 170 to -175 does not
    // count. The duration runs from the scan's first point: 10.5 s ends it although the last gap
    // is only 5.5 s, and exactly 10 s does not.
    const Case cases[] = {
        {"the second crossing in the same direction ends the scan",
         Angles({100, 120, 170, -175, -2, 3, 10, 90, 179, -179, -90, -1, 1, 5}), 12},
        {"a fresh detector's last angle is 0, so -5 crosses and 5 ends", Angles({-10, -5, 5}), 2},
        {"a change of direction from 1 to 2", {{100, 1}, {110, 1}, {120, 2, 0.2}, {130, 2, 0.3}}, 2},
        {"a change from 0 to 1 does not", {{100, 0}, {110, 1}, {120, 1, 0.2}}, 0},
        {"a point 10.5 s after the scan's first", {{100, 1}, {110, 1, 5}, {120, 1, 10.5}}, 2},
        {"10 s is not too long", {{100, 1}, {120, 1, 10.0}}, 0},
    };
    for (const Case& c : cases)
    {
        MechProfiler::PointCollection collection;
        ProfilerDecoder profiler;
        profiler.points = c.points;
        EXPECT_EQ(collection.AddPoints(profiler), c.scan > 0) << c.what;
        if (c.scan == 0)
        {
            // As long as no scan has ended, GetPoints returns every point collected so far.
            EXPECT_EQ(collection.GetPoints().size(), c.points.size()) << c.what;
            continue;
        }
        // Once a scan has ended, GetPoints is limited to its points until NextScan is called, so a
        // caller has to read them before that.
        EXPECT_EQ(collection.GetPoints().size(), c.scan) << c.what;
        EXPECT_EQ(collection.GetPoints().back().angle, c.points[c.scan - 1].angle) << c.what;
        collection.NextScan();
        // NextScan drops the ended scan and keeps the rest. The point that ended the scan belongs
        // to the next one and is now its first.
        ASSERT_EQ(collection.GetPoints().size(), c.points.size() - c.scan) << c.what;
        EXPECT_EQ(collection.GetPoints().front().angle, c.points[c.scan].angle) << c.what;
    }
}

TEST_F(MultibeamChannelTest, ProfilerScansBecomePingsWithOneBeamPerPoint)
{
    Add(definitions, Head(6, "SCAN", tag));
    CDrvInputMultibeamMProf channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 1600));
    EXPECT_EQ(channel.FindHead("SCAN")->header.beamDataType, 2);
    ProfilerDecoder profiler;
    profiler.name = "OTHER";
    profiler.points = Angles({-10, -5, 5});
    // These points would end a scan, but no head has the name OTHER, so they are ignored.
    EXPECT_FALSE(channel.UpdateFromDecoder(profiler));
    profiler.name = "SCAN";
    // Points arrive over several messages; each ended scan is one ping, numbered from 1.
    profiler.points = Angles({-10, -5});
    EXPECT_FALSE(channel.UpdateFromDecoder(profiler));
    for (int scan = 1; scan <= 3; ++scan)
    {
        // The leading 5 follows a negative angle and ends the scan before it. Scan 1 is therefore
        // the -10 and -5 already sent, and the four points of this message wait for the next one.
        profiler.points = {{5, 1, 0.5}, {40, 1, 0.75}, {-60, 1, 1.0}, {-5, 1, 1.25}};
        ASSERT_TRUE(channel.UpdateFromDecoder(profiler)) << scan;
        const sMbePing& ping = *channel.FindHead("SCAN");
        EXPECT_EQ(ping.header.pingNumber, scan);
        EXPECT_EQ(ping.header.timeSource, 2);
        EXPECT_EQ(ping.header.sampleRate, 1);
        // The profiler channel puts 1450 here, not the 1490 of the definition.
        EXPECT_EQ(ping.header.soundVelocity, 1450);
        ASSERT_TRUE(Write(channel));
    }
    // Each message's first point crosses zero again, so every scan but the first is one whole message.
    const sMbePing& ping = *channel.FindHead("SCAN");
    ASSERT_EQ(ping.header.beamCount, 4u);
    EXPECT_EQ(ping.header.time.wMilliseconds, 500);
    // Offsets count from the scan's first point: 0.75 - 0.5 = 0.25 s, and that first point gives
    // the ping its time of 500 ms.
    EXPECT_DOUBLE_EQ(ping.beams[1].timeOffset, 0.25);
    const sEchoSounderBeamEntry& beam = ping.beams[1];
    EXPECT_EQ(beam.beamNumber, 2);
    // The third value is the point's angle of 40.
    EXPECT_EQ(beam.value3, 40);
    EXPECT_EQ(beam.value1, 0.04);
    EXPECT_EQ(beam.value4, 80);
    EXPECT_EQ(beam.value2, 0);
    EXPECT_EQ(beam.quality, 1);
    const std::vector<std::string> lines = Read();
    // Three scans were written, yet the reader finds one ping, number 3, because without ring mode
    // each write replaces the record.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("id=6 source=2 type=2 sv=1450.0 values=0.0,0,0.0 rate=1 ping=3 beams=4"),
              std::string::npos)
        << lines[1];
}
} // namespace
