#include "driver/CDrvVEKCounted.h"

#include "core/log/VLog.h"
#include "core/system/InstallSlot.h"
#include "core/system/SystemInformation.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "driver/DecoderTypes.h"
#include "driver/DriverLog.h"
#include "driver/PacketizedOptions.h"
#include "driver/QuantityTags.h"
#include "driver/StreamDecodeStep.h"
#include "driver/UnfilledTags.h"
#include "driverfw/command/DriverCounts.h"
#include "driverfw/framing/RejectionCounts.h"
#include "driverfw/logging/LogFolder.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "platform/win32/Registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr int kMiscellaneousSystem = 23;
constexpr int kMaxPositionRate = 100;

// Observation types whose navigation records are worth a signal to the controlling process.
constexpr int kRange = 1;
constexpr int kBearingTrue = 11;
constexpr int kVerticalAngle = 49;

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

template <class Visit> void ForEachSystem(const CSysDefList& systems, Visit visit)
{
    POSITION at = systems.GetHeadPosition();
    while (at != nullptr)
        if (visit(*static_cast<const sSysDef*>(systems.GetNext(at))))
            return;
}

template <class Visit> void ForEachObservation(const CObsDefList& definitions, Visit visit)
{
    POSITION at = definitions.GetHeadPosition();
    while (at != nullptr)
        visit(*static_cast<sObsDef*>(definitions.GetNext(at)));
}
} // namespace

bool CheckForTrueHeaveLogger(int type, const CSysDefList& systems)
{
    const Vek::driver::DecoderRow* row = Vek::driver::FindDecoderRow(type);
    if (!row)
        return false;
    bool found = false;
    ForEachSystem(systems,
                  [&](const sSysDef& system)
                  {
                      found = system.systemType == kMiscellaneousSystem &&
                              row->trueHeave.Contains(system.driverCode);
                      return found;
                  });
    return found;
}

CDrvVEKCounted::CDrvVEKCounted(const sDrvOptions& options)
    : m_pRegistry(std::make_unique<CVEKRegistry>(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false)),
      m_ProjectSettings(1, 0), m_Options(options), m_pRow(Vek::driver::FindDecoderRow(options.Type))
{
    const CString programName = GetProgramFileName(false);
    m_bSettingsRead = false;
    m_nLogLevel = 0;
    ReadRegistrySettings();
    if (m_Options.LogLevel >= 0)
        m_nLogLevel = m_Options.LogLevel;
    // The log is named at INIT after the output buffer; until then its lines are held and errors still show.
    Vek::driver::StartDriverLog(m_nLogLevel);
    if (!IsPacketized())
        Vek::LogFilledSlots(programName.GetString());
}

void CDrvVEKCounted::OnSettingsRead()
{
    const std::string stem = Vek::driver::DriverLogStem(
        GetProgramFileName(false).GetString(), GetOutputBufferName().GetString(), m_SysDef.parameter24);
    m_LogPath = Vek::driver::ClaimLogFile(Vek::logging::LogFilesFolder(m_ProjectSettings) + stem + ".log");
    // A packetized decoder's logger opens it, with its own level.
    if (!IsPacketized() && !m_LogPath.empty())
        Vek::driver::OpenDriverLog(m_nLogLevel, m_LogPath);
    // A second INIT of a packetized driver: its new logger opens the new log only once the decoder is made
    // anew, so what is said until then (the old socket's end among it) is held for that log, not written into
    // the one just moved aside.
    if (IsPacketized() && m_pLogger)
    {
        const int level = VLog::GetLevel();
        VLog::Stop();
        Vek::driver::StartDriverLog(level);
    }
}

CDrvVEKCounted::~CDrvVEKCounted()
{
    m_pDecoder.reset();
    m_pRegistry.reset();
    VLog::Log(VLog::Info, "%s", "CDrvVEKCounted::~CDrvVEKCounted");
    // The decoder holds the logger without owning it.
    m_pCountedDecoder.reset();
    m_pLogger.reset();
}

