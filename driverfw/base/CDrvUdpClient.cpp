#include "driverfw/base/CDrvUdpClient.h"

#include "core/log/VLog.h"
#include "core/system/SystemInformation.h"
#include "driverfw/command/StopSignals.h"
#include "driverfw/pps/PpsTime.h"
#include "ipc/IpcEventBurst.h"
#include "platform/win32/Handles.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace
{
// Said whatever the log level, and on the standard error the driver shares with its controlling process,
// where the log's own echo puts an error.
void Tell(int severity, const std::string& text)
{
    VLog::LogAlways(severity, "%s", text.c_str());
    if (severity != VLog::Error && severity != VLog::Fatal)
        std::fprintf(stderr, "%s: %s\n", GetProgramFileName(false).GetString(), text.c_str());
}
} // namespace

CDrvUdpClient::CDrvUdpClient() = default;

bool CDrvUdpClient::IsBindErrorPassing(int error)
{
    return error != EACCES && error != EPERM;
}

CDrvUdpClient::~CDrvUdpClient()
{
    CloseSocket();
    if (m_pCommandWake)
        Vek::driverfw::SetStopWakeFd(-1);
    m_pCommandWake.reset();
}

void CDrvUdpClient::RecreateSocket(const char* why)
{
    m_nState = StateCreate;
    if (!m_pSocket)
        return;
    const uint64_t lost = m_pSocket->DiscardWaiting();
    m_ReceiveCounts.discarded += lost;
    const std::string text = "UDP port " + std::to_string(m_nPort) + ": the socket is made anew (" + why +
                             "); " + std::to_string(lost) + " datagrams waiting in it were lost";
    VLog::LogAlways(lost != 0 ? VLog::Warning : VLog::Info, "%s", text.c_str());
    CloseSocket();
}

CDrvUdpClient::ReceiveCounts CDrvUdpClient::GetReceiveCounts() const
{
    ReceiveCounts counts = m_ReceiveCounts;
    if (m_pSocket)
    {
        counts.overLong += m_pSocket->GetDroppedLonger();
        counts.queueDrops += m_pSocket->GetQueueDrops();
    }
    return counts;
}

void CDrvUdpClient::CloseSocket()
{
    if (!m_pSocket)
        return;
    m_ReceiveCounts.overLong += m_pSocket->GetDroppedLonger();
    TellQueueDrops(true);
    m_ReceiveCounts.queueDrops += m_pSocket->GetQueueDrops();
    m_nQueueDropsTold = 0;
    // A socket that never joined (its port could not be bound) has no membership to leave.
    if (m_bGroupJoined)
        m_pSocket->DropMulticastGroupMembership(m_MulticastGroup, m_MulticastInterface);
    m_bGroupJoined = false;
    m_pSocket->Close();
    delete m_pSocket;
    m_pSocket = nullptr;
}

void CDrvUdpClient::Run()
{
    bool exited = false;
    while (!exited && Vek::driverfw::StopSignal() == 0)
        exited = !RunPass(GetLongestWaitMs());
    if (!exited)
    {
        // Ended as by CMD_EXIT, so that what came is decoded and the counts are left.
        m_nStopSignal = Vek::driverfw::StopSignal();
        TakeWaitingDatagrams();
        Dispatch(CMD_EXIT);
    }
    CloseSocket();
    Vek::driverfw::SetStopWakeFd(-1);
    CloseCapture();
    m_pCommandWake.reset();
}

DWORD CDrvUdpClient::GetLongestWaitMs() const
{
    return INFINITE;
}

bool CDrvUdpClient::RunPass(DWORD waitMs)
{
    if (!m_pCommandWake)
    {
        if (const HANDLE commandEvent = m_pChannel->GetEventHandle(EVT_NEW_SETTINGS))
        {
            m_pCommandWake = std::make_unique<Vek::driverfw::CommandWake>(commandEvent);
            Vek::driverfw::SetStopWakeFd(m_pCommandWake->GetFd());
        }
    }
    // Without the command event nothing would end a sleep: sleep only as long as a receive used to wait.
    if (!m_pCommandWake)
        waitMs = std::min(waitMs, kReceiveWaitMs);
    DWORD result = WAIT_TIMEOUT;
    if (m_pChannel->WaitForEvent(EVT_NEW_SETTINGS, 0, result) && result == WAIT_OBJECT_0)
    {
        const int code = m_pChannel->ReadCommand();
        if (code == CMD_EXIT)
            TakeWaitingDatagrams();
        Dispatch(code);
        m_pChannel->ResetEvent(EVT_NEW_SETTINGS);
        m_pChannel->SetEvent(EVT_SETTINGS_READ);
        if (code == CMD_EXIT)
            return false;
    }
    // After the look at the event, so that a command set from here on wakes this pass's sleep.
    if (m_pCommandWake)
        m_pCommandWake->Rearm();
    OnIssueBind(waitMs);
    OnIdle(0);
    return true;
}

