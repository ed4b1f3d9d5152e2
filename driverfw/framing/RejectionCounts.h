// What a decoder's framing refused of the bytes it received, by reason, for the summaries a person reads.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::framing
{
struct RejectionCounts
{
    // Whole messages whose checksum failed.
    uint64_t checksum = 0;
    // Messages cut short: their start was followed by another message, or the datagram ended, before
    // their announced length.
    uint64_t cut = 0;
    // Headers announcing a length that no message of the format has.
    uint64_t badLength = 0;
    // Bytes passed over in search of the start of a message.
    uint64_t garbageBytes = 0;
    // Whole messages passed over undecoded: of a kind the decoder does not read, or with a field it
    // refuses.
    uint64_t unread = 0;
    // Bytes passed over inside the refusals counted above: with the bytes of garbage, every byte received
    // that was not part of a decoded message.
    uint64_t refusedBytes = 0;

    bool operator==(const RejectionCounts&) const = default;
};

// "1 checksum failures, 1 cut, 0 bad lengths, 0 bytes of garbage, 2 not read".
std::string RejectionText(const RejectionCounts& rejections);

// A packetized decoder's account of the bytes of the packets given to it that no message took: what it
// refused, and what it holds of a message not yet whole; the driver and the replay tool find it by a cast.
class IPacketRejections
{
public:
    virtual ~IPacketRejections() = default;
    virtual RejectionCounts GetPacketRejections() const = 0;
    virtual uint64_t GetPacketHeldBytes() const { return 0; }
};
} // namespace Vek::framing
