/*
 * Checks MultiIPCBuffer both through its own methods and through separate file mappings that read
 * the raw bytes another process would see. Adding or removing blocks moves the contents to a new
 * segment whose name ends in the next generation number, while the record under _MNGT gives the
 * current generation and size. The raw offsets used in the tests rest on one layout: a 24-byte
 * header, 56 bytes for each descriptor, then the block data. Layout changes run under an exclusive
 * lock, and the fixture checks after each test that no named object is left behind.
 */
#include "ipc/MultiIPCBuffer.h"
#include "ipc/IpcBufferErrors.h"
#include "ipc/SharedMemory.h"
#include "platform/win32/FileMapping.h"
#include "testsupport/ShmTestSupport.h"

#include "core/time/VEKTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace VekTest;
using Vek::MultiIPCBuffer;

class MultiIPCBufferTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone, so a mapping or lock still open in the body does
    // not count as a leftover. Comparing with an empty list makes a failure print the names.
    void TearDown() override { EXPECT_EQ(leftovers(), std::vector<std::string>{}); }
};

// The management record as any process sees it.
IpcManagementRecord management(const std::string& name)
{
    // The mapping is closed on return, so callers get a copy. It does not follow later generations
    // and has to be fetched again after a layout change.
    const Vek::Win32::FileMapping mapping(name + "_MNGT", 0, true);
    IpcManagementRecord record;
    std::memcpy(&record, mapping.data(), sizeof record);
    return record;
}

// Fills a block's records with their index, so moved records can be recognised.
void number_records(MultiIPCBuffer& buffer, uint32_t block)
{
    // Goes up to the capacity, not the record count: record_data accepts an index that has not
    // been counted as filled yet, which the resize test relies on.
    for (uint32_t r = 0; r < buffer.capacity(block); ++r)
        std::memset(buffer.record_data(block, r), int('a' + r), buffer.record_size(block));
}

TEST_F(MultiIPCBufferTest, ANewBufferHasAnEmptyHeaderInGenerationOne)
{
    const std::string b = unique("B");
    MultiIPCBuffer buffer(b);
    const auto record = management(b);
    // With no descriptors and no data the segment is the 24-byte header alone.
    EXPECT_EQ(record.size, 24u);
    EXPECT_EQ(record.generation, 1u);
    ASSERT_TRUE(buffer.lock_shared(0));
    EXPECT_EQ(buffer.data_name(), b + "_1");
    EXPECT_EQ(buffer.block_count(), 0u);
    EXPECT_EQ(buffer.change_count(), 0u);
    EXPECT_EQ(buffer.buffer_time().GetDay(), 0);
    EXPECT_EQ(buffer.buffer_time().GetSeconds(), -1.0);
    // A type that is not found gives the block count, which is 0 here, so a result of 0 means a
    // hit only if the buffer has blocks.
    EXPECT_EQ(buffer.find_block(26), 0u);
    EXPECT_THROW(buffer.block_type(0), std::out_of_range);
    buffer.unlock();
}

