#include "driverfw/channels/CDrvInputAdcp.h"

#include "core/time/TimeConversions.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/ChannelSupport.h"
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcEvent.h"

#include <cstring>
#include <stdexcept>

namespace
{
constexpr int ADCP_SPEED = 113;

void ResetCells(std::vector<sAdcpCell>& cells, std::size_t count)
{
    cells.assign(count, sAdcpCell{});
    for (sAdcpCell& cell : cells)
    {
        cell.cellFlag = 1;
        for (sAdcpCellBeam& beam : cell.beams)
            beam.beamFlag = 1;
    }
}
} // namespace

CDrvInputAdcp::CDrvInputAdcp() = default;
CDrvInputAdcp::~CDrvInputAdcp() = default;

bool CDrvInputAdcp::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, int maxCells)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (definition->type != ADCP_SPEED)
            continue;
        sAdcpEntry entry;
        entry.systemId = definition->systemId;
        entry.slotName = Vek::database::FieldText(definition->tag1, sizeof definition->tag1);
        entry.header.recordFlag = 1;
        entry.header.id = definition->id;
        m_adcps[entry.slotName] = entry;
        if (!m_event)
            m_event = Vek::driverfw::MakeUpdateEvent("EVT_MBE_UPDATE_%s", *definition);
    }
    m_maxCells = maxCells;
    if (!buffer || !buffer->Lock())
        return false;
    bool added = false;
    const uint32_t cells = maxCells > 0 ? static_cast<uint32_t>(maxCells) : 0;
    const uint64_t recordSize = uint64_t{cells} * sizeof(sAdcpCell) + sizeof(sAdcpEnsembleHeader);
    Vek::MultiIPCBuffer& ipc = buffer->GetBuffer();
    for (auto& [name, entry] : m_adcps)
    {
        ResetCells(entry.cells, cells);
        try
        {
            if (recordSize * RING_ENSEMBLES > UINT32_MAX)
                continue;
            entry.blockNumber =
                static_cast<int32_t>(ipc.add_ring_block(
                    BT_ADCP_ENSEMBLE, uint32_t(recordSize * RING_ENSEMBLES), uint32_t(recordSize))) +
                1;
            added = true;
        }
        catch (const std::exception&)
        {
            // The buffer could not grow: this ADCP stays without a block.
            entry.blockNumber = 0;
        }
    }
    ipc.unlock();
    return added;
}

std::set<CString> CDrvInputAdcp::UpdateFromDecoder(IAdcpObsDecoder& decoder)
{
    std::set<CString> updated;
    for (int i = 0; i < decoder.GetAdcpCount(); ++i)
    {
        if (!decoder.IsAdcpUpdated(i))
            continue;
        const CString name = decoder.GetAdcpName(i);
        const auto found = m_adcps.find(name);
        if (found == m_adcps.end())
            continue;
        updated.insert(name);
        sAdcpEntry& entry = found->second;
        sAdcpEnsembleHeader& header = entry.header;
        header.recordFlag = 1;
        header.pingsPerEnsemble = decoder.GetPingsPerEnsemble(i);
        header.firstCellDistance = decoder.GetFirstCellDistance(i);
        header.cellSize = decoder.GetCellSize(i);
        header.pulseLength = decoder.GetPulseLength(i);
        header.adcpFloat8 = decoder.GetAdcpFloat8(i);
        header.adcpInt9 = decoder.GetAdcpInt9(i);
        header.adcpInt10 = decoder.GetAdcpInt10(i);
        // A negative count from a confused decoder is an ensemble without cells.
        header.cellCount = std::max(decoder.GetCellCount(i), 0);
        header.ensembleNumber = decoder.GetEnsembleNumber(i);
        ResetCells(entry.cells, static_cast<std::size_t>(header.cellCount));
        for (int k = 0; k < header.cellCount; ++k)
        {
            sAdcpCell& cell = entry.cells[static_cast<std::size_t>(k)];
            decoder.GetCell(i, k, cell.distance, cell.coordinateSystem, cell.beamValues);
            cell.index = k;
            for (int b = 0; b < 4; ++b)
            {
                sAdcpCellBeam& beam = cell.beams[b];
                decoder.GetCellBeam(i, k, b, beam.velocity, beam.intensity, beam.correlation,
                                    beam.percentGood);
            }
        }
        CVEKTime time(SystemTimeToMjdTime(decoder.GetAdcpTime(i)));
        if (m_alignDay && time.IsValid())
            time.AlignDay(CurrentUtcTime());
        header.time = TimeToSystemTime(time);
    }
    return updated;
}

bool CDrvInputAdcp::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                   const std::set<CString>* names)
{
    bool written = false;
    const int maximum = static_cast<uint16_t>(m_maxCells);
    for (auto& [name, entry] : m_adcps)
    {
        if (entry.blockNumber == 0 || (names && !names->contains(name)))
            continue;
        if (entry.header.cellCount > maximum)
        {
            entry.header.cellCount = maximum;
            entry.cells.resize(static_cast<std::size_t>(maximum));
        }
        const int n = entry.header.cellCount;
        if (n <= 0)
            continue;
        try
        {
            buffer.GetBuffer().add_ring_record(static_cast<uint32_t>(entry.blockNumber - 1), &entry.header,
                                               sizeof entry.header, entry.cells.data(),
                                               static_cast<uint32_t>(n) * sizeof(sAdcpCell));
        }
        catch (const std::exception&)
        {
            // A ring that cannot take the ensemble, or a block another process removed: not written.
            continue;
        }
        buffer.SetBlockTime(entry.blockNumber, receiveTime);
        written = true;
    }
    if (written)
        Vek::driverfw::SignalUpdate(m_event);
    return written;
}
