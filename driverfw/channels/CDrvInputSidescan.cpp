#include "driverfw/channels/CDrvInputSidescan.h"

#include "core/time/TimeConversions.h"
#include "database/header/HdrList.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/ChannelSupport.h"
#include "ipc/IpcBufferClient.h"
#include "ipc/IpcEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int SIDESCAN = 74;

// The whole units of value x factor, held to what 32 bits count; 0 for a value that is negative or not a
// number.
uint32_t WholeUnits(double value, double factor)
{
    const double units = value * factor;
    if (!(units > 0))
        return 0;
    return units >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(units);
}

// The bytes of every line with its two prefix words, behind the block header.
uint64_t LinesSize(const std::vector<C6041SideScanLine>& lines)
{
    uint64_t size = 0;
    for (const C6041SideScanLine& line : lines)
        size += line.GetWriteSize() + 8;
    return size;
}
} // namespace

CDrvInputSidescan::CDrvInputSidescan() : m_lines(1) {}
CDrvInputSidescan::~CDrvInputSidescan() = default;

bool CDrvInputSidescan::OnCmdInit(const CObsDefList& definitions, const CHdrList& headers,
                                  CIpcBufferClient& buffer)
{
    const sObsDef* definition = definitions.FindByType(SIDESCAN, 1);
    if (!definition)
        return m_blockNumber > 0;
    m_header.obsId = definition->id;
    m_device.Load(definition->id, definition->systemId, &headers);
    const int lineCount = std::max(m_device.Header.lineCount, 1);
    m_lines.resize(static_cast<std::size_t>(lineCount));
    m_header.lineCount = lineCount;
    m_event = Vek::driverfw::MakeUpdateEvent("EVT_SSS_UPDATE_%s", *definition);
    for (int j = 0; j < lineCount; ++j)
    {
        C6041SideScanLine& line = m_lines[static_cast<std::size_t>(j)];
        line.CreateChannels(m_device.GetChannelCount(), FULL_CHANNEL_SAMPLES);
        line.AssignDevice(&m_device, j);
        line.LineNumber = static_cast<uint16_t>(j + 1);
    }
    const uint64_t size = lineCount * (m_lines.front().GetWriteSize() + uint64_t{8});
    if (size + sizeof(sSssBlockHeader) > INT32_MAX)
        return false;
    const int blockSize = static_cast<int>(size + sizeof(sSssBlockHeader));
    m_blockNumber = Vek::driverfw::AddChannelBlock(buffer, BT_SIDESCAN, 1, blockSize);
    m_header.blockSize = static_cast<int32_t>(size);
    return m_blockNumber > 0;
}

