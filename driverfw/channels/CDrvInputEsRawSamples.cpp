#include "driverfw/channels/CDrvInputEsRawSamples.h"

#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/ChannelSupport.h"
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcEvent.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int ES_RAW_SAMPLES = 90;

void SetFlag(int32_t& flags, int32_t flag, bool on)
{
    flags = on ? (flags | flag) : (flags & ~flag);
}
} // namespace

CDrvInputEsRawSamples::CDrvInputEsRawSamples() = default;
CDrvInputEsRawSamples::~CDrvInputEsRawSamples() = default;

bool CDrvInputEsRawSamples::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (definition->type != ES_RAW_SAMPLES)
            continue;
        sEsRawSampleEntry entry;
        entry.definition = *definition;
        entry.channel =
            std::atoi(Vek::database::FieldText(definition->tag1, sizeof definition->tag1).GetString());
        entry.header.recordFlag = 2;
        entry.header.id = definition->id;
        entry.header.timeSource = 2;
        m_channels[entry.channel] = entry;
        if (!m_event)
            m_event = Vek::driverfw::MakeUpdateEvent("EVT_MBE_UPDATE_%s", *definition);
    }
    if (buffer.Lock())
    {
        for (auto& [channel, entry] : m_channels)
        {
            try
            {
                entry.blockNumber = static_cast<int>(buffer.GetBuffer().add_block(BT_ES_RAW_SAMPLES,
                                                                                  BLOCK_SIZE, BLOCK_SIZE)) +
                                    1;
            }
            catch (const std::exception&)
            {
                // The buffer could not grow: this channel stays without a block.
                entry.blockNumber = 0;
            }
        }
        buffer.GetBuffer().unlock();
    }
    return !m_channels.empty();
}

bool CDrvInputEsRawSamples::UpdateFromDecoder(ISbeRawSampleDecoder& decoder)
{
    bool updated = false;
    for (int i = 0; i < decoder.GetRawSampleChannelCount(); ++i)
    {
        if (!decoder.IsRawSampleUpdated(i))
            continue;
        const auto found = m_channels.find(std::atoi(decoder.GetRawSampleChannelName(i).GetString()));
        if (found == m_channels.end())
            continue;
        sEsRawSampleEntry& entry = found->second;
        sEsRawSampleHeader& h = entry.header;
        h.time = decoder.GetRawSampleTime(i);
        h.timeSource = decoder.GetRawSampleStatus(i);
        h.int6 = decoder.GetRawSampleInt6(i);
        h.soundVelocity = decoder.GetRawSampleSoundVelocity(i);
        h.double9 = decoder.GetRawSampleDouble9(i);
        h.sampleRate = decoder.GetRawSampleRate(i);
        h.int5 = decoder.GetRawSampleInt5(i);
        h.sampleCount = decoder.GetRawSampleCount(i);
        h.bytesPerSample = decoder.GetRawSampleBytesPerSample(i);
        h.float10 = decoder.GetRawSampleFloat10(i);
        h.fullScale = decoder.GetRawSampleFullScale(i);
        SetFlag(h.flags, 0x01, decoder.IsRawSampleFlag1());
        decoder.GetRawSampleValues12(i, h.values12[0], h.values12[1], h.values12[2], h.values12[3],
                                     h.values12[4]);
        decoder.GetRawSamples(i, entry.samples);
        decoder.GetRawSampleSounding(i, h.depth, h.draft, h.value3, h.value4);
        SetFlag(h.flags, 0x10, decoder.IsRawSampleSoundVelocityValid(i));
        SetFlag(h.flags, 0x100, decoder.IsRawSampleSoundingValid(i));
        SetFlag(h.flags, 0x20, decoder.IsRawSampleDraftValid(i));
        SetFlag(h.flags, 0x40, decoder.IsRawSampleValue3Valid(i));
        SetFlag(h.flags, 0x80, decoder.IsRawSampleValue4Valid(i));
        updated = true;
    }
    return updated;
}

bool CDrvInputEsRawSamples::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime)
{
    bool written = false;
    Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    for (auto& [channel, entry] : m_channels)
    {
        if (entry.blockNumber == 0)
            continue;
        // Formed wide: a count and a sample width from a confused decoder must not wrap to a small length.
        const int64_t count = entry.header.sampleCount > 0 ? entry.header.sampleCount : 0;
        const int64_t length = count * std::abs(int64_t{entry.header.bytesPerSample});
        const int64_t needed = length + int64_t{sizeof(sEsRawSampleHeader)};
        if (needed > INT32_MAX)
            continue;
        try
        {
            const auto index = static_cast<uint32_t>(entry.blockNumber - 1);
            if (ipc.block_size(index) < needed)
                ipc.resize_block(index, static_cast<uint32_t>(needed), false);
            buffer.WriteBlock(entry.blockNumber, &entry.header, sizeof entry.header);
            const int64_t copied = std::min<int64_t>(length, entry.samples.GetSize());
            if (copied > 0)
                buffer.CopyToBlock(entry.blockNumber, ipc.block_data(index) + sizeof(sEsRawSampleHeader),
                                   entry.samples.GetData(), static_cast<int>(copied));
            buffer.SetBlockTime(entry.blockNumber, receiveTime);
            ipc.set_record_count(index, 1);
        }
        catch (const std::exception&)
        {
            // A block that cannot grow or that another process removed: this channel is not written.
            continue;
        }
        written = true;
        Vek::driverfw::SignalUpdate(m_event);
    }
    return written;
}
