#include "driverfw/channels/CDrvInputMultibeamX.h"

#include "core/log/VLog.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/ChannelSupport.h"
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcEvent.h"

#include <cstring>
#include <stdexcept>

namespace
{
constexpr int MULTIBEAM_OBS = 54;

void FillBeams(IMultibeamDecoder& decoder, int i, sMbePing& ping)
{
    const int count = static_cast<int>(ping.beams.GetSize());
    const uint16_t type = ping.header.beamDataType;
    auto* extended =
        (type == 0 || type == 2 || type == 3) ? dynamic_cast<IMultibeamDecoderExtended*>(&decoder) : nullptr;
    for (int j = 0; j < count; ++j)
    {
        sEchoSounderBeamEntry& b = ping.beams[j];
        switch (type)
        {
        case 0:
        case 2:
        case 3:
            if (extended)
                extended->GetBeamRangeAngleExt(i, j, b.beamNumber, b.timeOffset, b.value1, b.value2, b.value3,
                                               b.value4, b.quality, b.extendedA, b.extendedB);
            else
                decoder.GetBeamRangeAngle(i, j, b.beamNumber, b.timeOffset, b.value1, b.value2, b.value3,
                                          b.value4, b.quality);
            break;
        case 1:
            decoder.GetBeamXyz(i, j, b.beamNumber, b.timeOffset, b.value1, b.value2, b.value3, b.value4,
                               b.quality);
            break;
        case 21:
            decoder.GetBeamType21(i, j, b.beamNumber, b.timeOffset, b.value1, b.value4, b.quality);
            break;
        default:
            return;
        }
    }
}

void ResizeZeroed(CArray<sEchoSounderBeamEntry>& beams, INT_PTR count)
{
    beams.SetSize(count);
    if (count > 0)
        std::memset(static_cast<void*>(beams.GetData()), 0,
                    static_cast<size_t>(count) * sizeof(sEchoSounderBeamEntry));
}
} // namespace

CDrvInputMultibeamX::CDrvInputMultibeamX() = default;
CDrvInputMultibeamX::~CDrvInputMultibeamX() = default;

bool CDrvInputMultibeamX::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, int maxBeams)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (definition->type != MULTIBEAM_OBS)
            continue;
        sMbeHead head;
        head.systemId = definition->systemId;
        head.slotName = Vek::database::FieldText(definition->tag1, sizeof definition->tag1);
        std::memset(&head.ping.header, 0, sizeof head.ping.header);
        head.ping.header.id = definition->id;
        head.ping.header.soundVelocity = definition->ratioNumerator;
        m_heads[head.slotName] = head;
        if (!m_event)
            m_event = Vek::driverfw::MakeUpdateEvent("EVT_MBE_UPDATE_%s", *definition);
    }
    m_maxBeams = maxBeams;
    if (!buffer || !buffer->Lock())
        return false;
    bool added = false;
    const uint32_t beams = maxBeams > 0 ? static_cast<uint32_t>(maxBeams) : 0;
    const uint64_t recordSize = uint64_t{beams} * sizeof(sEchoSounderBeamEntry) + sizeof(sMbePingHeader);
    Vek::MultiIPCBuffer& ipc = buffer->GetBuffer();
    for (auto& [name, head] : m_heads)
    {
        ResizeZeroed(head.ping.beams, beams);
        try
        {
            const uint64_t byteSize = m_ringMode ? recordSize * RING_PINGS : recordSize;
            if (byteSize > UINT32_MAX)
                continue;
            const uint32_t index =
                m_ringMode ? ipc.add_ring_block(BT_MULTIBEAM_PING, uint32_t(byteSize), uint32_t(recordSize))
                           : ipc.add_block(BT_MULTIBEAM_PING, uint32_t(byteSize), uint32_t(recordSize));
            head.blockNumber = static_cast<int>(index) + 1;
            added = added || head.blockNumber > 0;
        }
        catch (const std::exception&)
        {
            // The buffer could not grow: this head stays without a block.
            head.blockNumber = 0;
        }
    }
    ipc.unlock();
    return added;
}

