// Datagrams of a false start before a whole message, and their decoding a datagram at a time with each
// datagram's own time, for the framing tests of the decoders.
#pragma once

#include "decoders/tests/SensorEncoders.h"
#include "driverfw/framing/CBaseDecoder.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Vek::decoders::test
{
// The first falseStart bytes of a message, then a whole one whose last `last` bytes come in a datagram of
// their own; with alone, the false start ends its datagram, else the message follows it in the same one.
struct FalseStartShape
{
    const char* label;
    size_t falseStart;
    bool alone;
    size_t last;
};
// The datagrams of the shape: the false start taken from started, then message.
std::vector<Bytes> FalseStartThenMessage(const Bytes& started, const Bytes& message,
                                         const FalseStartShape& shape);

// Appends each datagram with its time, a tenth of a second after the one before from first, and decodes
// message by message as the driver does, each timed by the datagram of its first byte; onMessage is called
// after each message decoded.
void DecodeTenthsApart(CBaseDecoder& decoder, const std::vector<Bytes>& datagrams, const SYSTEMTIME& first,
                       const std::function<void()>& onMessage);
} // namespace Vek::decoders::test
