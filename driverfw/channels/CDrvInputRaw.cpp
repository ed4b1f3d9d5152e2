#include "driverfw/channels/CDrvInputRaw.h"

#include "core/log/VLog.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcBufferErrors.h"

#include <boost/format.hpp>

#include <cstring>

namespace
{
constexpr int RAW_DATA = 63;
constexpr int WATER_COLUMN = 96;
constexpr int SNIPPETS = 98;
constexpr int SBP_DATA = 112;
constexpr int SIDESCAN = 74;

struct RawBlock
{
    int type;
    int records;
};

bool BlockOf(int observationType, RawBlock& block)
{
    switch (observationType)
    {
    case RAW_DATA:
    case SNIPPETS:
    case SBP_DATA:
        block = {73, 25};
        return true;
    case WATER_COLUMN:
        block = {110, 10};
        return true;
    default:
        return false;
    }
}
} // namespace

bool CDrvInputRaw::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer, int recordSize,
                             bool skipRawData)
{
    if (!buffer.Lock())
        return false;
    Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    const uint32_t size = recordSize > 0 ? static_cast<uint32_t>(recordSize) : 0;
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        RawBlock block{};
        if ((skipRawData && definition->type == RAW_DATA) || !BlockOf(definition->type, block))
            continue;
        sRawDataEntry entry;
        entry.definition = *definition;
        const uint64_t byteSize = uint64_t{size} * static_cast<uint32_t>(block.records);
        try
        {
            if (byteSize <= UINT32_MAX)
                entry.blockNumber =
                    static_cast<int>(ipc.add_ring_block(block.type, static_cast<uint32_t>(byteSize), size)) +
                    1;
        }
        catch (const std::exception& e)
        {
            // The buffer could not grow: the entry stays without a block.
            VLog::LogAlways(VLog::Error, "Failed to add raw data block. ObsID: %d. Error message %s",
                            definition->id, e.what());
        }
        if (definition->type == RAW_DATA)
            entry.sidescan = definitions.FindBySystem(definition->systemId, SIDESCAN, 1) != nullptr;
        entry.slotName = Vek::database::FieldText(definition->tag1, sizeof definition->tag1);
        m_entries[{definition->systemId, definition->type}] = std::move(entry);
    }
    ipc.unlock();
    return !m_entries.empty();
}

sRawDataEntry* CDrvInputRaw::FindEntry(const CString& sourceName, int kind)
{
    int type = 0;
    bool compareNames = true;
    bool sidescanOnly = false;
    switch (kind)
    {
    case 1:
    case 10:
        type = RAW_DATA;
        break;
    case 2:
        type = SNIPPETS;
        break;
    case 3:
        type = WATER_COLUMN;
        break;
    case 4:
        type = RAW_DATA;
        compareNames = false;
        sidescanOnly = true;
        break;
    case 8:
        type = SBP_DATA;
        break;
    case 9:
        type = RAW_DATA;
        compareNames = false;
        break;
    default:
        return nullptr;
    }
    for (auto& [key, entry] : m_entries)
    {
        if (key.second != type || (sidescanOnly && !entry.sidescan))
            continue;
        if (!compareNames || entry.slotName.IsEmpty() || entry.slotName == sourceName)
            return &entry;
    }
    return nullptr;
}

std::set<CDrvInputRaw::Key> CDrvInputRaw::UpdateFromDecoder(IRawDataDecoder& decoder)
{
    std::set<Key> updated;
    for (int i = 0; i < decoder.GetRawDataCount(); ++i)
    {
        if (!decoder.IsRawDataUpdated(i))
            continue;
        sRawDataEntry* entry = FindEntry(decoder.GetRawDataName(i), decoder.GetRawDataClass(i));
        if (!entry)
            continue;
        entry->manufacturerId = decoder.GetManufacturerId(i);
        entry->deviceId = decoder.GetModelId(i);
        entry->packetType = decoder.GetPacketType(i);
        entry->flags = 7;
        if (decoder.IsRawFlag80())
            entry->flags |= 0x80;
        if (decoder.IsRawFlag100(i))
            entry->flags |= 0x100;
        entry->pingNumber = 0;
        entry->soundVelocity = 0.0;
        entry->sampleRate = 0.0;
        if (decoder.HasPingNumber())
        {
            entry->pingNumber = decoder.GetPingNumber(i);
            entry->flags |= 0x08;
        }
        if (decoder.HasSoundVelocity())
        {
            entry->soundVelocity = decoder.GetSoundVelocity(i);
            entry->flags |= 0x10;
        }
        if (decoder.HasSampleRate())
        {
            entry->sampleRate = decoder.GetSampleRate(i);
            entry->flags |= 0x40;
        }
        entry->time = decoder.GetRawDataTime(i);
        // A negative size, or a size without bytes, is an empty datagram.
        const int size = decoder.GetRawDataSize(i);
        const uint8_t* bytes = size > 0 ? decoder.GetRawData(i) : nullptr;
        if (bytes)
            entry->data.assign(bytes, bytes + size);
        else
            entry->data.clear();
        updated.insert({entry->definition.systemId, entry->definition.type});
    }
    return updated;
}

bool CDrvInputRaw::UpdateIpcBlocks(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                   const std::set<Key>& keys)
{
    if (!buffer.GetBuffer().is_locked())
        return false;
    int written = 0;
    for (const Key& key : keys)
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end() || found->second.blockNumber == 0)
            continue;
        if (WritePacket(found->second, buffer, receiveTime))
            ++written;
    }
    return written > 0;
}

bool CDrvInputRaw::WritePacket(sRawDataEntry& entry, CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime)
{
    sRawDataHeader header;
    std::memset(&header, 0, sizeof header);
    header.time = entry.time;
    header.id = entry.definition.id;
    header.flags = entry.flags;
    header.manufacturerId = entry.manufacturerId;
    header.deviceId = entry.deviceId;
    header.packetType = entry.packetType;
    header.pingNumber = entry.pingNumber;
    header.soundVelocity = entry.soundVelocity;
    header.sampleRate = entry.sampleRate;
    header.dataSize = static_cast<int32_t>(entry.data.size());
    try
    {
        buffer.GetBuffer().add_ring_record(static_cast<uint32_t>(entry.blockNumber - 1), &header,
                                           sizeof header, entry.data.empty() ? nullptr : entry.data.data(),
                                           static_cast<uint32_t>(entry.data.size()));
    }
    catch (const std::exception& e)
    {
        // The raw-data catalogue's names are not at hand in this layer: the numbers stand for them.
        VLog::LogAlways(
            VLog::Error, "%s",
            (boost::format("Failed to put raw data on IPC buffer. ObsID: %1%, Manufacturer ID: %2%, "
                           "Device ID %3%, Packet Type %4%. Error message %5%") %
             header.id % header.manufacturerId % header.deviceId % header.packetType % e.what())
                .str()
                .c_str());
        return false;
    }
    buffer.SetBlockTime(entry.blockNumber, receiveTime);
    return true;
}
