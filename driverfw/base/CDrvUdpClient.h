// The UDP driver base: the command loop with its dispatch, the receive state machine, and the handling of
// one received datagram up to the derived driver's data slot and the signal to the controlling process.
#pragma once

#include "driverfw/base/CDrvBaseSocket.h"
#include "driverfw/capture/CaptureWriter.h"
#include "driverfw/command/CommandWake.h"
#include "driverfw/socket/CVEKSocket.h"

#include <chrono>
#include <memory>

class CDrvUdpClient : public CDrvBaseSocket
{
public:
    // Receive states.
    enum : int32_t
    {
        StateIdle = 0,
        StateWait = 8,
        StatePost = 9,
        StateCreate = 13,
    };
    // How long a pass of RunPass waits unless told otherwise.
    static constexpr DWORD kReceiveWaitMs = 10;
    // The pace of a create step that keeps failing to bind: a busy port is tried again once a second.
    static constexpr DWORD kBindRetryMs = 1000;
    // The most datagrams one pass takes before it looks at the command channel again.
    static constexpr int kDatagramsPerPass = 256;
    // What the socket's receive buffer is raised to beyond the configured size: 256 KB holds only a few
    // milliseconds of a fast stream, less than a driver may lose the processor for on a loaded machine.
    static constexpr int kRaisedReceiveBufferSize = 8 << 20;
    // The burst of the sensor's largest datagrams the receive buffer is asked to hold beyond that.
    static constexpr int kBurstDatagrams = 256;
    // The most often the log tells of datagrams the system dropped while they keep being dropped.
    static constexpr std::chrono::seconds kQueueDropsLogPeriod{1};
    // What the system books against a socket's receive queue for each datagram beside its bytes.
    static constexpr int kQueueBytesPerDatagram = 768;

    CDrvUdpClient();
    ~CDrvUdpClient() override;

    // Takes a command, runs one receive step and the idle hook per pass, until CMD_EXIT or a stop signal
    // (which ends as CMD_EXIT does); then closes the socket. A pass sleeps until a datagram, a command or
    // a stop signal comes, within GetLongestWaitMs.
    void Run() override;
    // The signal that ended Run without CMD_EXIT; 0 after CMD_EXIT.
    int GetStopSignal() const { return m_nStopSignal; }
    // One pass of Run that waits at most waitMs (INFINITE: until a datagram, a command or the socket's
    // receive time-out); false after CMD_EXIT was handled.
    bool RunPass(DWORD waitMs = kReceiveWaitMs);
    // How long Run's passes may sleep while nothing comes: no limit, unless the derived driver has work of
    // its own to do in OnIdle while its sensor is silent.
    virtual DWORD GetLongestWaitMs() const;
    void OnIssueBind(DWORD waitMs);

    int OnCmdInit() override;
    // At INIT, as soon as the settings are read, before anything of the new settings is set up or logged:
    // the driver names its log after its output buffer here.
    virtual void OnSettingsRead() {}
    int OnCmdExit() override;
    virtual int OnCmdReset();
    virtual int OnCmdSettings();
    virtual int OnCmdRecord();
    virtual int OnCmdPause();
    virtual int OnCmdStop();
    virtual int OnCmdSplit();
    virtual int OnCmdDeviceSettings();
    int OnCmdFixUpdate();
    virtual void OnIdle(int count);
    // 1: initialise the data handling; 0: handle the received datagram. Non-zero when it produced data.
    virtual int ProcessData(int initialise) = 0;

    int HandleDatagram();
    bool AcceptSender();
    // One datagram of size bytes from an accepted sender, in the data buffer: counted, and handled unless
    // it is empty, which leaves nothing to decode.
    void OnAcceptedDatagram(int size);

    int GetReceiveState() const { return m_nState; }
    const CString& GetAddress() const { return m_Address; }
    int GetPort() const { return m_nPort; }
    CVEKSocket* GetSocket() const { return m_pSocket; }
    // Whether the driver receives a multicast group's datagrams.
    bool IsMulticastGroup() const
    {
        return !m_MulticastGroup.IsEmpty() && IsMulticastAddress(m_MulticastGroup);
    }
    // Whether a bind that failed with the error may succeed later (a port another program holds), so that
    // the create step tries it again; a port the user may not bind is not tried again before INIT or RESET.
    static bool IsBindErrorPassing(int error);
    // Whether the socket holds the port now.
    bool IsBound() const { return m_pSocket != nullptr && m_bBound; }
    // The system's error number of the last create step that could not bind the port; 0 once it is bound.
    int GetBindError() const { return m_nBindError; }

