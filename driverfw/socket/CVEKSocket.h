// The driver's UDP socket: one posted receive at a time, completed at once or by a bounded wait, with every
// failing call written to the process log.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/UdpSocket.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

class CVEKSocket : public CObject
{
public:
    // Results of RecvFrom and WaitForReceive.
    enum : int
    {
        RecvPending = 1,
        RecvCompleted = 2,
        RecvFailed = 3,
    };

    explicit CVEKSocket(int logErrors);
    ~CVEKSocket() override;
    CVEKSocket(const CVEKSocket&) = delete;
    CVEKSocket& operator=(const CVEKSocket&) = delete;

    // Only IPv4 UDP datagram sockets exist here: type SOCK_DGRAM, protocol IPPROTO_UDP, family AF_INET.
    // The socket never blocks; network events are not used and must be 0. 1 on success.
    int Socket(int type, long networkEvents, int protocol, int family);
    int SetSockOpt(int option, const void* value, int length, int level);
    // Raises the receive buffer as far towards bytes as the system lets this process; the size granted.
    int RaiseReceiveBuffer(int bytes) { return m_socket.raise_receive_buffer(bytes); }
    int GetReceiveBufferSize() const { return m_socket.receive_buffer_size(); }
    // A null or empty address binds every local address; 255.255.255.255 is refused, as no address, and
    // so is a port outside 0..65535.
    int Bind(int port, const char* address);
    bool AddMulticastGroupMembership(const CString& group, const CString& interfaceAddress);
    bool DropMulticastGroupMembership(const CString& group, const CString& interfaceAddress);

    // Posts a receive into buffer: completed when a datagram waits, else pending until WaitForReceive
    // completes it into the same buffer, which must stay valid until then or until Close. A datagram
    // larger than length is dropped with an error in the log and never reaches the buffer.
    int RecvFrom(void* buffer, int length, CString& senderAddress, UINT& senderPort, int flags);
    // RecvFrom without copying the sender out: GetSenderAddress and GetSenderPort give it.
    int Receive(void* buffer, int length, int flags);
    // Waits up to timeoutMs (INFINITE: no limit) for the posted receive. A wake descriptor that becomes
    // readable ends the wait early with RecvPending and stays readable. An empty datagram completes it.
    int WaitForReceive(DWORD timeoutMs, int wakeFd = -1);
    // Milliseconds until the pending receive times out, rounded up; INFINITE without a receive time-out.
    DWORD GetReceiveTimeLeftMs() const;
    // Sends one datagram to a dotted address and a port of 1..65535; 1 when it went whole.
    int SendTo(const void* data, int length, const CString& address, int port);
    void Close();
    // Takes and throws away the datagrams waiting in the socket and those a receive call took that were
    // not handed out yet: what is lost when the socket is closed; their number.
    uint64_t DiscardWaiting();
    // Datagrams dropped because they were longer than the receive posted for them.
    uint64_t GetDroppedLonger() const { return m_droppedLonger; }
    // Datagrams the system dropped because the receive queue was full (a count that wraps at 2^32): as
    // the last datagram taken told it, and as the system counts it now.
    uint32_t GetQueueDropsSeen() const { return m_socket.queue_drops_seen(); }
    uint32_t GetQueueDrops() const { return m_socket.queue_drops(); }

    void ReportError(const char* call);
    // 0 keeps the failures out of the log; the last error is kept either way.
    void SetLogErrors(int logErrors) { m_logErrors = logErrors; }
    static bool IsTimedOut(const CVEKTime& since, double seconds);

    int GetLastError() const { return m_lastError; }
    uint32_t GetBytesReceived() const { return m_bytesReceived; }
    // The sender of the last datagram, dotted; empty before the first.
    const CString& GetSenderAddress() const;
    uint16_t GetSenderPort() const { return m_senderPort; }
    // The system's UTC time of the last datagram's arrival; zero when it gave none.
    const timespec& GetArrival() const { return m_arrival; }
    double GetReceiveTimeout() const { return m_receiveTimeout; }
    // A time-out set while a receive waits runs from now.
    void SetReceiveTimeout(double seconds);
    bool IsReceivePending() const { return m_receivePending != 0; }
    // The bound port, 0 when none; binding port 0 lets the system choose one.
    int GetLocalPort() const { return m_socket.local_port(); }

private:
    // A call whose arguments this socket cannot take: logged as the system would, 0.
    int RefuseArguments(const char* call);
    // One receive over the posted buffer: completed, pending or failed; cut datagrams are skipped.
    int TakeDatagram();

    // What one receive call may take: at most this many datagrams and this many bytes of room.
    static constexpr std::size_t kBatchDatagrams = 64;
    static constexpr std::size_t kBatchBytes = 1 << 20;
    // The most receive calls DiscardWaiting makes.
    static constexpr int kDiscardCalls = 1024;

    int m_lastError = 0;
    uint32_t m_bytesReceived = 0;
    uint64_t m_droppedLonger = 0;
    double m_receiveTimeout = 0.0;
    uint16_t m_senderPort = 0;
    uint32_t m_senderIpv4 = 0; // network order
    bool m_hasSender = false;
    // The dotted text of m_senderTextIpv4, made when read: a stream comes from one sender.
    mutable bool m_hasSenderText = false;
    mutable uint32_t m_senderTextIpv4 = 0;
    mutable CString m_senderAddress;
    int m_logErrors;
    Vek::Net::UdpSocket m_socket;
    int m_receivePending = 0;
    void* m_postedBuffer = nullptr;
    uint32_t m_postedLength = 0;
    CVEKTime m_postedTime;
    // Datagrams that one call took from the socket; each receive hands out the next before it calls again.
    Vek::Net::DatagramBatch m_batch;
    std::size_t m_nextInBatch = 0;
    timespec m_arrival{};
};

// True for a dotted address whose first number lies in 224..239.
bool IsMulticastAddress(const CString& address);