void CDrvUdpClient::WaitForCommand(DWORD waitMs)
{
    pollfd entry{GetCommandFd(), POLLIN, 0};
    const int pollMs = waitMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(waitMs, INT32_MAX));
    int ready;
    while ((ready = ::poll(&entry, 1, pollMs)) < 0 && errno == EINTR)
    {
    }
    if (ready > 0 && m_pCommandWake)
        m_pCommandWake->Drain();
}

void CDrvUdpClient::Dispatch(int code)
{
    switch (code)
    {
    case CMD_INIT:
        OnCmdInit();
        break;
    case CMD_RESET:
        OnCmdReset();
        break;
    case CMD_SETTINGS:
        if (!m_bInitialised)
            OnCmdInit();
        OnCmdSettings();
        break;
    case CMD_STOP:
        OnCmdStop();
        break;
    case CMD_PAUSE:
        OnCmdPause();
        break;
    case CMD_EXIT:
        OnCmdExit();
        break;
    case CMD_RECORD:
        OnCmdRecord();
        break;
    case CMD_FIX_UPDATE:
        OnCmdFixUpdate();
        break;
    case CMD_SPLIT:
        OnCmdSplit();
        break;
    case CMD_DEVICE_SETTINGS:
        OnCmdDeviceSettings();
        break;
    default:
        break;
    }
}

int CDrvUdpClient::OnCmdInit()
{
    ReadSettingsBuffer();
    OnSettingsRead();
    CDrvBaseSocket::OnCmdInit();
    uint8_t address[4];
    std::memcpy(address, &m_SysDef.parameter8, sizeof address);
    m_Address.Format("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    m_nPort = m_SysDef.parameter24;
    // The old socket may hold a receive posted into the data buffer that the data slot is about to replace.
    RecreateSocket("INIT command");
    ReadGroupAndCapture();
    m_nextBindAttempt = {};
    ProcessData(1);
    return 1;
}

int CDrvUdpClient::OnCmdExit()
{
    return CDrvBaseSocket::OnCmdExit();
}

int CDrvUdpClient::OnCmdReset()
{
    RecreateSocket("RESET command");
    const int result = ProcessData(1);
    m_nextBindAttempt = {};
    return result;
}

int CDrvUdpClient::OnCmdSettings()
{
    return 1;
}

int CDrvUdpClient::OnCmdRecord()
{
    return 1;
}

int CDrvUdpClient::OnCmdPause()
{
    return 1;
}

int CDrvUdpClient::OnCmdStop()
{
    return 1;
}

int CDrvUdpClient::OnCmdSplit()
{
    return 1;
}

int CDrvUdpClient::OnCmdDeviceSettings()
{
    return 1;
}

int CDrvUdpClient::OnCmdFixUpdate()
{
    return 1;
}

void CDrvUdpClient::OnIdle(int) {}

void CDrvUdpClient::OnIssueBind(DWORD waitMs)
{
    int result = 0;
    switch (m_nState)
    {
    case StateIdle:
        // Until the first command there is no socket to receive on.
        WaitForCommand(waitMs);
        return;
    case StateCreate:
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_bBound && now < m_nextBindAttempt)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextBindAttempt - now).count();
            WaitForCommand(std::min(waitMs, static_cast<DWORD>(left)));
            return;
        }
        CloseSocket();
        // The failures of a create step that keeps failing are told once, by ReportBindResult, which
        // names the bind's error.
        m_pSocket = new CVEKSocket(m_bBound ? 1 : 0);
        // A receive on a socket that is not bound waits instead of failing, so a socket that cannot be
        // opened or bound stays in this step and is made anew on the next pass, until the port is free.
        bool bound = m_pSocket->Socket(SOCK_DGRAM, 0, IPPROTO_UDP, AF_INET) != 0;
        if (bound)
        {
            // A group's datagrams are meant for every member, which all bind its port: that takes the reuse
            // of the address. A unicast port is bound alone: a socket that shared it on any address, before
            // the driver or after, would take datagrams of the sensor's stream. Without reuse the system
            // refuses the bind beside a holder on any address, and any bind beside the driver.
            if (IsMulticastGroup())
            {
                const int reuse = 1;
                m_pSocket->SetSockOpt(SO_REUSEADDR, &reuse, sizeof reuse, SOL_SOCKET);
            }
            SizeReceiveBuffer();
            m_pSocket->SetLogErrors(0);
            bound = m_pSocket->Bind(m_nPort, nullptr) != 0;
        }
        m_pSocket->SetLogErrors(1);
        ReportBindResult(bound);
        OnBindResult(bound);
        if (!bound && !IsBindErrorPassing(m_nBindError))
        {
            // Trying again cannot help: the next INIT or RESET makes the socket anew.
            CloseSocket();
            m_nState = StateIdle;
            return;
        }
        if (!bound)
        {
            // Paced so that a port that stays busy costs nothing: a command still ends the wait at once.
            m_nextBindAttempt = now + std::chrono::milliseconds(kBindRetryMs);
            WaitForCommand(std::min(waitMs, kBindRetryMs));
            return;
        }
        if (IsMulticastGroup())
        {
            // Said once, in words, below: the socket's own line would only name the call and the number.
            m_pSocket->SetLogErrors(0);
            m_bGroupJoined = m_pSocket->AddMulticastGroupMembership(m_MulticastGroup, m_MulticastInterface);
            m_pSocket->SetLogErrors(1);
            if (!m_bGroupJoined)
                Tell(VLog::Error, "the multicast group " + m_MulticastGroup.str() + " cannot be joined (" +
                                      std::strerror(m_pSocket->GetLastError()) +
                                      "): its datagrams are not received");
        }
        m_pSocket->SetReceiveTimeout(m_dReceiveTimeout);
        m_nState = StatePost;
        return;
    }
    case StatePost:
        result = PostReceive();
        break;
    case StateWait:
        result =
            m_pSocket->WaitForReceive(std::min(waitMs, m_pSocket->GetReceiveTimeLeftMs()), GetCommandFd());
        // Woken by a command, which the next pass takes, or by the time-out.
        if (result == CVEKSocket::RecvPending && m_pCommandWake)
            m_pCommandWake->Drain();
        break;
    default:
        return;
    }
    // What waits in the socket after one wake is taken in the same pass, so a burst costs one wait; the cap
    // lets a stream that never pauses still see its commands.
    TakeDatagrams(result, kDatagramsPerPass);
}

