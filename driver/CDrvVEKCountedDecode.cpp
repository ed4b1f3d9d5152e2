#include "driver/CDrvVEKCounted.h"

#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "database/header/HdrSubList.h"
#include "decoders/ANPP.h"
#include "decoders/CEESCOPE.h"
#include "decoders/F180.h"
#include "decoders/GSOF.h"
#include "decoders/IxseaNmea.h"
#include "decoders/POSMV.h"
#include "decoders/SeapathFmt11.h"
#include "driver/DecoderGuard.h"
#include "driver/DecoderTypes.h"
#include "driverfw/pps/PpsTime.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kImportFolder = 0x400;
constexpr int kAnppBufferSize = 260;
constexpr int kPingDsp = 24;
constexpr int kTimeTagMode = 2;
constexpr int kTimeFromMessageMode = 4;
} // namespace

// How the driver initialises and feeds the decoder of one type that is not packetized.
struct CDrvVEKCounted::DecoderRow
{
    int type;
    // Creates or resets the decoder and sizes the receive buffer.
    int (CDrvVEKCounted::*initialise)();
    // Feeds the received datagram and runs the channel updates of what it decoded.
    void (CDrvVEKCounted::*decode)(bool useMessageTime);
};

const CDrvVEKCounted::DecoderRow* CDrvVEKCounted::FindDecoderRow(int type)
{
    // Types without a row have no decoder in this build: nothing is decoded for them.
    static constexpr DecoderRow kRows[] = {
        {3, &CDrvVEKCounted::InitialisePosmv, &CDrvVEKCounted::DecodePosmv},
        {5, &CDrvVEKCounted::InitialiseIxseaNmea, &CDrvVEKCounted::DecodeIxseaNmea},
        {6, &CDrvVEKCounted::InitialiseF180, &CDrvVEKCounted::DecodeF180},
        {7, &CDrvVEKCounted::InitialiseFormat11, &CDrvVEKCounted::DecodeFormat11},
        {27, &CDrvVEKCounted::InitialiseCeescope, &CDrvVEKCounted::DecodeCeescope},
        {31, &CDrvVEKCounted::InitialiseAnpp, &CDrvVEKCounted::DecodeAnpp},
        {32, &CDrvVEKCounted::InitialiseAnpp, &CDrvVEKCounted::DecodeAnpp},
        {33, &CDrvVEKCounted::InitialiseCeescope, &CDrvVEKCounted::DecodeCeescope},
        {35, &CDrvVEKCounted::InitialiseGsof, &CDrvVEKCounted::DecodeGsof},
    };
    for (const DecoderRow& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

template <class T, class Make> T& CDrvVEKCounted::DecoderSlot(Make make, bool& created)
{
    created = !m_pDecoder;
    if (created)
        m_pDecoder = make();
    else
        m_pDecoder->Reset();
    // The slot only ever holds the decoder of the selected type.
    return static_cast<T&>(*m_pDecoder);
}

void CDrvVEKCounted::SizeFromPattern(CPatternDecoder& decoder, bool bytesToReadFromMaximum)
{
    AllocDataBuffer(decoder.GetMaxMessageSize());
    SetBytesToRead(bytesToReadFromMaximum ? decoder.GetMaxMessageSize() : decoder.GetBytesToRead());
}

void CDrvVEKCounted::ConfigureHeaveLogger(CHeaveLogger& logger, const char* nameFormat)
{
    logger.m_strFolder = m_ProjectSettings.GetFolder(kImportFolder, false);
    CString name;
    name.Format(nameFormat, m_SysDef.name);
    logger.m_strFileName = ToValidFileName(name, true, ' ');
}

int CDrvVEKCounted::ProcessData(int initialise)
{
    const int type = m_Options.Type;
    const bool packetized = Vek::driver::IsPacketizedType(type);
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
            AllocDataBuffer(m_pCountedDecoder->GetMaxPacketSize());
            SetBytesToRead(m_pCountedDecoder->GetMaxPacketSize());
        }
    }
    if (!m_bSettingsRead && type != kPingDsp)
        return 0;
    GetSystemTime(&m_ArrivalTime);
    if (m_SysDef.parameter684 != kTimeFromMessageMode)
        ::GetPpsTime(&m_PpsTime);
    ApplyLatency();
    const uint32_t bits = DecodeDatagram();
    if (bits == 0)
    {
        VLog::Log(VLog::Debug, "No data was decoded");
        return 0;
    }
    VLog::Log(VLog::Debug, "Checking update rate");
    if (!IsUpdateDue())
    {
        VLog::Log(VLog::Debug, "Update rate did not expire");
        return 0;
    }
    int result = 0;
    if (!UpdateIpcBlocks(bits, result))
    {
        VLog::Log(VLog::Error, "Unable to update IPC buffer");
        return 0;
    }
    return result;
}

