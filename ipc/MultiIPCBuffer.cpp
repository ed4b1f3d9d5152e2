/*
 * Keeps a shared-memory segment as a header, an array of block descriptors and the blocks' data,
 * and hands out checked addresses into it. Taking the lock validates the layout once; the
 * accessors then rely on that result and check just the block index and, for records, the
 * capacity. Adding, removing or resizing a block copies the contents into a newly allocated
 * segment, so addresses and descriptor references obtained earlier must be fetched again. The
 * writable accessors note changes under the exclusive lock, and the unlock sums them up as one
 * change of the buffer.
 */
#include "ipc/MultiIPCBuffer.h"

#include "ipc/IpcBufferErrors.h"

#include "core/time/VEKTime.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Vek
{
namespace
{
constexpr uint32_t kHeaderBytes = sizeof(IpcBufferHeader);
constexpr uint32_t kDescriptorBytes = sizeof(IpcBlockDescriptor);

// The offset of descriptor number count, and with the block count that of the data area: for 3
// blocks 24 + 56 * 3 = 192. The result has 64 bits so that a garbage count from another process
// cannot wrap to a small offset.
constexpr uint64_t header_bytes(uint64_t count)
{
    return kHeaderBytes + kDescriptorBytes * count;
}

MjdTime unset_time()
{
    return MjdTime{0, 0, -1.0};
}

[[noreturn]] void invalid_record()
{
    throw std::out_of_range("IPCBuffer: Invalid record index");
}

// Segment sizes and data offsets have 32 bits in the shared records, so a larger total must fail
// here, before anything is reallocated.
uint32_t checked_total(uint64_t size)
{
    if (size > UINT32_MAX)
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: %2%") % size % "too large").str());
    return static_cast<uint32_t>(size);
}
} // namespace

MultiIPCBuffer::MultiIPCBuffer(const std::string& name) : ResizableIPCBuffer(name)
{
    lock_exclusive(-1);
    // Decided under the exclusive lock, so of two processes opening the same name just one finds
    // the segment empty and writes the header.
    if (size() == 0)
    {
        resize(kHeaderBytes);
        // The header is written through the mapping because header() throws until a layout has
        // been found valid.
        auto& h = *reinterpret_cast<IpcBufferHeader*>(mapped_bytes());
        h.block_count = 0;
        h.change_count = 0;
        h.time = unset_time();
        m_layout_ok = layout_fits();
    }
    // Opening or creating is no change of the buffer, so a new one starts with change count 0.
    m_modified = false;
    unlock();
    m_modified = false;
}

MultiIPCBuffer::~MultiIPCBuffer() = default;

void MultiIPCBuffer::invalid_block()
{
    throw std::out_of_range("IPCBuffer: Invalid block index");
}

void MultiIPCBuffer::corrupt_layout()
{
    throw std::runtime_error("IPCBuffer: Corrupt buffer layout");
}

void MultiIPCBuffer::after_lock()
{
    m_layout_ok = layout_fits();
}

// The count rises by one per hold, however many blocks were written. With a bad layout it is left
// alone, since header() would throw.
void MultiIPCBuffer::before_unlock()
{
    if (m_modified && m_layout_ok)
        ++header().change_count;
    if (!m_modified)
        m_lock.keep_abandoned(); // what a writer that died left stays flagged until a hold rewrites it
    m_modified = false;
}

// Every count, size and offset that another process wrote must describe bytes inside the segment.
bool MultiIPCBuffer::layout_fits() const
{
    const uint64_t total = mapped_size();
    const char* bytes = mapped_bytes();
    if (!bytes || total < kHeaderBytes)
        return false;
    const auto& h = *reinterpret_cast<const IpcBufferHeader*>(bytes);
    if (header_bytes(h.block_count) > total)
        return false;
    const uint64_t area = total - header_bytes(h.block_count);
    for (uint32_t i = 0; i < h.block_count; ++i)
    {
        const auto& d = *reinterpret_cast<const IpcBlockDescriptor*>(bytes + header_bytes(i));
        // Comparing the size with what remains behind the offset avoids a 32-bit sum that could
        // wrap: in an area of 100 bytes, offset 60 with size 50 fails because 50 > 40. A record
        // size of 0 is refused because capacities divide by it.
        if (d.record_size == 0 || d.data_offset > area || d.size > area - d.data_offset)
            return false;
    }
    return true;
}

IpcBufferHeader& MultiIPCBuffer::header()
{
    return const_cast<IpcBufferHeader&>(std::as_const(*this).header());
}

uint64_t MultiIPCBuffer::data_start() const
{
    return header_bytes(header().block_count);
}

uint32_t MultiIPCBuffer::change_count() const
{
    return header().change_count;
}

CVEKTime MultiIPCBuffer::buffer_time() const
{
    return CVEKTime(header().time);
}

uint32_t MultiIPCBuffer::header_size() const
{
    return static_cast<uint32_t>(data_start());
}

const IpcBlockDescriptor& MultiIPCBuffer::descriptor(uint32_t index) const
{
    return raw_descriptor(index);
}

// The change is counted when the reference is handed out, whether or not the caller writes through
// it, so code that just reads belongs on raw_descriptor or the const form.
IpcBlockDescriptor& MultiIPCBuffer::descriptor(uint32_t index)
{
    auto& d = const_cast<IpcBlockDescriptor&>(raw_descriptor(index));
    count_change(d);
    return d;
}

void MultiIPCBuffer::count_change(IpcBlockDescriptor& d)
{
    if (m_lock.is_exclusive())
    {
        ++d.change_count;
        m_modified = true;
    }
}

int32_t MultiIPCBuffer::block_type(uint32_t index) const
{
    return raw_descriptor(index).type;
}

uint32_t MultiIPCBuffer::block_size(uint32_t index) const
{
    return raw_descriptor(index).size;
}

CVEKTime MultiIPCBuffer::block_time(uint32_t index) const
{
    return CVEKTime(raw_descriptor(index).time);
}

uint32_t MultiIPCBuffer::block_change_count(uint32_t index) const
{
    return raw_descriptor(index).change_count;
}

bool MultiIPCBuffer::is_ring_block(uint32_t index) const
{
    return (raw_descriptor(index).flags & IpcBlockFlags::Ring) != 0;
}

// The write index names the slot after the latest record, so 0 means it has wrapped: a full ring
// of 4 records then answers 3. An empty ring answers its capacity, which is no valid record index.
uint32_t MultiIPCBuffer::latest_record_index(uint32_t index) const
{
    const auto& d = raw_descriptor(index);
    if (d.record_count == 0)
        return d.size / d.record_size;
    return d.write_index == 0 ? d.record_count - 1 : d.write_index - 1;
}

const char* MultiIPCBuffer::block_data(uint32_t index) const
{
    const auto& d = raw_descriptor(index);
    return mapped_bytes() + data_start() + d.data_offset;
}

char* MultiIPCBuffer::block_data(uint32_t index)
{
    const auto& d = descriptor(index);
    return mapped_bytes() + data_start() + d.data_offset;
}

// The capacity rounds down: a block of 100 bytes with records of 30 has records 0 to 2, and its
// last 10 bytes belong to none.
const char* MultiIPCBuffer::record_address(const IpcBlockDescriptor& d, uint32_t record) const
{
    if (record >= d.size / d.record_size)
        invalid_record();
    return mapped_bytes() + data_start() + d.data_offset + uint64_t(record) * d.record_size;
}

const char* MultiIPCBuffer::record_data(uint32_t index, uint32_t record) const
{
    return record_address(raw_descriptor(index), record);
}

char* MultiIPCBuffer::record_data(uint32_t index, uint32_t record)
{
    auto& d = const_cast<IpcBlockDescriptor&>(raw_descriptor(index));
    // A record index outside the block changes nothing, not even the block's change count.
    char* const address = const_cast<char*>(record_address(d, record));
    count_change(d);
    return address;
}

bool MultiIPCBuffer::contains_block_data(const void* address, uint64_t length) const
{
    const char* start = mapped_bytes() + data_start();
    const char* end = mapped_bytes() + mapped_size();
    const auto* p = static_cast<const char*>(address);
    // The length is compared with the bytes left, not added to the address, so a huge length
    // cannot wrap. The end address itself passes with length 0.
    return p >= start && p <= end && length <= uint64_t(end - p);
}

void MultiIPCBuffer::set_record_count(uint32_t index, uint32_t count)
{
    descriptor(index).record_count = count;
}

void MultiIPCBuffer::set_record_size(uint32_t index, uint32_t size)
{
    // Capacities divide by this value, and a stored 0 would make the next lock reject the whole
    // layout.
    if (size == 0)
        throw std::invalid_argument("IPCBuffer: Invalid record size");
    descriptor(index).record_size = size;
}

void MultiIPCBuffer::set_block_time(uint32_t index, const CVEKTime& time)
{
    auto& d = descriptor(index);
    time.GetMjdTime(d.time);
    auto& h = header();
    if (CVEKTime(h.time) < time)
        time.GetMjdTime(h.time);
}

void MultiIPCBuffer::set_latest_record(uint32_t index, uint32_t record)
{
    const uint32_t c = capacity(index);
    if (record > c)
        invalid_record();
    auto& d = descriptor(index);
    // In a ring of 4, record 2 gives write index 3, while record 3 (the last slot) and 4 (the
    // capacity) both give 0. The record count is not touched.
    d.write_index = (record == c || record + 1 == c) ? 0 : record + 1;
}

uint32_t MultiIPCBuffer::find_block(int32_t type) const
{
    const uint32_t count = block_count();
    for (uint32_t i = 0; i < count; ++i)
        if (raw_descriptor(i).type == type)
            return i;
    return count;
}

uint32_t MultiIPCBuffer::add_block(int32_t type, uint32_t byte_size, uint32_t record_size)
{
    const IpcBlockShape shape{type, byte_size, record_size};
    return add_blocks({&shape, 1});
}

uint32_t MultiIPCBuffer::add_blocks(std::span<const IpcBlockShape> shapes)
{
    uint64_t added = 0;
    for (const IpcBlockShape& shape : shapes)
    {
        // A block without bytes is accepted when it names a record size, and then has capacity 0.
        // This loop finishes before the segment is touched, so a refused shape leaves the buffer
        // as it was.
        if (shape.byte_size == 0 && shape.record_size == 0)
            throw std::invalid_argument("IPCBuffer: Invalid record size");
        added += kDescriptorBytes + shape.byte_size;
    }
    const uint32_t c = block_count();
    if (shapes.empty())
        return c;
    const uint64_t l = header_bytes(c);
    const uint64_t total = mapped_size();
    const uint64_t area = total - l;
    const uint64_t descriptors = kDescriptorBytes * shapes.size();

    // The blocks of a settings buffer are made together: one segment instead of one for each block.
    auto old = reallocate(checked_total(total + added));
    char* bytes = mapped_bytes();
    // The previous segment stays mapped as long as old lives; the copies below read from it and
    // write to the new one.
    const char* from = static_cast<const char*>(old->address());
    std::memcpy(bytes, from, l);
    // Data offsets count from the data area, so existing descriptors stay right although the new
    // ones push the data back. Adding 40 bytes to a buffer with one block of 100 grows it from 180
    // to 276 bytes: the new descriptor goes to 80, the old data move from 80 to 136, and the new
    // block gets offset 100.
    uint64_t offset = area;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        IpcBlockDescriptor d{};
        d.type = shapes[i].type;
        d.size = shapes[i].byte_size;
        d.time = unset_time();
        d.record_size = shapes[i].record_size == 0 ? shapes[i].byte_size : shapes[i].record_size;
        d.data_offset = static_cast<uint32_t>(offset);
        std::memcpy(bytes + l + kDescriptorBytes * i, &d, sizeof d);
        offset += shapes[i].byte_size;
    }
    std::memcpy(bytes + l + descriptors, from + l, area);

    auto& h = *reinterpret_cast<IpcBufferHeader*>(bytes);
    h.block_count += static_cast<uint32_t>(shapes.size());
    h.change_count += static_cast<uint32_t>(shapes.size());
    m_layout_ok = layout_fits();
    m_modified = true;
    return c;
}

