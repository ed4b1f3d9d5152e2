/*
 * Checks that computation definitions survive storage in a block and transfer through an IPC
 * buffer, that older stored forms convert, and that damaged counts are refused. Most storage tests
 * take a block from a fixture file, read it against the observations and nodes of Definitions, and
 * examine or write back the result. The other tests build lists by hand to check look-ups,
 * time-outs, priority order, reference positions and selection lists. Definitions is declared
 * ahead of the lists that link to it, so it is destroyed after them.
 */
#include "database/computations/AdjDefList.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/tests/DatabaseFixtures.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using namespace DbTest;

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for an
// int32_t.
int32_t ByteReaderI32(const void* bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(bytes) + offset, sizeof value);
    return value;
}

// The observations and nodes that stored entries refer to. Observation 5 has type 30 and runs from
// node 1 to node 2, 6 has type 20, and 7 and 8 share type 59 so that time-outs can be compared
// within one type. Adding observation 99 here would break the entry count expected of the stored
// blocks.
struct Definitions
{
    CObsDefList observations;
    CNodeDefList nodes;
    Definitions()
    {
        Add(observations, Obs(5, 1, 30, 1, 2));
        Add(observations, Obs(6, 1, 20, 1, -1));
        Add(observations, Obs(7, 2, 59));
        Add(observations, Obs(8, 2, 59));
        Add(nodes, Node(1, 1, 1));
        Add(nodes, Node(2, 2, 1));
    }
    ~Definitions()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
    }
};

// The block of the stored data version in computations.vdb.
std::unique_ptr<CMemFile> VersionBlock(int version)
{
    const Bytes image = ReadFixture("computations.vdb");
    size_t at = 4;
    // The version is the first payload byte, at 8 from the start of the block, and the size at 4
    // leaves out the 8 header bytes. A block at 4 with a payload of 100 bytes thus leads to the
    // next one at 112.
    while (at + 8 < image.size() && image[at + 8] != version)
        at += 8 + Get<uint32_t>(image, at + 4);
    // The data runs on to the end of the image, so ReadBlock also has to cope with other blocks
    // behind its own.
    return MemFile(Bytes(image.begin() + static_cast<long>(at), image.end()));
}

// Gives null both for an unknown computation and for one without an entry for the observation.
sAdjustObs* AdjustEntry(const CAdjDefList& list, int definition, int observation)
{
    const CAdjustDef* d = list.Find(definition);
    return d ? d->FindEntry(observation) : nullptr;
}

void ExpectRoundTrip(CAdjDefList& list, const Definitions& defs, const char* what)
{
    CMemFile file;
    list.WriteBlock(file);
    // Writing leaves the position behind the block, so without this the read would start at the
    // end of the data.
    file.SeekToBegin();
    CAdjDefList again;
    ASSERT_EQ(again.ReadBlock(file, &defs.nodes, &defs.observations, true), 1) << what;
    EXPECT_EQ(again.Compare(list), 0) << what;
}

TEST(AdjDefList, EveryStoredVersionReadsAndWritesBack)
{
    Definitions defs;
    // The expectations in the loop are the same for the four versions, so they cover what
    // conversion must preserve or bring to the same value; differences between the versions are
    // checked in OlderFormsConvert.
    for (int version : {0, 2, 3, 6})
    {
        CAdjDefList list;
        auto file = VersionBlock(version);
        ASSERT_EQ(list.ReadBlock(*file, &defs.nodes, &defs.observations, true), 1) << version;
        ASSERT_EQ(list.GetCount(), 2) << version;
        // The reader raises the version to 6 whatever was stored, so the round trip below writes
        // the current form even for a block read as version 0.
        EXPECT_EQ(list.dataVersion, 6) << version;
        const sAdjustDef& main = list.Find(1)->def;
        const sAdjustDef& backup = list.Find(2)->def;
        EXPECT_EQ(main.minTimeout, 0.0f) << "3 s is outside 5 to 60";
        EXPECT_EQ(main.updateInterval, 7.0f);
        EXPECT_EQ(backup.minTimeout, 5.0f);
        EXPECT_EQ(main.referenceUnit, 0) << "a geocentric vector of the earth's size is in metres";
        EXPECT_EQ(backup.referenceUnit, 25);
        EXPECT_EQ(main.settingF, 10000);
        EXPECT_EQ(main.settingI, -2);
        EXPECT_EQ(backup.settingF, 50);
        EXPECT_EQ(list.Find(1)->entries.GetCount(), 2) << "observation 99 is not defined";
        // Compares pointers, not ids: reading must link the entry to the very objects held in
        // defs.
        EXPECT_EQ(AdjustEntry(list, 1, 5)->fromNode, defs.nodes.FindNode(1)) << version;
        EXPECT_EQ(AdjustEntry(list, 1, 5)->toNode, defs.nodes.FindNode(2));
        EXPECT_EQ(AdjustEntry(list, 1, 5)->observation, defs.observations.FindObservation(5));
        ExpectRoundTrip(list, defs, std::to_string(version).c_str());
    }
}