bool CDrvVEKCounted::InitialiseDecoder()
{
    const DecoderRow* row = FindDecoderRow(m_Options.Type);
    if (!row)
    {
        VLog::Log(VLog::Fatal, "Unknown format %d", m_Options.Type);
        return false;
    }
    (this->*row->initialise)();
    return true;
}

bool CDrvVEKCounted::TimeTagFlag() const
{
    const bool ppsValid = IsPpsValid() != 0;
    if (m_SysDef.parameter688 != 0)
        return ppsValid && m_SysDef.parameter684 == kTimeTagMode;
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

uint32_t CDrvVEKCounted::DecodeDatagram()
{
    m_RawUpdates.clear();
    m_MultibeamUpdates.clear();
    m_AdcpUpdates.clear();
    m_nUpdateFlags = 0;
    const bool useMessageTime = TimeTagFlag();
    const int type = m_Options.Type;
    const bool packetized = Vek::driver::IsPacketizedType(type);
    const DecoderRow* row = packetized ? nullptr : FindDecoderRow(type);
    if (!packetized && (!row || !m_pDecoder))
    {
        VLog::Log(VLog::Fatal, "Unsupported format %d", type);
        return 0;
    }
    // A datagram that makes a decoder throw keeps what was updated before.
    Vek::driver::GuardedDecode(
        [&]
        {
            if (packetized)
                DecodePacketized(useMessageTime);
            else
                (this->*row->decode)(useMessageTime);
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
    return UpdateBits();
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

void CDrvVEKCounted::UpdateInitialisedChannels(IVruObsDecoder& motion, INavObsDecoder& navigation,
                                               IPosObsDecoder& position)
{
    if (m_nMotionResult && MotionUpdate(motion))
        m_nUpdateFlags |= UpdateMotion;
    if (m_nNavigationResult && NavigationUpdate(navigation))
        m_nUpdateFlags |= UpdateNavigation;
    if (m_nPositionResult && PositionUpdate(position))
        m_nUpdateFlags |= UpdatePosition;
}

namespace
{
// The received bytes, never more than the receive buffer holds.
int ReceivedCount(const CDrvBaseSocket& driver)
{
    return std::min(driver.GetReceivedSize(), driver.GetAllocatedSize());
}
} // namespace

int CDrvVEKCounted::InitialisePosmv()
{
    bool created = false;
    auto& decoder = DecoderSlot<CPOSMV>(
        [this] { return std::make_unique<CPOSMV>(CheckForTrueHeaveLogger(m_Options.Type, m_SysDefList)); },
        created);
    if (created)
    {
        if (decoder.m_pHeaveLogger)
            ConfigureHeaveLogger(*decoder.m_pHeaveLogger, "POSMV TRUE HEAVE - %s");
        decoder.m_bValidateChecksum = !m_Options.IgnoreChecksum;
        decoder.m_dLeapSeconds = m_HdrList.GetUtcToGpsOffset();
    }
    SizeFromPattern(decoder, false);
    return 1;
}

void CDrvVEKCounted::DecodePosmv(bool useMessageTime)
{
    auto& decoder = static_cast<CPOSMV&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        const uint32_t received = decoder.m_dwReceived;
        if (static_cast<int32_t>(received) > 1 && NavigationUpdate(decoder))
            m_nUpdateFlags |= UpdateNavigation;
        if ((received & (CPOSMV::kVessel | CPOSMV::kSensor1 | CPOSMV::kSensor2)) != 0)
        {
            if (PositionUpdate(decoder))
                m_nUpdateFlags |= UpdatePosition;
            if (MotionUpdate(decoder))
                m_nUpdateFlags |= UpdateMotion;
        }
        // Without applying it, the line's settings do not matter.
        if ((received & (CPOSMV::kZda | CPOSMV::kPps)) != 0 &&
            CDrvInputTimetag::UpdateWithTransmissionDelay(decoder, Vek::driverfw::SerialLineSettings{},
                                                          false))
            m_nUpdateFlags |= UpdateTimeTag;
        decoder.ResetKeepingBytes();
    }
    SetBytesToRead(decoder.GetBytesToRead());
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

int CDrvVEKCounted::InitialiseCeescope()
{
    bool created = false;
    auto& decoder = DecoderSlot<CCEESCOPE>(
        [this] { return std::make_unique<CCEESCOPE>(m_HdrList.GetUtcToGpsOffset(), SensorSoundVelocity()); },
        created);
    SizeFromPattern(decoder, true);
    return 1;
}

void CDrvVEKCounted::DecodeCeescope(bool useMessageTime)
{
    auto& decoder = static_cast<CCEESCOPE&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        decoder.Dump();
        if (CDrvInputSinglebeam::UpdateFromDecoder(decoder))
            m_nUpdateFlags |= UpdateSinglebeam;
        if (MotionUpdate(decoder))
            m_nUpdateFlags |= UpdateMotion;
        if (NavigationUpdate(decoder))
            m_nUpdateFlags |= UpdateNavigation;
        if (CDrvInputEsRawSamples::UpdateFromDecoder(decoder))
            m_nUpdateFlags |= UpdateEsRawSamples;
        if (CDrvInputSidescan::UpdateFromDecoder(decoder, true))
            m_nUpdateFlags |= UpdateSidescan;
        // Its datagram is one whole message, still in the buffer: nothing is left to keep.
        decoder.Reset();
    }
    SetBytesToRead(decoder.GetMaxMessageSize());
}

int CDrvVEKCounted::InitialiseIxseaNmea()
{
    bool created = false;
    SizeFromPattern(DecoderSlot<CIXSeaNmea>([] { return std::make_unique<CIXSeaNmea>(); }, created), false);
    return 1;
}

void CDrvVEKCounted::DecodeIxseaNmea(bool useMessageTime)
{
    auto& decoder = static_cast<CIXSeaNmea&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        decoder.Dump();
        if (decoder.ValidateChecksum(m_Options.IgnoreChecksum))
        {
            if (NavigationUpdate(decoder))
                m_nUpdateFlags |= UpdateNavigation;
            if (MotionUpdate(decoder))
                m_nUpdateFlags |= UpdateMotion;
            decoder.ResetKeepingBytes();
        }
    }
    SetBytesToRead(decoder.GetBytesToRead());
}

int CDrvVEKCounted::InitialiseF180()
{
    bool created = false;
    auto& decoder = DecoderSlot<CF180>(
        [this]
        {
            return std::make_unique<CF180>(m_bAllowAllMcomNavStatus,
                                           CheckForTrueHeaveLogger(m_Options.Type, m_SysDefList));
        },
        created);
    if (created)
    {
        if (CheckForTrueHeaveLogger(m_Options.Type, m_SysDefList))
            ConfigureHeaveLogger(decoder.m_heaveLogger, "MCOM iHEAVE - %s");
        decoder.m_dLeapSeconds = m_HdrList.GetUtcToGpsOffset();
    }
    SizeFromPattern(decoder, false);
    return 1;
}

void CDrvVEKCounted::DecodeF180(bool useMessageTime)
{
    auto& decoder = static_cast<CF180&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        decoder.Dump();
        if (NavigationUpdate(decoder))
            m_nUpdateFlags |= UpdateNavigation;
        if (PositionUpdate(decoder))
            m_nUpdateFlags |= UpdatePosition;
        if (MotionUpdate(decoder))
            m_nUpdateFlags |= UpdateMotion;
        decoder.ResetKeepingBytes();
    }
    SetBytesToRead(decoder.GetBytesToRead());
}

int CDrvVEKCounted::InitialiseFormat11()
{
    bool created = false;
    auto& decoder = DecoderSlot<CFormat11>([] { return std::make_unique<CFormat11>(); }, created);
    if (created)
        decoder.m_bValidateChecksum = !m_Options.IgnoreChecksum;
    SizeFromPattern(decoder, false);
    return 1;
}

void CDrvVEKCounted::DecodeFormat11(bool useMessageTime)
{
    auto& decoder = static_cast<CFormat11&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime) && (m_Options.IgnoreChecksum || decoder.m_bChecksumValid))
    {
        const uint32_t updated = decoder.m_dwUpdatedData;
        if ((updated & CFormat11::kPositionUpdated) != 0 && PositionUpdate(decoder))
            m_nUpdateFlags |= UpdatePosition;
        if ((updated & CFormat11::kAttitudeUpdated) != 0 && MotionUpdate(decoder))
            m_nUpdateFlags |= UpdateMotion;
        if ((updated & CFormat11::kHeadingUpdated) != 0 && NavigationUpdate(decoder))
            m_nUpdateFlags |= UpdateNavigation;
        decoder.ResetKeepingBytes();
    }
    SetBytesToRead(decoder.GetBytesToRead());
}

