/*
 * Gives access to a shared memory buffer of blocks and records, translating block and record
 * numbers that count from 1 into the zero-based indexes of m_buffer. Callers take Lock, read or
 * write, and call Unlock; whether the hold is exclusive or shared follows from the mode given at
 * construction. Most calls return 1 when done and 0 when they refuse their arguments, while errors
 * raised by m_buffer pass through as exceptions. A free function at the end tells whether a named
 * buffer holds any blocks.
 */
#include "ipc/IpcBufferClient.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "platform/win32/NamedObject.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
// For blocks of this type the data size is the whole block, whatever the record count says.
constexpr int kWholeBlockType = 85;
// The objects a buffer B is made before any block: B_MNGT and the lock's B_MUX1, B_SEM1, B_MUX2 and B_MEM1.
constexpr const char* kBufferObjectSuffixes[] = {"_MNGT", "_MUX1", "_SEM1", "_MUX2", "_MEM1"};

// Block and record numbers from 1; 0 and below become an index that no block or record has.
uint32_t index_of(int number)
{
    return number >= 1 ? static_cast<uint32_t>(number - 1) : UINT32_MAX;
}
} // namespace

// Only mode 1 makes a writer; any other value makes a reader.
CIpcBufferClient::CIpcBufferClient(const CString& name, int mode)
    : m_writer(mode == 1), m_name(name), m_buffer(name.str())
{
}

CIpcBufferClient::~CIpcBufferClient() = default;

// A writer gets its exclusive hold even on a buffer without blocks, since it may be about to add
// them. A reader keeps its shared hold only if there are blocks; when it gets false nothing is
// held, so Unlock is not due. Both wait without limit.
bool CIpcBufferClient::Lock()
{
    if (m_writer)
        return m_buffer.lock_exclusive(-1);
    if (!m_buffer.lock_shared(-1))
        return false;
    bool blocks = false;
    try
    {
        blocks = m_buffer.block_count() > 0;
    }
    catch (const std::runtime_error&)
    {
        // A layout that does not fit its segment is no buffer to read.
    }
    // Also reached after the exception above, which leaves blocks false, so the shared hold is
    // given back then too.
    if (!blocks)
        m_buffer.unlock();
    return blocks;
}

void CIpcBufferClient::Unlock()
{
    m_buffer.unlock();
}

bool CIpcBufferClient::HasBlocks()
{
    // Under an existing hold the count is read directly and the hold stays with the caller;
    // otherwise a hold is taken just for this question.
    if (m_buffer.is_locked())
        return m_buffer.block_count() > 0;
    if (!Lock())
        return false;
    // Counted again because Lock also succeeds for a writer when there are no blocks.
    const bool blocks = m_buffer.block_count() > 0;
    m_buffer.unlock();
    return blocks;
}

int CIpcBufferClient::ReadRecord(int block, int record, void* destination)
{
    const uint32_t index = index_of(block);
    // Copies one full record, so the destination needs room for the block's record size. The const
    // view selects the read-only accessor.
    std::memcpy(destination, std::as_const(m_buffer).record_data(index, index_of(record)),
                m_buffer.record_size(index));
    return 1;
}

int CIpcBufferClient::WriteRecord(int block, int record, const void* source)
{
    const uint32_t index = index_of(block);
    // Takes a full record size from the source, however little of it the caller filled;
    // WriteRecordSized is the call for shorter data.
    std::memcpy(m_buffer.record_data(index, index_of(record)), source, m_buffer.record_size(index));
    return 1;
}

int CIpcBufferClient::WriteRecordSized(int block, int record, const void* source, int length)
{
    if (length < 0)
        return 0;
    const uint32_t index = index_of(block);
    const auto wanted = static_cast<uint32_t>(length);
    // Grows the records when the data is longer than they are: with capacity 10 and length 12 the
    // block becomes 120 bytes before the record size is set to 12. Shorter data changes no sizes
    // and leaves the tail of the record as it was.
    if (m_buffer.record_size(index) < wanted)
    {
        m_buffer.resize_block(index, wanted * m_buffer.capacity(index), false);
        m_buffer.set_record_size(index, wanted);
    }
    std::memcpy(m_buffer.record_data(index, index_of(record)), source, wanted);
    return 1;
}

