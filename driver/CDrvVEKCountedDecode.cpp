#include "driver/CDrvVEKCounted.h"

#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "database/header/HdrSubList.h"
#include "driver/DecoderGuard.h"
#include "driver/DecoderTypes.h"
#include "driver/StreamDecodeStep.h"
#include "driverfw/pps/PpsTime.h"
#include "obs/interfaces/IMechanicalProfiler.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/interfaces/ISssDecoder.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kTimeTagMode = 2;
constexpr int kTimeFromMessageMode = 4;
} // namespace

void CDrvVEKCounted::SizeReceive()
{
    const int size = Vek::driver::StreamReceiveSize(*m_pRow);
    AllocDataBuffer(size);
    SetBytesToRead(size);
}

void CDrvVEKCounted::SizeReceive(CountedDecoder& decoder)
{
    const int size = Vek::driver::PacketReceiveSize(decoder);
    AllocDataBuffer(size);
    SetBytesToRead(size);
}

CString CDrvVEKCounted::ImportFolder() const
{
    constexpr int kImportFolder = 0x400;
    return m_ProjectSettings.GetFolder(kImportFolder, false);
}

int CDrvVEKCounted::ProcessData(int initialise)
{
    const bool packetized = IsPacketized();
    if (initialise)
    {
        if (!packetized)
        {
            InitialiseDecoder();
            return 0;
        }
        if (m_pCountedDecoder)
        {
            m_pCountedDecoder->Reset();
            SizeReceive(*m_pCountedDecoder);
        }
    }
    if (!m_bSettingsRead && !(m_pRow && m_pRow->decodesBeforeSettings))
        return 0;
    // A datagram keeps the times the driver base took at its arrival: read again here, the clock would give
    // every datagram of a batch read at once the time its turn came. The pass a set-up runs has no datagram.
    if (initialise)
    {
        if (m_SysDef.timeStampingMode != kTimeFromMessageMode)
            GetPpsAndSystemTime(&m_PpsTime, &m_ArrivalTime);
        else
            GetSystemTime(&m_ArrivalTime);
    }
    ApplyLatency();
    m_nDatagramResult = 0;
    m_nHandOvers = 0;
    m_updateDue.reset();
    DecodeDatagram(false);
    if (m_nHandOvers == 0 && VLog::WouldLog(VLog::Debug))
        VLog::Log(VLog::Debug, "No data was decoded");
    return m_nDatagramResult;
}

void CDrvVEKCounted::HandOverMessage()
{
    ++m_nHandOvers;
    ++m_nMessages;
    if (UpdateBits() != 0)
        ++m_nTaken;
    if (!m_UnfilledTags.empty())
    {
        const Vek::driver::DecoderSlotNames slots = SlotInterfaces();
        const Vek::driver::SlotKindsHandedOver before = m_KindsHandedOver;
        Vek::driver::NoteKindsHandedOver(slots, m_KindsHandedOver);
        if (m_KindsHandedOver != before || m_SlotNamesSeen.Changed(slots))
            FindUnfilledTags(false);
    }
    // What the channels took is offered for writing once, even when the write throws.
    struct Clear
    {
        CDrvVEKCounted& driver;
        ~Clear() { driver.ClearUpdates(); }
    } clear{*this};
    WriteUpdates(UpdateBits());
}

void CDrvVEKCounted::WriteUpdates(uint32_t bits)
{
    if (bits == 0)
    {
        VLog::Log(VLog::Debug, "No data was decoded");
        return;
    }
    // The update rate is a property of the datagram: its messages are all written or all skipped.
    if (!m_updateDue)
    {
        if (VLog::WouldLog(VLog::Debug))
            VLog::Log(VLog::Debug, "Checking update rate");
        m_updateDue = IsUpdateDue();
    }
    if (!*m_updateDue)
    {
        VLog::Log(VLog::Debug, "Update rate did not expire");
        return;
    }
    int result = 0;
    if (!UpdateIpcBlocks(bits, result))
    {
        VLog::Log(VLog::Error, "Unable to update IPC buffer");
        return;
    }
    if (result != 0)
        m_nDatagramResult = result;
}