void CDrvUdpClient::SizeReceiveBuffer()
{
    m_pSocket->SetSockOpt(SO_RCVBUF, &m_nReceiveBufferSize, sizeof m_nReceiveBufferSize, SOL_SOCKET);
    const int64_t burst = static_cast<int64_t>(kBurstDatagrams) * std::max(m_nBytesToRead, 1);
    const int wanted = static_cast<int>(std::min<int64_t>(
        std::max<int64_t>({burst, m_nReceiveBufferSize, kRaisedReceiveBufferSize}), INT_MAX / 2));
    if (wanted > m_nReceiveBufferSize)
        m_pSocket->RaiseReceiveBuffer(wanted);
    m_nReceiveBufferWanted = wanted;
    m_nReceiveBufferGranted = m_pSocket->GetReceiveBufferSize();
}

void CDrvUdpClient::WeighReceiveBuffer(uint64_t datagrams, uint64_t bytes)
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_weighedSince).count();
    if (seconds >= 1.0)
    {
        // A sensor whose second of datagrams the queue holds loses none while the driver pauses for less:
        // a ceiling below what was asked for (net.core.rmem_max for a user who may not pass it) is no
        // fault then. What the system dropped came too: a driver that falls behind takes fewer.
        const uint64_t drops = GetReceiveCounts().queueDrops;
        const double perSecond =
            static_cast<double>(m_nWeighedDatagrams + (drops - m_nWeighedDropsBefore)) / seconds;
        m_nWeighedDropsBefore = drops;
        const double room = m_nWeighedDatagrams == 0
                                ? 0.0
                                : m_nReceiveBufferGranted / (static_cast<double>(m_nWeighedBytes) /
                                                                 static_cast<double>(m_nWeighedDatagrams) +
                                                             kQueueBytesPerDatagram);
        if (!m_bSmallBufferTold && m_nWeighedDatagrams != 0 && room < perSecond &&
            m_nReceiveBufferGranted != 0)
        {
            m_bSmallBufferTold = true;
            const std::string text =
                "UDP port " + std::to_string(m_nPort) + ": the system granted a receive buffer of " +
                std::to_string(m_nReceiveBufferGranted / 2) + " bytes of the " +
                std::to_string(m_nReceiveBufferWanted) + " asked for, room for about " +
                std::to_string(static_cast<int64_t>(room)) + " of the " +
                std::to_string(static_cast<int64_t>(perSecond)) +
                " datagrams that come in a second: a longer pause of the driver drops datagrams (raise "
                "net.core.rmem_max to grant more)";
            VLog::LogAlways(VLog::Warning, "%s", text.c_str());
            std::fprintf(stderr, "%s: %s\n", GetProgramFileName(false).GetString(), text.c_str());
        }
        m_weighedSince = now;
        m_nWeighedDatagrams = 0;
        m_nWeighedBytes = 0;
    }
    m_nWeighedDatagrams += datagrams;
    m_nWeighedBytes += bytes;
}

