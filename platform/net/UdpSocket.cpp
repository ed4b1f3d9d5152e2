/*
 * Wraps one IPv4 UDP descriptor, from opening through binding and group membership to receiving
 * and sending. The calls that set up or send return false on failure and leave the reason in
 * m_error, mostly through fail(). open() must come first, as the other calls work on its
 * descriptor. Datagrams are taken singly or as a batch; the batch path also reads the arrival time
 * and drop count that open() asked the system to attach. Since the socket never blocks,
 * wait_readable is the place to wait.
 */
#include "platform/net/UdpSocket.h"

#include "platform/net/DatagramBatch.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vek::Net
{
UdpSocket::~UdpSocket()
{
    close();
}

// Must run directly after the failed call, before another one can change errno. It returns false
// so that callers can write "succeeded || fail()".
bool UdpSocket::fail()
{
    m_error = errno;
    return false;
}

bool UdpSocket::open()
{
    // Opening again releases the earlier descriptor, and with it its binding and group
    // memberships.
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0)
        return fail();
    // Each datagram carries the time it arrived: a batch is taken after the last of it came, and a
    // datagram waits in the socket while the receiver has lost the processor.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    // And the count of datagrams lost before it because the queue was full: a loss the receiver would
    // otherwise never learn of.
    ::setsockopt(m_fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
    // The system counts drops for each socket, so a new one starts from 0.
    m_queueDropsSeen = 0;
    return true;
}

bool UdpSocket::set_option(int level, int name, const void* value, unsigned length)
{
    return ::setsockopt(m_fd, level, name, value, length) == 0 || fail();
}

bool UdpSocket::bind(uint16_t port, const std::string& address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // parse_ipv4 replaces the any-address, already in network order. It does not report through
    // errno, so the error is set by hand.
    if (!address.empty() && !parse_ipv4(address, local.sin_addr.s_addr))
    {
        m_error = EINVAL;
        return false;
    }
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 || fail();
}

// Joining and leaving differ only in the option. Both parse the same pair of addresses, so a group
// is left by giving the group and interface it was joined with.
bool UdpSocket::membership(int option, const std::string& group, const std::string& interface_address)
{
    ip_mreq request{};
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (!parse_ipv4(group, request.imr_multiaddr.s_addr) ||
        (!interface_address.empty() && !parse_ipv4(interface_address, request.imr_interface.s_addr)))
    {
        m_error = EINVAL;
        return false;
    }
    return set_option(IPPROTO_IP, option, &request, sizeof request);
}

bool UdpSocket::join_group(const std::string& group, const std::string& interface_address)
{
    return membership(IP_ADD_MEMBERSHIP, group, interface_address);
}

bool UdpSocket::leave_group(const std::string& group, const std::string& interface_address)
{
    return membership(IP_DROP_MEMBERSHIP, group, interface_address);
}

void UdpSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the socket closed, so that a second close, or the destructor after a close, does not
    // close a descriptor number the process has since reused.
    m_fd = -1;
}