bool CDrvVEKCounted::InitialiseDecoder()
{
    // Types without a decode step have no decoder in this build: nothing is decoded for them.
    if (!m_pRow || !m_pRow->HasStreamDecoder())
    {
        VLog::Log(VLog::Fatal, "Unknown format %d", m_Options.Type);
        return false;
    }
    if (m_pDecoder)
    {
        m_pDecoder->Reset();
    }
    else
    {
        Vek::driver::StreamDecoderSettings settings;
        settings.allowAllNavStatus = m_bAllowAllMcomNavStatus;
        settings.trueHeaveLog = CheckForTrueHeaveLogger(m_Options.Type, m_SysDefList);
        if (settings.trueHeaveLog)
        {
            settings.heaveLogFolder = ImportFolder();
            settings.systemName = m_SysDef.name;
        }
        settings.utcToGps = m_HdrList.GetUtcToGpsOffset();
        settings.validateChecksum = !m_Options.IgnoreChecksum;
        settings.value = m_Options.Value;
        settings.soundVelocity = SensorSoundVelocity();
        settings.gpsOnlyMessages = m_Options.GPSOnlyMsg;
        settings.definitions = &m_ObsDefList;
        settings.cycleInterval = m_SysDef.factor;
        settings.noInterpolation = m_Options.NoInterpolation;
        m_pDecoder = Vek::driver::MakeStreamDecoder(*m_pRow, settings);
    }
    SizeReceive();
    return true;
}

bool CDrvVEKCounted::TimeTagFlag() const
{
    const bool ppsValid = IsPpsValid() != 0;
    if (m_SysDef.timeMessageKind != 0)
        return ppsValid && m_SysDef.timeStampingMode == kTimeTagMode;
    return m_Options.UseTimeTag && ppsValid;
}

uint32_t CDrvVEKCounted::UpdateBits() const
{
    uint32_t bits = m_nUpdateFlags;
    if (!m_MultibeamUpdates.empty())
        bits |= UpdateMultibeam;
    if (!m_RawUpdates.empty())
        bits |= UpdateRaw;
    if (!m_AdcpUpdates.empty())
        bits |= UpdateAdcp;
    return bits;
}

void CDrvVEKCounted::ClearUpdates()
{
    m_RawUpdates.clear();
    m_MultibeamUpdates.clear();
    m_AdcpUpdates.clear();
    m_nUpdateFlags = 0;
}

void CDrvVEKCounted::DecodeDatagram(bool streamEnds)
{
    ClearUpdates();
    const bool useMessageTime = TimeTagFlag();
    const bool packetized = IsPacketized();
    if (!packetized && (!m_pRow || !m_pRow->HasStreamDecoder() || !m_pDecoder))
    {
        VLog::Log(VLog::Fatal, "Unsupported format %d", m_Options.Type);
        return;
    }
    // A datagram that makes a decoder throw keeps what was handed over before, and what the channels
    // took of the message that failed.
    const bool completed = Vek::driver::GuardedDecode(
        [&]
        {
            if (packetized)
                DecodePacketized(useMessageTime);
            else
                DecodeStream(useMessageTime, streamEnds);
        },
        [&]
        {
            if (packetized)
            {
                if (m_pCountedDecoder)
                    m_pCountedDecoder->Reset();
            }
            else
            {
                m_pDecoder->Reset();
            }
        });
    if (!completed)
        ++m_nResets;
    if (!completed && UpdateBits() != 0)
        HandOverMessage();
}

bool CDrvVEKCounted::PositionUpdate(IPosObsDecoder& decoder)
{
    const double utcToGps = m_HdrList.GetUtcToGpsOffset();
    return CDrvInputPosObs::UpdateFromDecoder(decoder, &utcToGps, nullptr);
}

bool CDrvVEKCounted::NavigationUpdate(INavObsDecoder& decoder)
{
    return CDrvInputNavObs::UpdateFromDecoder(decoder, nullptr);
}

bool CDrvVEKCounted::MotionUpdate(IVruObsDecoder& decoder)
{
    return CDrvInputVruObs::UpdateFromDecoder(decoder);
}

bool CDrvVEKCounted::UsblUpdate(IUsblTargetDecoder& decoder)
{
    return CDrvInputUsblTarget::UpdateFromDecoder(decoder, "");
}

bool CDrvVEKCounted::TimeTagUpdate(ITimetagDecoder& decoder)
{
    return CDrvInputTimetag::UpdateFromDecoder(decoder, 0.0);
}

// The driver's channels as the sink of the shared decode step: each takes a message only when it has
// blocks in the output buffer.
class CDrvVEKCounted::ChannelSink : public Vek::obs::IMessageSink
{
public:
    explicit ChannelSink(CDrvVEKCounted& driver) : d(driver) {}

