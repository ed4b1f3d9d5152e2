// The MFC-style facade of an IPC buffer: opens it as writer or reader and copies 1-based blocks and records.
#pragma once

#include "ipc/MultiIPCBuffer.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CVEKTime;

// Block b and record r are index b - 1 and r - 1 of the buffer. Every call but the constructor and
// HasBlocks expects the caller to hold the lock taken by Lock. A block number outside the buffer raises
// std::out_of_range "IPCBuffer: Invalid block index", a record outside the block's capacity
// "IPCBuffer: Invalid record index"; offsets and lengths outside a block give 0.
class CIpcBufferClient
{
public:
    // Mode 1 opens the buffer as its writer, any other mode as a reader. The buffer is created, empty,
    // when nobody holds it.
    CIpcBufferClient(const CString& name, int mode);
    ~CIpcBufferClient();
    CIpcBufferClient(const CIpcBufferClient&) = delete;
    CIpcBufferClient& operator=(const CIpcBufferClient&) = delete;

    // The writer locks exclusively, a reader shared; both wait without limit. A reader's lock fails on
    // a buffer without blocks, which it leaves unlocked.
    bool Lock();
    void Unlock();
    bool HasBlocks();

    int ReadRecord(int block, int record, void* destination);
    int WriteRecord(int block, int record, const void* source);
    // Widens the block's records to length first when they are narrower, keeping the capacity.
    int WriteRecordSized(int block, int record, const void* source, int length);
    // A ring block counts up to its latest record.
    int GetRecordCount(int block);
    // 0 for a block that is no ring.
    int SetLatestRecord(int block, int record);
    int AddRingRecord(int block, const void* header, int headerLength, const void* data, int dataLength);

    // Adds count blocks; returns the block count.
    int AddBlocks(int count, const int* types, const int* byteSizes, const int* recordSizes);
    // Removes the blocks from block on.
    int RemoveBlocksFrom(int block);
    // Zeroes every block's data; returns the block count.
    int ClearBlocks();
    // The bytes ReadBlock copies: the valid records, or the whole block for type 85; 0 when not locked.
    int GetBlockDataSize(int block);
    int ReadBlock(int block, void* destination);
    // Copies at most the block's size.
    int WriteBlock(int block, const void* source, int length);
    int WriteBlockAt(int block, int offset, const void* source, int length);
    // Copies to an address inside the buffer's block data that the caller obtained under this lock.
    int CopyToBlock(int block, void* destination, const void* source, int length);

    void GetBufferTime(SYSTEMTIME& time);
    void GetBufferTime(CVEKTime& time);
    void GetBlockTime(int block, CVEKTime& time);
    void GetBlockTime(int block, SYSTEMTIME& time);
    // Also moves the buffer's time forward.
    int SetBlockTime(int block, const SYSTEMTIME& time);
    int SetBlockTimeNow(int block);

    // The definition lists work on the buffer directly, with 0-based indices.
    Vek::MultiIPCBuffer& GetBuffer() { return m_buffer; }

private:
    bool m_writer;
    CString m_name;
    Vek::MultiIPCBuffer m_buffer;
};

// Whether a buffer of that name exists and holds blocks (waits at most 1000 ms for its lock).
bool IsIpcBufferAvailable(const CString& name);