void CDrvUdpClient::TellQueueDrops(bool closing)
{
    if (!m_pSocket)
        return;
    const uint32_t drops = closing ? m_pSocket->GetQueueDrops() : m_pSocket->GetQueueDropsSeen();
    if (drops == m_nQueueDropsTold)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!closing && now - m_queueDropsToldAt < kQueueDropsLogPeriod)
        return;
    // The total of the same figure as the increment: the system's count at this moment may already hold
    // drops after the last datagram taken, which the next line's increment would then count twice.
    const std::string text = "UDP port " + std::to_string(m_nPort) + ": the system dropped " +
                             std::to_string(static_cast<uint32_t>(drops - m_nQueueDropsTold)) +
                             " datagrams its receive queue had no room for (" +
                             std::to_string(m_ReceiveCounts.queueDrops + drops) +
                             " since the driver started)";
    VLog::LogAlways(VLog::Warning, "%s", text.c_str());
    m_nQueueDropsTold = drops;
    m_queueDropsToldAt = now;
}

void CDrvUdpClient::TakeWaitingDatagrams()
{
    if (!m_pSocket || (m_nState != StatePost && m_nState != StateWait))
        return;
    TakeDatagrams(m_nState == StatePost ? PostReceive() : m_pSocket->WaitForReceive(0, -1), INT_MAX);
}

void CDrvUdpClient::TakeDatagrams(int result, int limit)
{
    // The events the datagrams set wake the controlling process once, when all of them are written.
    const CIpcEventBurst burst;
    uint64_t datagrams = 0;
    uint64_t bytes = 0;
    for (int taken = 1; result == CVEKSocket::RecvCompleted; ++taken)
    {
        ++datagrams;
        bytes += m_pSocket->GetBytesReceived();
        if (AcceptSender())
        {
            RecordDatagram(static_cast<int>(m_pSocket->GetBytesReceived()));
            OnAcceptedDatagram(static_cast<int>(m_pSocket->GetBytesReceived()));
        }
        else
        {
            ++m_ReceiveCounts.otherSenders;
            m_ReceiveCounts.lastOtherSender = m_pSocket->GetSenderAddress();
        }
        m_nState = StatePost;
        if (!m_pSocket)
            return;
        if (taken == limit)
        {
            TellQueueDrops(false);
            WeighReceiveBuffer(datagrams, bytes);
            return;
        }
        result = PostReceive();
    }
    TellQueueDrops(false);
    WeighReceiveBuffer(datagrams, bytes);
    if (result == CVEKSocket::RecvPending)
    {
        m_nState = StateWait;
        return;
    }
    const int error = m_pSocket->GetLastError();
    const std::string why =
        "its receive failed with error " + std::to_string(error) + ", " + std::strerror(error);
    RecreateSocket(why.c_str());
}

void CDrvUdpClient::ReadGroupAndCapture()
{
    const std::string group(m_SysDef.text1, ::strnlen(m_SysDef.text1, sizeof m_SysDef.text1));
    const size_t blank = group.find(' ');
    m_MulticastGroup = group.substr(0, blank).c_str();
    m_MulticastInterface = blank == std::string::npos ? "" : group.substr(blank + 1).c_str();
    const std::string capture(m_SysDef.text2, ::strnlen(m_SysDef.text2, sizeof m_SysDef.text2));
    if (capture == m_CapturePath)
        return;
    CloseCapture();
    m_CapturePath = capture;
    if (capture.empty())
        return;
    if (m_Capture.open(capture, true))
        Tell(VLog::Info, "recording the datagrams it receives into " + capture);
    else
        Tell(VLog::Error, "the capture " + capture + " cannot be written (" +
                              std::strerror(m_Capture.error()) + "): nothing is recorded");
}