    void Position(IPosObsDecoder& decoder) override
    {
        Take(d.m_nPositionResult, UpdatePosition, [&] { return d.PositionUpdate(decoder); });
    }
    void Navigation(INavObsDecoder& decoder) override
    {
        Take(d.m_nNavigationResult, UpdateNavigation, [&] { return d.NavigationUpdate(decoder); });
    }
    void Motion(IVruObsDecoder& decoder) override
    {
        Take(d.m_nMotionResult, UpdateMotion, [&] { return d.MotionUpdate(decoder); });
    }
    void UsblTarget(IUsblTargetDecoder& decoder) override
    {
        Take(d.m_nUsblTargetResult, UpdateUsblTarget, [&] { return d.UsblUpdate(decoder); });
    }
    void Targets(ITargetObsDecoder& decoder) override
    {
        Take(d.m_nTargetResult, UpdateTarget,
             [&] { return d.CDrvInputTargetObs::UpdateFromDecoder(decoder); });
    }
    void TimeTag(ITimetagDecoder& decoder) override
    {
        Take(d.m_nTimeTagResult, UpdateTimeTag,
             [&]
             {
                 if (d.m_pRow->timeTag == Vek::driver::TimeTagKind::Sensor)
                     return d.TimeTagUpdate(decoder);
                 // Without applying it, the line's settings do not matter.
                 return d.UpdateWithTransmissionDelay(decoder, Vek::driverfw::SerialLineSettings{}, false);
             });
    }
    void Multibeam(IMultibeamDecoder& decoder) override
    {
        if (d.m_nMultibeamResult != 0)
            d.m_MultibeamUpdates = d.CDrvInputMultibeamX::UpdateFromDecoder(decoder);
    }
    void Raw(IRawDataDecoder& decoder) override
    {
        if (d.m_nRawResult != 0)
            d.m_RawUpdates = d.CDrvInputRaw::UpdateFromDecoder(decoder);
    }
    void Adcp(IAdcpObsDecoder& decoder) override
    {
        if (d.m_nAdcpResult != 0)
            d.m_AdcpUpdates = d.CDrvInputAdcp::UpdateFromDecoder(decoder);
    }
    void Singlebeam(ISbeObsDecoder& decoder) override
    {
        Take(d.m_nSinglebeamResult, UpdateSinglebeam,
             [&] { return d.CDrvInputSinglebeam::UpdateFromDecoder(decoder); });
    }
    void RawSamples(ISbeRawSampleDecoder& decoder) override
    {
        Take(d.m_nEsRawSamplesResult, UpdateEsRawSamples,
             [&] { return d.CDrvInputEsRawSamples::UpdateFromDecoder(decoder); });
    }
    void Sidescan(ISidescanDecoderBase& decoder) override
    {
        Take(d.m_nSidescanResult, UpdateSidescan,
             [&] { return d.CDrvInputSidescan::UpdateFromDecoder(decoder, true); });
    }
    void Profiler(IMechanicalProfiler& decoder) override
    {
        if (d.m_nMultibeamResult != 0 && d.CDrvInputMultibeamMProf::UpdateFromDecoder(decoder))
            d.m_MultibeamUpdates.insert(decoder.GetProfilerName());
    }
    void ScanningSonar(ISssDecoder& decoder, int deviceId) override
    {
        Take(d.m_nSidescanResult, UpdateSidescan,
             [&]
             {
                 C6041SideScanLine& line = d.GetFirstLine();
                 return line.DeviceId == static_cast<uint32_t>(deviceId) &&
                        decoder.FillSidescanLine(d.GetHeader(), line);
             });
    }
    void HandOver() override { d.HandOverMessage(); }

private:
    template <class Update> void Take(int32_t channelResult, uint32_t bit, Update update)
    {
        if (channelResult != 0 && update())
            d.m_nUpdateFlags |= bit;
    }

    CDrvVEKCounted& d;
};

namespace
{
// The received bytes, never more than the receive buffer holds.
int ReceivedCount(const CDrvBaseSocket& driver)
{
    return std::min(driver.GetReceivedSize(), driver.GetAllocatedSize());
}
} // namespace