bool CDrvInputSidescan::UpdateFromDecoder(ISidescanDecoderBase& decoder, bool bySide)
{
    bool updated = false;
    for (int i = 0; i < decoder.GetChannelCount(); ++i)
    {
        if (!decoder.IsChannelUpdated(i))
            continue;
        const int number = decoder.GetChannelNumber(i);
        if (number < 1 || number > static_cast<int>(m_lines.size()))
            continue;
        C6041SideScanLine& line = m_lines[static_cast<std::size_t>(number - 1)];
        line.PingNumber = static_cast<uint32_t>(decoder.GetChannelPingNumber(i));
        line.LineNumber = static_cast<uint16_t>(number);
        const SYSTEMTIME time = decoder.GetChannelTime(i);
        const double secondsOfDay = SystemTimeToMjdTime(time).seconds;
        line.TimeOfDayMs = WholeUnits(secondsOfDay, 1e3);
        const double soundVelocity = m_device.Header.fixedSoundVelocitySwitch
                                         ? double{m_device.Header.fixedSoundVelocity}
                                         : decoder.GetSoundVelocity(i);
        line.SoundVelocity = soundVelocity > 0 && soundVelocity < 65535.0
                                 ? static_cast<uint16_t>(soundVelocity + 0.5)
                                 : uint16_t{0};
        m_header.time = time;

        const int index = bySide ? m_device.FindChannelBySide(decoder.GetChannelSide(i))
                                 : GetChannelIndex(decoder.GetChannelId(i), decoder.GetChannelId(i));
        // The device's table may list more entries than its channel count gives the line.
        if (index < 0 || static_cast<std::size_t>(index) >= line.Channels.size())
            continue;
        C6041SideScanChannelData& data = *line.Channels[static_cast<std::size_t>(index)];
        data.HasSecondSamples = 0;
        const int count = std::clamp(decoder.GetChannelSampleCount(i), 0, 0xFFFF);
        data.DelayUs = WholeUnits(decoder.GetChannelDelay(i), 1e6);
        // A sample rate of 0 leaves the duration unknown: 0.
        const double rate = decoder.GetChannelSampleRate(i);
        data.DurationUs = rate > 0 && std::isfinite(rate) ? WholeUnits(count / rate, 1e6) : 0;
        data.RangeM =
            static_cast<float>((uint64_t{data.DurationUs} + data.DelayUs) * line.SoundVelocity / 2e6);
        data.ValueA = static_cast<float>(decoder.GetChannelFloat10(i));
        data.ValueB = static_cast<float>(decoder.GetChannelFloat9(i));
        data.SampleCount = static_cast<uint16_t>(count);
        FetchSamples(decoder, i, data);
        updated = true;
    }
    return updated;
}

void CDrvInputSidescan::FetchSamples(ISidescanDecoderBase& decoder, int i, C6041SideScanChannelData& data)
{
    if (auto* words = dynamic_cast<ISidescanDecoder*>(&decoder))
    {
        data.Samples.SetSize(data.SampleCount);
        if (data.SampleCount > 0)
            words->GetChannelSamples(i, data.Samples.GetData(), data.SampleCount);
    }
    else if (auto* wide = dynamic_cast<ISidescanDecoderInt32*>(&decoder))
        data.SetSamplesInt32(wide->GetChannelSamples(i));
    else if (auto* floats = dynamic_cast<ISidescanDecoderFloat*>(&decoder))
        data.SetSamplesFloat(floats->GetChannelSamples(i));
}

bool CDrvInputSidescan::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime)
{
    if (m_blockNumber == 0 || !buffer.GetBuffer().is_locked())
        return false;
    const uint64_t length = sizeof(sSssBlockHeader) + LinesSize(m_lines);
    if (length > INT32_MAX)
        return false;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(m_blockNumber - 1);
        if (ipc.block_size(index) < length)
        {
            ipc.resize_block(index, static_cast<uint32_t>(length), false);
            m_header.blockSize = static_cast<int32_t>(length);
        }
        if (ipc.block_size(index) < length)
            return false;
        m_header.writtenSize = static_cast<int32_t>(length);
        const std::span<uint8_t> block(reinterpret_cast<uint8_t*>(ipc.block_data(index)), length);
        std::memcpy(block.data(), &m_header, sizeof m_header);
        std::size_t offset = sizeof m_header;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
        {
            C6041SideScanLine& line = m_lines[i];
            const auto following = static_cast<int32_t>(m_lines.size() - 1 - i);
            const auto size = static_cast<int32_t>(line.GetWriteSize());
            std::memcpy(block.data() + offset, &following, 4);
            std::memcpy(block.data() + offset + 4, &size, 4);
            offset += 8 + line.Write(block.subspan(offset + 8));
        }
        buffer.SetBlockTime(m_blockNumber, receiveTime);
        ipc.set_record_count(index, 1);
    }
    catch (const std::exception&)
    {
        // A block that another process damaged or removed.
        return false;
    }
    Vek::driverfw::SignalUpdate(m_event);
    return true;
}

int CDrvInputSidescan::GetChannelIndex(int key1, int key2) const
{
    return m_device.FindChannelById(key1, key2);
}
