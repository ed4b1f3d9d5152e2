/*
 * Checks the shared buffer across real process borders: forked children, and once a Python script,
 * work on a buffer that the test process also opens or takes over. Named events order the steps,
 * so that each side locks only after the other has unlocked, or is killed at a known point. The
 * tests follow how generations replace one another, who keeps the data once a writer has ended,
 * and when the segments disappear. Both sides build their names with unique, which has to give the
 * same result in parent and child.
 */
#include "ipc/IpcBufferClient.h"
#include "ipc/MultiIPCBuffer.h"
#include "platform/win32/NamedEvent.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using namespace VekTest;
using Vek::MultiIPCBuffer;
using Vek::Win32::NamedEvent;

class IpcTwoProcessTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

// The writer runs in a child and hands over stage by stage; the reader here locks after each stage.
TEST_F(IpcTwoProcessTest, TheReaderFollowsEveryGenerationOfTheWriter)
{
    const std::string b = unique("OUT");
    // Both events reset themselves when a wait succeeds, so the same pair can pace two stages.
    // With manual reset the second wait for done would return at once, before the writer's second
    // stage.
    NamedEvent done(unique("done"), false, false);
    NamedEvent next(unique("next"), false, false);
    const pid_t writer = fork_child(
        [b]
        {
            NamedEvent done(unique("done"), false, false);
            NamedEvent next(unique("next"), false, false);
            CIpcBufferClient client(b.c_str(), 1);
            auto& buffer = client.GetBuffer();

            client.Lock();
            buffer.add_block(26, 20, 20);
            buffer.add_ring_block(49, 3 * 120, 120);
            // Nineteen characters and the final zero make exactly the 20 bytes of a record.
            client.WriteRecord(1, 1, "time tag of twenty!");
            buffer.set_record_count(0, 1);
            client.Unlock();
            done.set();
            if (next.wait(5000) != WAIT_OBJECT_0)
                return 1;

            client.Lock();
            // This resize makes generation 4, and the oversized ring record below makes generation
            // 5.
            buffer.resize_block(0, 40, true);
            const std::string big(130, 'R');
            // The record comes in two pieces, 100 + 30 = 130 bytes, which are stored joined. That
            // exceeds the record size of 120, so the ring grows to records of 130 + 13 = 143 bytes
            // and keeps its 3 places.
            buffer.add_ring_record(1, big.data(), 100, big.data() + 100, 30);
            client.Unlock();
            done.set();
            // The writer stays open until the reader has checked the second stage. A time-out
            // turns into exit code 1, which wait_child reports to the parent.
            return next.wait(5000) == WAIT_OBJECT_0 ? 0 : 1;
        });

    CIpcBufferClient reader(b.c_str(), 0);
    auto& buffer = reader.GetBuffer();
    ASSERT_EQ(done.wait(5000), WAIT_OBJECT_0);
    ASSERT_TRUE(reader.Lock());
    // A new buffer starts at generation 1, and each of the two added blocks makes another.
    EXPECT_EQ(buffer.generation(), 3u);
    EXPECT_EQ(buffer.block_count(), 2u);
    EXPECT_EQ(buffer.change_count(), 3u) << "two additions and the unlock";
    char record[20];
    reader.ReadRecord(1, 1, record);
    EXPECT_STREQ(record, "time tag of twenty!");
    const uint32_t seen = buffer.block_change_count(0);
    reader.Unlock();
    next.set();

    ASSERT_EQ(done.wait(5000), WAIT_OBJECT_0);
    ASSERT_TRUE(reader.Lock());
    EXPECT_EQ(buffer.generation(), 5u);
    EXPECT_EQ(buffer.block_size(0), 40u);
    EXPECT_GT(buffer.block_change_count(0), seen);
    EXPECT_EQ(buffer.record_size(1), 143u) << "130 bytes and a tenth";
    EXPECT_EQ(buffer.capacity(1), 3u);
    EXPECT_EQ(reader.GetRecordCount(2), 1);
    EXPECT_EQ(std::string(std::as_const(buffer).record_data(1, 0), 130), std::string(130, 'R'));
    reader.ReadRecord(1, 1, record);
    EXPECT_STREQ(record, "time tag of twenty!") << "records keep their place";
    reader.Unlock();
    next.set();
    EXPECT_EQ(wait_child(writer), 0);

    ASSERT_TRUE(reader.Lock()) << "the buffer lives on with its reader";
    EXPECT_EQ(buffer.block_count(), 2u);
    reader.Unlock();
}