// The block is added as a plain one and then flagged. Just a failed resize is turned into an
// AddError; std::invalid_argument from add_block passes through.
uint32_t MultiIPCBuffer::add_ring_block(int32_t type, uint32_t byte_size, uint32_t record_size)
{
    try
    {
        const uint32_t index = add_block(type, byte_size, record_size);
        descriptor(index).flags |= IpcBlockFlags::Ring;
        return index;
    }
    catch (const IpcBuffer::ResizeError& e)
    {
        throw IpcBuffer::AddError(
            (boost::format("Failed to add ring block because resizing of the block failed: %1%") % e.what())
                .str());
    }
}

void MultiIPCBuffer::remove_block(uint32_t index)
{
    // A copy, because reallocate replaces the segment a reference would point into. A bad index
    // throws here, before any change, so c is at least 1 below.
    const IpcBlockDescriptor removed = raw_descriptor(index);
    const uint32_t c = block_count();
    const uint64_t total = mapped_size();
    const uint64_t old_start = header_bytes(c);
    const uint64_t new_start = header_bytes(c - 1);

    auto old = reallocate(checked_total(total - removed.size - kDescriptorBytes));
    char* bytes = mapped_bytes();
    const char* from = static_cast<const char*>(old->address());
    // Header and the descriptors before the block; the later descriptors close the gap of its
    // descriptor, the data before it follows them, and the data after it closes the gap of its data.
    std::memcpy(bytes, from, header_bytes(index));
    std::memcpy(bytes + header_bytes(index), from + header_bytes(index + 1),
                old_start - header_bytes(index + 1));
    // With blocks of 10, 20 and 30 bytes, removing the second shrinks 252 bytes to 176: the data
    // area moves from 192 to 136, the first 10 bytes go to 136, and the last 30 go from 222 to
    // 146.
    std::memcpy(bytes + new_start, from + old_start, removed.data_offset);
    const uint64_t after = old_start + removed.data_offset + removed.size;
    std::memcpy(bytes + new_start + removed.data_offset, from + after, total - after);

    auto& h = *reinterpret_cast<IpcBufferHeader*>(bytes);
    --h.block_count;
    m_layout_ok = true;
    // Just the later blocks move within the data area, which relies on the data lying in
    // descriptor order. In the example above the third block's offset falls from 30 to 10.
    for (uint32_t j = index; j < h.block_count; ++j)
        descriptor(j).data_offset -= removed.size;
    m_layout_ok = layout_fits();
}

