#include "driverfw/command/SettingsBuffer.h"

#include "database/lists/NodeDef.h"
#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDef.h"
#include "driverfw/command/CChildProcess.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Vek::driverfw
{
bool HasBlock(CIpcBufferClient& client, int block)
{
    return block >= 1 && static_cast<uint32_t>(block) <= client.GetBuffer().block_count();
}

bool CopyFirstRecord(CIpcBufferClient& client, int block, void* destination, size_t size)
{
    if (!HasBlock(client, block))
        return false;
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    if (buffer.capacity(index) == 0)
        return false;
    const size_t available = std::min<size_t>(buffer.record_size(index), size);
    std::memcpy(destination, buffer.record_data(index, 0), available);
    std::memset(static_cast<char*>(destination) + available, 0, size - available);
    return true;
}

CString ReadOutputBufferName(CIpcBufferClient& client)
{
    char text[kOutputNameSize] = {};
    if (!CopyFirstRecord(client, kOutputNameBlock, text, sizeof text - 1))
        return CString();
    for (char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x7E)
            *c = '_';
    return CString(text);
}
void CreateSettingsBlocks(CIpcBufferClient& client, const SettingsRecordSizes& sizes)
{
    if (client.GetBuffer().block_count() != 0)
        return;
    std::vector<int> types(kSettingsBlockCount), bytes(kSettingsBlockCount, 16),
        records(kSettingsBlockCount, 16);
    for (int block = 1; block <= kSettingsBlockCount; ++block)
        types[block - 1] = block;
    const auto set = [&](int block, uint32_t record)
    {
        records[block - 1] = static_cast<int>(record);
        bytes[block - 1] = static_cast<int>(record);
    };
    set(kCommandBlock, sizeof(CommandRecord));
    set(kSystemBlock, sizes.system);
    set(kOutputNameBlock, sizes.output_name);
    set(kObservationsBlock, sizeof(sObsDef));
    // A room beyond what a block can describe is left to the resize that writing the definitions asks for.
    if (const uint64_t room = uint64_t{sizeof(sObsDef)} * sizes.observations;
        room > sizeof(sObsDef) && room <= uint64_t{std::numeric_limits<int>::max()})
        bytes[kObservationsBlock - 1] = static_cast<int>(room);
    set(kNodesBlock, sizeof(sNodeDef));
    set(kDecoderBlock, sizes.decoder);
    set(kSystemsBlock, sizeof(sSysDef));
    // Header entries are packed; one small entry's room is enough for an empty list.
    set(kHeadersBlock, 64);
    client.AddBlocks(kSettingsBlockCount, types.data(), bytes.data(), records.data());
}

void WriteFirstRecord(CIpcBufferClient& client, int block, const void* data, size_t size, uint8_t fill)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    std::vector<uint8_t> record(buffer.record_size(index), fill);
    std::memcpy(record.data(), data, std::min(size, record.size()));
    client.WriteRecord(block, 1, record.data());
    buffer.set_record_count(index, 1);
}
bool WriteObservationBlock(CIpcBufferClient& client, CObsDefList& definitions)
{
    const auto index = static_cast<uint32_t>(kObservationsBlock - 1);
    const auto size = static_cast<uint32_t>(definitions.GetCount() * sizeof(sObsDef));
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    if (buffer.block_size(index) < size)
        buffer.resize_block(index, size, true);
    return definitions.WriteToIpcBuffer(client, kObservationsBlock);
}
} // namespace Vek::driverfw
