// The framing of a stream whose messages are known by a check at their start rather than by a sync
// pattern to search for (a header sum, a sync byte at either end, a checksum over a length): the resync
// byte by byte, the messages handed on one at a time and the bytes of one still arriving kept across
// datagrams.
#pragma once

#include "driverfw/framing/DecoderBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Vek::framing
{
enum class FrameCheck : uint8_t
{
    // A whole message starts here.
    Whole,
    // A message starts here whose bytes have not all arrived.
    Unfinished,
    // No message starts here.
    Bad,
    // A message's header stands here, but its checksum fails: passed over like Bad.
    BadChecksum,
};

struct Candidate
{
    FrameCheck check = FrameCheck::Bad;
    // Of a whole message: its length, from its start.
    size_t length = 0;
};

// Frames from the front of the buffer until accept takes a message. check(bytes) judges a candidate at
// every byte that leaves at least smallest bytes: a bad one is passed by one byte; a whole one is handed
// to accept(message) and consumed whether taken or not; an unfinished one ends the search, unless a whole
// message follows it, for then its start was formed by chance from other bytes and it is passed like a
// bad one. The bytes passed over leave the buffer before accept is called, so that the buffer's front
// time is the message's; what stays may be the start of a message still arriving. accept must not change
// the buffer. True when accept took a message. A bad candidate's byte is counted as garbage, an unfinished
// one passed over as a cut message, one whose checksum fails as a checksum failure where a message was due
// (at the front of the buffer, behind a whole one), else as garbage: a header formed by chance inside
// other bytes fails its checksum too. A whole message accept refuses is counted as not read.
template <class Check, class Accept>
bool FrameNextMessage(DecoderBuffer& buffer, size_t smallest, Check&& check, Accept&& accept)
{
    RejectionCounts& rejections = buffer.Rejections();
    for (;;)
    {
        const std::span<const uint8_t> held = buffer.Span();
        const auto nextWhole = [&](size_t from)
        {
            for (size_t at = from; held.size() - at >= smallest; ++at)
                if (check(held.subspan(at)).check == FrameCheck::Whole)
                    return at;
            return held.size();
        };
        size_t at = 0;
        // The next whole message behind an unfinished one, once looked for.
        size_t whole = 0;
        Candidate candidate;
        while (held.size() - at >= smallest)
        {
            candidate = check(held.subspan(at));
            if (candidate.check == FrameCheck::Whole)
                break;
            if (candidate.check == FrameCheck::Unfinished)
            {
                if (whole <= at)
                    whole = nextWhole(at + 1);
                if (whole == held.size())
                    break;
            }
            const bool cut = candidate.check == FrameCheck::Unfinished;
            const bool badChecksum = candidate.check == FrameCheck::BadChecksum && at == 0;
            if (cut)
                ++rejections.cut;
            if (badChecksum)
                ++rejections.checksum;
            ++(cut || badChecksum ? rejections.refusedBytes : rejections.garbageBytes);
            ++at;
        }
        buffer.RemoveLeading(at);
        if (candidate.check != FrameCheck::Whole)
            return false;
        if (accept(buffer.Span().first(candidate.length)))
        {
            buffer.RemoveLeading(candidate.length);
            return true;
        }
        buffer.SkipRefused(&RejectionCounts::unread, candidate.length);
    }
}
} // namespace Vek::framing