    // What reached the socket since the driver started.
    struct ReceiveCounts
    {
        uint64_t accepted = 0;
        // Of those accepted, the datagrams of no byte.
        uint64_t empty = 0;
        // Refused by the source filter, and the address of the last sender it refused.
        uint64_t otherSenders = 0;
        CString lastOtherSender;
        // Longer than the receive asked for: dropped whole by the socket.
        uint64_t overLong = 0;
        // Waiting in a socket that was made anew, and lost with it.
        uint64_t discarded = 0;
        // Dropped by the system because the socket's receive queue was full.
        uint64_t queueDrops = 0;
    };
    ReceiveCounts GetReceiveCounts() const;

protected:
    void Dispatch(int code);
    void CloseSocket();
    // Closes the socket so that the create step makes it anew: logs why, and counts the datagrams that were
    // waiting in it, which are lost.
    void RecreateSocket(const char* why);
    // Asks for a receive buffer that holds a burst of the largest datagrams, and keeps what the system
    // granted.
    void SizeReceiveBuffer();
    // Counts the datagrams and bytes a pass took; once a second has passed, says on standard error, once,
    // when the receive buffer the system granted holds less than the datagrams of a second.
    void WeighReceiveBuffer(uint64_t datagrams, uint64_t bytes);
    // Logs the datagrams the system dropped since it last told, at most once a period unless closing.
    void TellQueueDrops(bool closing);
    // Takes the multicast group and the capture from the system definition's texts (docs/ipc-layout.md):
    // a capture named anew is opened, replacing what the file held once a datagram comes.
    void ReadGroupAndCapture();
    // Writes the accepted datagram in the data buffer into the capture; a capture the file system takes
    // no more is closed with the reason, and the driver receives on.
    void RecordDatagram(int size);
    // Closes the capture and tells how much it holds.
    void CloseCapture();
    // Tells when the create step starts failing to bind the port, and when it binds it again.
    void ReportBindResult(bool bound);
    // The result of each create step, once it is told: a controlling process sends nothing to the port
    // before it knows the driver holds it.
    virtual void OnBindResult(bool) {}
    // Posts a receive into the data buffer: completed when a datagram waits, else pending.
    int PostReceive();
    // Handles the datagram of a completed receive and those that wait behind it, at most limit of them,
    // and leaves the state of the next receive.
    void TakeDatagrams(int result, int limit);
    // Before EXIT: what reached the socket is decoded and counted, so that a sender that stops and ends
    // the driver at once loses nothing it sent, and the counts the driver leaves hold every datagram.
    void TakeWaitingDatagrams();
    // Sleeps until a command comes or waitMs has passed.
    void WaitForCommand(DWORD waitMs);
    // The descriptor that is readable while a command waits; -1 when the command event is missing.
    int GetCommandFd() const { return m_pCommandWake ? m_pCommandWake->GetFd() : -1; }

    CVEKSocket* m_pSocket = nullptr;
    int32_t m_nState = StateIdle;
    CString m_Address;
    int32_t m_nPort = 0;
    double m_dReceiveTimeout = 0.0;
    CString m_MulticastGroup;
    // The local address of the interface the group is joined on; empty: the one the system chooses.
    CString m_MulticastInterface;
    // Whether the socket joined the group, which closing it leaves.
    bool m_bGroupJoined = false;
    // What the driver receives from the accepted senders, as vek_record writes it.
    Vek::driverfw::CaptureWriter m_Capture;
    std::string m_CapturePath;
    int32_t m_nReceiveBufferSize = 0x40000;
    bool m_bBound = true;
    // Whether the first bind's result was said: the first is always told, later ones when it changes.
    bool m_bBindTold = false;
    int m_nBindError = 0;
    // While the port cannot be bound: when the create step tries it again.
    std::chrono::steady_clock::time_point m_nextBindAttempt{};
    // The socket's drop count last told in the log, and when.
    uint32_t m_nQueueDropsTold = 0;
    std::chrono::steady_clock::time_point m_queueDropsToldAt{};
    // What the system granted of the receive buffer asked for, as it reports them (twice the bytes asked,
    // half for its own bookkeeping); whether a buffer that holds less than a second of datagrams was said:
    // once a driver, not at each new socket.
    int m_nReceiveBufferGranted = 0;
    int m_nReceiveBufferWanted = 0;
    bool m_bSmallBufferTold = false;
    // The datagrams and bytes taken since the second being weighed began.
    std::chrono::steady_clock::time_point m_weighedSince{};
    uint64_t m_nWeighedDatagrams = 0;
    uint64_t m_nWeighedBytes = 0;
    // The system's drops when that second began.
    uint64_t m_nWeighedDropsBefore = 0;
    // Started with the first pass.
    std::unique_ptr<Vek::driverfw::CommandWake> m_pCommandWake;
    ReceiveCounts m_ReceiveCounts;
    int m_nStopSignal = 0;
};