void CDrvVEKCounted::ReadRegistrySettings()
{
    if (!IsPacketized() && !m_pRegistry->ReadInt("LogFile Level", m_nLogLevel))
        m_pRegistry->WriteInt("LogFile Level", m_nLogLevel);
    if (!m_pRow)
        return;
    const char* name = m_pRow->registryName;
    switch (m_pRow->registryValue)
    {
    case Vek::driver::RegistryValue::None:
        break;
    case Vek::driver::RegistryValue::SkipFactor:
        if (!m_pRegistry->ReadInt(name, m_nXsensSkipFactor))
        {
            m_nXsensSkipFactor = 9;
            m_pRegistry->WriteInt(name, m_nXsensSkipFactor);
        }
        VLog::Log(VLog::Info, "REGISTRY SETTING - %s: %d", name, m_nXsensSkipFactor);
        break;
    case Vek::driver::RegistryValue::AllowAllNavStatus:
        if (!m_pRegistry->GetBool(name, m_bAllowAllMcomNavStatus, false))
            m_pRegistry->WriteBool(name, false);
        VLog::Log(VLog::Info, "REGISTRY SETTING - %s: %s", name, m_bAllowAllMcomNavStatus ? "true" : "false");
        break;
    case Vek::driver::RegistryValue::PositionRate:
        if (!m_pRegistry->GetInt(name, m_Options.Value, Vek::driver::kDefaultPositionRate))
            m_pRegistry->WriteInt(name, Vek::driver::kDefaultPositionRate);
        if (m_Options.Value < 0 || m_Options.Value > kMaxPositionRate)
            m_Options.Value = 0;
        VLog::Log(VLog::Info, "REGISTRY SETTING - %s: %d", name, m_Options.Value);
        break;
    }
}

int CDrvVEKCounted::OnCmdInit()
{
    if (!CDrvUdpClient::OnCmdInit())
        return 0;
    if (IsPacketized())
        SetUpPacketizedDecoder();
    AssignQuantityTags();
    if (m_pRow && m_pRow->ringMode)
        CDrvInputMultibeamX::SetRingMode(true);
    const int maxBeams =
        m_pCountedDecoder ? m_pCountedDecoder->GetMaxBeamCount() : CountedDecoder::kDefaultMaxBeamCount;
    const int maxCells =
        m_pCountedDecoder ? m_pCountedDecoder->GetMaxCellCount() : CountedDecoder::kDefaultMaxCellCount;

    CIpcBufferClient& output = *m_pOutputBuffer;
    m_nPositionResult = CDrvInputPosObs::OnCmdInit(m_ObsDefList, output, &m_SysDefList);
    m_nNavigationResult = CDrvInputNavObs::OnCmdInit(m_ObsDefList, output);
    m_nMotionResult = CDrvInputVruObs::OnCmdInit(m_ObsDefList, output);
    m_nMultibeamResult = CDrvInputMultibeamMProf::OnCmdInit(m_ObsDefList, &output, maxBeams);
    m_nSidescanResult = CDrvInputSidescan::OnCmdInit(m_ObsDefList, m_HdrList, output);
    m_nTimeTagResult = CDrvInputTimetag::OnCmdInit(m_ObsDefList, &output);
    m_nRawResult = CDrvInputRaw::OnCmdInit(m_ObsDefList, output, 0xFFFF, false);
    m_nSinglebeamResult = CDrvInputSinglebeam::OnCmdInit(m_ObsDefList, &output, false);
    m_nAdcpResult = CDrvInputAdcp::OnCmdInit(m_ObsDefList, &output, maxCells);
    m_nEsRawSamplesResult = CDrvInputEsRawSamples::OnCmdInit(m_ObsDefList, output);
    m_nTargetResult = CDrvInputTargetObs::OnCmdInit(m_ObsDefList, output);
    FindUnfilledTags(true);

    VLog::Log(VLog::Info,
              "CMDLINE UseTimeTag: %s, IgnoreChecksum: %s, Interrogate: %s, GPSOnlyMsg: %s, Value: %d\n"
              "SYSTEM: update_rate: %.3lf, latency: %.3lf",
              TrueFalse(m_Options.UseTimeTag), TrueFalse(m_Options.IgnoreChecksum),
              TrueFalse(m_Options.Interrogate), TrueFalse(m_Options.GPSOnlyMsg), m_Options.Value,
              static_cast<double>(m_SysDef.factor), static_cast<double>(m_SysDef.latency));

    return m_nPositionResult || m_nNavigationResult || m_nMotionResult || m_nMultibeamResult ||
                   m_nSidescanResult || m_nTimeTagResult || m_nRawResult || m_nSinglebeamResult ||
                   m_nAdcpResult || m_nEsRawSamplesResult || m_nTargetResult
               ? 1
               : 0;
}