void CDrvVEKCounted::DecodeStream(bool useMessageTime, bool streamEnds)
{
    // The messages are stamped with the datagram's time, which the hand-overs move on to their records'.
    const SYSTEMTIME datagramTime = m_PpsTime;
    ChannelSink sink(*this);
    Vek::driver::StreamDecodeOptions options;
    options.useMessageTime = useMessageTime;
    options.ignoreChecksum = m_Options.IgnoreChecksum;
    if (streamEnds)
    {
        Vek::driver::EndStream(*m_pRow, *m_pDecoder, datagramTime, options, sink);
        return;
    }
    Vek::driver::DecodeStreamDatagram(
        *m_pRow, *m_pDecoder,
        std::span<const uint8_t>(GetDataBuffer(), static_cast<size_t>(ReceivedCount(*this))), datagramTime,
        options, sink);
    SetBytesToRead(Vek::driver::StreamReceiveSize(*m_pRow));
}

void CDrvVEKCounted::EndStream()
{
    if (IsPacketized() || !m_pRow || !m_pRow->stream.end || !m_pDecoder || !m_bSettingsRead)
        return;
    m_nDatagramResult = 0;
    m_nHandOvers = 0;
    m_updateDue.reset();
    DecodeDatagram(true);
}

void CDrvVEKCounted::OnIdle(int count)
{
    CDrvUdpClient::OnIdle(count);
    PollSensor();
    WriteLiveCounts();
}

DWORD CDrvVEKCounted::GetLongestWaitMs() const
{
    DWORD wait = m_pRow && m_pRow->stream.poll ? kReceiveWaitMs : CDrvUdpClient::GetLongestWaitMs();
    // Counts not yet left wake the loop when their period is over, though nothing more comes.
    if (LiveCountsMark() != m_nLiveCountsLeft)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            m_liveCountsLeftAt + kLiveCountsPeriod - std::chrono::steady_clock::now());
        wait = std::min<DWORD>(wait, static_cast<DWORD>(std::max<int64_t>(left.count(), 1)));
    }
    return wait;
}

void CDrvVEKCounted::PollSensor()
{
    if (!m_pRow || !m_pRow->stream.poll || !m_pDecoder || !m_pSocket)
        return;
    // Until the socket is bound nothing could be received, and before the settings nothing decoded.
    if ((m_nState != StatePost && m_nState != StateWait) ||
        (!m_bSettingsRead && !m_pRow->decodesBeforeSettings))
        return;
    if (m_Address == "0.0.0.0" || m_nPort < 1 || m_nPort > 0xFFFF)
    {
        if (!m_bNoPeerLogged)
            VLog::LogAlways(VLog::Error,
                            "The sensor is polled, but the system has no address or port to poll it at");
        m_bNoPeerLogged = true;
        return;
    }
    const std::vector<uint8_t> request = m_pRow->stream.poll(*m_pDecoder, CurrentUtcTime());
    if (!request.empty())
        m_pSocket->SendTo(request.data(), static_cast<int>(request.size()), m_Address, m_nPort);
}

double CDrvVEKCounted::SensorSoundVelocity() const
{
    constexpr int kSoundVelocityRecord = 219;
    constexpr int kSoundVelocityRecordSize = 352;
    constexpr size_t kSoundVelocityOffset = 16;
    CHdrSubList records(kSoundVelocityRecord, m_HdrList, kSoundVelocityRecordSize);
    double soundVelocity = 1500.0;
    for (POSITION at = records.GetHeadPosition(); at != nullptr;)
    {
        const BYTE* record = records.GetItem(at);
        if (record && m_SysDefList.FindSensorSystemId(record) == m_SysDef.systemId)
        {
            float value = 0.0f;
            std::memcpy(&value, record + kSoundVelocityOffset, sizeof value);
            soundVelocity = value;
            break;
        }
    }
    records.DeleteAll();
    return soundVelocity;
}

void CDrvVEKCounted::DecodePacketized(bool useMessageTime)
{
    if (!m_pCountedDecoder)
        return;
    // A copy, as for a stream: each message's hand-over moves the time-tag time on to its records' newest,
    // and the next ping of the datagram would take that time instead of its datagram's.
    const SYSTEMTIME datagramTime = m_PpsTime;
    ChannelSink sink(*this);
    Vek::driver::DecodePacketizedDatagram(
        *m_pCountedDecoder,
        std::span<const uint8_t>(GetDataBuffer(), static_cast<size_t>(ReceivedCount(*this))), datagramTime,
        useMessageTime, sink);
    SetBytesToRead(Vek::driver::PacketReceiveSize(*m_pCountedDecoder));
}