// A time-out that is no number or out of range is no time-out once the project is opened; it must not pass
// on to the entries' time-outs or to the tide time-out.
TEST(AdjDefList, StoredTimeoutsOutsideTheirRangeReadAsNone)
{
    // Both limits belong to the range: 5 and 60 are kept, while 4.999 and 60.001 read as 0.
    const struct
    {
        float stored;
        float read;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {-0.0f, 0.0f},
        {4.999f, 0.0f},
        {5.0f, 5.0f},
        {60.0f, 60.0f},
        {60.001f, 0.0f},
    };
    Definitions defs;
    for (const auto& c : cases)
    {
        CAdjDefList list;
        auto* definition = new CAdjustDef(1, "Main");
        definition->def.minTimeout = c.stored;
        definition->def.updateInterval = c.stored;
        list.AddTail(definition);
        CMemFile file;
        list.WriteBlock(file);
        file.SeekToBegin();
        CAdjDefList read;
        ASSERT_EQ(read.ReadBlock(file, &defs.nodes, &defs.observations, true), 1);
        const sAdjustDef& def = read.Find(1)->def;
        // Compares bits, because -0.0f == 0.0f is true and an ordinary comparison would let a
        // stored negative zero through.
        EXPECT_EQ(std::memcmp(&def.minTimeout, &c.read, 4), 0) << c.stored << " read as " << def.minTimeout;
        EXPECT_EQ(std::memcmp(&def.updateInterval, &c.read, 4), 0)
            << c.stored << " read as " << def.updateInterval;
    }
}

TEST(AdjDefList, OlderFormsConvert)
{
    Definitions defs;
    CAdjDefList v0;
    // The temporary file lives until the end of the full expression, so it is still there while
    // ReadBlock runs.
    ASSERT_EQ(v0.ReadBlock(*VersionBlock(0), &defs.nodes, &defs.observations, true), 1);
    const sAdjustDef& first = v0.Find(1)->def;
    EXPECT_EQ(first.priority, 0) << "no definition in the priority list: the first joins it";
    EXPECT_EQ(first.rankClass, 0u);
    EXPECT_EQ(first.settingA, 0);
    EXPECT_EQ(v0.Find(2)->def.priority, -1);
    EXPECT_EQ(v0.Find(2)->def.rankClass, 1u);
    const sAdjustObs* lat = AdjustEntry(v0, 1, 5);
    EXPECT_EQ(lat->options, 3u);
    EXPECT_EQ(lat->timeout, 12.0f);
    EXPECT_EQ(lat->valueM, 0.25f);
    EXPECT_EQ(lat->mode, 0x21u) << "a latitude's low nibble 0 becomes 1";
    EXPECT_EQ(AdjustEntry(v0, 1, 6)->options, 4u);
    EXPECT_EQ(first.flags & 0x3, 0x1u) << "a GPS observation in state 0";

    CAdjDefList v2;
    ASSERT_EQ(v2.ReadBlock(*VersionBlock(2), &defs.nodes, &defs.observations, true), 1);
    EXPECT_EQ(v2.Find(1)->def.rankClass, 0u) << "priority 2 is in the priority list";
    EXPECT_EQ(v2.Find(2)->def.rankClass, 1u) << "priority -1 is not";
    // A computation outside the priority list gets a negative number that counts on from the list:
    // after priority 2 comes -3, just as -1 follows priority 0 in the version 0 block above.
    EXPECT_EQ(v2.Find(2)->def.priority, -3);

    CAdjDefList v3;
    ASSERT_EQ(v3.ReadBlock(*VersionBlock(3), &defs.nodes, &defs.observations, true), 1);
    const sAdjustObs* e = AdjustEntry(v3, 1, 5);
    // The two nibbles convert separately: 0x30 becomes 0x20, and 5 becomes 0, which a latitude
    // then turns into 1, giving 0x21. Entry 6 below has another type and keeps the low nibble 2.
    EXPECT_EQ(e->mode, 0x21u) << "0x35: high nibble 0x30 becomes 0x20, low 5 becomes 0 and then 1";
    EXPECT_EQ(e->options, 0x13u);
    EXPECT_EQ(e->timeout, GetDefaultObsTimeout(30)) << "a time-out of 0 takes the type's default";
    EXPECT_EQ(e->valueO, 0.75f);
    EXPECT_EQ(e->valueP, 2);
    EXPECT_EQ(e->valueQ, 4);
    EXPECT_EQ(AdjustEntry(v3, 1, 6)->valueP, -3);
    EXPECT_EQ(AdjustEntry(v3, 1, 6)->mode, 0x12u);
    EXPECT_EQ(v3.Find(1)->def.flags & 0x3, 0u) << "the GPS entry is not in state 0";

    CAdjDefList v6;
    ASSERT_EQ(v6.ReadBlock(*VersionBlock(6), &defs.nodes, &defs.observations, true), 1);
    EXPECT_EQ(AdjustEntry(v6, 1, 5)->options, 0x23u);
    EXPECT_EQ(AdjustEntry(v6, 1, 5)->valueR, -1);
    EXPECT_EQ(AdjustEntry(v6, 1, 5)->mode, 0x41u);
}

