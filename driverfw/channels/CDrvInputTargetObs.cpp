#include "driverfw/channels/CDrvInputTargetObs.h"

#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "ipc/IpcBufferClient.h"
#include "obs/targets/PackTargets.h"

#include <string>

namespace
{
constexpr double NO_VALUE = -1.0;
constexpr double NO_ANGLE = 999.0;

int KindCode(int type)
{
    switch (type)
    {
    case 1:
        return 12;
    case 2:
        return 14;
    default:
        return 13;
    }
}
} // namespace

bool CDrvInputTargetObs::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer)
{
    const auto isTarget = [](const sObsDef& candidate) { return IsTargetObs(&candidate); };
    const sObsDef* definition = Vek::database::FindRecord<sObsDef>(definitions, isTarget);
    if (!definition)
        return false;
    m_definition = *definition;
    m_blockNumber = Vek::driverfw::AddChannelBlock(buffer, BT_TARGETS, 1,
                                                   static_cast<int>(Vek::Target::TARGET_RECORD_SIZE));
    return m_blockNumber != 0;
}

bool CDrvInputTargetObs::UpdateFromDecoder(ITargetObsDecoder& decoder)
{
    if (decoder.GetTargetObsCount() <= 0)
        return false;
    m_current.clear();
    for (int i = 0; i < decoder.GetTargetObsCount(); ++i)
    {
        const int32_t id = decoder.GetTargetObsId(i);
        Vek::Target::CTarget& target = m_current[id];
        target.id = id;
        target.kind = KindCode(decoder.GetTargetObsType(i));
        auto& attributes = target.attributes;
        attributes.Set(100, std::string(decoder.GetTargetObsName(i).GetString()));
        attributes.Set(350, decoder.GetTargetObsX(i));
        attributes.Set(351, decoder.GetTargetObsY(i));
        attributes.Set(352, decoder.GetTargetObsZ(i));
        attributes.Set(353, decoder.GetTargetObsQuality(i));
        if (target.kind == 14)
        {
            attributes.Set(204, decoder.GetTargetObsFlag204(i));
            attributes.Set(205, decoder.GetTargetObsFlag205(i));
        }
        const struct
        {
            int attribute;
            double value;
            double none;
        } optional[] = {
            {3, decoder.GetTargetObsHeading(i), NO_VALUE}, {2, decoder.GetTargetObsAttr2(i), NO_VALUE},
            {1, decoder.GetTargetObsAttr1(i), NO_VALUE},   {354, decoder.GetTargetObsRoll(i), NO_ANGLE},
            {355, decoder.GetTargetObsPitch(i), NO_ANGLE},
        };
        for (const auto& value : optional)
            if (value.value != value.none)
                attributes.Set(value.attribute, value.value);
    }
    MergeTargets();
    return true;
}

void CDrvInputTargetObs::MergeTargets()
{
    for (const auto& [id, target] : m_current)
        m_collected[id].Merge(target, false);
}

bool CDrvInputTargetObs::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                        SYSTEMTIME& latest)
{
    if (m_collected.empty())
        return false;
    if (m_blockNumber == 0)
    {
        m_collected.clear();
        return false;
    }
    if (!buffer.GetBuffer().is_locked())
        return false;
    bool written = false;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(m_blockNumber - 1);
        if (ipc.block_size(index) >= Vek::Target::TARGET_RECORD_SIZE)
        {
            const std::span<uint8_t> record(reinterpret_cast<uint8_t*>(ipc.block_data(index)),
                                            Vek::Target::TARGET_RECORD_SIZE);
            Vek::Target::PackTargets(m_collected, record, m_definition.id, receiveTime);
            CVEKTime later(SystemTimeToMjdTime(latest));
            Vek::driverfw::RaiseLatestTime(later, receiveTime);
            latest = TimeToSystemTime(later);
            buffer.SetBlockTime(m_blockNumber, receiveTime);
            ipc.set_record_count(index, 1);
            written = true;
        }
    }
    catch (const std::exception&)
    {
        // A block that another process damaged or removed.
    }
    m_collected.clear();
    return written;
}
