#include "tools/controller/DriverCountsLines.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace Vek::tools
{
namespace
{
std::string Counted(uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The causes the framing refused anything for, in words; empty when it refused nothing.
std::string Refusals(const Vek::framing::RejectionCounts& r)
{
    const std::pair<uint64_t, std::string> causes[] = {
        {r.garbageBytes, Counted(r.garbageBytes, "byte of garbage", "bytes of garbage")},
        {r.checksum, Counted(r.checksum, "checksum failure", "checksum failures")},
        {r.cut, Counted(r.cut, "message cut short", "messages cut short")},
        {r.badLength, Counted(r.badLength, "impossible length", "impossible lengths")},
        {r.unread, Counted(r.unread, "message of a kind not read", "messages of kinds not read")},
    };
    std::string text;
    for (const auto& [count, words] : causes)
        if (count != 0)
            text += (text.empty() ? "" : ", ") + words;
    return text;
}

bool FramedNothing(const Vek::framing::RejectionCounts& r)
{
    return r.checksum == 0 && r.cut == 0 && r.badLength == 0 && r.unread == 0;
}

std::string WhyNothing(const Vek::driverfw::DriverCounts& c, uint32_t stream_chunk)
{
    const std::string port = "UDP port " + std::to_string(c.port);
    if (!c.bound)
        return "nothing reached the driver: it could not bind " + port +
               (c.bindError == EADDRINUSE ? ", which another program holds" : "") + " (its error is above)";
    if (c.datagrams == 0 && c.otherSenders != 0)
        return "nothing reached the decoder: the source filter refused all " +
               Counted(c.otherSenders, "datagram", "datagrams") +
               ", sent from another address than system.address";
    if (c.datagrams == 0)
        return "nothing reached the driver: no datagram arrived at " + port;
    if (stream_chunk != 0 && c.onePerDatagram)
        return "--stream cut the bytes into datagrams of " + std::to_string(stream_chunk) + " bytes, but " +
               c.keyword +
               " takes each datagram as one whole message: replay a capture of the sensor's datagrams "
               "(vek_record) instead";
    if (c.messages != 0)
        return "the decoder handed on " + Counted(c.messages, "message", "messages") +
               ", but no observation of the description takes their values: check its types and tags "
               "(vek_replay --describe " +
               c.keyword + " writes a description)";
    return WhyNothingFramed(c.keyword, !c.notes.empty(), c.rejections, "vek_sensor_driver");
}
} // namespace

std::string WhyNothingFramed(const std::string& keyword, bool noted,
                             const std::optional<Vek::framing::RejectionCounts>& rejections,
                             const char* lister)
{
    if (noted)
        return "the decoder held back or passed over all it framed, as the lines above say";
    if (!rejections || FramedNothing(*rejections))
        return "bytes arrived, but none framed as a " + keyword + " message: is " + keyword +
               " the sensor's keyword? (" + lister + " --help lists them)";
    return "the decoder refused every message it framed, for the causes above";
}

bool NothingDecoded(const Vek::driverfw::DriverCounts& counts)
{
    return counts.taken == 0;
}

std::string DriverCountsLines(const Vek::driverfw::DriverCounts& c, uint32_t stream_chunk, bool tell_why)
{
    std::string text = "the driver received " + Counted(c.datagrams, "datagram", "datagrams") +
                       " and decoded " + Counted(c.messages, "message", "messages");
    if (c.rejections)
    {
        const std::string refused = Refusals(*c.rejections);
        text += refused.empty() ? ", refused nothing" : ", refused " + refused;
    }
    text += "\n";
    if (c.otherSenders != 0)
        text += "the driver's source filter refused " + Counted(c.otherSenders, "datagram", "datagrams") +
                " from other senders\n";
    if (c.empty != 0)
        text += "of those, " + Counted(c.empty, "datagram was", "datagrams were") + " empty\n";
    if (c.overLong != 0)
        text += "the driver's socket dropped " + Counted(c.overLong, "datagram", "datagrams") +
                " longer than it asks for\n";
    if (c.queueDrops.value_or(0) != 0)
        text += "the system dropped " + Counted(*c.queueDrops, "datagram", "datagrams") +
                " before the driver took them: its socket's receive queue was full\n";
    if (c.discarded != 0)
        text += "the driver lost " + Counted(c.discarded, "datagram", "datagrams") +
                " waiting in a socket it made anew (its log says why)\n";
    if (c.resets != 0)
        text += "the decoder failed on " + Counted(c.resets, "datagram", "datagrams") + " and was reset\n";
    if (c.heldBytes != 0)
        text += "the decoder holds " + Counted(c.heldBytes, "byte", "bytes") +
                " of a message that never came whole\n";
    for (const std::string& note : c.notes)
        text += "the decoder: " + note + "\n";
    if (tell_why && NothingDecoded(c))
        text += "nothing was decoded: " + WhyNothing(c, stream_chunk) + "\n";
    return text;
}

uint64_t DatagramsArrived(const Vek::driverfw::DriverCounts& c)
{
    return c.datagrams + c.otherSenders;
}

std::string WhyNoneDecoded(const Vek::driverfw::DriverCounts& before, const Vek::driverfw::DriverCounts& now,
                           const std::string& address)
{
    const uint64_t refused = now.otherSenders - before.otherSenders;
    const std::string filter = "the source filter refused " +
                               (refused == DatagramsArrived(now) - DatagramsArrived(before)
                                    ? std::string(refused == 1 ? "it" : "them all")
                                    : Counted(refused, "datagram", "datagrams")) +
                               ", sent from " + now.otherSender + ", not system.address " + address;
    if (now.datagrams == before.datagrams)
        return filter;
    std::string why;
    const uint64_t messages = now.messages - before.messages;
    Vek::framing::RejectionCounts more;
    if (now.rejections)
    {
        const Vek::framing::RejectionCounts b = before.rejections.value_or(Vek::framing::RejectionCounts{});
        const Vek::framing::RejectionCounts& n = *now.rejections;
        more = {n.checksum - b.checksum,         n.cut - b.cut,       n.badLength - b.badLength,
                n.garbageBytes - b.garbageBytes, n.unread - b.unread, n.refusedBytes - b.refusedBytes};
    }
    if (messages != 0)
        why = "the decoder handed on " + Counted(messages, "message", "messages") +
              ", but no observation of the description takes their values";
    else if (!FramedNothing(more))
        // Bytes passed over in search of a message, more than those of the messages refused: the data are
        // mostly of another format, which now and then looks like a start of this one.
        why = "the decoder refused " + Refusals(more) +
              (more.garbageBytes > more.refusedBytes ? ": is " + now.keyword + " the sensor's keyword?"
                                                     : std::string());
    else if (!now.notes.empty())
        why = "the decoder held back or passed over what it framed";
    else
        why = "none framed as a " + now.keyword + " message: is " + now.keyword + " the sensor's keyword?";
    return refused == 0 ? why : why + "; " + filter;
}

std::string RecordingStoppedLine(const Vek::driverfw::DriverCounts& c, const std::string& capture)
{
    if (c.recordError == 0)
        return {};
    const bool full = c.recordError == ENOSPC || c.recordError == EDQUOT;
    const std::string why = std::string(std::strerror(c.recordError)) + (full ? ": the disk is full" : "");
    if (c.recorded == 0)
        return "the recording into " + capture + " stopped at its first datagram: " + why +
               "; it was not written\n";
    return "the recording into " + capture + " stopped after " +
           Counted(c.recorded, "datagram", "datagrams") + ": " + why + "; " +
           (c.recorded == 1 ? "that one is" : "those " + std::to_string(c.recorded) + " are") +
           " in it, whole\n";
}
} // namespace Vek::tools
