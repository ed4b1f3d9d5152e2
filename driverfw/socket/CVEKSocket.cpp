/*
 * Sends and receives UDP datagrams over IPv4, with a receive in two steps. Receive posts the
 * caller's buffer and completes at once if a datagram waits; otherwise it returns RecvPending, and
 * WaitForReceive later finishes it. Both end in TakeDatagram, which fetches datagrams into m_batch
 * and hands them out one at a time. The posted buffer stays the caller's and must remain valid
 * while a receive is pending. Socket has to succeed before a receive can, and Close drops the
 * pending receive along with the batch.
 */
#include "driverfw/socket/CVEKSocket.h"

#include "core/log/VLog.h"
#include "core/time/TimeConversions.h"
#include "platform/win32/WinError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

CVEKSocket::CVEKSocket(int logErrors) : m_logErrors(logErrors) {}

CVEKSocket::~CVEKSocket() = default;

void CVEKSocket::ReportError(const char* call)
{
    m_lastError = m_socket.error();
    // A receive that would block is the normal pending case, not a failure.
    if (m_logErrors && m_lastError != EAGAIN && m_lastError != EWOULDBLOCK)
        VLog::Log(VLog::Error, "%s returned %d", call, m_lastError);
}

int CVEKSocket::RefuseArguments(const char* call)
{
    // The call was refused before it reached the system, so there is no socket error to read and
    // the code is set by hand. The 0 returned is the callers' failure result.
    m_lastError = EINVAL;
    if (m_logErrors)
        VLog::Log(VLog::Error, "%s returned %d", call, m_lastError);
    return 0;
}

int CVEKSocket::Socket(int type, long networkEvents, int protocol, int family)
{
    // Exactly one combination is accepted, and anything else is refused before a socket is opened.
    if (type != SOCK_DGRAM || protocol != IPPROTO_UDP || family != AF_INET || networkEvents != 0)
        return RefuseArguments("WSASocket");
    if (!m_socket.open())
    {
        ReportError("WSASocket");
        return 0;
    }
    return 1;
}

int CVEKSocket::SetSockOpt(int option, const void* value, int length, int level)
{
    // A negative length is caught before the cast, which would turn -1 into 4294967295.
    if (length < 0 || !m_socket.set_option(level, option, value, static_cast<unsigned>(length)))
    {
        ReportError("SetSockOpt");
        return 0;
    }
    return 1;
}

int CVEKSocket::SendTo(const void* data, int length, const CString& address, int port)
{
    // The range is checked before the cast to 16 bits, which would send port 65537 to port 1. A
    // length of 0 is allowed and sends an empty datagram.
    if (length < 0 || port < 1 || port > 0xFFFF)
        return RefuseArguments("sendto");
    if (!m_socket.send_to(data, static_cast<uint32_t>(length), address.GetString(),
                          static_cast<uint16_t>(port)))
    {
        ReportError("sendto");
        return 0;
    }
    return 1;
}

int CVEKSocket::Bind(int port, const char* address)
{
    std::string local;
    if (address && *address)
    {
        uint32_t parsed = 0;
        if (!Vek::Net::parse_ipv4(address, parsed) || parsed == INADDR_NONE)
            return 0;
        local = address;
    }
    // A port beyond 16 bits is refused, not bound as the port of its low 16 bits.
    if (port < 0 || port > 0xFFFF)
        return RefuseArguments("bind");
    // Port 0 passes the check above and lets the system choose a free port.
    if (!m_socket.bind(static_cast<uint16_t>(port), local))
    {
        ReportError("bind");
        return 0;
    }
    return 1;
}

bool CVEKSocket::AddMulticastGroupMembership(const CString& group, const CString& interfaceAddress)
{
    if (!m_socket.join_group(group.str(), interfaceAddress.str()))
    {
        ReportError("SetSockOpt");
        return false;
    }
    return true;
}

bool CVEKSocket::DropMulticastGroupMembership(const CString& group, const CString& interfaceAddress)
{
    if (!m_socket.leave_group(group.str(), interfaceAddress.str()))
    {
        ReportError("SetSockOpt");
        return false;
    }
    return true;
}

