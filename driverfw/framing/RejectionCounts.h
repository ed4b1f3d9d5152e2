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

    bool operator==(const RejectionCounts&) const = default;
};

// "1 checksum failures, 1 cut, 0 bad lengths, 0 bytes of garbage".
std::string RejectionText(const RejectionCounts& rejections);
} // namespace Vek::framing
