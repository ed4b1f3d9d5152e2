// Feeds recorded datagrams to one decoder in the driver's call sequence and prints what it decodes.
#pragma once

#include "driverfw/framing/RejectionCounts.h"
#include "tools/replay/Capture.h"
#include "tools/replay/ObservationPrinter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CBaseDecoder;
class CObsDefList;
class CountedDecoder;

namespace Vek::driver
{
struct DecoderRow;
}

namespace Vek::tools
{
// One decoder as the driver drives it: bytes in, a decode with the datagram's time, interfaces out.
class ReplayDecoder
{
public:
    virtual ~ReplayDecoder() = default;
    // Hands over one datagram's bytes and decodes them; handOver runs for each message whose
    // observations the driver would write, before the next message is decoded. False, with nothing
    // decoded, for a datagram longer than the driver asks its socket for: the socket drops it.
    virtual bool Feed(const TimedDatagram& datagram, bool useSensorTime,
                      const std::function<void()>& handOver) = 0;
    // The capture is over: the messages the decoder held back, as the driver hands them over at EXIT.
    virtual void End(bool, const std::function<void()>&) {}
    // What the driver does after an error left the decoder.
    virtual void Reset() = 0;
    virtual DecoderInterfaces Interfaces() = 0;
    // What the framing refused so far; none for a decoder that frames no stream.
    virtual std::optional<Vek::framing::RejectionCounts> Rejections() const { return std::nullopt; }
    // What the decoder passed over or held back beyond its framing's counts, one text per kind.
    virtual std::vector<std::string> Notes() const { return {}; }
    // The bytes the decoder still holds: the start of a message that has not come whole.
    virtual uint64_t HeldBytes() const { return 0; }
    // The slot tags the driver writes into the observation definitions of this decoder type at INIT;
    // none for a decoder without such a rule.
    virtual void AssignQuantityTags(CObsDefList&) {}
};

// A stream decoder of a driver type, through the driver's own decode step: the bytes appended to its
// buffer, then its messages one by one with the datagram's time and the type's checks. A polled sensor
// is given its turn before each datagram, as the driver's pass does before it receives; its requests go
// nowhere.
class StreamDecoderReplay : public ReplayDecoder
{
public:
    StreamDecoderReplay(const Vek::driver::DecoderRow& row, std::unique_ptr<CBaseDecoder> decoder);
    ~StreamDecoderReplay() override;
    bool Feed(const TimedDatagram& datagram, bool useSensorTime,
              const std::function<void()>& handOver) override;
    void End(bool useSensorTime, const std::function<void()>& handOver) override;
    void Reset() override;
    DecoderInterfaces Interfaces() override;
    std::optional<Vek::framing::RejectionCounts> Rejections() const override;
    std::vector<std::string> Notes() const override;
    uint64_t HeldBytes() const override;
    void AssignQuantityTags(CObsDefList& definitions) override;

private:
    const Vek::driver::DecoderRow& m_row;
    std::unique_ptr<CBaseDecoder> m_decoder;
    int m_receiveSize = 0;
    // The raw data the decode step offered, for a decoder that keeps it in a part of its own.
    IRawDataDecoder* m_offeredRaw = nullptr;
    // The tracked targets, once the decode step offered them: a USBL decoder may hold the interface while
    // the driver takes its fixes through the USBL channel alone.
    ITargetObsDecoder* m_offeredTargets = nullptr;
};

// A packetized decoder through the driver's own decode of a packet: each datagram that fits the size the
// decoder asks the socket for is one packet decoded with its time; the interfaces are those the decode
// offered the channels.
class CountedDecoderReplay : public ReplayDecoder
{
public:
    explicit CountedDecoderReplay(std::unique_ptr<CountedDecoder> decoder);
    ~CountedDecoderReplay() override;
    bool Feed(const TimedDatagram& datagram, bool useSensorTime,
              const std::function<void()>& handOver) override;
    void Reset() override;
    DecoderInterfaces Interfaces() override;
    std::optional<Vek::framing::RejectionCounts> Rejections() const override;
    uint64_t HeldBytes() const override;
    void AssignQuantityTags(CObsDefList& definitions) override;

private:
    std::unique_ptr<CountedDecoder> m_decoder;
    int m_requestSize = 0;
    DecoderInterfaces m_offered;
};

// An observation definition the driver would hold: its type and its tag text, which names the output slot
// and, for a decoder that reads it, the source (a polled sensor's addresses).
struct ReplayObservation
{
    int32_t type;
    std::string tag;
};

// The decoder of a command-line keyword, as the driver would make it with these observation definitions;
// null when the keyword names no decoder type or its decoder is not part of this program. Without
// decoderLog the decoder's own log lines go nowhere: a description of its slots has no use for them.
std::unique_ptr<ReplayDecoder> MakeReplayDecoder(std::string_view keyword,
                                                 const std::vector<ReplayObservation>& observations = {},
                                                 bool decoderLog = true);

// "TYPE:TAG" as an observation; false for another text.
bool ParseReplayObservation(std::string_view text, ReplayObservation& observation);

// Every datagram in turn; at each message handed over, every observation. A datagram that the driver's
// socket would drop is printed as "<datagram> dropped bytes=<count>". An exception from the decoder is
// printed as "<datagram> reset error=..." and the decoder is reset, as the driver does. Returns the
// number of messages handed over.
int Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
           bool useSensorTime);

// What a replay went through, for its closing summary.
struct ReplaySummary
{
    int datagrams = 0;
    // Of no byte: nothing to decode, as the driver does not.
    int empty = 0;
    int dropped = 0;
    int messages = 0;
    int resets = 0;
    // What the decoder's framing refused, when it frames a stream.
    std::optional<Vek::framing::RejectionCounts> rejections;
    // Why messages framed whole gave nothing: kinds passed over, values held back.
    std::vector<std::string> notes;
    // Bytes of a message cut by the end of the capture.
    uint64_t heldBytes = 0;
};

// The same replay printed with the options.
ReplaySummary Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
                     bool useSensorTime, const PrintOptions& options);
} // namespace Vek::tools
