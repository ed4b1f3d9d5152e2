// The block numbers of the settings buffer and the bounded copies the driver reads it with.
#pragma once

#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

class CObsDefList;

namespace Vek::driverfw
{
enum SettingsBlock : int
{
    kCommandBlock = 1,
    kSystemBlock = 2,
    kOutputNameBlock = 3,
    kObservationsBlock = 4,
    kNodesBlock = 5,
    kDecoderBlock = 9,
    kSystemsBlock = 19,
    kHeadersBlock = 23,
    // Blocks the controlling process always provides.
    kSettingsBlockCount = 23,
};

// The output buffer name holds at most 15 characters and its zero.
constexpr size_t kOutputNameSize = 16;

// Whether the locked buffer holds this 1-based block.
bool HasBlock(CIpcBufferClient& client, int block);

// Copies record 1 of the block into destination, at most size bytes, whatever record size the
// controlling process chose; the bytes beyond a shorter record are zeroed. False, with nothing copied,
// when the block is missing or holds no record. The caller holds the lock.
bool CopyFirstRecord(CIpcBufferClient& client, int block, void* destination, size_t size);

// The name of record 1 of the output-name block: the text up to its zero within 16 bytes, each character
// outside printable ASCII replaced by '_'. Empty when the block is missing.
CString ReadOutputBufferName(CIpcBufferClient& client);
// The controlling side's choice of record sizes for the blocks the driver copies whole.
struct SettingsRecordSizes
{
    uint32_t system = 776;
    uint32_t output_name = 16;
    uint32_t decoder = 3080;
    // Observation definitions the block has room for: the controller that knows them makes the block
    // that size at once, instead of a second generation of the buffer that only grows it.
    uint32_t observations = 1;
};

// The controlling side: creates the 23 blocks when the locked buffer has none, each with room for one
// record of its kind (the observations block for sizes.observations); the definition blocks hold no record.
void CreateSettingsBlocks(CIpcBufferClient& client, const SettingsRecordSizes& sizes);
// The controlling side: writes size bytes as record 1 of the block, the rest of the block's record size
// filled with fill, and makes it the block's one record. The caller holds the lock.
void WriteFirstRecord(CIpcBufferClient& client, int block, const void* data, size_t size, uint8_t fill);
// The controlling side: the definitions as the observations block's records, the block grown to hold
// them. The caller holds the lock.
bool WriteObservationBlock(CIpcBufferClient& client, CObsDefList& definitions);
} // namespace Vek::driverfw
