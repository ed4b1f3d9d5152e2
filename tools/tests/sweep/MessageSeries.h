// A series of messages of each keyword's format, all of one length, each with values of its own and, where
// the format carries a time, a time later than the one before: a record at the values or the time of the
// message before its own is told from its own.
#pragma once

#include "tools/controller/CaptureFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Vek::tools::sweep
{
// Message number n of the series of a keyword, n counted from 0; nullptr for a keyword without a series.
// A message later in the series is 10 ms later (1 s where the format's time has whole seconds only).
using MessageSeries = std::function<Datagram(uint32_t n)>;
MessageSeries SeriesOf(const std::string& keyword);

// Whether the count bytes from the first on begin with a message that the keyword's decoder takes whole: its
// start, its length as its header gives it, and its check. Given for a format whose check is a byte or less,
// which other bytes pass by chance (one time in 256), or that its decoder does not check, and for one whose
// decoder of a message a datagram reads the datagram's first bytes as a message without looking for its
// start (the check of the rest is all that refuses garbage before a message); nullptr for the others.
using MessageCheck = std::function<bool(const uint8_t* bytes, size_t count)>;
MessageCheck CheckOf(const std::string& keyword);

// The bits of a message that the keyword's check covers, a bit of any value the decoder reads among them:
// those of bits in each byte from first up to fromEnd bytes before the message's end. Given for a format
// framed as a byte stream whose decoder refuses a message that fails its check.
struct CheckedBits
{
    size_t first = 0;
    size_t fromEnd = 0;
    uint8_t bits = 0;
};
std::optional<CheckedBits> CheckedBitsOf(const std::string& keyword);

// The header of a message of an id the keyword's decoder does not read, announcing a longer message than
// the keyword's and passing the header's own check where it has one: a false start that only the check of
// the whole message tells from a message. Empty for a format without ids and lengths in a header.
Datagram UnreadStartOf(const std::string& keyword);
} // namespace Vek::tools::sweep