void CDrvUdpClient::RecordDatagram(int size)
{
    if (!m_Capture.is_open() ||
        m_Capture.write(m_pDataBuffer, static_cast<uint32_t>(size), m_pSocket->GetArrival()))
        return;
    const int error = m_Capture.error();
    const uint64_t kept = m_Capture.datagrams();
    Tell(VLog::Error,
         "the recording into " + m_Capture.path() + " stopped" + (kept == 0 ? " at its first datagram" : "") +
             " (" + std::strerror(error) + ")" +
             (error == ENOSPC || error == EDQUOT ? ": the disk is full" : "") + "; " +
             (kept == 0 ? "it was not written"
                        : "the " + std::to_string(kept) + " datagrams received before are in it") +
             "; receiving goes on");
}

void CDrvUdpClient::CloseCapture()
{
    if (!m_Capture.is_open())
        return;
    const bool closed = m_Capture.close();
    Tell(closed ? VLog::Info : VLog::Error,
         std::to_string(m_Capture.datagrams()) + " datagrams, " + std::to_string(m_Capture.bytes()) +
             " bytes written to " + m_Capture.path() +
             (closed ? "" : std::string(" (") + std::strerror(m_Capture.error()) + " at its close)"));
}

int CDrvUdpClient::PostReceive()
{
    return m_pSocket->Receive(m_pDataBuffer, m_nBytesToRead, 0);
}

void CDrvUdpClient::ReportBindResult(bool bound)
{
    m_nBindError = bound ? 0 : m_pSocket->GetLastError();
    if (bound == m_bBound && m_bBindTold)
        return;
    m_bBound = bound;
    m_bBindTold = true;
    // Said when the port is first bound or cannot be, and again at each change, whatever the log level; the
    // driver process echoes the error to the standard error it shares with the process that started it,
    // and the port bound goes there too: whoever watches a live sensor learns that the driver receives, and
    // whoever read the error learns that it no longer holds.
    // Port 0 asks the system for any port: the one it gave is the one a sender needs.
    // Every member of a group binds its port sharing it: a program that holds it alone keeps the driver out.
    const std::string holder =
        m_nBindError == EADDRINUSE && IsMulticastGroup()
            ? "another program holds it without sharing it, as each receiver of the multicast group " +
                  m_MulticastGroup.str() + " must; "
            : "";
    std::string text = bound
                           ? "UDP port " + std::to_string(m_pSocket->GetLocalPort()) + " is bound: receiving"
                           : "UDP port " + std::to_string(m_nPort) + " cannot be bound (error " +
                                 std::to_string(m_nBindError) + ", " + std::strerror(m_nBindError) +
                                 "): " + holder + "nothing is received";
    if (!bound)
        text += IsBindErrorPassing(m_nBindError) ? " until it is free; trying again"
                : m_nPort < 1024 && (m_nBindError == EACCES || m_nBindError == EPERM)
                    ? "; a port below 1024 needs privileges: choose a port from 1024"
                    : "; not tried again before the next INIT or RESET";
    VLog::LogAlways(bound ? VLog::Info : VLog::Error, "%s", text.c_str());
    if (bound)
        std::fprintf(stderr, "%s: %s\n", GetProgramFileName(false).GetString(), text.c_str());
}

bool CDrvUdpClient::AcceptSender()
{
    if (m_SysDef.sourceFilter == 0 || m_Address == "0.0.0.0")
        return true;
    return m_pSocket && m_pSocket->GetSenderAddress() == m_Address;
}

void CDrvUdpClient::OnAcceptedDatagram(int size)
{
    m_nReceivedSize = size;
    ++m_ReceiveCounts.accepted;
    // Nothing to decode, but a datagram all the same.
    if (size == 0)
        ++m_ReceiveCounts.empty;
    else
        HandleDatagram();
}

int CDrvUdpClient::HandleDatagram()
{
    // The time the datagram came, not the time its turn came in a batch.
    if (m_pSocket)
        GetPpsAndSystemTimeOfArrival(m_pSocket->GetArrival(), &m_PpsTime, &m_ArrivalTime);
    else
        GetPpsAndSystemTime(&m_PpsTime, &m_ArrivalTime);
    if (!ApplyTimeMessage())
        return 1;
    if (ProcessData(0))
    {
        UpdateTimeTagBlock();
        SignalHost();
    }
    return 1;
}