int CDrvVEKCounted::InitialiseAnpp()
{
    bool created = false;
    DecoderSlot<CANPP>([this] { return std::make_unique<CANPP>(m_Options.Value, m_Options.Type == 32); },
                       created);
    AllocDataBuffer(kAnppBufferSize);
    SetBytesToRead(kAnppBufferSize);
    return 1;
}

void CDrvVEKCounted::DecodeAnpp(bool useMessageTime)
{
    auto& decoder = static_cast<CANPP&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        decoder.Dump();
        if (m_nUsblTargetResult && UsblUpdate(decoder))
            m_nUpdateFlags |= UpdateUsblTarget;
        if (m_nTargetResult && CDrvInputTargetObs::UpdateFromDecoder(decoder))
            m_nUpdateFlags |= UpdateTarget;
        UpdateInitialisedChannels(decoder, decoder, decoder);
        decoder.ResetKeepingBytes();
    }
    SetBytesToRead(kAnppBufferSize);
}

int CDrvVEKCounted::InitialiseGsof()
{
    bool created = false;
    auto& decoder = DecoderSlot<CGSOF>(
        [this] { return std::make_unique<CGSOF>(m_HdrList.GetUtcToGpsOffset(), m_Options.Value); }, created);
    SizeFromPattern(decoder, true);
    return 1;
}