uint64_t CVEKSocket::DiscardWaiting()
{
    // Datagrams already taken from the socket but not yet handed out count too: with 10 in the
    // batch and 4 handed out, 6 are discarded here. A pending receive stays posted and can still
    // be completed by what arrives later.
    uint64_t discarded = m_nextInBatch < m_batch.size() ? m_batch.size() - m_nextInBatch : 0;
    m_batch.clear();
    m_nextInBatch = 0;
    if (!m_socket.is_open())
        return discarded;
    // Bounded: a sender that never pauses would keep the queue from ever running dry.
    Vek::Net::DatagramBatch drain;
    // One byte for each datagram is enough, since only their number is used.
    drain.reserve(kBatchDatagrams, 1);
    for (int call = 0; call < kDiscardCalls; ++call)
    {
        const Vek::Net::ReceiveStatus status = m_socket.receive(drain);
        if (status != Vek::Net::ReceiveStatus::Received)
            break;
        discarded += drain.size();
    }
    return discarded;
}

void CVEKSocket::Close()
{
    // Forgets the caller's buffer, so nothing is written to it after Close and WaitForReceive
    // returns RecvFailed. The last sender, the last error and the count of dropped datagrams are
    // kept.
    m_receivePending = 0;
    m_postedBuffer = nullptr;
    m_postedLength = 0;
    m_batch.clear();
    m_nextInBatch = 0;
    m_socket.close();
}

int CVEKSocket::TakeDatagram()
{
    // Goes round again only after dropping a datagram that is too long; each other path returns.
    for (;;)
    {
        if (m_nextInBatch >= m_batch.size())
        {
            // One call takes what waits: a stream of small datagrams costs a call per batch, not per
            // datagram.
            const std::size_t count = std::clamp<std::size_t>(
                kBatchBytes / std::max<uint32_t>(m_postedLength, 1), 1, kBatchDatagrams);
            // The longer the posted buffer, the fewer datagrams one batch takes, which holds its
            // memory near kBatchBytes; a buffer beyond that still gets room for one. A posted
            // length of 0 counts as 1 in the division, which would otherwise be by zero.
            m_batch.reserve(count, m_postedLength);
            m_nextInBatch = 0;
            switch (m_socket.receive(m_batch))
            {
            case Vek::Net::ReceiveStatus::WouldBlock:
                // The posted buffer and length stay as they are, for WaitForReceive to fill.
                m_receivePending = 1;
                return RecvPending;
            case Vek::Net::ReceiveStatus::Failed:
                ReportError("WSARecvFrom");
                m_receivePending = 0;
                return RecvFailed;
            default:
                break;
            }
        }
        const std::size_t index = m_nextInBatch++;
        const Vek::Net::Datagram& datagram = m_batch.datagram(index);
        // A batch taken for a longer receive than the one posted now holds datagrams that this one cuts.
        if (datagram.status == Vek::Net::ReceiveStatus::Truncated || datagram.size > m_postedLength)
        {
            // The tail is lost: a cut datagram would decode into wrong values.
            VLog::Log(VLog::Error,
                      "CVEKSocket: dropped a datagram of %u bytes from %s:%u, larger than the %u "
                      "bytes to read",
                      datagram.size, datagram.sender_address().c_str(), datagram.sender_port, m_postedLength);
            // The receive is not failed by this: the loop goes on to the next datagram, and the
            // caller can see the loss only in the log and this count.
            ++m_droppedLonger;
            continue;
        }
        // With a posted length of 0 the buffer may be null, which memcpy must not be given even
        // for no bytes.
        if (datagram.size > 0)
            std::memcpy(m_postedBuffer, m_batch.bytes(index), datagram.size);
        // The size, sender and arrival time are set together and only here, so they describe the
        // last completed receive.
        m_receivePending = 0;
        m_bytesReceived = datagram.size;
        m_senderIpv4 = datagram.sender_ipv4;
        m_senderPort = datagram.sender_port;
        m_hasSender = true;
        m_arrival = m_batch.arrival(index);
        return RecvCompleted;
    }
}

int CVEKSocket::RecvFrom(void* buffer, int length, CString& senderAddress, UINT& senderPort, int flags)
{
    const int result = Receive(buffer, length, flags);
    // The sender is written only on immediate completion. After RecvPending the caller's variables
    // are unchanged, and GetSenderAddress gives the sender once WaitForReceive has completed.
    if (result == RecvCompleted)
    {
        senderAddress = GetSenderAddress();
        senderPort = m_senderPort;
    }
    return result;
}

