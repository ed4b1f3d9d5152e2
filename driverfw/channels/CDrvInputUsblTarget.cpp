#include "driverfw/channels/CDrvInputUsblTarget.h"

#include "database/lists/ObsDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "driverfw/channels/SlotMap.h"

CDrvInputUsblTarget::~CDrvInputUsblTarget()
{
    CleanupUsblTargetMap();
}

void CDrvInputUsblTarget::CleanupUsblTargetMap()
{
    Vek::driverfw::DeleteEntries(m_usblTargetMap);
}

bool CDrvInputUsblTarget::OnCmdSettings(const CObsDefList& definitions, CIpcBufferClient& buffer)
{
    CleanupUsblTargetMap();
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (!IsUsblObs(definition))
            continue;
        const CString slot = Vek::driverfw::SlotId(*definition);
        CUsblTarget* entry = FindUsblTarget(slot);
        if (!entry)
        {
            entry = new CUsblTarget{};
            Vek::obs::InitUsblRecord(entry->record);
            m_usblTargetMap.SetAt(slot, entry);
        }
        switch (definition->type)
        {
        case 43:
            entry->record.xId = definition->id;
            entry->xDefinition = *definition;
            break;
        case 44:
            entry->record.yId = definition->id;
            entry->yDefinition = *definition;
            break;
        default:
            entry->record.zId = definition->id;
            entry->zDefinition = *definition;
            break;
        }
    }
    const int entries = static_cast<int>(m_usblTargetMap.GetCount());
    if (entries == 0)
        return false;
    if (m_usblBlock == 0)
        m_usblBlock = Vek::driverfw::AddChannelBlock(buffer, BT_USBL_OBS, entries, sizeof(sUsblObsRecord));
    else
        Vek::driverfw::GrowChannelBlock(buffer, m_usblBlock, entries, sizeof(sUsblObsRecord));
    return m_usblBlock != 0;
}

bool CDrvInputUsblTarget::UpdateFromDecoder(IUsblTargetDecoder& decoder, const char* suffix)
{
    if (decoder.GetUsblTargetCount() < 1)
        return false;
    bool updated = false;
    for (int i = 0; i < decoder.GetUsblTargetCount(); ++i)
    {
        CUsblTarget* entry = FindUsblTarget(decoder.GetUsblTargetName(i) + (suffix ? suffix : ""));
        if (!entry || !decoder.IsUsblTargetUpdated(i))
            continue;
        sUsblObsRecord& record = entry->record;
        record.time = TimeToSystemTime(Vek::driverfw::DecoderTime(decoder.GetUsblTargetTime(i), true));
        record.x = decoder.GetTargetX(i);
        record.y = decoder.GetTargetY(i);
        record.z = decoder.GetTargetZ(i);
        record.heading = static_cast<float>(decoder.GetTransceiverHeading(i));
        record.roll = static_cast<float>(decoder.GetTransceiverRoll(i));
        record.pitch = static_cast<float>(decoder.GetTransceiverPitch(i));
        record.accuracy = static_cast<float>(decoder.GetTargetAccuracy(i));
        record.xStdDev = static_cast<float>(decoder.GetTargetXStdDev(i));
        record.yStdDev = static_cast<float>(decoder.GetTargetYStdDev(i));
        record.zStdDev = static_cast<float>(decoder.GetTargetZStdDev(i));
        updated = true;
    }
    return updated;
}

bool CDrvInputUsblTarget::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime,
                                         SYSTEMTIME& latestTime)
{
    return Vek::driverfw::WriteChannelBlock(buffer, m_usblBlock, m_usblTargetMap, blockTime, latestTime,
                                            [](CUsblTarget&) { return true; });
}