int CDrvVEKCounted::OnCmdSettings()
{
    VLog::Log(VLog::Info, "%s", "CDrvVEKCounted::OnCmdSettings");
    if (m_pRow && m_pRow->usblSettings && m_pOutputBuffer)
    {
        if (!m_bSettingsRead)
        {
            m_nUsblTargetResult = CDrvInputUsblTarget::OnCmdSettings(m_ObsDefList, *m_pOutputBuffer);
        }
        else if (m_nUsblTargetResult)
        {
            CIpcBufferClient* settings = m_pChannel ? m_pChannel->GetSettingsBuffer() : nullptr;
            if (!settings || !settings->Lock())
                return 0;
            CObsDefList fresh;
            fresh.ReadFromIpcBuffer(*settings, 4);
            settings->Unlock();
            if (fresh.Compare(m_ObsDefList) != 0)
            {
                m_ObsDefList.Copy(&fresh);
                CDrvInputUsblTarget::OnCmdSettings(m_ObsDefList, *m_pOutputBuffer);
                FindUnfilledTags(true);
            }
            fresh.DeleteAll();
        }
    }
    if (!m_bSettingsRead && m_nNavigationResult)
        ForEachObservation(m_ObsDefList,
                           [this](const sObsDef& definition)
                           {
                               if (definition.type == kRange || definition.type == kBearingTrue ||
                                   definition.type == kVerticalAngle)
                                   m_bNavTriggersHost = 1;
                           });
    m_bSettingsRead = true;
    return 1;
}

int CDrvVEKCounted::OnCmdExit()
{
    VLog::Log(VLog::Info, "%s", "CDrvVEKCounted::OnCmdExit");
    EndStream();
    if (m_pDecoder)
        VLog::Log(VLog::Info, "the decoder refused %s",
                  Vek::framing::RejectionText(m_pDecoder->GetRejections()).c_str());
    else if (const auto refused =
                 m_pCountedDecoder ? Vek::driver::PacketRejections(*m_pCountedDecoder) : std::nullopt)
        VLog::Log(VLog::Info, "the decoder refused %s", Vek::framing::RejectionText(*refused).c_str());
    WriteCounts(true);
    WarnUnfilledTags();
    return CDrvUdpClient::OnCmdExit();
}

Vek::driver::DecoderSlotNames CDrvVEKCounted::SlotInterfaces() const
{
    Vek::driver::DecoderSlotNames slots;
    if (m_pCountedDecoder)
    {
        slots.position = m_pCountedDecoder->AsPosObsDecoder();
        slots.navigation = m_pCountedDecoder->AsNavObsDecoder();
        slots.motion = m_pCountedDecoder->AsVruObsDecoder();
    }
    else if (m_pDecoder)
    {
        slots.position = dynamic_cast<IPosObsDecoder*>(m_pDecoder.get());
        slots.navigation = dynamic_cast<INavObsDecoder*>(m_pDecoder.get());
        slots.motion = dynamic_cast<IVruObsDecoder*>(m_pDecoder.get());
    }
    return slots;
}

