/*
 * Checks that definition lists and the header list survive the trip through a shared settings
 * buffer, and that reading and writing respect the size of each block. In the first test a forked
 * child loads the fixture project and writes it, while the parent reads it back and compares it
 * with its own copy from the file; two named events keep the steps in order. The second test stays
 * in one process and uses small blocks, wrong record sizes and altered counts to provoke refusals.
 * A block must be added before a list can use it, and the buffer is locked around the transfers.
 */
#include "database/header/HdrList.h"
#include "database/header/HdrSubList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "ipc/IpcBufferClient.h"
#include "platform/win32/NamedEvent.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace DbTest;
using namespace VekTest;
using Vek::Win32::NamedEvent;

constexpr int kObsBlock = 4;
constexpr int kNodeBlock = 5;
constexpr int kSysBlock = 19;
constexpr int kHeaderBlock = 23;

// The lists of the fixture project, freed at the end.
struct Project
{
    CObsDefList observations;
    CNodeDefList nodes;
    CSysDefList systems;
    CHdrList header;
    Project()
    {
        auto file = MemFile(ReadFixture("current.vdb"));
        // The observations and the nodes each need a seek. Systems and header are read straight on
        // from where the list before them ended, so these reads must keep their order.
        SeekDatabaseBlock(*file, 40);
        observations.ReadBlock(*file);
        SeekDatabaseBlock(*file, 38);
        nodes.ReadBlock(*file);
        systems.ReadBlock(*file);
        header.ReadBlock(*file, false, 0);
    }
    ~Project()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
        systems.DeleteAll();
        header.DeleteAll();
    }
};

// A settings buffer laid out as the controlling process lays it out: 23 blocks, the definition lists in
// blocks 4, 5 and 19 with room for ten records each, the header list in block 23.
void AddSettingsBlocks(CIpcBufferClient& client)
{
    for (int block = 1; block <= 23; ++block)
    {
        const int recordSize = block == kObsBlock    ? 240
                               : block == kNodeBlock ? 128
                               : block == kSysBlock  ? 776
                                                     : 16;
        // The header block gets only 160 bytes here, which is no limit for the header list,
        // because writing that list resizes its block.
        const int byteSize = recordSize * 10;
        client.AddBlocks(1, &block, &byteSize, &recordSize);
    }
}