// A writer that made a new generation and ended normally, before the reader locked again, leaves its data
// to the reader; so does a second writer after it.
TEST_F(IpcTwoProcessTest, WhatAnEndedWriterWroteStaysWithTheReader)
{
    // The reader opens the buffer before any writer does and stays open, so something still holds
    // the data in the gap between the two writers.
    const std::string b = unique("LEFT");
    CIpcBufferClient reader(b.c_str(), 0);
    auto& buffer = reader.GetBuffer();
    EXPECT_FALSE(reader.Lock()) << "a reader takes no lock on a buffer without blocks";
    EXPECT_EQ(buffer.generation(), 1u);
    for (const int writerNumber : {1, 2})
    {
        SCOPED_TRACE(writerNumber);
        const pid_t writer = fork_child(
            [b, writerNumber]
            {
                CIpcBufferClient client(b.c_str(), 1);
                if (!client.Lock())
                    return 1;
                // Each writer adds one block, so its number is also the client's block number, and
                // the number less one is the buffer's index. Writer 2 adds block 2 at index 1,
                // behind the block that writer 1 left.
                client.GetBuffer().add_block(26 + writerNumber, 64, 64);
                const std::string record(64, static_cast<char>('0' + writerNumber));
                client.WriteRecord(writerNumber, 1, record.data());
                client.GetBuffer().set_record_count(static_cast<uint32_t>(writerNumber - 1), 1);
                client.GetBuffer().set_block_time(static_cast<uint32_t>(writerNumber - 1),
                                                  CVEKTime(MjdTime{60000, 0, 3600.0 * writerNumber}));
                client.Unlock();
                return 0;
            });
        // Waiting for the child's end makes sure that the reader is the only holder when it locks.
        ASSERT_EQ(wait_child(writer), 0);
        ASSERT_TRUE(reader.Lock());
        ASSERT_EQ(buffer.block_count(), static_cast<uint32_t>(writerNumber));
        EXPECT_EQ(buffer.buffer_time(), CVEKTime(MjdTime{60000, 0, 3600.0 * writerNumber}));
        // The blocks of earlier writers are checked again, since a later generation has to carry
        // them over: after writer 2, block 1 still holds 64 times '1'.
        for (int block = 1; block <= writerNumber; ++block)
        {
            EXPECT_EQ(reader.GetRecordCount(block), 1) << block;
            EXPECT_EQ(std::string(std::as_const(buffer).record_data(static_cast<uint32_t>(block - 1), 0), 64),
                      std::string(64, static_cast<char>('0' + block)));
        }
        reader.Unlock();
    }
}

// Another program, knowing only the names and the byte layout, reads what the writer wrote.
TEST_F(IpcTwoProcessTest, PythonReadsTheLayoutByteForByte)
{
    const std::string b = unique("PY");
    CIpcBufferClient writer(b.c_str(), 1);
    auto& buffer = writer.GetBuffer();
    ASSERT_TRUE(writer.Lock());
    buffer.add_block(26, 20, 20);
    buffer.add_ring_block(86, 2 * 4, 4);
    writer.WriteRecord(1, 1, "ABCDEFGHIJKLMNOPQRS");
    buffer.set_record_count(0, 1);
    buffer.set_block_time(0, CVEKTime(MjdTime{60000, 0, 43200.5}));
    // Three records go into a ring of 8 / 4 = 2 places: r1 to place 0, r2 to place 1, and r3 over
    // r1. The data then reads r3__r2__, with 2 records and the next write at place 1.
    for (const char* r : {"r1__", "r2__", "r3__"})
        buffer.add_ring_record(1, r, 4);
    writer.Unlock();

    const std::string out = Vek::TestSupport::run_python(VEK_SOURCE_DIR "/ipc/tests/read_ipc_buffer.py", {b});
    // Generation 3 is the first one plus two added blocks. Block 1 starts at offset 20, right
    // behind the 20 bytes of block 0, and shows day 0 and -1.0 seconds because its time was never
    // set. The data is in hexadecimal, so the letters A to S read 41 to 53, followed by the final
    // 00.
    const std::string expected = "management size=164 generation=3\n"
                                 "header blocks=2 changes=3 day=60000 seconds=43200.5\n"
                                 "block 0 type=26 size=20 changes=3 day=60000 seconds=43200.5 records=1 "
                                 "write=0 record_size=20 flags=0 "
                                 "offset=0\n"
                                 "data 0 4142434445464748494a4b4c4d4e4f5051525300\n"
                                 "block 1 type=86 size=8 changes=7 day=0 seconds=-1.0 records=2 write=1 "
                                 "record_size=4 flags=1 offset=20\n"
                                 "data 1 72335f5f72325f5f\n";
    EXPECT_EQ(out, expected);
}

