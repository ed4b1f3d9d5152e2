// The controller's closing lines from the driver's own counts: what it received, decoded, refused and held
// back, and, when it decoded nothing, why in one line.
#pragma once

#include "driverfw/command/DriverCounts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vek::tools
{
// "the driver received 186 datagrams and decoded 186 messages, refused nothing", a line per note of the
// decoder and, when asked and no message reached a channel, "nothing was decoded: <why>". stream_chunk is
// the size the replay cut a byte stream into datagrams of, 0 for a capture of datagrams.
// Whether no message reached a channel: the run that "nothing was decoded" explains.
bool NothingDecoded(const Vek::driverfw::DriverCounts& counts);
// Why a decoder of the keyword that was given bytes handed nothing on: the notes it gave (noted), else
// what its framing refused; lister is the program whose --help lists the keywords.
std::string WhyNothingFramed(const std::string& keyword, bool noted,
                             const std::optional<Vek::framing::RejectionCounts>& rejections,
                             const char* lister);
std::string DriverCountsLines(const Vek::driverfw::DriverCounts& counts, uint32_t stream_chunk,
                              bool tell_why);
} // namespace Vek::tools
