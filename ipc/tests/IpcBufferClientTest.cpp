/*
 * Drives the shared-memory buffer client and the named event wrapper inside one process, where a
 * writer client and a reader client opened on the same name meet in the same buffer. The writer
 * locks, adds blocks, writes and unlocks; a reader gets the lock once blocks exist. Client calls
 * count blocks and records from one, while the buffer behind GetBuffer counts from zero, so both
 * numberings stand side by side here. Clients and events have to be gone when a test body ends,
 * because the fixture then looks for names left behind.
 */
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcEvent.h"
#include "platform/win32/Synch.h"
#include "testsupport/ShmTestSupport.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace VekTest;

class IpcBufferClientTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

// A writer client holding blocks of the given types, sizes and record sizes, locked.
void add_blocks(CIpcBufferClient& writer, std::vector<int> types, std::vector<int> sizes,
                std::vector<int> records)
{
    // The lock is still held on return, so the caller has to unlock. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    ASSERT_TRUE(writer.Lock());
    // The count comes from types alone, so the other two vectors need at least as many entries.
    ASSERT_EQ(writer.AddBlocks(int(types.size()), types.data(), sizes.data(), records.data()),
              int(types.size()));
}

TEST_F(IpcBufferClientTest, AReaderDoesNotLockAnEmptyBuffer)
{
    CIpcBufferClient reader(unique("B").c_str(), 0);
    EXPECT_FALSE(reader.Lock());
    EXPECT_FALSE(reader.HasBlocks());
    CIpcBufferClient writer(unique("B").c_str(), 1);
    EXPECT_TRUE(writer.Lock()) << "the reader left the lock free";
    EXPECT_FALSE(writer.HasBlocks());
    writer.Unlock();
    // The writer is still open here, yet a buffer without blocks does not count as available.
    EXPECT_FALSE(IsIpcBufferAvailable(unique("B").c_str()));
    EXPECT_FALSE(IsIpcBufferAvailable(unique("nobody").c_str()));
}

TEST_F(IpcBufferClientTest, RecordsAndBlocksCountFromOne)
{
    CIpcBufferClient writer(unique("B").c_str(), 1);
    add_blocks(writer, {26, 85, 48}, {20, 4096, 60}, {20, 4096, 20});
    const char record[20] = "time tag record";
    EXPECT_EQ(writer.WriteRecord(1, 1, record), 1);
    // Nineteen characters and the final zero fill the 20-byte record. Record 3 starts at (3 - 1) *
    // 20 = 40, where the check of the whole block looks for it.
    EXPECT_EQ(writer.WriteRecord(3, 3, "third record of 20 "), 1);
    // Index 2 is the client's block 3. Its count of 3 gives the 3 * 20 = 60 bytes that
    // GetBlockDataSize reports below.
    writer.GetBuffer().set_record_count(2, 3);
    EXPECT_TRUE(writer.HasBlocks());
    writer.Unlock();
    EXPECT_TRUE(IsIpcBufferAvailable(unique("B").c_str()));

    CIpcBufferClient reader(unique("B").c_str(), 0);
    ASSERT_TRUE(reader.Lock());
    char back[20] = {};
    EXPECT_EQ(reader.ReadRecord(1, 1, back), 1);
    EXPECT_STREQ(back, record);
    EXPECT_EQ(reader.GetBlockDataSize(2), 4096) << "type 85 counts its whole block";
    EXPECT_EQ(reader.GetBlockDataSize(3), 60);
    EXPECT_EQ(reader.GetRecordCount(3), 3);
    std::vector<char> block(60);
    EXPECT_EQ(reader.ReadBlock(3, block.data()), 1);
    EXPECT_STREQ(block.data() + 40, "third record of 20 ");
    struct Row
    {
        const char* label;
        std::function<void()> call;
        const char* what;
    } rows[] = {
        {"block 0", [&] { reader.ReadRecord(0, 1, back); }, "IPCBuffer: Invalid block index"},
        {"block past the last", [&] { reader.ReadRecord(4, 1, back); }, "IPCBuffer: Invalid block index"},
        {"record 0", [&] { reader.ReadRecord(1, 0, back); }, "IPCBuffer: Invalid record index"},
        {"record past the capacity", [&] { reader.ReadRecord(1, 2, back); },
         "IPCBuffer: Invalid record index"},
    };
    for (const auto& r : rows)
    {
        try
        {
            r.call();
            ADD_FAILURE() << r.label << ": no error";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), r.what) << r.label;
        }
    }
    reader.Unlock();
    EXPECT_EQ(reader.GetBlockDataSize(3), 0) << "not locked";
}