class SettingsBuffer : public ::testing::Test
{
protected:
    // This runs after the test body, when the clients and events declared there are already
    // destroyed, so a name still listed here was not released.
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

TEST_F(SettingsBuffer, ListsCrossToAnotherProcess)
{
    const std::string name = unique("settings");
    NamedEvent written(unique("written"), false, false);
    NamedEvent done(unique("done"), false, false);
    // The child opens the events by name itself and captures only the buffer name. The handshake
    // works only if unique() gives the same names in both processes.
    const pid_t writer = fork_child(
        [name]
        {
            NamedEvent written(unique("written"), false, false);
            NamedEvent done(unique("done"), false, false);
            Project project;
            CIpcBufferClient client(name.c_str(), 1);
            client.Lock();
            AddSettingsBlocks(client);
            const bool ok = project.observations.WriteToIpcBuffer(client, kObsBlock) &&
                            project.nodes.WriteToIpcBuffer(client, kNodeBlock) &&
                            project.systems.WriteToIpcBuffer(client, kSysBlock) &&
                            project.header.WriteToIpcBuffer(client, kHeaderBlock);
            client.Unlock();
            // The event is set even when a write failed, so the parent does not sit out its ten
            // seconds. The failure shows up in the exit code instead.
            written.set();
            // After a successful write the child keeps its client open until the parent has
            // finished reading.
            return ok && done.wait(10000) == WAIT_OBJECT_0 ? 0 : 1;
        });

    ASSERT_EQ(written.wait(10000), WAIT_OBJECT_0);
    Project expected;
    Project read;
    // Project fills its lists from the file. They are emptied first so that the comparison below
    // sees only what came through the buffer.
    read.observations.DeleteAll();
    read.nodes.DeleteAll();
    read.systems.DeleteAll();
    read.header.DeleteAll();
    {
        // The reader passes 0 where the writer passed 1, and adds no blocks. The inner scope
        // closes this client before the child is told to finish.
        CIpcBufferClient client(name.c_str(), 0);
        ASSERT_TRUE(client.Lock());
        EXPECT_TRUE(read.observations.ReadFromIpcBuffer(client, kObsBlock));
        EXPECT_TRUE(read.nodes.ReadFromIpcBuffer(client, kNodeBlock));
        EXPECT_TRUE(read.systems.ReadFromIpcBuffer(client, kSysBlock));
        EXPECT_TRUE(read.header.ReadFromIpcBuffer(client, kHeaderBlock));
        client.Unlock();
    }
    done.set();
    EXPECT_EQ(wait_child(writer), 0);

    EXPECT_EQ(read.observations.Compare(expected.observations), 0);
    EXPECT_EQ(read.nodes.Compare(expected.nodes), 0);
    EXPECT_EQ(read.systems.Compare(expected.systems), 0);
    ASSERT_EQ(read.header.GetCount(), expected.header.GetCount());
    for (int id : {139, 153, 230, 83})
        for (int n = 1; n <= expected.header.GetRecordCount(id); ++n)
        {
            const sHdrEntry& a = *read.header.GetEntry(id, n);
            const sHdrEntry& b = *expected.header.GetEntry(id, n);
            EXPECT_EQ(a.size, b.size) << id;
            EXPECT_EQ(a.linkId, b.linkId) << id;
            EXPECT_EQ(a.flag, b.flag) << id;
            EXPECT_EQ(a.filePosition, b.filePosition) << id;
            // The data pointers differ between the two lists, so the bytes they point to are
            // compared.
            EXPECT_EQ(Bytes(a.data, a.data + a.size), Bytes(b.data, b.data + b.size)) << id;
        }
    EXPECT_DOUBLE_EQ(read.header.GetSurveyUnitFactor(), 0.3048006096);
}

TEST_F(SettingsBuffer, WritersAndReadersStayWithinTheBlock)
{
    CIpcBufferClient client(unique("bounds").c_str(), 1);
    ASSERT_TRUE(client.Lock());
    const int types[] = {1, 2, 3};
    // Block 1 has room for two observation records of 240 bytes. Block 2 has space enough for a
    // node, but its record size of 120 does not match the 128 bytes of a node record.
    const int sizes[] = {240 * 2, 128 * 4, 64};
    const int records[] = {240, 120, 0};
    client.AddBlocks(3, types, sizes, records);
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();

    CObsDefList three;
    for (int id = 1; id <= 3; ++id)
        Add(three, Obs(id, 1, 1));
    EXPECT_FALSE(three.WriteToIpcBuffer(client, 1)) << "three records, room for two";
    // A refused write leaves the count at 0, so a reader never sees part of a list.
    EXPECT_EQ(buffer.record_count(0), 0u);
    // RemoveTail only unlinks the record, so the caller has to delete it, with its real type.
    delete static_cast<sObsDef*>(three.RemoveTail());
    static_cast<sObsDef*>(three.GetHead())->flag = 9;
    EXPECT_TRUE(three.WriteToIpcBuffer(client, 1));
    // The flag is checked in the source list: writing resets it there too, not just in the buffer.
    EXPECT_EQ(static_cast<sObsDef*>(three.GetHead())->flag, 0) << "written records carry flag 0";
    EXPECT_EQ(buffer.record_count(0), 2u);

    CNodeDefList nodes;
    Add(nodes, Node(1, 1, 1));
    EXPECT_FALSE(nodes.WriteToIpcBuffer(client, 2)) << "records of another size";
    EXPECT_FALSE(nodes.ReadFromIpcBuffer(client, 2));
    // The refused read has not emptied the list.
    EXPECT_EQ(nodes.GetCount(), 1);

    CObsDefList read;
    // The client addresses blocks by type, the buffer by position from 0, so type 1 is index 0
    // here. Three records would need 720 bytes where the block has 480.
    buffer.set_record_count(0, 3);
    EXPECT_FALSE(read.ReadFromIpcBuffer(client, 1)) << "a count beyond the capacity";
    EXPECT_TRUE(read.IsEmpty());
    buffer.set_record_count(0, 0);
    EXPECT_TRUE(read.ReadFromIpcBuffer(client, 1));
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_THROW(read.ReadFromIpcBuffer(client, 9), std::out_of_range);

    CHdrList header;
    header.AddRecord(139, 4, nullptr, -1);
    header.AddRecord(83, 20, nullptr, 5);
    ASSERT_TRUE(header.WriteToIpcBuffer(client, 3));
    // Each entry takes a 28-byte head plus its data: 2 x 28 + 4 + 20 = 80. The block was added
    // with 64 bytes, so the write has enlarged it.
    EXPECT_EQ(buffer.block_size(2), 28u * 2 + 24);
    const int32_t huge = 1 << 20;
    // The first entry takes 28 + 4 bytes, so the second head starts at 32, and its size field lies
    // 8 bytes further on, at 40. The new size of 1048576 reaches far beyond the 80-byte block.
    std::memcpy(buffer.block_data(2) + 28 + 4 + 8, &huge, 4);
    CHdrList damaged;
    EXPECT_FALSE(damaged.ReadFromIpcBuffer(client, 3)) << "an entry past the block";
    // The first entry was intact, yet it is not kept either: a damaged block yields no entries at
    // all.
    EXPECT_TRUE(damaged.IsEmpty());

    CHdrSubList items(83, header, 20);
    EXPECT_EQ(items.WriteToIpcBuffer(client, 1), 0) << "records of another size";
    client.Unlock();
    three.DeleteAll();
    nodes.DeleteAll();
    header.DeleteAll();
}
} // namespace
