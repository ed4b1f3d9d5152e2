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
// The datagrams that reached the driver's socket, those its source filter refused among them.
uint64_t DatagramsArrived(const Vek::driverfw::DriverCounts& counts);
// Why the datagrams that arrived between the counts before and now gave no data, in words: the source
// filter refused them (naming the sender), the decoder refused them (by cause), handed its messages to no
// observation, or framed nothing of the keyword. address is the description's system.address.
std::string WhyNoneDecoded(const Vek::driverfw::DriverCounts& before, const Vek::driverfw::DriverCounts& now,
                           const std::string& address);
// Where the driver's recording into capture stopped, and why ("the recording into day.cap stopped after
// 54 datagrams: No space left on device: the disk is full; those 54 are in it"); empty when it did not.
std::string RecordingStoppedLine(const Vek::driverfw::DriverCounts& counts, const std::string& capture);
} // namespace Vek::tools