void MultiIPCBuffer::resize_block(uint32_t index, uint32_t new_size, bool keep_record_size)
{
    // Copied by value, since the old sizes and offset are still needed after the segment has been
    // replaced. The writable form counts a change even when the size turns out to be the same.
    const IpcBlockDescriptor old_d = descriptor(index);
    const uint32_t old_capacity = old_d.size / old_d.record_size;
    // Signed and 64 bits wide, so that one formula serves growing and shrinking.
    const int64_t delta = int64_t(new_size) - int64_t(old_d.size);
    if (delta == 0)
        return;
    const uint32_t c = block_count();
    const uint64_t n = header_bytes(c);
    const uint64_t total = mapped_size();

    auto old = reallocate(checked_total(uint64_t(int64_t(total) + delta)));
    char* bytes = mapped_bytes();
    const char* from = static_cast<const char*>(old->address());
    std::memcpy(bytes, from, n);
    std::memcpy(bytes + n, from + n, old_d.data_offset);
    const uint64_t old_after = n + old_d.data_offset + old_d.size;
    std::memcpy(bytes + n + old_d.data_offset + new_size, from + old_after, total - old_after);

    auto& d = descriptor(index);
    // A block of 4 records of 25 bytes grown to 200 bytes gets records of 50 as a ring, but keeps
    // 25 and reaches capacity 8 as a plain block with keep_record_size.
    if ((old_d.flags & IpcBlockFlags::Ring) || !keep_record_size)
        d.record_size = old_capacity == 0 ? new_size : new_size / old_capacity;
    else if (d.record_size > new_size)
        d.record_size = new_size;
    // A block shrunk below one byte per record still keeps records of one byte, so that its capacity
    // stays defined.
    d.record_size = std::max<uint32_t>(d.record_size, 1);
    d.size = new_size;
    char* data = bytes + n + old_d.data_offset;
    // Cleared first, so that widened records end in zeros and slots without an old record are
    // empty.
    std::memset(data, 0, new_size);
    if (old_d.record_size != 0 && old_d.record_count != 0)
    {
        // Records are copied one by one because their stride may have changed; narrower records
        // lose their tail, and those beyond the new capacity are dropped.
        const uint32_t copied = std::min(new_size / d.record_size, old_capacity);
        const uint32_t length = std::min(old_d.record_size, d.record_size);
        const char* old_data = from + n + old_d.data_offset;
        for (uint32_t r = 0; r < copied; ++r)
            std::memcpy(data + uint64_t(r) * d.record_size, old_data + uint64_t(r) * old_d.record_size,
                        length);
    }
    for (uint32_t j = index + 1; j < c; ++j)
    {
        auto& later = descriptor(j);
        later.data_offset = static_cast<uint32_t>(int64_t(later.data_offset) + delta);
    }
    m_layout_ok = layout_fits();
}

