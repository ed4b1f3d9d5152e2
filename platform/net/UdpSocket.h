// A non-blocking IPv4 UDP socket: bind, multicast membership, receive with the sender's address, the
// system's time of arrival and detection of datagrams cut by a short buffer, and a bounded wait for the
// next datagram.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::Net
{
enum class ReceiveStatus
{
    Received,   // a whole datagram is in the buffer
    WouldBlock, // nothing waiting
    Truncated,  // a datagram larger than the buffer was taken and dropped; the buffer holds no datagram
    Failed,     // error() tells why
};

struct Datagram
{
    ReceiveStatus status = ReceiveStatus::Failed;
    // Bytes in the buffer; for Truncated the datagram's real length.
    uint32_t size = 0;
    uint32_t sender_ipv4 = 0; // network order
    uint16_t sender_port = 0; // host order

    // Dotted; made only when asked for, as most receivers never look at it.
    std::string sender_address() const;
};

class DatagramBatch;

class UdpSocket
{
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Every call that fails returns false and keeps errno in error().
    bool open();
    bool is_open() const { return m_fd >= 0; }
    bool set_option(int level, int name, const void* value, unsigned length);
    // An empty address binds every local address.
    bool bind(uint16_t port, const std::string& address = {});
    // The group must be an IPv4 multicast address; an empty interface lets the system choose.
    bool join_group(const std::string& group, const std::string& interface_address);
    bool leave_group(const std::string& group, const std::string& interface_address);
    void close();
    // Raises the receive buffer towards bytes: past the system's ceiling where the process may, else up to
    // that ceiling. Returns the size the system granted (Linux reports twice the bytes it accepted).
    int raise_receive_buffer(int bytes);
    // The receive buffer as the system reports it, 0 when unknown.
    int receive_buffer_size() const;

    Datagram receive(void* buffer, uint32_t length);
    // Takes in one call what waits in the socket, up to the batch's capacity: Received with at least one
    // datagram in the batch, WouldBlock with none waiting, or Failed.
    ReceiveStatus receive(DatagramBatch& batch);
    // Sends one datagram to a dotted address.
    bool send_to(const void* data, uint32_t length, const std::string& address, uint16_t port);
    // True when a datagram waits, false when the time passed first or the wait failed (error() non-zero).
    // A negative time-out waits without limit. A wake descriptor that becomes readable ends the wait too,
    // with false and no error: it is left readable for its owner.
    bool wait_readable(int timeout_ms, int wake_fd = -1);

    // Datagrams the system dropped because this socket's receive queue was full, as a running count that
    // wraps at 2^32: the count that came with the last datagram taken, which is cheap to look at after each
    // receive, and the system's own count at the moment, which holds the drops after that datagram too.
    uint32_t queue_drops_seen() const { return m_queueDropsSeen; }
    uint32_t queue_drops() const;

    // The port the socket is bound to (host order), 0 when unknown.
    uint16_t local_port() const;
    int error() const { return m_error; }

private:
    bool fail();
    bool membership(int option, const std::string& group, const std::string& interface_address);

    int m_fd = -1;
    int m_error = 0;
    uint32_t m_queueDropsSeen = 0;
};

// The dotted text of an IPv4 address, as inet_ntop writes it.
std::string ipv4_text(uint32_t network_order);
// The IPv4 address of a dotted text; false for anything else (host names included).
bool parse_ipv4(const std::string& text, uint32_t& network_order);
} // namespace Vek::Net