int CIpcBufferClient::GetRecordCount(int block)
{
    const uint32_t index = index_of(block);
    const uint32_t count = m_buffer.record_count(index);
    if (count == 0)
        return 0;
    if (!m_buffer.is_ring_block(index))
        return static_cast<int>(count);
    const uint32_t latest = m_buffer.latest_record_index(index);
    // In a ring block an index equal to the capacity means that there is no latest record, giving
    // 0. Otherwise the result is the latest record's number: index 4 gives 5.
    return latest == m_buffer.capacity(index) ? 0 : static_cast<int>(latest + 1);
}

int CIpcBufferClient::SetLatestRecord(int block, int record)
{
    const uint32_t index = index_of(block);
    // Only ring blocks have a latest record to set; others are refused with 0.
    if (!m_buffer.is_ring_block(index))
        return 0;
    m_buffer.set_latest_record(index, index_of(record));
    return 1;
}

int CIpcBufferClient::AddRingRecord(int block, const void* header, int headerLength, const void* data,
                                    int dataLength)
{
    // Checked before the casts, which would turn -1 into 4294967295.
    if (headerLength < 0 || dataLength < 0)
        return 0;
    m_buffer.add_ring_record(index_of(block), header, static_cast<uint32_t>(headerLength), data,
                             static_cast<uint32_t>(dataLength));
    return 1;
}

// The three arrays must each hold count entries. The result is the number of blocks in the buffer
// afterwards, not the number added.
int CIpcBufferClient::AddBlocks(int count, const int* types, const int* byteSizes, const int* recordSizes)
{
    std::vector<IpcBlockShape> shapes;
    for (int i = 0; i < count; ++i)
    {
        // Throws while shapes are still being gathered, so one negative size means that no block
        // is added.
        if (byteSizes[i] < 0 || recordSizes[i] < 0)
            throw std::invalid_argument("IPCBuffer: Invalid block size");
        shapes.push_back(
            {types[i], static_cast<uint32_t>(byteSizes[i]), static_cast<uint32_t>(recordSizes[i])});
    }
    m_buffer.add_blocks(shapes);
    return static_cast<int>(m_buffer.block_count());
}

int CIpcBufferClient::RemoveBlocksFrom(int block)
{
    if (block < 1)
        throw std::out_of_range("IPCBuffer: Invalid block index");
    // Removes at the same index until the count falls below the number given: with 5 blocks and
    // block 3, three removals at index 2 leave 2 blocks. Block 1 empties the buffer.
    while (m_buffer.block_count() >= static_cast<uint32_t>(block))
        m_buffer.remove_block(static_cast<uint32_t>(block - 1));
    return 1;
}

int CIpcBufferClient::ClearBlocks()
{
    const uint32_t count = m_buffer.block_count();
    // Zeroes the data bytes only; the blocks themselves stay, with their sizes.
    for (uint32_t i = 0; i < count; ++i)
        std::memset(m_buffer.block_data(i), 0, m_buffer.block_size(i));
    return static_cast<int>(count);
}

int CIpcBufferClient::GetBlockDataSize(int block)
{
    // Without a hold the size is 0, which also makes ReadBlock copy nothing.
    if (!m_buffer.is_locked())
        return 0;
    const uint32_t index = index_of(block);
    const uint32_t size = m_buffer.block_size(index);
    if (m_buffer.block_type(index) == kWholeBlockType)
        return static_cast<int>(size);
    // A record count from another process never reaches past the block.
    const uint64_t records = uint64_t(m_buffer.record_count(index)) * m_buffer.record_size(index);
    // With 10 records of 16 bytes in a block of 128 the result is 128, not 160. The product is
    // taken in 64 bits because it could wrap in 32.
    return static_cast<int>(std::min<uint64_t>(records, size));
}