std::set<CString> CDrvInputMultibeamX::UpdateFromDecoder(IMultibeamDecoder& decoder)
{
    // The decoder has decoded since the last round and may have replaced the entries it offered then: a
    // head still pointing at them keeps no beams until its next ping, which its block already holds.
    for (auto& [name, head] : m_heads)
    {
        if (!head.offered)
            continue;
        head.offered = nullptr;
        head.ping.header.beamCount = 0;
        head.ping.beams.SetSize(0);
    }
    std::set<CString> updated;
    for (int i = 0; i < decoder.GetMultibeamSystemCount(); ++i)
    {
        if (!decoder.IsMultibeamUpdated(i))
            continue;
        const CString name = decoder.GetMultibeamSystemName(i);
        const auto found = m_heads.find(name);
        if (found == m_heads.end())
            continue;
        updated.insert(name);
        sMbePing& ping = found->second.ping;
        sMbePingHeader& header = ping.header;
        header.soundVelocity = decoder.GetSoundVelocity(i);
        header.time = decoder.GetPingTime(i);
        header.timeSource = decoder.GetPingStatus(i);
        header.pingNumber = decoder.GetPingNumber(i);
        header.sampleRate = decoder.GetSampleRate(i);
        header.pingInt10 = decoder.GetPingInt10(i);
        header.beamDataType = decoder.GetBeamDataType(i);
        header.pingFloat12 = decoder.GetPingFloat12(i);
        header.pingFloat11 = decoder.GetPingFloat11(i);
        // A negative count from a confused decoder is a ping without beams.
        const int count = decoder.GetBeamCount(i);
        header.beamCount = count > 0 ? static_cast<uint32_t>(count) : 0;
        found->second.offered = header.beamCount > 0 ? decoder.GetBeamEntries(i) : nullptr;
        if (found->second.offered)
            continue;
        ResizeZeroed(ping.beams, header.beamCount);
        FillBeams(decoder, i, ping);
    }
    return updated;
}

bool CDrvInputMultibeamX::UpdateIpcBlocks(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                          const std::set<CString>* heads)
{
    bool written = false;
    for (auto& [name, head] : m_heads)
    {
        if ((heads && !heads->contains(name)) || head.blockNumber == 0)
            continue;
        if (WriteHeadUpdate(head, buffer, receiveTime))
            written = true;
    }
    if (written)
        Vek::driverfw::SignalUpdate(m_event);
    return written;
}

bool CDrvInputMultibeamX::WriteHeadUpdate(sMbeHead& head, CIpcBufferClient& buffer,
                                          const SYSTEMTIME& receiveTime)
{
    sMbePing& ping = head.ping;
    const uint32_t maximum = static_cast<uint16_t>(m_maxBeams);
    if (ping.header.beamCount > maximum)
    {
        ping.header.beamCount = maximum;
        if (!head.offered)
            ping.beams.SetSize(maximum);
    }
    const uint32_t n = ping.header.beamCount;
    if (n == 0)
        return false;
    const int blockNumber = head.blockNumber;
    const sEchoSounderBeamEntry* beams = head.offered ? head.offered : ping.beams.GetData();
    const int beamBytes = static_cast<int>(n * sizeof(sEchoSounderBeamEntry));
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(blockNumber - 1);
        if (m_ringMode)
        {
            if (!buffer.AddRingRecord(blockNumber, &ping.header, sizeof ping.header, beams, beamBytes))
                return false;
        }
        else
        {
            // A block narrower than this ping (another set-up's maximum) takes nothing rather than a cut
            // ping.
            if (ipc.block_size(index) < sizeof(sMbePingHeader) + uint64_t(beamBytes))
                return false;
            char* data = ipc.block_data(index);
            if (!buffer.WriteBlock(blockNumber, &ping.header, sizeof ping.header))
                return false;
            buffer.CopyToBlock(blockNumber, data + sizeof(sMbePingHeader), beams, beamBytes);
            ipc.set_record_count(index, 1);
        }
        buffer.SetBlockTime(blockNumber, receiveTime);
        return true;
    }
    catch (const std::exception& e)
    {
        // A ring that cannot grow or a block another process removed: this head is not written.
        VLog::LogAlways(VLog::Error,
                        "Failed to write MBE update for system %d with ping number %d to IPC because of the "
                        "following error: %s",
                        ping.header.id, ping.header.pingNumber, e.what());
        return false;
    }
}

sMbePing* CDrvInputMultibeamX::FindHead(const CString& slotName)
{
    const auto found = m_heads.find(slotName);
    if (found == m_heads.end())
        return nullptr;
    sMbeHead& head = found->second;
    if (head.offered)
    {
        head.ping.beams.SetSize(head.ping.header.beamCount);
        std::memcpy(static_cast<void*>(head.ping.beams.GetData()), head.offered,
                    size_t{head.ping.header.beamCount} * sizeof(sEchoSounderBeamEntry));
        head.offered = nullptr;
    }
    return &head.ping;
}

sMbePing* CDrvInputMultibeamX::HeadToFill(const CString& slotName)
{
    const auto found = m_heads.find(slotName);
    if (found == m_heads.end())
        return nullptr;
    found->second.offered = nullptr;
    return &found->second.ping;
}
