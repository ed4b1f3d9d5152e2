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
// bad one. Consumed bytes leave the buffer; what stays may be the start of a message still arriving.
// accept must not change the buffer. True when accept took a message. A bad candidate's byte is counted as
// garbage, an unfinished one passed over as a cut message, and one whose checksum fails as a checksum
// failure where a message was due (at the front of the buffer or behind a whole one), else as garbage:
// a header formed by chance inside other bytes fails its checksum too.
template <class Check, class Accept>
bool FrameNextMessage(DecoderBuffer& buffer, size_t smallest, Check&& check, Accept&& accept)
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
    bool taken = false;
    RejectionCounts& rejections = buffer.Rejections();
    size_t due = 0;
    while (!taken && held.size() - at >= smallest)
    {
        const std::span<const uint8_t> bytes = held.subspan(at);
        const Candidate candidate = check(bytes);
        if (candidate.check == FrameCheck::Unfinished)
        {
            if (whole <= at)
                whole = nextWhole(at + 1);
            if (whole == held.size())
                break;
            ++rejections.cut;
        }
        else if (candidate.check == FrameCheck::BadChecksum && at == due)
            ++rejections.checksum;
        else if (candidate.check != FrameCheck::Whole)
            ++rejections.garbageBytes;
        if (candidate.check != FrameCheck::Whole)
        {
            ++at;
            continue;
        }
        taken = accept(bytes.first(candidate.length));
        at += candidate.length;
        due = at;
    }
    buffer.RemoveLeading(at);
    return taken;
}
} // namespace Vek::framing
