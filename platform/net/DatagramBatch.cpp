/*
 * Sizes the parallel arrays of a receive batch, in which one index means one datagram throughout.
 */
#include "platform/net/DatagramBatch.h"

namespace Vek::Net
{
void DatagramBatch::reserve(std::size_t count, uint32_t length)
{
    if (count == capacity() && length == m_length)
        return;
    m_length = length;
    m_size = 0;
    m_bytes.reset(new uint8_t[count * length]);
    m_headers.assign(count, mmsghdr{});
    m_pieces.assign(count, iovec{});
    m_senders.assign(count, sockaddr_in{});
    m_controls.assign(count, Control{});
    m_datagrams.assign(count, Datagram{});
    m_arrivals.assign(count, timespec{});
    // Slot i starts at byte i * length: with length 1500, slot 2 starts at 3000.
    for (std::size_t i = 0; i < count; ++i)
        m_pieces[i] = {m_bytes.get() + i * length, length};
}
} // namespace Vek::Net
