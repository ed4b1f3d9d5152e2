#include "driverfw/channels/CDrvInputNavObs.h"

#include "database/lists/ObsDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "driverfw/channels/SlotMap.h"

#include <algorithm>

namespace
{
constexpr int kFlagType = 85;
} // namespace

CDrvInputNavObs::~CDrvInputNavObs()
{
    Vek::driverfw::DeleteEntries(m_navObsMap);
}

bool CDrvInputNavObs::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (!IsNavObs(definition))
            continue;
        const CString slot = Vek::driverfw::SlotId(*definition);
        if (FindNavObs(slot))
            continue;
        auto* entry = new CNavObsWrapper{};
        InitNavRecord(&entry->record, definition->id, 0);
        entry->definition = *definition;
        // The value at byte 80 lets bearings be ring-buffered when it is 0 or -1.
        const int bearingFlag = definition->toNode == -1 ? 0 : definition->toNode;
        if (IsInterpolatableObsType(definition->type, bearingFlag))
        {
            entry->ring = std::make_unique<CNavRingBuffer>(kRingCapacity, definition, -1, -1, nullptr);
            // Messages of one datagram, or of datagrams that came within a millisecond, share a time.
            entry->ring->SetAddCheckFlags(CRingBuffer::kCheckValue | CRingBuffer::kCheckNotOlder);
        }
        m_navObsMap.SetAt(slot, entry);
    }
    const int entries = GetNavObsCount();
    if (entries == 0)
        return false;
    if (!buffer.Lock())
        return false;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        m_navBlock = static_cast<int>(
                         ipc.add_block(BT_NAV_OBS, entries * sizeof(sNavObsRecord), sizeof(sNavObsRecord))) +
                     1;
        POSITION position = m_navObsMap.GetStartPosition();
        while (position)
        {
            CString key;
            CNavObsWrapper* entry = nullptr;
            m_navObsMap.GetNextAssoc(position, key, entry);
            if (entry->ring)
                entry->ringBlock = static_cast<int>(ipc.add_block(CNavRingBuffer::kRingBlockType,
                                                                  kRingCapacity * sizeof(sNavObsRecord),
                                                                  sizeof(sNavObsRecord))) +
                                   1;
        }
    }
    catch (const std::exception&)
    {
        // The segment could not grow: the blocks added so far stay, the channel keeps what it had.
    }
    buffer.Unlock();
    return m_navBlock != 0;
}

bool CDrvInputNavObs::UpdateFromDecoder(INavObsDecoder& decoder, const Vek::obs::IChartTransform* transform)
{
    if (decoder.GetNavObsCount() < 1)
        return false;
    bool updated = false;
    for (const auto& [i, entry] : Vek::driverfw::BuildSlotMap(
             m_navObsMap, decoder.UsesNameLookup(),
             [&](const char*name, int&index) { return decoder.FindNavObs(name, index); },
             [&](int index) { return decoder.GetNavObsName(index); },
             [&](int index) { return decoder.IsNavObsUpdated(index); },
             [&](int index) { return decoder.NextUpdatedNavObs(index); }, m_navSlotMap))
    {
        sNavObsRecord& record = entry->record;
        NavObsValues values;
        decoder.GetNavObsValues(i, values);
        record.time = TimeToSystemTime(Vek::driverfw::DecoderTime(values.time, m_alignTime));
        record.value = values.value;
        record.stdDev = static_cast<float>(values.stdDev);
        if (entry->definition.type == kFlagType)
            record.value = std::clamp(record.value, 0.0, 1.0);
        if (decoder.NeedsGridConvergence(i) && transform)
            record.value =
                decoder.GetNavObsValueCorrected(i, transform->GetLastGridConvergence(0, false), 0.0);
        entry->ringPending = true;
        updated = true;
    }
    return updated;
}

bool CDrvInputNavObs::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime,
                                     SYSTEMTIME& latestTime)
{
    return Vek::driverfw::WriteChannelBlock(buffer, m_navBlock, m_navObsMap, blockTime, latestTime,
                                            [&](CNavObsWrapper& entry)
                                            {
                                                if (!entry.ring || !entry.ringPending)
                                                    return true;
                                                entry.ringPending = false;
                                                entry.ring->Add(entry.record);
                                                return Vek::driverfw::WriteRingBlock(buffer, entry.ringBlock,
                                                                                     *entry.ring, blockTime);
                                            });
}