TEST(AdjDefList, CountsBeyondThePayloadFail)
{
    Definitions defs;
    const Bytes image = ReadFixture("computations.vdb");
    const size_t at = BlockOffset(image, 34);
    // Cuts out exactly one block, 8 header bytes plus its payload, so that nothing behind it can
    // satisfy a count that is too large.
    const Bytes block(image.begin() + static_cast<long>(at),
                      image.begin() + static_cast<long>(at + 8 + Get<uint32_t>(image, at + 4)));
    const struct
    {
        const char* what;
        // The definition count stands at 9, after 8 header bytes and the version byte. The entry
        // count follows at 9 + 4 + 168 + 148 = 329.
        size_t offset;
        // As signed numbers the two counts are the largest int32_t and -1, so both a huge and a
        // negative count are covered. The third case leaves the counts alone and makes the payload
        // 30 bytes too short for them.
        uint32_t value;
    } cases[] = {
        {"definition count", 9, 0x7FFFFFFF},
        {"entry count", 9 + 4 + 168 + 148, 0xFFFFFFFF},
        {"block size", 4, static_cast<uint32_t>(block.size() - 8 - 30)},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so that only one field is damaged at a time.
        Bytes bad = block;
        Put<uint32_t>(bad, c.offset, c.value);
        CAdjDefList list;
        // A failed read must leave the list as it was; this definition has to be the only one in
        // it afterwards.
        list.AddTail(new CAdjustDef(9, "kept"));
        auto file = MemFile(bad);
        EXPECT_EQ(list.ReadBlock(*file, &defs.nodes, &defs.observations, true), 0) << c.what;
        EXPECT_EQ(list.GetCount(), 1) << c.what;
    }
}