int UdpSocket::raise_receive_buffer(int bytes)
{
    // SO_RCVBUFFORCE passes net.core.rmem_max but needs CAP_NET_ADMIN; SO_RCVBUF stops at that ceiling.
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        set_option(SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    // The size is read back because the system may grant something other than what was asked.
    return receive_buffer_size();
}

int UdpSocket::receive_buffer_size() const
{
    int size = 0;
    socklen_t length = sizeof size;
    if (m_fd < 0 || ::getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0)
        return 0;
    return size;
}

std::string Datagram::sender_address() const
{
    return ipv4_text(sender_ipv4);
}

Datagram UdpSocket::receive(void* buffer, uint32_t length)
{
    Datagram result;
    sockaddr_in sender{};
    socklen_t sender_length = sizeof sender;
    // MSG_TRUNC makes the call return the datagram's real length, so that a cut one is seen as cut.
    const ssize_t got =
        ::recvfrom(m_fd, buffer, length, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &sender_length);
    // Only a negative result is a failure: UDP allows an empty datagram, which arrives as 0 bytes
    // and counts as Received.
    if (got < 0)
    {
        fail();
        result.status =
            m_error == EAGAIN || m_error == EWOULDBLOCK ? ReceiveStatus::WouldBlock : ReceiveStatus::Failed;
        return result;
    }
    result.sender_ipv4 = sender.sin_addr.s_addr;
    result.sender_port = ntohs(sender.sin_port);
    result.size = static_cast<uint32_t>(got);
    // With a 1000-byte buffer a datagram of 1500 bytes gives got = 1500, hence Truncated with size
    // 1500.
    result.status = static_cast<size_t>(got) > length ? ReceiveStatus::Truncated : ReceiveStatus::Received;
    return result;
}

bool UdpSocket::send_to(const void* data, uint32_t length, const std::string& address, uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (!parse_ipv4(address, target.sin_addr.s_addr))
    {
        m_error = EINVAL;
        return false;
    }
    return ::sendto(m_fd, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) ==
               static_cast<ssize_t>(length) ||
           fail();
}

ReceiveStatus UdpSocket::receive(DatagramBatch& batch)
{
    // Emptied first, so that a failed receive does not leave the previous datagrams on show.
    batch.m_size = 0;
    for (std::size_t i = 0; i < batch.capacity(); ++i)
    {
        msghdr& header = batch.m_headers[i].msg_hdr;
        // Rebuilt for every call, because the kernel overwrites the name length, control length
        // and flags with what it delivered. Without this, the next receive would offer only the
        // room the last one used.
        header = {};
        header.msg_name = &batch.m_senders[i];
        header.msg_namelen = sizeof batch.m_senders[i];
        header.msg_iov = &batch.m_pieces[i];
        header.msg_iovlen = 1;
        header.msg_control = batch.m_controls[i].bytes;
        header.msg_controllen = sizeof batch.m_controls[i].bytes;
    }
    // MSG_TRUNC makes each length the datagram's real one, so that a cut one is seen as cut.
    const int got = ::recvmmsg(m_fd, batch.m_headers.data(), static_cast<unsigned>(batch.capacity()),
                               MSG_TRUNC | MSG_DONTWAIT, nullptr);
    if (got <= 0)
    {
        fail();
        return got == 0 || m_error == EAGAIN || m_error == EWOULDBLOCK ? ReceiveStatus::WouldBlock
                                                                       : ReceiveStatus::Failed;
    }
    batch.m_size = static_cast<std::size_t>(got);
    // Only the first got slots were filled; the later ones still hold older contents, which size()
    // keeps out of reach.
    for (std::size_t i = 0; i < batch.m_size; ++i)
    {
        msghdr& header = batch.m_headers[i].msg_hdr;
        Datagram& datagram = batch.m_datagrams[i];
        datagram.size = batch.m_headers[i].msg_len;
        datagram.sender_ipv4 = batch.m_senders[i].sin_addr.s_addr;
        datagram.sender_port = ntohs(batch.m_senders[i].sin_port);
        datagram.status = (header.msg_flags & MSG_TRUNC) || datagram.size > batch.length()
                              ? ReceiveStatus::Truncated
                              : ReceiveStatus::Received;
        // Cleared because the slot may hold the time of an earlier batch, and the system may
        // attach none to this datagram.
        batch.m_arrivals[i] = {};
        for (cmsghdr* control = CMSG_FIRSTHDR(&header); control; control = CMSG_NXTHDR(&header, control))
        {
            if (control->cmsg_level != SOL_SOCKET)
                continue;
            // The length is checked before the payload is read, and memcpy avoids relying on the
            // payload's alignment.
            if (control->cmsg_type == SCM_TIMESTAMPNS && control->cmsg_len >= CMSG_LEN(sizeof(timespec)))
                std::memcpy(&batch.m_arrivals[i], CMSG_DATA(control), sizeof(timespec));
            // Sent only once the count is not 0.
            else if (control->cmsg_type == SO_RXQ_OVFL && control->cmsg_len >= CMSG_LEN(sizeof(uint32_t)))
                std::memcpy(&m_queueDropsSeen, CMSG_DATA(control), sizeof(uint32_t));
        }
    }
    return ReceiveStatus::Received;
}

bool UdpSocket::wait_readable(int timeout_ms, int wake_fd)
{
    pollfd entries[2] = {{m_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    // A negative wake_fd leaves the second entry out of the poll.
    const nfds_t count = wake_fd >= 0 ? 2 : 1;
    int ready;
    while ((ready = ::poll(entries, count, timeout_ms)) < 0 && errno == EINTR)
    {
    }
    if (ready < 0)
        return fail();
    // Cleared so that a false result with error() 0 means the time passed or the wake descriptor
    // fired, not that the wait failed.
    m_error = 0;
    const pollfd& entry = entries[0];
    // An error flag counts only when no data is waiting; with POLLIN also set, the datagram can
    // still be read.
    if ((entry.revents & (POLLERR | POLLNVAL)) && !(entry.revents & POLLIN))
    {
        m_error = entry.revents & POLLNVAL ? EBADF : EIO;
        return false;
    }
    // Looks at the socket's entry alone, so a wake-up without a datagram gives false.
    return entry.revents != 0;
}

uint32_t UdpSocket::queue_drops() const
{
    uint32_t figures[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof figures;
    // The returned length is checked because a system may fill in fewer figures than the array
    // has. If the drop figure is not there, the count last seen in a batch is returned instead.
    if (m_fd >= 0 && ::getsockopt(m_fd, SOL_SOCKET, SO_MEMINFO, figures, &length) == 0 &&
        length > SK_MEMINFO_DROPS * sizeof(uint32_t))
        return figures[SK_MEMINFO_DROPS];
    return m_queueDropsSeen;
}

// Useful after binding to port 0, when the system picks the port.
uint16_t UdpSocket::local_port() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

std::string ipv4_text(uint32_t network_order)
{
    // inet_ntop formats through sprintf, a cost on every datagram received.
    const uint32_t host = ntohl(network_order);
    char text[INET_ADDRSTRLEN];
    char* at = text;
    // Takes the highest octet first. For 105 the digits are 105 / 100 = 1, 105 / 10 % 10 = 0 and
    // 105 % 10 = 5; the tens test looks at the whole octet, so the inner 0 is kept, while 7 gives
    // one digit.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const unsigned octet = (host >> shift) & 0xFFu;
        if (octet >= 100)
            *at++ = static_cast<char>('0' + octet / 100);
        if (octet >= 10)
            *at++ = static_cast<char>('0' + octet / 10 % 10);
        *at++ = static_cast<char>('0' + octet % 10);
        if (shift > 0)
            *at++ = '.';
    }
    return std::string(text, at);
}

// On failure network_order keeps its value. A malformed text does not set errno, which is why the
// callers store EINVAL themselves.
bool parse_ipv4(const std::string& text, uint32_t& network_order)
{
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    network_order = address.s_addr;
    return true;
}
} // namespace Vek::Net