int CVEKSocket::Receive(void* buffer, int length, int flags)
{
    m_bytesReceived = 0;
    // Read only for a receive time-out, and the clock is read for every datagram otherwise.
    if (m_receiveTimeout != 0.0)
        m_postedTime = CurrentUtcTime();
    m_postedBuffer = buffer;
    // A negative length becomes 0, for which only an empty datagram fits.
    m_postedLength = length > 0 ? static_cast<uint32_t>(length) : 0;
    if (flags != 0 || !m_socket.is_open())
    {
        m_lastError = flags != 0 ? EINVAL : EBADF;
        if (m_logErrors)
            VLog::Log(VLog::Error, "%s returned %d", "WSARecvFrom", m_lastError);
        return RecvFailed;
    }
    return TakeDatagram();
}

const CString& CVEKSocket::GetSenderAddress() const
{
    // The text is made only when asked for and only when the sender changed, so a stream from one
    // host is formatted once. The flag is needed beside the number, which alone cannot tell that
    // no text exists yet. The reference returned shows the new sender after a later call.
    if (m_hasSender && (!m_hasSenderText || m_senderTextIpv4 != m_senderIpv4))
    {
        m_senderAddress = Vek::Net::ipv4_text(m_senderIpv4).c_str();
        m_senderTextIpv4 = m_senderIpv4;
        m_hasSenderText = true;
    }
    return m_senderAddress;
}

int CVEKSocket::WaitForReceive(DWORD timeoutMs, int wakeFd)
{
    if (!m_receivePending)
        return RecvFailed;
    // INFINITE becomes -1, which waits without limit. Other values are capped at INT_MAX, since a
    // cast of 3000000000 would come out negative.
    const int pollMs = timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX));
    if (!m_socket.wait_readable(pollMs, wakeFd))
    {
        if (m_socket.error() != 0)
        {
            ReportError("WaitForReceive");
            m_receivePending = 0;
            return RecvFailed;
        }
        // Without an error, the wait ended early or ran out. Unless the receive's own time-out has
        // passed too, it stays posted and the caller may wait again.
        if (IsTimedOut(m_postedTime, m_receiveTimeout))
        {
            m_lastError = ETIMEDOUT;
            m_receivePending = 0;
            return RecvFailed;
        }
        return RecvPending;
    }
    // An empty datagram completes the wait like any other: any host may send one, and the socket must not
    // be made anew for it, which would lose every datagram behind it.
    return TakeDatagram();
}

void CVEKSocket::SetReceiveTimeout(double seconds)
{
    // Receive skips the clock while no time-out is set, so a pending receive has no valid start
    // time and is counted from now. Changing one time-out to another keeps the start: going from 5
    // to 10 seconds allows 10 from the posting.
    if (seconds != 0.0 && m_receiveTimeout == 0.0 && m_receivePending)
        m_postedTime = CurrentUtcTime();
    m_receiveTimeout = seconds;
}

DWORD CVEKSocket::GetReceiveTimeLeftMs() const
{
    if (m_receiveTimeout == 0.0)
        return INFINITE;
    // With 0.25 seconds left the result is 250 + 1 = 251. The cap of 4.0e9 keeps a long time-out
    // within a DWORD and below INFINITE, which would mean no time-out.
    const double left = m_receiveTimeout - (CurrentUtcTime() - m_postedTime);
    // One millisecond past the time-out, as a receive only times out once more than it has passed.
    return left <= 0.0 ? 0 : static_cast<DWORD>(std::min(std::ceil(left * 1000.0) + 1.0, 4.0e9));
}

bool CVEKSocket::IsTimedOut(const CVEKTime& since, double seconds)
{
    // A time-out of 0 means none, and exactly the given time does not yet count as passed.
    return seconds != 0.0 && CurrentUtcTime() - since > seconds;
}

bool IsMulticastAddress(const CString& address)
{
    const int dot = address.Find('.');
    if (dot <= 0)
        return false;
    const int first = std::atoi(address.Left(dot).str().c_str());
    return first >= 224 && first <= 239;
}
