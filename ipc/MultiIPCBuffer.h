// An IPC buffer divided into numbered blocks of fixed-size records, each with a type, a time and change
// counters.
#pragma once

#include "ipc/IpcLayout.h"
#include "ipc/ResizableIPCBuffer.h"

#include <cstdint>
#include <span>
#include <string>

class CVEKTime;

namespace Vek
{
// Blocks and records count from 0. Every call expects the caller to hold the lock (exclusive to write)
// and checks the block index: "IPCBuffer: Invalid block index" (std::out_of_range). Record numbers are
// checked against the block's capacity: "IPCBuffer: Invalid record index". A lock checks the layout that
// another process wrote against the segment's real size; when it does not fit, every call throws
// std::runtime_error "IPCBuffer: Corrupt buffer layout".
// Writes under the exclusive lock count a change of their block, and the unlock that ends such a hold
// counts a change of the buffer.
class MultiIPCBuffer : public ResizableIPCBuffer
{
public:
    // Opens the buffer, or creates it with an empty header: no block, time unset.
    explicit MultiIPCBuffer(const std::string& name);
    ~MultiIPCBuffer() override;

    uint32_t block_count() const;
    uint32_t change_count() const;
    CVEKTime buffer_time() const;
    uint32_t header_size() const;

    // The new block's index. A record size of 0 means one record of the whole block.
    // Throws IpcBuffer::ResizeError when the segment cannot grow, std::invalid_argument for a block
    // without bytes and record size.
    uint32_t add_block(int32_t type, uint32_t byte_size, uint32_t record_size);
    // As add_block for each shape in order, in one new generation: the index of the first new block.
    // Nothing is added when one of them cannot be.
    uint32_t add_blocks(std::span<const IpcBlockShape> shapes);
    // As add_block, as a ring of records; IpcBuffer::AddError when the segment cannot grow.
    uint32_t add_ring_block(int32_t type, uint32_t byte_size, uint32_t record_size);
    void remove_block(uint32_t index);
    // Makes the block new_size bytes, keeping its records at their indices as far as they fit. A ring
    // block, or keep_record_size false, keeps the capacity and scales the record size; otherwise the
    // record size stays unless it is larger than the block.
    void resize_block(uint32_t index, uint32_t new_size, bool keep_record_size);
    // The first block of the type, or block_count() when there is none.
    uint32_t find_block(int32_t type) const;

    int32_t block_type(uint32_t index) const;
    uint32_t block_size(uint32_t index) const;
    CVEKTime block_time(uint32_t index) const;
    uint32_t block_change_count(uint32_t index) const;
    bool is_ring_block(uint32_t index) const;
    uint32_t record_size(uint32_t index) const;
    uint32_t record_count(uint32_t index) const;
    uint32_t capacity(uint32_t index) const;
    // The ring's latest record, or capacity() when it holds none.
    uint32_t latest_record_index(uint32_t index) const;

    const IpcBlockDescriptor& descriptor(uint32_t index) const;
    const char* block_data(uint32_t index) const;
    const char* record_data(uint32_t index, uint32_t record) const;

    // The writing forms count a change of the block when the lock is held exclusively.
    IpcBlockDescriptor& descriptor(uint32_t index);
    char* block_data(uint32_t index);
    char* record_data(uint32_t index, uint32_t record);
    void set_record_count(uint32_t index, uint32_t count);
    void set_record_size(uint32_t index, uint32_t size);
    // Also moves the buffer's time forward to it.
    void set_block_time(uint32_t index, const CVEKTime& time);
    // Makes record the ring's latest: the next ring record goes after it. record == capacity() empties
    // the write position to 0; above it: "IPCBuffer: Invalid record index".
    void set_latest_record(uint32_t index, uint32_t record);

    // Writes header and data behind each other into the ring's next record, growing the records (by a
    // tenth more than needed) when they are too small. Nothing happens without a header.
    // Throws IpcBuffer::AddError when the block cannot grow.
    void add_ring_record(uint32_t index, const void* header, uint32_t header_length,
                         const void* data = nullptr, uint32_t data_length = 0);

    // Whether the bytes lie wholly in the data area of the mapped segment, behind the descriptors.
    bool contains_block_data(const void* address, uint64_t length) const;

protected:
    void after_lock() override;
    void before_unlock() override;

private:
    [[noreturn]] static void invalid_block();
    [[noreturn]] static void corrupt_layout();
    // Inline with the accessors below: a channel's block write asks for them once a field.
    const IpcBufferHeader& header() const;
    IpcBufferHeader& header();
    const IpcBlockDescriptor& raw_descriptor(uint32_t index) const;
    // A write through d under the exclusive lock changes its block.
    void count_change(IpcBlockDescriptor& d);
    // The record's bytes in d's block; throws for a record outside it.
    const char* record_address(const IpcBlockDescriptor& d, uint32_t record) const;
    bool layout_fits() const;
    uint64_t data_start() const;

    bool m_modified = false;
    bool m_layout_ok = false;
};

inline const IpcBufferHeader& MultiIPCBuffer::header() const
{
    if (!m_layout_ok)
        corrupt_layout();
    return *reinterpret_cast<const IpcBufferHeader*>(mapped_bytes());
}

inline const IpcBlockDescriptor& MultiIPCBuffer::raw_descriptor(uint32_t index) const
{
    const auto& h = header();
    if (index >= h.block_count)
        invalid_block();
    return reinterpret_cast<const IpcBlockDescriptor*>(reinterpret_cast<const char*>(&h) + sizeof h)[index];
}

inline uint32_t MultiIPCBuffer::block_count() const
{
    return header().block_count;
}

inline uint32_t MultiIPCBuffer::record_size(uint32_t index) const
{
    return raw_descriptor(index).record_size;
}

inline uint32_t MultiIPCBuffer::record_count(uint32_t index) const
{
    return raw_descriptor(index).record_count;
}

inline uint32_t MultiIPCBuffer::capacity(uint32_t index) const
{
    const auto& d = raw_descriptor(index);
    return d.size / d.record_size;
}
} // namespace Vek