void CDrvVEKCounted::DecodeGsof(bool useMessageTime)
{
    auto& decoder = static_cast<CGSOF&>(*m_pDecoder);
    decoder.AppendData(GetDataBuffer(), ReceivedCount(*this));
    if (decoder.Decode(&m_PpsTime, useMessageTime))
    {
        decoder.Dump();
        if (m_nTimeTagResult && TimeTagUpdate(decoder))
            m_nUpdateFlags |= UpdateTimeTag;
        UpdateInitialisedChannels(decoder, decoder, decoder);
        // Its datagram is one whole message, still in the buffer: nothing is left to keep.
        decoder.Reset();
    }
    SetBytesToRead(decoder.GetMaxMessageSize());
}

void CDrvVEKCounted::DecodePacketized(bool useMessageTime)
{
    if (!m_pCountedDecoder)
        return;
    CountedDecoder& decoder = *m_pCountedDecoder;
    decoder.SetPacket(reinterpret_cast<const char*>(GetDataBuffer()), ReceivedCount(*this));
    if (decoder.Decode(m_PpsTime, useMessageTime))
    {
        IPosObsDecoder* position = decoder.AsPosObsDecoder();
        INavObsDecoder* navigation = decoder.AsNavObsDecoder();
        IVruObsDecoder* motion = decoder.AsVruObsDecoder();
        IUsblTargetDecoder* usbl = decoder.AsUsblTargetDecoder();
        IMultibeamDecoder* multibeam = decoder.AsMultibeamDecoder();
        ISidescanDecoder* sidescan = decoder.AsSidescanDecoder();
        ITimetagDecoder* timeTag = decoder.AsTimetagDecoder();
        IRawDataDecoder* raw = decoder.AsRawDataDecoder();
        ISbeObsDecoder* singlebeam = decoder.AsSbeObsDecoder();
        IAdcpObsDecoder* adcp = decoder.AsAdcpObsDecoder();
        if (position && PositionUpdate(*position))
            m_nUpdateFlags |= UpdatePosition;
        if (navigation && NavigationUpdate(*navigation))
            m_nUpdateFlags |= UpdateNavigation;
        if (motion && MotionUpdate(*motion))
            m_nUpdateFlags |= UpdateMotion;
        if (usbl && UsblUpdate(*usbl))
            m_nUpdateFlags |= UpdateUsblTarget;
        if (multibeam)
            m_MultibeamUpdates = CDrvInputMultibeamX::UpdateFromDecoder(*multibeam);
        if (sidescan && CDrvInputSidescan::UpdateFromDecoder(*sidescan, true))
            m_nUpdateFlags |= UpdateSidescan;
        if (timeTag && TimeTagUpdate(*timeTag))
            m_nUpdateFlags |= UpdateTimeTag;
        if (raw)
            m_RawUpdates = CDrvInputRaw::UpdateFromDecoder(*raw);
        if (singlebeam && CDrvInputSinglebeam::UpdateFromDecoder(*singlebeam))
            m_nUpdateFlags |= UpdateSinglebeam;
        if (adcp)
            m_AdcpUpdates = CDrvInputAdcp::UpdateFromDecoder(*adcp);
    }
    SetBytesToRead(decoder.GetMaxPacketSize());
}