TEST_F(IpcBufferClientTest, BlockWritesStayInsideTheirBlock)
{
    CIpcBufferClient writer(unique("B").c_str(), 1);
    add_blocks(writer, {1, 2}, {8, 8}, {8, 8});
    const char source[] = "0123456789ABCDEF";
    // The copy is cut to the block's 8 bytes and still returns 1. Block 2 follows directly, so a
    // ninth byte would put '8' into second[0].
    EXPECT_EQ(writer.WriteBlock(1, source, 16), 1);
    char* second = writer.GetBuffer().block_data(1);
    EXPECT_EQ(second[0], 0) << "only the block's 8 bytes were copied";
    EXPECT_EQ(writer.WriteBlockAt(2, 4, "wxyz", 4), 1);
    EXPECT_EQ(std::memcmp(second + 4, "wxyz", 4), 0);
    // WriteBlockAt does not shorten: 4 + 4 = 8 just fitted above, while 5 + 4 = 9 is refused with
    // 0.
    EXPECT_EQ(writer.WriteBlockAt(2, 5, "wxyz", 4), 0);
    EXPECT_EQ(writer.WriteBlockAt(2, -1, "w", 1), 0);
    // CopyToBlock takes an address instead of an offset. Two bytes from second + 6 end exactly at
    // 8, the block's end; from second + 7 they would end at 9.
    EXPECT_EQ(writer.CopyToBlock(2, second + 6, "uv", 2), 1);
    EXPECT_EQ(writer.CopyToBlock(2, second + 7, "uv", 2), 0) << "past the data segment";
    char outside[4];
    EXPECT_EQ(writer.CopyToBlock(2, outside, "uv", 2), 0);
    writer.GetBuffer().set_record_count(0, 1000);
    EXPECT_EQ(writer.GetBlockDataSize(1), 8) << "a count beyond the block does not reach past it";
    EXPECT_EQ(writer.ClearBlocks(), 2);
    EXPECT_EQ(second[4], 0);
    // Block 1 and the one after it both go, so the result of 1 is not the number of blocks
    // removed.
    EXPECT_EQ(writer.RemoveBlocksFrom(1), 1);
    EXPECT_EQ(writer.GetBuffer().block_count(), 0u);
    writer.Unlock();
}

TEST_F(IpcBufferClientTest, RingCountsFollowTheLatestRecord)
{
    CIpcBufferClient writer(unique("B").c_str(), 1);
    ASSERT_TRUE(writer.Lock());
    writer.GetBuffer().add_ring_block(123, 100, 10);
    writer.GetBuffer().add_block(48, 20, 10);
    struct Row
    {
        const char* label;
        int records;
        // The rows build on one another: 3 records, then 9 more, make 12 in a ring of 100 / 10 =
        // 10 places. The twelfth lands in place 2, and the count names that place rather than the
        // 10 records held.
        int count;
    } rows[] = {{"before any record", 0, 0}, {"after 3", 3, 3}, {"after 12", 9, 2}};
    for (const auto& r : rows)
    {
        for (int i = 0; i < r.records; ++i)
            writer.AddRingRecord(1, "r", 1, nullptr, 0);
        EXPECT_EQ(writer.GetRecordCount(1), r.count) << r.label;
    }
    EXPECT_EQ(writer.SetLatestRecord(1, 5), 1);
    EXPECT_EQ(writer.GetRecordCount(1), 5);
    EXPECT_EQ(writer.SetLatestRecord(2, 1), 0) << "no ring";

    // Sixteen characters exceed the record size of 10, so the records grow to 16 while the
    // capacity stays 2, which takes 32 bytes instead of 20.
    EXPECT_EQ(writer.WriteRecordSized(2, 2, "a record of 16 b", 16), 1);
    EXPECT_EQ(writer.GetBuffer().record_size(1), 16u);
    EXPECT_EQ(writer.GetBuffer().capacity(1), 2u);
    writer.Unlock();
}