TEST_F(MultiIPCBufferTest, BlocksAreAddedAndRemovedInNewGenerations)
{
    const std::string b = unique("B");
    MultiIPCBuffer buffer(b);
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    EXPECT_EQ(buffer.add_block(26, 20, 20), 0u);
    EXPECT_EQ(buffer.data_name(), b + "_2");
    // 24 bytes of header, 56 for one descriptor and 20 of data make 100.
    EXPECT_EQ(management(b).size, 100u);
    EXPECT_EQ(buffer.descriptor(0).data_offset, 0u);
    EXPECT_EQ(buffer.block_count(), 1u);
    EXPECT_EQ(buffer.change_count(), 1u);
    buffer.unlock();
    ASSERT_TRUE(buffer.lock_shared(0));
    EXPECT_EQ(buffer.change_count(), 2u) << "the exclusive unlock counts the change";
    buffer.unlock();

    ASSERT_TRUE(buffer.lock_exclusive(-1));
    EXPECT_EQ(buffer.add_block(11, 40, 0), 1u);
    EXPECT_EQ(buffer.record_size(1), 40u) << "record size 0 means one record of the block";
    // Offsets count from the end of the descriptors, so the second block starts at 20, right
    // behind the 20 bytes of the first.
    EXPECT_EQ(std::as_const(buffer).descriptor(1).data_offset, 20u);
    std::memset(buffer.block_data(1), 'x', 40);
    // Later blocks move down one index, so the block of type 11 goes from index 1 to 0 and indices
    // taken before the call are stale.
    buffer.remove_block(0);
    EXPECT_EQ(buffer.block_count(), 1u);
    EXPECT_EQ(buffer.block_type(0), 11);
    EXPECT_EQ(std::as_const(buffer).descriptor(0).data_offset, 0u);
    EXPECT_EQ(management(b).size, 120u);
    // Opened only now because the removal made a new segment; data_name has to be asked again
    // after each such change.
    const Vek::Win32::FileMapping raw(buffer.data_name(), 0, true);
    // The data starts at 24 + 56 = 80 and its 40 bytes end at 119, the last byte of a 120-byte
    // segment.
    EXPECT_EQ(static_cast<const char*>(raw.data())[80], 'x')
        << "the data moved to just behind one descriptor";
    EXPECT_EQ(static_cast<const char*>(raw.data())[119], 'x');
    EXPECT_EQ(buffer.find_block(26), 1u);
    buffer.unlock();
}

// A settings buffer's blocks are made together: the bytes are those of adding them one by one, in one
// generation instead of one each.
TEST_F(MultiIPCBufferTest, BlocksAddedTogetherMakeOneGenerationOfTheSameBytes)
{
    // The record size 0 in the middle shape makes both ways of adding apply the rule that the
    // block is then one record.
    const std::vector<IpcBlockShape> shapes{{26, 20, 20}, {11, 40, 0}, {48, 60, 20}};
    const std::string one_by_one = unique("single"), together = unique("together");
    MultiIPCBuffer single(one_by_one), joint(together);
    ASSERT_TRUE(single.lock_exclusive(-1));
    ASSERT_TRUE(joint.lock_exclusive(-1));
    // A block with data is there beforehand, so both ways also have to carry existing bytes into
    // the new segments.
    EXPECT_EQ(single.add_block(5, 8, 8), 0u);
    EXPECT_EQ(joint.add_block(5, 8, 8), 0u);
    std::memset(single.block_data(0), 'p', 8);
    std::memset(joint.block_data(0), 'p', 8);
    for (const IpcBlockShape& shape : shapes)
        single.add_block(shape.type, shape.byte_size, shape.record_size);
    EXPECT_EQ(joint.add_blocks(shapes), 1u) << "the index of the first new block";
    // Generation 1 is the empty buffer and 2 the block of type 5; three single additions then lead
    // to 5, one joint addition to 3.
    EXPECT_EQ(single.data_name(), one_by_one + "_5");
    EXPECT_EQ(joint.data_name(), together + "_3") << "one generation for all three";
    single.unlock();
    joint.unlock();
    EXPECT_EQ(management(one_by_one).size, management(together).size);
    const Vek::Win32::FileMapping a(one_by_one + "_5", 0, true), b(together + "_3", 0, true);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0)
        << "header, descriptors, offsets, change counts and the first block's data alike";

    ASSERT_TRUE(joint.lock_exclusive(-1));
    // The good shape comes first, so adding shapes one at a time until one fails would leave a
    // fifth block behind.
    const std::vector<IpcBlockShape> one_bad{{7, 16, 16}, {8, 0, 0}};
    EXPECT_THROW(joint.add_blocks(one_bad), std::invalid_argument);
    EXPECT_EQ(joint.block_count(), 4u) << "nothing added when one of them cannot be";
    EXPECT_EQ(joint.data_name(), together + "_3");
    // An empty list adds nothing and gives the index the next block would get, which is the block
    // count.
    EXPECT_EQ(joint.add_blocks({}), 4u);
    joint.unlock();
}