// Returns 1 even when nothing was copied, so callers that need to know ask GetBlockDataSize, which
// is also the room the destination must have.
int CIpcBufferClient::ReadBlock(int block, void* destination)
{
    const int size = GetBlockDataSize(block);
    if (size > 0)
        std::memcpy(destination, std::as_const(m_buffer).block_data(index_of(block)),
                    static_cast<size_t>(size));
    return 1;
}

int CIpcBufferClient::WriteBlock(int block, const void* source, int length)
{
    const uint32_t index = index_of(block);
    const uint32_t size = m_buffer.block_size(index);
    // Data too long for the block is cut: 200 bytes into a block of 128 writes 128. A length of 0
    // or less writes nothing, and the result is still 1.
    if (length > 0)
        std::memcpy(m_buffer.block_data(index), source,
                    std::min<uint64_t>(static_cast<uint32_t>(length), size));
    return 1;
}

int CIpcBufferClient::WriteBlockAt(int block, int offset, const void* source, int length)
{
    const uint32_t index = index_of(block);
    const uint32_t size = m_buffer.block_size(index);
    // Unlike WriteBlock, a write that does not fit is refused whole: in a block of 128, offset 100
    // takes 28 bytes but not 29. The sum is made in 64 bits so that it cannot overflow.
    if (offset < 0 || length < 0 || uint64_t(offset) + uint64_t(length) > size)
        return 0;
    std::memcpy(m_buffer.block_data(index) + offset, source, static_cast<size_t>(length));
    return 1;
}

int CIpcBufferClient::CopyToBlock(int, void* destination, const void* source, int length)
{
    // The block number is ignored; what counts is that the whole target range lies in block data,
    // since the destination is a raw pointer from the caller.
    if (length < 0 || !m_buffer.contains_block_data(destination, static_cast<uint64_t>(length)))
        return 0;
    std::memcpy(destination, source, static_cast<size_t>(length));
    return 1;
}

void CIpcBufferClient::GetBufferTime(SYSTEMTIME& time)
{
    time = TimeToSystemTime(m_buffer.buffer_time());
}

void CIpcBufferClient::GetBufferTime(CVEKTime& time)
{
    time = m_buffer.buffer_time();
}

void CIpcBufferClient::GetBlockTime(int block, CVEKTime& time)
{
    time = m_buffer.block_time(index_of(block));
}

void CIpcBufferClient::GetBlockTime(int block, SYSTEMTIME& time)
{
    time = TimeToSystemTime(m_buffer.block_time(index_of(block)));
}

int CIpcBufferClient::SetBlockTime(int block, const SYSTEMTIME& time)
{
    m_buffer.set_block_time(index_of(block), CVEKTime(SystemTimeToMjdTime(time)));
    return 1;
}

int CIpcBufferClient::SetBlockTimeNow(int block)
{
    m_buffer.set_block_time(index_of(block), CurrentUtcTime());
    return 1;
}

bool IsIpcBufferAvailable(const CString& name)
{
    // A buffer none of whose objects is there holds no block: answered without making them and removing
    // them again. One of them there, held, left by the dead or planted, is looked at as the buffer.
    const std::string text = name.str();
    const auto present = [&](const char* suffix)
    { return Vek::Win32::NamedObject::file_present(text + suffix); };
    if (std::none_of(std::begin(kBufferObjectSuffixes), std::end(kBufferObjectSuffixes), present))
        return false;
    Vek::MultiIPCBuffer buffer(text);
    // Waits at most one second, unlike Lock, so a buffer held exclusively for longer is reported
    // as not available.
    if (!buffer.lock_shared(1000))
        return false;
    bool blocks = false;
    try
    {
        blocks = buffer.block_count() > 0;
    }
    catch (const std::runtime_error&)
    {
    }
    // Reached after a caught layout error as well, where blocks is still false.
    buffer.unlock();
    return blocks;
}
