// The project database file: a block count and typed blocks back to back; walking, writing, repairing and
// copying blocks.
#pragma once

#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

#include <cstdint>

struct sBlockHeader
{
    int32_t type;
    // Added to a position as an unsigned 32-bit value.
    int32_t size;
};
static_assert(sizeof(sBlockHeader) == 8);
static_assert(offsetof(sBlockHeader, size) == 4);

// Look-ups by type walk the headers the count names; a count above 10,000 fails at once. A header read
// that comes back short ends every walk.
bool SeekDatabaseBlock(CFile& file, int type);
bool SkipDatabaseBlockOfType(CFile& file, int type);
bool ReadFirstBlockHeader(CFile& file, sBlockHeader& header);
bool ReadNextBlockHeader(CFile& file, sBlockHeader& header);
bool SkipDatabaseBlock(CFile& file);
bool SeekPastLastBlock(CFile& file);
int32_t GetDatabaseBlockCount(CFile& file);

// Writers: remember the payload start, write the records, then patch the header and move behind the block.
// Neither touches the block count.
uint64_t BeginDatabaseBlock(CFile& file);
void EndDatabaseBlock(CFile& file, uint64_t payloadStart, uint64_t size, int type);

// The maintenance walks read every header physically present, whatever the count says, and restore the
// file position.
void RecountDatabaseBlocks(CFile& file);
void ClearDatabaseBlocks(CFile& file, int type);
void ClearBlocksExceptObservationEvents(CFile& file);

// False, with nothing written to the sink, when the block is missing or its payload runs past the file.
bool CopyDatabaseBlock(CFile& file, CFile* sink, int type);
// The blocks that follow the first Observation Events block, headers and payloads; false (and an empty
// array) without such a block or when a collected payload runs past the file.
bool CollectBlocksAfterObservationEvents(CFile& file, CByteArray& bytes);
// Appends a record to an event chain inside the block whose payload starts at payloadStart; the record's
// first four bytes are its next offset, which the following record patches.
bool AppendChainedRecord(CFile& file, const void* data, UINT size, int32_t& firstOffset, int32_t& lastOffset,
                         int32_t payloadStart);

CString GetDatabaseBlockTypeName(int type);

namespace Vek::database
{
// The payload end of a block whose header was just read, or 0 when the payload runs past the file's end.
uint64_t PayloadEndWithinFile(CFile& file, const sBlockHeader& header);
} // namespace Vek::database