TEST_F(MultiIPCBufferTest, ResizedBlocksKeepTheirRecordsAndMoveTheirNeighbours)
{
    MultiIPCBuffer buffer(unique("B"));
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    buffer.add_block(1, 30, 10);
    buffer.add_block(2, 8, 8);
    number_records(buffer, 0);
    std::memcpy(buffer.block_data(1), "neighbor", 8);
    // 30 bytes in records of 10 give a capacity of 3, so the block is full before it grows.
    buffer.set_record_count(0, 3);

    buffer.resize_block(0, 60, true);
    EXPECT_EQ(buffer.record_size(0), 10u) << "kept";
    EXPECT_EQ(buffer.capacity(0), 6u);
    EXPECT_EQ(buffer.record_data(0, 2)[0], 'c');
    EXPECT_EQ(buffer.record_data(0, 3)[0], 0) << "new room is zeroed";
    EXPECT_EQ(std::memcmp(buffer.block_data(1), "neighbor", 8), 0);
    EXPECT_EQ(std::as_const(buffer).descriptor(1).data_offset, 60u);

    // With false the capacity stays and the record size shrinks: 12 bytes over 6 records leave 2
    // bytes each. Records are cut to their first bytes, so record 1 still starts with 'b'.
    buffer.resize_block(0, 12, false);
    EXPECT_EQ(buffer.record_size(0), 2u) << "scaled to keep the capacity of 6";
    EXPECT_EQ(buffer.record_data(0, 1)[0], 'b');
    EXPECT_EQ(std::memcmp(buffer.block_data(1), "neighbor", 8), 0);
    buffer.unlock();
}

TEST_F(MultiIPCBufferTest, RingsWrapAndGrowTheirRecords)
{
    MultiIPCBuffer buffer(unique("B"));
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    const uint32_t small = buffer.add_ring_block(49, 30, 10);
    EXPECT_TRUE(buffer.is_ring_block(small));
    // The capacity is one past the last valid index, so callers must compare against it before
    // using the result as an index.
    EXPECT_EQ(buffer.latest_record_index(small), 3u) << "capacity while empty";
    // Four records go into three places: the fourth overwrites index 0, the count stays at 3 and
    // the write index moves on to 1.
    for (char c : {'1', '2', '3', '4'})
        buffer.add_ring_record(small, &c, 1);
    EXPECT_EQ(buffer.record_count(small), 3u);
    EXPECT_EQ(std::as_const(buffer).descriptor(small).write_index, 1u);
    EXPECT_EQ(buffer.latest_record_index(small), 0u);
    EXPECT_EQ(buffer.record_data(small, 0)[0], '4');

    const uint32_t ring = buffer.add_ring_block(86, 1000, 100);
    // Ten records fill the ring exactly, which brings the write index back to 0, where the
    // oversized record will go.
    for (int i = 0; i < 10; ++i)
    {
        const char c = char('a' + i);
        buffer.add_ring_record(ring, &c, 1);
    }
    std::vector<char> big(110, 'Z');
    // The record comes in two pieces, 60 + 50 = 110 bytes, more than the 100 a record holds. The
    // records grow to 121 bytes, a tenth more than needed, and the block to 10 * 121 = 1210.
    buffer.add_ring_record(ring, big.data(), 60, big.data() + 60, 50);
    EXPECT_EQ(buffer.block_size(ring), 1210u);
    EXPECT_EQ(buffer.record_size(ring), 121u);
    EXPECT_EQ(buffer.capacity(ring), 10u);
    EXPECT_EQ(buffer.record_data(ring, 0)[109], 'Z') << "the new record went to index 0";
    EXPECT_EQ(buffer.record_data(ring, 0)[110], 0);
    for (uint32_t r = 1; r < 10; ++r)
        EXPECT_EQ(buffer.record_data(ring, r)[0], char('a' + r)) << r;

    buffer.set_latest_record(ring, 4);
    EXPECT_EQ(buffer.latest_record_index(ring), 4u);
    // The capacity itself is accepted and puts the write index at 0; one more is out of range.
    buffer.set_latest_record(ring, 10);
    EXPECT_EQ(std::as_const(buffer).descriptor(ring).write_index, 0u);
    EXPECT_THROW(buffer.set_latest_record(ring, 11), std::out_of_range);
    buffer.unlock();
}