TEST(AdjustDef, Entries)
{
    Definitions defs;
    CAdjustDef d(3, "a name longer than forty-nine characters, which is cut at forty-nine");
    // The 49 characters leave out the terminating zero.
    EXPECT_EQ(std::strlen(d.def.name), 49u);
    d.def.minTimeout = 10;
    auto* first = new sAdjustObs(Vek::database::DefaultAdjustObs());
    first->mode = 0x35;
    first->timeout = 4;
    first->extrapolation = 1;
    // The entry is linked before it is added, since AddEntry has to know its observation to
    // recognise a duplicate.
    Vek::database::LinkAdjustObs(*first, defs.observations.FindObservation(5), &defs.nodes);
    ASSERT_TRUE(d.AddEntry(first));
    EXPECT_EQ(first->mode, 0x21u);
    EXPECT_EQ(first->timeout, 10.0f) << "raised to the minimum time-out";
    EXPECT_EQ(first->extrapolation, 10.0f);

    // Refers to the same observation as first and is refused. It lives on the stack, so a refused
    // entry must be neither kept nor deleted by the computation.
    sAdjustObs second = Vek::database::DefaultAdjustObs();
    Vek::database::LinkAdjustObs(second, defs.observations.FindObservation(5), &defs.nodes);
    EXPECT_FALSE(d.AddEntry(&second));
    EXPECT_EQ(d.entries.GetCount(), 1);

    CAdjustDef copy;
    copy = d;
    EXPECT_EQ(copy.Compare(d), 0);
    // Shows that assignment copies the entries: if both computations shared this one, the change
    // would appear in both and Compare would still return 0.
    static_cast<sAdjustObs*>(copy.entries.GetHead())->valueK = 1;
    EXPECT_EQ(copy.Compare(d), 1);
    // Assigning again undoes the previous change, so each Compare sees a single difference. The
    // result tells its kind: 1 for an entry, 888 for this setting, 999 for the priority.
    copy = d;
    copy.def.settingH = 4;
    EXPECT_EQ(copy.Compare(d), 888);
    copy = d;
    copy.def.priority = 4;
    EXPECT_EQ(copy.Compare(d), 999);
    copy.Reset();
    EXPECT_EQ(copy.def.priority, 0);
    EXPECT_EQ(copy.Compare(d), -1);
}

TEST(AdjDefList, LookUpsAndTimeouts)
{
    Definitions defs;
    CAdjDefList list;
    EXPECT_EQ(list.GetFreeId(), 1);
    EXPECT_EQ(list.GetMaxObsTimeout(59, true, false), GetDefaultObsTimeout(59));
    for (int id : {1, 2, 4})
        list.AddTail(new CAdjustDef(id, "c"));
    // The lowest gap is taken, not the highest id plus one: 1, 2 and 4 are in use, so 3 is free.
    EXPECT_EQ(list.GetFreeId(), 3);
    list.Find(1)->def.priority = -2;
    list.Find(1)->def.rankClass = 0;
    list.Find(2)->def.priority = 0;
    list.Find(2)->def.rankClass = 0;
    // The sign of a stored priority is ignored in the search: the computation with -2 is found
    // under 2, and it also makes 2 the highest priority of the class.
    EXPECT_EQ(list.FindByPriority(2, 0), list.Find(1));
    EXPECT_EQ(list.GetIdByPriority(5, 2), -1);
    EXPECT_EQ(list.GetMaxPriority(0), 2);
    EXPECT_EQ(list.IndexOf(4), 2);
    EXPECT_EQ(list.IndexOf(5), -1);
    EXPECT_EQ(list.GetAt(3), nullptr);

    CAdjustDef& tides = *list.Find(4);
    EXPECT_EQ(tides.GetMaxObsTimeout(59, true, false), 60.0f) << "no tide entry: the default for tide";
    // Two entries of the same type, one with a time-out and one with 0, which stands for none.
    for (auto [id, seconds] : {std::pair{7, 30.0f}, std::pair{8, 0.0f}})
    {
        auto* e = new sAdjustObs(Vek::database::DefaultAdjustObs());
        Vek::database::LinkAdjustObs(*e, defs.observations.FindObservation(id), &defs.nodes);
        e->timeout = seconds;
        ASSERT_TRUE(tides.AddEntry(e));
    }
    // With true as the second argument, an entry without a time-out makes the result 0, as no
    // limit exceeds a finite one. With false such entries are skipped and the 30 of observation 7
    // remains.
    EXPECT_EQ(tides.GetMaxObsTimeout(59, true, false), 0.0f);
    EXPECT_EQ(tides.GetMaxObsTimeout(59, false, false), 30.0f);
    tides.FindEntry(8)->timeout = 45;
    EXPECT_EQ(tides.GetMinObsTimeout(59, false, false), 30.0f);
    // Computations 1 and 2 have no entry of type 59 and count with the default of 60, which is
    // above the 45 of this one.
    EXPECT_EQ(list.GetMaxObsTimeout(59, false, false), 60.0f) << "the other definitions give the default";

    tides.def.minTimeout = 20;
    // Setting a time-out works the other way round from AddEntry: the entry is not raised to the
    // minimum, but a value below it pulls the minimum down. So 70 leaves 20 alone and 10 replaces
    // it.
    list.SetObsTimeout(7, 70);
    EXPECT_EQ(tides.def.minTimeout, 20.0f);
    list.SetObsTimeout(7, 10);
    EXPECT_EQ(tides.def.minTimeout, 10.0f);
    EXPECT_EQ(list.FindEntryInAny(7, 1), nullptr) << "state 2 by default";
    // A state of -1 matches an entry whatever its state.
    EXPECT_EQ(list.FindEntryInAny(7, -1), tides.FindEntry(7));
}

