// A random stream of datagram shapes made of a series of messages of a sensor's format: what a vessel's
// network can bring a driver (empty datagrams, single bytes, the largest datagrams, messages cut over several
// datagrams, several messages a datagram, garbage between them, false starts, messages cut short, corrupt
// messages, datagrams that come twice), with where each message begins and ends.
#pragma once

#include "tools/controller/CaptureFile.h"
#include "tools/tests/sweep/MessageSeries.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace Vek::tools::sweep
{
// A message as the stream holds it: the datagrams of its first and its last byte, and its number in the
// series (a datagram sent twice holds the same numbers again).
struct PlacedMessage
{
    size_t first = 0;
    size_t last = 0;
    uint32_t number = 0;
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
// datagrams refused; only a datagram that is exactly one message, or a message cut short and a whole one
// behind it, any other refused whole; or, a polled sensor's reply, only a datagram that is exactly one.
enum class Framing
{
    Stream,
    FirstOfDatagram,
    ExactDatagram,
    Reply,
};

// What a stream may hold: no more messages than most, so that no ring of the driver's output fills and a
// record lost shows; no more than largest datagrams of the largest size, so that a stream sent at once
// fits the socket's receive buffer; the hostile shapes or not: false starts (a start byte or the first
// bytes of a message, the header of an unread id) in the garbage and before a message, a message cut short
// with a whole one behind it in the same datagram, one cut by its last byte, a stray byte before the stream.
struct ShapeLimits
{
    size_t most = SIZE_MAX;
    int largest = 2;
    bool hostile = true;
    // Junk between a false start and the next message, as much as any. A format framed by its start bytes
    // and length alone, without a checksum, takes a false start and the junk behind it as a message when
    // they reach a message's length: its false starts have a message's start behind them within that
    // length, as a message cut short by a lost datagram has, or end the stream.
    bool junkAfterFalseStart = true;
    // The format's check, where other bytes pass it by chance: no false start and the bytes behind it pass,
    // as they would be a message of the format that the stream does not count.
    MessageCheck check{};
    // The bits the format's check covers: with the hostile shapes, a message with one of them flipped goes
    // before some messages, refused as the corrupt message it is.
    std::optional<CheckedBits> checked{};
    // The header of a message of an id the decoder does not read (see UnreadStartOf); empty for none.
    Datagram unreadStart{};
    // Each hostile shape at least once, before the random ones: a stray byte before the stream, a false
    // start before a message, a message cut short before a whole one, one cut by its last byte before one
    // in the next datagram, the false start of an unread id before one, and a message with a checked bit
    // flipped before the same one whole, each with a message alone in the next datagram; so that a small
    // stream meets them all.
    bool everyHostileShape = false;
};

// The messages that every hostile shape, each with the messages alone behind it, takes at most.
constexpr size_t kMessagesOfEveryHostileShape = 11;

// The shapes of a format's stream, its messages taken from the series in turn: about messages messages.
ShapedStream MakeShapedStream(const MessageSeries& series, Framing framing, size_t messages,
                              const ShapeLimits& limits, std::mt19937_64& random);
} // namespace Vek::tools::sweep