TEST_F(MultiIPCBufferTest, BadIndicesNeverReachOutsideTheBlock)
{
    MultiIPCBuffer buffer(unique("B"));
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    buffer.add_block(26, 20, 20);
    // The 20-byte block holds one record, so index 1 is the first bad one for both blocks and
    // records. With no bytes, the record size taken from the block is 0 too, and the addition is
    // refused.
    struct Row
    {
        const char* label;
        std::function<void()> call;
        const char* what;
    } rows[] = {
        {"block at the count", [&] { buffer.block_data(1); }, "IPCBuffer: Invalid block index"},
        {"record at the capacity", [&] { buffer.record_data(0, 1); }, "IPCBuffer: Invalid record index"},
        {"huge record", [&] { buffer.record_data(0, 0xFFFFFFFF); }, "IPCBuffer: Invalid record index"},
        {"record of a bad block", [&] { buffer.record_data(7, 0); }, "IPCBuffer: Invalid block index"},
        {"remove beyond", [&] { buffer.remove_block(1); }, "IPCBuffer: Invalid block index"},
        {"no bytes, no record size", [&] { buffer.add_block(1, 0, 0); }, "IPCBuffer: Invalid record size"},
    };
    for (const auto& r : rows)
    {
        try
        {
            r.call();
            ADD_FAILURE() << r.label << ": no error";
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), r.what) << r.label;
        }
    }
    // The refused removal and the refused addition left the block list as it was.
    EXPECT_EQ(buffer.block_count(), 1u);
    buffer.unlock();
}

TEST_F(MultiIPCBufferTest, ALayoutThatDoesNotFitItsSegmentIsRefused)
{
    const std::string b = unique("B");
    MultiIPCBuffer buffer(b);
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    buffer.add_block(26, 20, 20);
    const std::string segment = buffer.data_name();
    buffer.unlock();

    // Each row spoils one 4-byte field of a 100-byte segment with one 20-byte block. A size of 21,
    // or an offset of 1 with 20 bytes behind it, passes the end by a single byte, so the limit is
    // tested exactly.
    struct Row
    {
        const char* label;
        size_t offset;
        uint32_t value;
    } rows[] = {
        {"block count beyond the segment", 0, 1000},
        {"block size beyond the segment", 24 + 4, 21},
        {"data offset beyond the segment", 24 + 48, 1},
        {"record size 0", 24 + 40, 0},
    };
    Vek::Win32::FileMapping raw(segment, 0, true);
    for (const auto& r : rows)
    {
        uint32_t saved;
        auto* at = static_cast<char*>(raw.data()) + r.offset;
        std::memcpy(&saved, at, 4);
        std::memcpy(at, &r.value, 4);
        // A new reader for each row meets the spoiled bytes with no state from an earlier row.
        // Locking still succeeds; the error comes with the first access to a record.
        MultiIPCBuffer reader(b);
        ASSERT_TRUE(reader.lock_shared(0)) << r.label;
        try
        {
            reader.record_data(0, 0);
            ADD_FAILURE() << r.label << ": accepted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "IPCBuffer: Corrupt buffer layout") << r.label;
        }
        reader.unlock();
        // Puts the field back so that the next row has only its own fault.
        std::memcpy(at, &saved, 4);
    }
}

TEST_F(MultiIPCBufferTest, BlockTimesMoveTheBufferTimeForward)
{
    MultiIPCBuffer buffer(unique("B"));
    ASSERT_TRUE(buffer.lock_exclusive(-1));
    buffer.add_block(26, 20, 20);
    buffer.add_block(35, 256, 256);
    const CVEKTime later(2024, 3, 1, 12, 0, 0.5);
    const CVEKTime earlier(2024, 3, 1, 11, 0, 0.0);
    const uint32_t before = buffer.block_change_count(1);
    buffer.set_block_time(1, later);
    // The earlier time is set second on purpose: the block takes it, but the buffer time stays at
    // the later one.
    buffer.set_block_time(0, earlier);
    EXPECT_GT(buffer.block_change_count(1), before);
    EXPECT_TRUE(buffer.block_time(0) == earlier);
    EXPECT_TRUE(buffer.buffer_time() == later);
    buffer.set_block_time(0, CVEKTime());
    EXPECT_EQ(std::as_const(buffer).descriptor(0).time.seconds, 0.0) << "an unset time is stored as zeros";
    buffer.unlock();
}
} // namespace