// A stored entry time-out that is NaN is no time-out: it must not become the largest or smallest one of a
// computation, nor of the list, whichever entry or computation comes first.
TEST(AdjDefList, NaNEntryTimeoutsAreNoTimeouts)
{
    Definitions defs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each comparison with NaN is false, so a plain search for the largest or smallest value gives
    // a result that depends on the order of the entries. Both orders are therefore tried.
    for (const bool nanFirst : {true, false})
    {
        CAdjDefList list;
        auto* tides = new CAdjustDef(1, "c");
        for (auto [id, seconds] :
             {std::pair{7, nanFirst ? nan : 30.0f}, std::pair{8, nanFirst ? 30.0f : nan}})
        {
            auto* e = new sAdjustObs(Vek::database::DefaultAdjustObs());
            Vek::database::LinkAdjustObs(*e, defs.observations.FindObservation(id), &defs.nodes);
            e->timeout = seconds;
            ASSERT_TRUE(tides->AddEntry(e));
        }
        list.AddTail(tides);
        EXPECT_EQ(tides->GetMaxObsTimeout(59, false, false), 30.0f) << nanFirst;
        EXPECT_EQ(tides->GetMinObsTimeout(59, false, false), 30.0f) << nanFirst;
        // NaN is treated just like a stored 0: it counts as no time-out here and is skipped in the
        // calls above.
        EXPECT_EQ(tides->GetMaxObsTimeout(59, true, false), 0.0f) << nanFirst;
        EXPECT_EQ(list.GetMaxObsTimeout(59, false, false), 30.0f) << nanFirst;
        EXPECT_EQ(list.GetMaxObsTimeout(59, true, false), 0.0f) << nanFirst;
    }
}

TEST(AdjDefBuffer, SettingsBufferPairsRoundTrip)
{
    Definitions defs;
    CAdjDefList list;
    ASSERT_EQ(list.ReadBlock(*VersionBlock(6), &defs.nodes, &defs.observations, true), 1);
    CIpcBufferClient client(VekTest::unique("computations").c_str(), 1);
    ASSERT_TRUE(client.Lock());
    // Puts a block of another kind in front, so the blocks of the list start at index 1 and not at
    // 0.
    const int types[] = {1};
    const int sizes[] = {64};
    const int records[] = {0};
    client.AddBlocks(1, types, sizes, records);
    list.WriteToIpcBuffer(client);
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    // One block was there already and each of the two computations adds a pair: type 16 for its
    // settings and type 18 for its entries. The second computation has no entries, yet still gets
    // its block, with a record count of 0.
    ASSERT_EQ(buffer.block_count(), 5u);
    EXPECT_EQ(buffer.block_type(1), 16);
    EXPECT_EQ(buffer.block_type(2), 18);
    EXPECT_EQ(buffer.record_count(2), 2u);
    // The entry holds a pointer to its node, which would mean nothing in another process, so the
    // id is written instead and reading looks it up again in the definitions.
    EXPECT_EQ(ByteReaderI32(buffer.record_data(2, 0), 36), 1) << "the from-node id";
    EXPECT_EQ(buffer.record_count(4), 0u);

    CAdjDefList read;
    // The definitions are passed as observations, then nodes, the reverse of the order in
    // ReadBlock.
    EXPECT_EQ(read.ReadFromIpcBuffer(client, 2, &defs.observations, &defs.nodes), 1);
    EXPECT_EQ(read.Compare(list), 0);
    EXPECT_EQ(read.dataVersion, 6);

    // The count lies in shared memory, where it can disagree with the size of the block, so it has
    // to be checked before records are read.
    buffer.set_record_count(2, 1000);
    CAdjDefList bad;
    EXPECT_EQ(bad.ReadFromIpcBuffer(client, 2, &defs.observations, &defs.nodes), 0)
        << "count beyond capacity";
    EXPECT_EQ(bad.GetCount(), 0);
    client.Unlock();
}

