// What a driver received, decoded, refused and held back, which it leaves for its controlling process in
// the counts buffer of its command channel when it is told to end; before, the same buffer tells whether
// it holds its port and, as they grow, the counts so far.
#pragma once

#include "driverfw/framing/RejectionCounts.h"
#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vek::driverfw
{
// The counts as both sides use them.
struct DriverCounts
{
    // Whether the driver wrote them when it was told to end; before, they are the counts so far, written
    // each time the port's state changes and, while datagrams come, a few times a second.
    bool atExit = false;
    // Whether the UDP port was bound when the counts were taken, and else the system's error number of
    // the bind.
    bool bound = false;
    int32_t bindError = 0;
    // The decoder takes each datagram as one whole message: a byte stream cut into datagrams gives none.
    bool onePerDatagram = false;
    int32_t port = 0;
    std::string keyword;
    // Datagrams accepted from the sender, and those the source filter refused, with the address of the
    // last sender it refused (empty while it refused none).
    uint64_t datagrams = 0;
    uint64_t otherSenders = 0;
    std::string otherSender;
    // Of the datagrams accepted, those of no byte: nothing to decode.
    uint64_t empty = 0;
    // Datagrams longer than the driver asked its socket for: dropped whole.
    uint64_t overLong = 0;
    // Datagrams lost in a socket the driver made anew, which it says why in its log.
    uint64_t discarded = 0;
    // Datagrams the system dropped before the driver could take them, its socket's receive queue being
    // full; none from a driver that did not count them.
    std::optional<uint64_t> queueDrops;
    // Messages handed over to the channels, and those of which a channel took a value.
    uint64_t messages = 0;
    uint64_t taken = 0;
    // Datagrams whose decode failed and reset the decoder.
    uint64_t resets = 0;
    // What the framing refused; none for a decoder that frames no stream.
    std::optional<Vek::framing::RejectionCounts> rejections;
    // Bytes the decoder still holds: the start of a message that never came whole.
    uint64_t heldBytes = 0;
    // What the decoder passed over or held back beyond its framing's counts, one text per kind.
    std::vector<std::string> notes;
    // The datagrams written into the capture the driver records into, and the system's error number that
    // stopped the recording (a full disk); 0 while it goes on, or when none is recorded.
    uint64_t recorded = 0;
    int32_t recordError = 0;
};

// The buffer of a channel's key.
CString DriverCountsBufferName(const CString& key);

// Writes the counts as the buffer's one block, made at the first write; false when it cannot be locked.
bool WriteDriverCounts(CIpcBufferClient& buffer, const DriverCounts& counts);
// The counts the driver left; none while it left none.
std::optional<DriverCounts> ReadDriverCounts(CIpcBufferClient& buffer);
} // namespace Vek::driverfw
