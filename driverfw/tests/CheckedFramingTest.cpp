#include "driverfw/framing/CheckedFraming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using Vek::framing::Candidate;
using Vek::framing::DecoderBuffer;
using Vek::framing::FrameCheck;
using Vek::framing::RejectionCounts;
using Octets = std::vector<uint8_t>;

// A format known by a check at its start: 0xA5, a length byte, the payload and the byte sum of the payload.
constexpr uint8_t kStart = 0xA5;

Octets Message(const Octets& payload)
{
    Octets message{kStart, static_cast<uint8_t>(payload.size())};
    message.insert(message.end(), payload.begin(), payload.end());
    message.push_back(std::accumulate(payload.begin(), payload.end(), uint8_t{0}));
    return message;
}

Candidate Check(std::span<const uint8_t> bytes)
{
    if (bytes[0] != kStart)
        return {FrameCheck::Bad};
    const size_t length = 3 + size_t{bytes[1]};
    if (bytes.size() < length)
        return {FrameCheck::Unfinished};
    const uint8_t sum =
        std::accumulate(bytes.begin() + 2, bytes.begin() + static_cast<ptrdiff_t>(length) - 1, uint8_t{0});
    return sum == bytes[length - 1] ? Candidate{FrameCheck::Whole, length}
                                    : Candidate{FrameCheck::BadChecksum};
}

Octets Join(std::initializer_list<Octets> parts)
{
    Octets joined;
    for (const Octets& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct Row
{
    const char* name;
    std::vector<Octets> datagrams;
    // The first payload byte of each message taken, in order.
    Octets taken;
    // The bytes kept after the last datagram.
    int kept;
    // What the framing counted as refused: a bad sum where a message was due is a checksum failure and
    // the rest of its bytes garbage; a false start passed over is a message cut short; a message the
    // step refuses is not read.
    RejectionCounts rejected = {};
};

// Every datagram appended in turn and framed until no message is taken; a payload starting with 0xEE is
// refused by the step that takes messages.
TEST(CheckedFraming, ResyncsTakesWholeMessagesAndKeepsOneStillArriving)
{
    const Octets one = Message({1, 2, 3});
    const Octets two = Message({2, 9});
    const Octets refused = Message({0xEE});
    Octets badSum = Message({7, 7});
    badSum.back() ^= 1;
    // A start byte and a length that claims more than follows, formed by chance.
    const Octets falseStart{kStart, 200, 0x10};
    const Row rows[] = {
        {"garbage before a message", {Join({{0x00, 0x13, 0x99}, one})}, {1}, 0, {.garbageBytes = 3}},
        {"a message split over two datagrams",
         {Octets(one.begin(), one.begin() + 3), Octets(one.begin() + 3, one.end())},
         {1},
         0},
        {"two messages in one datagram", {Join({one, two})}, {1, 2}, 0},
        {"a bad sum passed by one byte",
         {Join({badSum, two})},
         {2},
         0,
         {.checksum = 1, .garbageBytes = badSum.size() - 1, .refusedBytes = 1}},
        {"a bad sum behind garbage is garbage",
         {Join({{0x13}, badSum, two})},
         {2},
         0,
         {.garbageBytes = 1 + badSum.size()}},
        {"a refused message consumed",
         {Join({refused, two})},
         {2},
         0,
         {.unread = 1, .refusedBytes = refused.size()}},
        {"a false start before a whole message",
         {Join({falseStart, one})},
         {1},
         0,
         {.cut = 1, .garbageBytes = falseStart.size() - 1, .refusedBytes = 1}},
        {"a false start with no whole message behind it kept",
         {Join({falseStart, Octets(one.begin(), one.end() - 1)})},
         {},
         static_cast<int>(falseStart.size() + one.size() - 1)},
        {"the start of a message kept after one taken",
         {Join({one, Octets(two.begin(), two.begin() + 2)})},
         {1},
         2},
    };
    for (const Row& row : rows)
    {
        DecoderBuffer buffer;
        Octets taken;
        for (const Octets& datagram : row.datagrams)
        {
            buffer.Append(datagram.data(), datagram.size());
            while (Vek::framing::FrameNextMessage(buffer, 2, Check,
                                                  [&](std::span<const uint8_t> message)
                                                  {
                                                      if (message[2] == 0xEE)
                                                          return false;
                                                      taken.push_back(message[2]);
                                                      return true;
                                                  }))
            {
            }
        }
        EXPECT_EQ(taken, row.taken) << row.name;
        EXPECT_EQ(buffer.GetSize(), row.kept) << row.name;
        EXPECT_EQ(buffer.Rejections(), row.rejected) << row.name;
    }
}
} // namespace