TEST(AdjDefBuffer, ResultsAreCheckedBeforeUse)
{
    CAdjDefList list;
    list.AddTail(new CAdjustDef(3, "c"));
    list.Find(3)->def.priority = 0;
    list.Find(3)->def.rankClass = 0;
    CIpcBufferClient client(VekTest::unique("results").c_str(), 1);
    ASSERT_TRUE(client.Lock());
    // Pairs: a short header block of another computation, a pair whose node block has the wrong record
    // size, a pair whose node result has "No rotation", and a good one.
    const int types[] = {1, 2, 1, 2, 1, 2, 1, 2};
    // A header of 24 bytes keeps the computation id at 20, one of 40 bytes at 32. A node block of
    // 400 bytes is not a valid result, as the record takes 496.
    const int sizes[] = {24, 496, 40, 400, 40, 496, 40, 496};
    const int records[] = {24, 496, 40, 400, 40, 496, 40, 496};
    client.AddBlocks(8, types, sizes, records);
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto header = [&](uint32_t index, uint32_t offset, int32_t id)
    {
        std::memcpy(buffer.record_data(index, 0) + offset, &id, 4);
        buffer.set_record_count(index, 1);
    };
    // Fills only the node id at 8 and the status at 12. Each usable result gets a different
    // status, which later tells which pair was returned.
    const auto node = [&](uint32_t index, int32_t nodeId, uint32_t status)
    {
        std::memcpy(buffer.record_data(index, 0) + 8, &nodeId, 4);
        std::memcpy(buffer.record_data(index, 0) + 12, &status, 4);
        buffer.set_record_count(index, 1);
    };
    header(0, 20, 4);
    node(1, 7, 0);
    header(2, 32, 3);
    node(3, 7, 0);
    header(4, 32, 3);
    node(5, 7, 0x200000);
    header(6, 32, 3);
    node(7, 7, 0x10000000);

    uint8_t out[496];
    uint8_t head[40];
    // The pair at 2 and 3 is passed over for its record size, although its ids match, so the
    // search reaches the pair at 4 and 5.
    ASSERT_TRUE(list.GetResult(client, 3, 7, head, out, 2));
    EXPECT_EQ(ByteReaderI32(out, 12), 0x200000) << "quality 2 accepts no rotation";
    ASSERT_TRUE(list.GetResult(client, 3, 7, head, out, 1));
    EXPECT_EQ(ByteReaderI32(out, 12), 0x10000000) << "quality 1 goes on to the next pair";
    EXPECT_TRUE(list.GetResult(client, 4, 7, head, out, 0)) << "the short header holds its id at 20";
    EXPECT_FALSE(list.GetResult(client, 3, 8, head, out, 0));
    EXPECT_EQ(list.GetBestResult(client, 7, out, 1), list.Find(3));
    // Now neither remaining pair for computation 3 has a usable count: block 7 claims 99 records
    // where one fits, and block 5 has none.
    buffer.set_record_count(7, 99);
    buffer.set_record_count(5, 0);
    EXPECT_FALSE(list.GetResult(client, 3, 7, nullptr, nullptr, 1)) << "a count beyond the block is not read";
    client.Unlock();
}
} // namespace

