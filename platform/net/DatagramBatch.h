// The datagrams that one receive call takes from a socket, each with its sender and the time the system
// received it.
#pragma once

#include "platform/net/UdpSocket.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace Vek::Net
{
class DatagramBatch
{
public:
    // Room for up to count datagrams of up to length bytes each; kept when it is already so.
    void reserve(std::size_t count, uint32_t length);
    std::size_t capacity() const { return m_headers.size(); }
    uint32_t length() const { return m_length; }

    // The datagrams of the last receive: status Received, or Truncated for one longer than length, whose
    // bytes are not there.
    std::size_t size() const { return m_size; }
    const Datagram& datagram(std::size_t index) const { return m_datagrams[index]; }
    const uint8_t* bytes(std::size_t index) const { return m_bytes.get() + index * m_length; }
    // The system's UTC time of the datagram's arrival; zero when the system gave none.
    const timespec& arrival(std::size_t index) const { return m_arrivals[index]; }
    void clear() { m_size = 0; }

private:
    friend class UdpSocket;
    // Room for the control messages of a time stamp and of the system's count of datagrams dropped.
    struct Control
    {
        alignas(cmsghdr) std::byte bytes[CMSG_SPACE(sizeof(timespec)) + CMSG_SPACE(sizeof(uint32_t))];
    };

    uint32_t m_length = 0;
    std::size_t m_size = 0;
    // Left uninitialised: the kernel writes each datagram's bytes, and zeroing a megabyte for a batch of
    // large datagrams touched every page of it at each driver's start.
    std::unique_ptr<uint8_t[]> m_bytes;
    std::vector<mmsghdr> m_headers;
    std::vector<iovec> m_pieces;
    std::vector<sockaddr_in> m_senders;
    std::vector<Control> m_controls;
    std::vector<Datagram> m_datagrams;
    std::vector<timespec> m_arrivals;
};
} // namespace Vek::Net