// A tag once filled stays filled: a decoder that names its slot after what the sensor sent last (a USBL's
// transponder) names another with the next message, and the first tag was not left empty for that. Only new
// definitions are judged from the start.
void CDrvVEKCounted::FindUnfilledTags(bool newDefinitions)
{
    const Vek::driver::DecoderSlotNames slots = SlotInterfaces();
    std::vector<Vek::driver::UnfilledTag> unfilled =
        Vek::driver::FindUnfilledTags(m_ObsDefList, m_SysDefList, slots, m_KindsHandedOver);
    if (!newDefinitions)
        std::erase_if(unfilled,
                      [this](const Vek::driver::UnfilledTag& tag)
                      {
                          return std::none_of(m_UnfilledTags.begin(), m_UnfilledTags.end(),
                                              [&](const Vek::driver::UnfilledTag& still)
                                              { return still.id == tag.id && still.tag == tag.tag; });
                      });
    m_UnfilledTags = std::move(unfilled);
    m_SlotNamesSeen.Take(m_ObsDefList, slots);
}

void CDrvVEKCounted::WarnUnfilledTags()
{
    const std::string keyword = m_pRow ? std::string(m_pRow->keyword) : std::string();
    for (const Vek::driver::UnfilledTag& unfilled : m_UnfilledTags)
    {
        if (!unfilled.judged)
            continue;
        const sObsDef* definition = m_ObsDefList.FindObservation(unfilled.id);
        const std::string advice =
            definition ? Vek::driver::QuantityTagAdvice(m_Options.Type, *definition) : std::string();
        const std::string text = "observation " + std::to_string(unfilled.id) + " (type " +
                                 std::to_string(unfilled.type) + ") has the tag \"" + unfilled.tag +
                                 "\", but " + keyword + " filled no " + unfilled.kind +
                                 " of that name: it stayed empty (" + (advice.empty() ? "" : advice + "; ") +
                                 "vek_replay --describe " + keyword + " lists the tags it fills)";
        VLog::LogAlways(VLog::Warning, "%s", text.c_str());
        std::fprintf(stderr, "%s: warning: %s\n", GetProgramFileName(false).GetString(), text.c_str());
    }
    m_UnfilledTags.clear();
}

void CDrvVEKCounted::OnBindResult(bool bound)
{
    if (m_toldBound == bound)
        return;
    m_toldBound = bound;
    WriteCounts(false);
}

uint64_t CDrvVEKCounted::LiveCountsMark() const
{
    const ReceiveCounts received = GetReceiveCounts();
    return received.accepted + received.otherSenders + received.overLong + received.queueDrops + m_nMessages +
           m_nTaken + m_nResets + m_Capture.datagrams() + (m_Capture.error() != 0 ? 1 : 0);
}

void CDrvVEKCounted::WriteLiveCounts()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_pChannel || now < m_liveCountsLeftAt + kLiveCountsPeriod)
        return;
    const uint64_t mark = LiveCountsMark();
    if (mark == m_nLiveCountsLeft)
        return;
    WriteCounts(false);
    m_nLiveCountsLeft = mark;
    m_liveCountsLeftAt = now;
}