namespace
{
TEST(AdjDefList, ReferencePosition)
{
    CAdjDefList list;
    // Starts away from zero, so that an output left untouched by the call would show.
    double latitude = 1;
    double longitude = 1;
    list.GetReferenceLatLon(latitude, longitude, false);
    EXPECT_EQ(latitude, 0);
    list.AddTail(new CAdjustDef(1, "a"));
    list.AddTail(new CAdjustDef(2, "b"));
    list.Find(2)->def.referencePresent = 1;
    // Form 2 holds geocentric coordinates. With only x set, the point lies on the equator at
    // longitude 0; setting y to the same value below turns it to 45 degrees.
    list.Find(2)->def.referenceForm = 2;
    list.Find(2)->def.reference[0] = 6378137;
    list.GetReferenceLatLon(latitude, longitude, false);
    EXPECT_EQ(latitude, 0);
    EXPECT_EQ(longitude, 0);
    EXPECT_EQ(list.Find(1)->def.referenceUnit, 25) << "passed on the way, its present byte was defaulted";

    list.Find(2)->def.reference[1] = 6378137;
    list.GetReferenceLatLon(latitude, longitude, false);
    EXPECT_NEAR(longitude, 45.0, 1e-12);
    // Computation 1 had no reference of its own and receives that of computation 2.
    list.CopyReferencePosition(nullptr);
    EXPECT_EQ(list.Find(1)->def.reference[1], 6378137.0);
    // Form 0 holds latitude and longitude in degrees. Computation 1 now comes first with a
    // reference, so its 52 degrees are returned, and the last argument asks for radians, about
    // 0.9076.
    list.Find(1)->def.referenceForm = 0;
    list.Find(1)->def.reference[0] = 52;
    list.Find(1)->def.reference[1] = 4;
    list.GetReferenceLatLon(latitude, longitude, true);
    EXPECT_NEAR(latitude, 52 * M_PI / 180, 1e-15);
}
} // namespace

namespace
{
// Adds a computation named after its id, such as c9 for 9, and returns it so that a test can look
// at it after the list has renumbered it.
CAdjustDef* Ranked(CAdjDefList& list, int id, uint32_t rank, int priority)
{
    auto* d = new CAdjustDef(id, ("c" + std::to_string(id)).c_str());
    d->def.rankClass = rank;
    d->def.priority = priority;
    list.AddTail(d);
    return d;
}

TEST(AdjDefList, PriorityOrder)
{
    CAdjDefList list;
    CPtrArray order;
    EXPECT_EQ(list.BuildPriorityOrder(order), -1);
    // Added in a different order from the expected one, so the result cannot come from the order
    // of the list.
    CAdjustDef* second = Ranked(list, 1, 0, 1);
    CAdjustDef* first = Ranked(list, 2, 0, 0);
    CAdjustDef* clash = Ranked(list, 3, 0, 1);
    CAdjustDef* outside = Ranked(list, 4, 2, -1);
    CAdjustDef* gap = Ranked(list, 5, 1, -7);
    // Building the order also rewrites the priorities. The class decides first: class 1 with -7
    // comes before class 2 with -1, and they become -3 and -4, counting on from the 2 that the
    // clash received. The result is 4 for five computations and -1 for an empty list.
    EXPECT_EQ(list.BuildPriorityOrder(order), 4);
    ASSERT_EQ(order.GetSize(), 5);
    const CAdjustDef* expected[] = {first, second, clash, gap, outside};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(order.GetAt(k), expected[k]) << k;
    EXPECT_EQ(clash->def.priority, 2) << "a clash goes to the end of its class instead of replacing";
    EXPECT_EQ(gap->def.priority, -3);
    EXPECT_EQ(outside->def.priority, -4);
    EXPECT_EQ(outside->def.rankClass, 2u);
}

TEST(AdjDefList, SelectionLists)
{
    CAdjDefList list;
    CComboBox combo;
    EXPECT_EQ(list.FillComputationCombo(combo, 0, true), 0) << "no priority item for an empty list";
    Ranked(list, 4, 0, 0);
    Ranked(list, 9, 1, -1);
    // The priority item comes first, so two computations give three items and the one with id 9 is
    // selected at index 2.
    EXPECT_EQ(list.FillComputationCombo(combo, 9, true), 3);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, CString("From Priority List"));
    EXPECT_EQ(combo.GetCurSel(), 2);
    // The item data is the computation's address, not its id, so an item is only usable while the
    // list holds that computation.
    EXPECT_EQ(combo.GetItemData(2), reinterpret_cast<DWORD_PTR>(list.Find(9)));

    CStringArray names;
    CArray<int, int> ids;
    // This list carries ids instead of pointers, with -1 for the priority choice, and words that
    // choice differently from the combo box.
    list.GetComputationChoices(names, ids);
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(names.GetAt(0), CString("Priority (Computation Setup)"));
    EXPECT_EQ(ids.GetAt(0), -1);
    EXPECT_EQ(names.GetAt(2), CString("c9"));
    EXPECT_EQ(ids.GetAt(2), 9);
}
} // namespace