TEST_F(IpcBufferClientTest, TimesTravelAsSystemTimes)
{
    CIpcBufferClient writer(unique("B").c_str(), 1);
    add_blocks(writer, {26}, {20}, {20});
    SYSTEMTIME none{};
    writer.GetBufferTime(none);
    EXPECT_EQ(none.wYear, 0) << "unset";
    // The third field is the day of the week, so this is Thursday, 12 January 2023, 14:25:01.250.
    const SYSTEMTIME at{2023, 1, 4, 12, 14, 25, 1, 250};
    EXPECT_EQ(writer.SetBlockTime(1, at), 1);
    SYSTEMTIME back{};
    writer.GetBlockTime(1, back);
    EXPECT_EQ(std::memcmp(&back, &at, sizeof at), 0);
    CVEKTime buffer_time;
    // Only the block's time was set; the buffer's time follows it.
    writer.GetBufferTime(buffer_time);
    EXPECT_TRUE(buffer_time == CVEKTime(SystemTimeToMjdTime(at)));
    EXPECT_EQ(writer.SetBlockTimeNow(1), 1);
    CVEKTime now;
    writer.GetBlockTime(1, now);
    EXPECT_LT(std::abs(now - CurrentUtcTime()), 5.0);
    writer.Unlock();
}

TEST_F(IpcBufferClientTest, EventsAnnounceToEveryOpener)
{
    auto event = std::make_unique<CIpcEvent>(unique("EVT_MBE_UPDATE_1").c_str());
    EXPECT_TRUE(event->IsKindOf(RUNTIME_CLASS(CIpcEvent)));
    // CreateEventA on a name that exists opens that event, so both handles share one state.
    HANDLE waiter = CreateEventA(nullptr, TRUE, FALSE, unique("EVT_MBE_UPDATE_1").c_str());
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_TIMEOUT) << "created not signalled";
    EXPECT_TRUE(SetEvent(event->GetHandle()));
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(waiter, 0), WAIT_OBJECT_0) << "manual reset";
    ResetEvent(waiter);
    event.reset();
    CloseHandle(waiter);
}

// The event keeps the object its handle named, so its own calls must reach every other opener of the
// name, and its end must still close the handle.
TEST_F(IpcBufferClientTest, EventCallsActOnTheNamedEventUntilItEnds)
{
    auto event = std::make_unique<CIpcEvent>(unique("EVT_FIX_READY").c_str());
    HANDLE other = OpenEventA(EVENT_ALL_ACCESS, FALSE, unique("EVT_FIX_READY").c_str());
    ASSERT_NE(other, nullptr);

    EXPECT_TRUE(event->SetAndYieldToWaiter());
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(event->Reset());
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
    EXPECT_EQ(event->Wait(0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(other));
    EXPECT_EQ(event->Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(other));
    // This set leaves the event signalled, which the wait after the event's end relies on.
    EXPECT_TRUE(event->SetAndYieldToWaiter());
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);

    // The handle value is saved first, because the event object that gives it out is gone after
    // the reset.
    HANDLE closed = event->GetHandle();
    event.reset();
    EXPECT_FALSE(SetEvent(closed)) << "the handle ends with the event";
    EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0) << "the other opener keeps the event";
    CloseHandle(other);
}

TEST_F(IpcBufferClientTest, OnlyAnEventHandleGivesAnEvent)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, unique("MUX_NOT_EVENT").c_str());
    ASSERT_NE(mutex, nullptr);
    // The handle is valid but of another kind, so the lookup gives null and sets the last error,
    // which has to be read before another call changes it.
    EXPECT_EQ(Vek::Win32::event_of(mutex), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(mutex);
    EXPECT_EQ(Vek::Win32::event_of(mutex), nullptr) << "closed";
}
} // namespace
