// Feeds recorded datagrams to one decoder in the driver's call sequence and prints what it decodes.
#pragma once

#include "tools/replay/Capture.h"
#include "tools/replay/ObservationPrinter.h"

#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

class CBaseDecoder;
class CountedDecoder;

namespace Vek::tools
{
// One decoder as the driver drives it: bytes in, a decode with the datagram's time, interfaces out.
class ReplayDecoder
{
public:
    virtual ~ReplayDecoder() = default;
    // Hands over one datagram's bytes and decodes; true when new observations can be read.
    virtual bool Feed(const TimedDatagram& datagram, bool useSensorTime) = 0;
    // What the driver does after an error left the decoder.
    virtual void Reset() = 0;
    virtual DecoderInterfaces Interfaces() = 0;
};

// A stream decoder: the bytes are appended to its buffer and Decode is called once per datagram.
class StreamDecoderReplay : public ReplayDecoder
{
public:
    explicit StreamDecoderReplay(std::unique_ptr<CBaseDecoder> decoder);
    ~StreamDecoderReplay() override;
    bool Feed(const TimedDatagram& datagram, bool useSensorTime) override;
    void Reset() override;
    DecoderInterfaces Interfaces() override;

private:
    std::unique_ptr<CBaseDecoder> m_decoder;
};

// A packetized decoder: each datagram, cut to the size the decoder asks the socket for, goes through
// SetPacket and one Decode with its time; the interfaces come from its As... queries.
class CountedDecoderReplay : public ReplayDecoder
{
public:
    explicit CountedDecoderReplay(std::unique_ptr<CountedDecoder> decoder);
    ~CountedDecoderReplay() override;
    bool Feed(const TimedDatagram& datagram, bool useSensorTime) override;
    void Reset() override;
    DecoderInterfaces Interfaces() override;

private:
    std::unique_ptr<CountedDecoder> m_decoder;
    int m_requestSize = 0;
};

// The decoder of a command-line keyword, as the driver would make it; null when the keyword names no
// decoder type or its decoder is not part of this program.
std::unique_ptr<ReplayDecoder> MakeReplayDecoder(std::string_view keyword);

// Every datagram in turn; after each decode that reports new data, every observation. An exception from
// the decoder is printed as "<datagram> reset error=..." and the decoder is reset, as the driver does.
// Returns the number of datagrams whose decode reported new data.
int Replay(std::ostream& out, ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams,
           bool useSensorTime);
} // namespace Vek::tools
