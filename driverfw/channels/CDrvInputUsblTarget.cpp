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
    for (int i = decoder.NextUpdatedUsblTarget(0); i >= 0; i = decoder.NextUpdatedUsblTarget(i + 1))
    {
        CUsblTarget* entry = FindUsblTarget(decoder.GetUsblTargetName(i) + (suffix ? suffix : ""));
        if (!entry)
            continue;
        UsblTargetValues values;
        decoder.GetUsblTargetValues(i, values);
        sUsblObsRecord& record = entry->record;
        record.time = TimeToSystemTime(Vek::driverfw::DecoderTime(values.time, true));
        record.x = values.x;
        record.y = values.y;
        record.z = values.z;
        record.heading = static_cast<float>(values.heading);
        record.roll = static_cast<float>(values.roll);
        record.pitch = static_cast<float>(values.pitch);
        record.accuracy = static_cast<float>(values.accuracy);
        record.xStdDev = static_cast<float>(values.xStdDev);
        record.yStdDev = static_cast<float>(values.yStdDev);
        record.zStdDev = static_cast<float>(values.zStdDev);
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