// The data segments of buffer b in /dev/shm: b_1, b_2 and so on.
size_t DataSegments(const std::string& b)
{
    // The first character of the file name is dropped, because the names from leftovers are
    // compared without it.
    const std::string prefix = Vek::Win32::NamedObject::file_name(b + "_").substr(1);
    size_t count = 0;
    // Only names with nothing but digits after the prefix count: b_12 does, b_MNGT does not. The
    // size test keeps out the bare prefix, in which the search for a non-digit would find nothing
    // either.
    for (const std::string& file : leftovers())
        if (file.rfind(prefix, 0) == 0 && file.size() > prefix.size() &&
            file.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            ++count;
    return count;
}

// A reader that looked once and stays idle while writers come and go, each adding a block: it keeps at
// most the segment it read and the newest, which the ended writers handed to it, and nothing once it ends.
TEST_F(IpcTwoProcessTest, AnIdleReaderKeepsNoReplacedSegment)
{
    const std::string b = unique("IDLE");
    auto first = std::make_unique<CIpcBufferClient>(b.c_str(), 1);
    ASSERT_TRUE(first->Lock());
    first->GetBuffer().add_block(26, 20, 20);
    first->Unlock();
    // Each of these events is set once and stays set, so it does not matter whether the wait or
    // the set comes first.
    NamedEvent looked(unique("looked"), true, false);
    NamedEvent leave(unique("leave"), true, false);
    const pid_t reader = fork_child(
        [b]
        {
            NamedEvent looked(unique("looked"), true, false);
            NamedEvent leave(unique("leave"), true, false);
            CIpcBufferClient client(b.c_str(), 0);
            if (!client.Lock())
                return 1;
            client.Unlock();
            looked.set();
            // Exit code 2 tells a missing leave signal from a failed lock, which gives 1.
            return leave.wait(30000) == WAIT_OBJECT_0 ? 0 : 2;
        });
    ASSERT_EQ(looked.wait(30000), WAIT_OBJECT_0);
    // From here the reader is the buffer's only holder between two writers.
    first.reset();
    // Each round replaces the segment once and then ends its writer. If the idle reader held on to
    // what was replaced, the segments would pile up with the 60 rounds.
    for (int change = 0; change < 60; ++change)
    {
        CIpcBufferClient writer(b.c_str(), 1);
        ASSERT_TRUE(writer.Lock());
        writer.GetBuffer().add_block(27, 64, 64);
        writer.Unlock();
    }
    EXPECT_LE(DataSegments(b), 2u) << "the segment the reader read and the newest";
    leave.set();
    // The reader has to be gone before the segments are counted again, as it is their last holder.
    EXPECT_EQ(wait_child(reader), 0);
    EXPECT_EQ(DataSegments(b), 0u);
    CIpcBufferClient after(b.c_str(), 0);
    EXPECT_FALSE(after.Lock()) << "the blocks went with the last holder";
}

// A run whose processes all died leaves nothing that the next run sees.
TEST_F(IpcTwoProcessTest, ARunAfterACrashStartsFromNewObjects)
{
    const std::string b = unique("CRASH");
    NamedEvent ready(unique("ready"), true, false);
    const pid_t writer = fork_child(
        [b]
        {
            CIpcBufferClient client(b.c_str(), 1);
            client.Lock();
            client.GetBuffer().add_block(26, 20, 20);
            client.GetBuffer().add_block(35, 256, 256);
            // The signal comes after the lock and both blocks, so the kill finds the child with
            // the lock held and the buffer at generation 3.
            NamedEvent(unique("ready"), true, false).set();
            ::pause(); // killed while it holds the lock exclusively
            return 0;
        });
    ASSERT_EQ(ready.wait(5000), WAIT_OBJECT_0);
    ::kill(writer, SIGKILL);
    // The child's end is awaited so that no live process holds the buffer when the next client
    // opens it. Its result is ignored, because a killed child has no normal exit code.
    wait_child(writer);

    CIpcBufferClient next(b.c_str(), 1);
    ASSERT_TRUE(next.Lock());
    // Generation 1 without blocks shows a new buffer; taking over the dead writer's would give
    // generation 3 and two blocks.
    EXPECT_EQ(next.GetBuffer().generation(), 1u);
    EXPECT_EQ(next.GetBuffer().block_count(), 0u);
    next.Unlock();
}
} // namespace
