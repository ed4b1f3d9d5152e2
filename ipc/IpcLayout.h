// The byte layouts of an IPC buffer's segments, which the controlling process reads and writes byte for byte.
#pragma once

#include "core/time/VEKTime.h"

#include <cstddef>
#include <cstdint>

// The segment N_MNGT: where the current data segment N_<generation> is and how big it is.
struct IpcManagementRecord
{
    uint32_t size;
    uint32_t generation;
};
static_assert(sizeof(IpcManagementRecord) == 8 && offsetof(IpcManagementRecord, generation) == 4);

// At offset 0 of the data segment; the block descriptors follow it.
struct IpcBufferHeader
{
    uint32_t block_count;
    uint32_t change_count;
    MjdTime time; // the latest block time; day 0 with seconds -1.0 when none
};
static_assert(sizeof(IpcBufferHeader) == 24 && offsetof(IpcBufferHeader, change_count) == 4 &&
              offsetof(IpcBufferHeader, time) == 8);

// Block i's descriptor lies at 24 + 56 i; the block data follow the last descriptor, in the same order.
struct IpcBlockDescriptor
{
    int32_t type;
    uint32_t size; // bytes of the block's data
    uint32_t change_count;
    uint32_t reserved0;
    MjdTime time;
    uint32_t record_count; // valid records (a ring block: at most its capacity)
    uint32_t write_index;  // a ring block's next record
    uint32_t record_size;
    uint32_t flags;       // IpcBlockFlags
    uint32_t data_offset; // from the start of the data area
    uint32_t reserved1;
};
static_assert(sizeof(IpcBlockDescriptor) == 56 && offsetof(IpcBlockDescriptor, size) == 4 &&
              offsetof(IpcBlockDescriptor, change_count) == 8 && offsetof(IpcBlockDescriptor, time) == 16 &&
              offsetof(IpcBlockDescriptor, record_count) == 32 &&
              offsetof(IpcBlockDescriptor, write_index) == 36 &&
              offsetof(IpcBlockDescriptor, record_size) == 40 && offsetof(IpcBlockDescriptor, flags) == 44 &&
              offsetof(IpcBlockDescriptor, data_offset) == 48 &&
              offsetof(IpcBlockDescriptor, reserved1) == 52);

// What a new block is made of: its type, its bytes and its record size (0: one record of the whole block).
struct IpcBlockShape
{
    int32_t type;
    uint32_t byte_size;
    uint32_t record_size;
};

namespace IpcBlockFlags
{
constexpr uint32_t Ring = 0x1;
}
