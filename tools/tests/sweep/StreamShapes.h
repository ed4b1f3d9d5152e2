// A random stream of datagram shapes made of one message of a sensor's format: what a vessel's network can
// bring a driver (empty datagrams, single bytes, the largest datagrams, messages cut over several datagrams,
// several messages a datagram, garbage between them, false starts, messages cut short, datagrams that come
// twice), with where each message begins and ends.
#pragma once

#include "tools/controller/CaptureFile.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace Vek::tools::sweep
{
// A message as the stream holds it: the datagrams of its first and its last byte.
struct PlacedMessage
{
    size_t first = 0;
    size_t last = 0;
};

struct ShapedStream
{
    std::vector<Datagram> datagrams;
    // The messages a decoder takes whole, in the order they come.
    std::vector<PlacedMessage> messages;
    // Bytes of the datagrams that are no message the decoder takes: garbage, and for a format of one message
    // a datagram the messages it refuses and the pieces of a message cut.
    uint64_t otherBytes = 0;
};

// How a format's decoder takes datagrams: as pieces of a byte stream (a message may be cut over datagrams
// and several come in one); the first message of each datagram, the bytes after it and a message cut over
// datagrams refused; or only a datagram that is exactly one message, any other refused whole.
enum class Framing
{
    Stream,
    FirstOfDatagram,
    ExactDatagram,
};

// The shapes of a format's stream. The stream holds about messages messages and never more than most, so
// that no ring of the driver's output fills and a record lost shows; no more than a few datagrams of the
// largest size, so that a stream sent at once fits the socket's receive buffer. Among them the hostile
// ones: false starts (a start byte or the first bytes of a message) in the garbage and before a message,
// and a message cut short with a whole one behind it in the same datagram.
ShapedStream MakeShapedStream(const Datagram& message, Framing framing, size_t messages, size_t most,
                              std::mt19937_64& random);
} // namespace Vek::tools::sweep