void MultiIPCBuffer::add_ring_record(uint32_t index, const void* header, uint32_t header_length,
                                     const void* data, uint32_t data_length)
{
    if (!header || header_length == 0)
        return;
    const uint32_t c = capacity(index);
    const uint64_t needed = uint64_t(header_length) + (data ? data_length : 0);
    if (record_size(index) < needed)
    {
        try
        {
            // The size is for all c records, and the ring keeps its capacity: 100 needed bytes in
            // a ring of 8 give 110 * 8 = 880 bytes, so records of 110. The spare tenth saves a
            // reallocation when the next records are slightly longer.
            resize_block(index, checked_total((needed + needed / 10) * c), true);
        }
        catch (const IpcBuffer::ResizeError& e)
        {
            throw IpcBuffer::AddError(
                (boost::format("Failed to add ring record because resizing of the block failed: %1%") %
                 e.what())
                    .str());
        }
        // A block not flagged as a ring keeps its record size in the resize and gains capacity
        // instead, so the record may still not fit; without this check the copies below would run
        // into the next record.
        if (c == 0 || record_size(index) < needed)
            throw IpcBuffer::AddError(
                (boost::format("Failed to add ring record because resizing of the block failed: %1%") %
                 "IPCBuffer: Invalid record size")
                    .str());
    }
    // A ring shrunk by a resize may hold a write index beyond its capacity: start it again at 0.
    const uint32_t write = raw_descriptor(index).write_index < c ? raw_descriptor(index).write_index : 0;
    char* record = record_data(index, write);
    std::memcpy(record, header, header_length);
    if (data && data_length)
        std::memcpy(record + header_length, data, data_length);
    // Fetched after the resize, so it refers to the current segment. Once the ring is full the
    // count stays at the capacity and each new record replaces the oldest.
    auto& d = descriptor(index);
    d.write_index = write + 1 == c ? 0 : write + 1;
    if (d.record_count < c)
        ++d.record_count;
}
} // namespace Vek
