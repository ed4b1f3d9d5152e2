#include "driverfw/channels/CDrvInputSinglebeam.h"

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
constexpr int SINGLEBEAM = 50;

void SetBit(uint16_t& bits, uint16_t bit, bool on)
{
    bits = on ? uint16_t(bits | bit) : uint16_t(bits & ~bit);
}
} // namespace

CDrvInputSinglebeam::CDrvInputSinglebeam() = default;
CDrvInputSinglebeam::~CDrvInputSinglebeam() = default;

bool CDrvInputSinglebeam::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer,
                                    bool alternateKind)
{
    m_channels.clear();
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (definition->type != SINGLEBEAM)
            continue;
        auto record = std::make_unique<sSbeObsRecord>();
        std::memset(record.get(), 0, sizeof *record);
        record->recordFlag = 1;
        record->id = definition->id;
        record->timeSource = 2;
        record->recordKind = alternateKind ? 12 : 10;
        record->soundingCount = 1;
        m_channels[Vek::database::FieldText(definition->tag1, sizeof definition->tag1)] = std::move(record);
        m_event = Vek::driverfw::MakeUpdateEvent("EVT_MBE_UPDATE_%s", *definition);
    }
    if (!buffer)
        return false;
    if (!m_channels.empty())
        m_block = Vek::driverfw::AddChannelBlock(*buffer, BT_SINGLEBEAM, static_cast<int>(m_channels.size()),
                                                 sizeof(sSbeObsRecord));
    return m_block > 0;
}

bool CDrvInputSinglebeam::UpdateFromDecoder(ISbeObsDecoder& decoder)
{
    bool updated = false;
    for (int i = 0; i < decoder.GetChannelCount(); ++i)
    {
        if (!decoder.HasData(i))
            continue;
        const auto found = m_channels.find(decoder.GetChannelName(i));
        if (found == m_channels.end())
            continue;
        sSbeObsRecord& r = *found->second;
        r.soundingCount = 1;
        decoder.GetSounding(i, r.time, r.depth, r.secondValue, r.counter, r.soundVelocity, r.draft, r.value3,
                            r.value4);
        SetBit(r.validBits, 0x1, decoder.IsOptionalValue1Valid(i));
        SetBit(r.validBits, 0x2, decoder.IsOptionalValue2Valid(i));
        SetBit(r.validBits, 0x4, decoder.IsOptionalValue3Valid(i));
        SetBit(r.validBits, 0x8, decoder.IsOptionalValue4Valid(i));
        updated = true;
    }
    return updated;
}

bool CDrvInputSinglebeam::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                         SYSTEMTIME& latestTime)
{
    const bool written =
        Vek::driverfw::WriteRecordsBlock(buffer, m_block, sizeof(sSbeObsRecord),
                                         static_cast<uint32_t>(m_channels.size()), receiveTime, latestTime,
                                         [this](CIpcBufferClient& client, CVEKTime& latest)
                                         {
                                             int record = 0;
                                             for (const auto& [name, sounding] : m_channels)
                                             {
                                                 client.WriteRecord(m_block, ++record, sounding.get());
                                                 Vek::driverfw::RaiseLatestTime(latest, sounding->time);
                                             }
                                         });
    if (!written)
        return false;
    Vek::driverfw::SignalUpdate(m_event);
    return true;
}
