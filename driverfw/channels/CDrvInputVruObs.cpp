#include "driverfw/channels/CDrvInputVruObs.h"

#include "database/lists/ObsDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "driverfw/channels/SlotMap.h"

CDrvInputVruObs::~CDrvInputVruObs()
{
    CleanupVruObsMap();
}

void CDrvInputVruObs::CleanupVruObsMap()
{
    Vek::driverfw::DeleteEntries(m_vruObsMap);
}

bool CDrvInputVruObs::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (!IsPitchRollHeaveObs(definition))
            continue;
        const CString slot = Vek::driverfw::SlotId(*definition);
        CVruObsWrapper* entry = FindVruObs(slot);
        if (!entry)
        {
            entry = new CVruObsWrapper{};
            Vek::obs::InitVruRecord(entry->record);
            // Latency and window come from the slot's first motion definition.
            if (IsInterpolatableObsType(definition->type, definition->toNode))
            {
                entry->ring = std::make_unique<CVRURingBuffer>(kRingCapacity, definition, -1, -1, nullptr);
                // Messages of one datagram, or of datagrams that came within a millisecond, share a time.
                entry->ring->SetAddCheckFlags(CRingBuffer::kCheckValue | CRingBuffer::kCheckNotOlder);
            }
            m_vruObsMap.SetAt(slot, entry);
        }
        switch (definition->type)
        {
        case 46:
            entry->record.pitchId = definition->id;
            entry->pitchDefinition = *definition;
            break;
        case 47:
            entry->record.rollId = definition->id;
            entry->rollDefinition = *definition;
            break;
        default:
            entry->record.heaveId = definition->id;
            entry->heaveDefinition = *definition;
            break;
        }
    }
    const auto entries = static_cast<uint32_t>(m_vruObsMap.GetCount());
    if (entries == 0 || !buffer.Lock())
        return false;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        m_vruBlock = static_cast<int>(
                         ipc.add_block(BT_VRU_OBS, entries * sizeof(sVruObsRecord), sizeof(sVruObsRecord))) +
                     1;
        POSITION position = m_vruObsMap.GetStartPosition();
        while (position)
        {
            CString key;
            CVruObsWrapper* entry = nullptr;
            m_vruObsMap.GetNextAssoc(position, key, entry);
            entry->ringBlock = static_cast<int>(ipc.add_block(CVRURingBuffer::kRingBlockType,
                                                              kRingCapacity * sizeof(sVruObsRecord),
                                                              sizeof(sVruObsRecord))) +
                               1;
        }
    }
    catch (const std::exception&)
    {
        // The segment could not grow: the blocks added so far stay, the channel keeps what it had.
    }
    buffer.Unlock();
    return m_vruBlock != 0;
}

bool CDrvInputVruObs::UpdateFromDecoder(IVruObsDecoder& decoder)
{
    if (decoder.GetVruObsCount() < 1)
        return false;
    bool updated = false;
    for (int i = decoder.NextUpdatedVruObs(0); i >= 0; i = decoder.NextUpdatedVruObs(i + 1))
    {
        CVruObsWrapper* entry = FindVruObs(decoder.GetVruObsName(i));
        if (!entry)
            continue;
        VruObsValues values;
        decoder.GetVruObsValues(i, values);
        sVruObsRecord& record = entry->record;
        record.flags = 0;
        auto take = [&](bool present, double value, double stdDev, double& field, float& fieldStdDev, int bit)
        {
            field = present ? value : 0.0;
            fieldStdDev = present ? static_cast<float>(stdDev) : -1.0f;
            if (present)
                record.flags |= bit;
        };
        take(values.hasRoll, values.roll, values.rollStdDev, record.roll, record.rollStdDev, kVruRoll);
        take(values.hasPitch, values.pitch, values.pitchStdDev, record.pitch, record.pitchStdDev, kVruPitch);
        take(values.hasHeave, values.heave, values.heaveStdDev, record.heave, record.heaveStdDev, kVruHeave);
        if (record.flags != 0)
        {
            record.time = TimeToSystemTime(Vek::driverfw::DecoderTime(values.time, m_alignTime));
            entry->ringPending = true;
            updated = true;
        }
    }
    return updated;
}

bool CDrvInputVruObs::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime,
                                     SYSTEMTIME& latestTime)
{
    return Vek::driverfw::WriteChannelBlock(buffer, m_vruBlock, m_vruObsMap, blockTime, latestTime,
                                            [&](CVruObsWrapper& entry)
                                            {
                                                if (!entry.ring || !entry.ringPending)
                                                    return true;
                                                entry.ringPending = false;
                                                entry.ring->Add(entry.record);
                                                return Vek::driverfw::WriteRingBlock(buffer, entry.ringBlock,
                                                                                     *entry.ring, blockTime);
                                            });
}