void CDrvVEKCounted::WriteCounts(bool atExit) const
{
    if (!m_pChannel)
        return;
    Vek::driverfw::DriverCounts counts;
    counts.atExit = atExit;
    counts.bound = IsBound();
    counts.bindError = GetBindError();
    counts.onePerDatagram = m_pRow && m_pRow->onePerDatagram;
    counts.port = m_nPort;
    if (m_pRow)
        counts.keyword = std::string(m_pRow->keyword);
    const ReceiveCounts received = GetReceiveCounts();
    counts.datagrams = received.accepted;
    counts.otherSenders = received.otherSenders;
    counts.otherSender = received.lastOtherSender.GetString();
    counts.recorded = m_Capture.datagrams();
    counts.recordError = m_CapturePath.empty() ? 0 : m_Capture.error();
    counts.empty = received.empty;
    counts.overLong = received.overLong;
    counts.discarded = received.discarded;
    counts.queueDrops = received.queueDrops;
    counts.messages = m_nMessages;
    counts.taken = m_nTaken;
    counts.resets = m_nResets;
    if (m_pDecoder)
    {
        counts.rejections = m_pDecoder->GetRejections();
        counts.heldBytes = static_cast<uint64_t>(m_pDecoder->m_buffer.GetSize());
        if (const auto* notes = dynamic_cast<const IDecodeNotes*>(m_pDecoder.get()))
            counts.notes = notes->GetDecodeNotes();
    }
    else if (m_pCountedDecoder)
    {
        counts.rejections = Vek::driver::PacketRejections(*m_pCountedDecoder);
        counts.heldBytes = Vek::driver::PacketHeldBytes(*m_pCountedDecoder);
    }
    // Held by the controlling process, which reads it after the driver has gone; a controller that does not
    // read it leaves it to end with the driver.
    CIpcBufferClient buffer(Vek::driverfw::DriverCountsBufferName(m_pChannel->GetKey()), 1);
    if (!Vek::driverfw::WriteDriverCounts(buffer, counts))
        VLog::Log(VLog::Warning, "%s",
                  "the driver's counts could not be written for the controlling process");
}

bool CDrvVEKCounted::IsUpdateDue()
{
    return (m_pRow && m_pRow->alwaysDue) || CDrvBaseSocket::IsUpdateDue();
}

void CDrvVEKCounted::SetUpPacketizedDecoder()
{
    const int type = m_Options.Type;
    int32_t level = 1;
    m_pRegistry->ReadInt("Log level", level);
    Vek::driver::PacketizedOptionValues values;
    values.logTrueHeave = CheckForTrueHeaveLogger(type, m_SysDefList);
    if (values.logTrueHeave)
    {
        values.importFolder = std::string(ImportFolder());
        values.systemName = m_SysDef.name;
    }
    values.ignoreChecksum = m_Options.IgnoreChecksum;
    values.logLevel = level;
    Vek::driver::WritePacketizedOptions(m_Options.Options, values);

    // The old decoder may log until it is gone, so the old logger outlives it.
    auto logger = std::make_unique<ValdoLogger>();
    // The log this driver took at INIT; without one, a file of that name cannot be made either.
    const std::string base =
        m_LogPath.empty()
            ? Vek::driver::DriverLogStem(GetProgramFileName(false).GetString(),
                                         GetOutputBufferName().GetString(), m_SysDef.parameter24)
            : std::filesystem::path(m_LogPath).stem().string();
    logger->OpenLogFile(base, m_pRegistry.get(), false, Vek::driver::DriverLogFlags());
    // A stored level of 0 quiets the information and warnings alone: errors still reach standard error.
    VLog::SetLevel(std::max(m_Options.LogLevel >= 0 ? m_Options.LogLevel : VLog::GetLevel(), 1));
    Vek::LogFilledSlots(GetProgramFileName(false).GetString());
    std::unique_ptr<CountedDecoder> decoder =
        MakeCountedDecoder(type, m_Options.Options, logger.get(), m_DecoderRecord);
    m_pCountedDecoder = std::move(decoder);
    m_pLogger = std::move(logger);
    if (m_pCountedDecoder)
        SizeReceive(*m_pCountedDecoder);
}

void CDrvVEKCounted::AssignQuantityTags()
{
    if (IsPacketized())
    {
        if (m_pCountedDecoder)
            Vek::driver::AssignPacketizedQuantityTags(m_ObsDefList, m_pCountedDecoder->GetObservationNames());
        return;
    }
    Vek::driver::AssignQuantityTags(m_Options.Type, m_ObsDefList, m_SysDefList);
}
