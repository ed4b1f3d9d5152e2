/*
 * Feeds one datagram to a decoder and passes each decoded message to the sink. Stream types go
 * through the function pointers of their row, which decode and deliver one message per call;
 * packetized types are decoded here and offered through every interface listed in OfferAll. A
 * stream decoder keeps unfinished data between datagrams, so the same object has to be passed for
 * the whole stream, and EndStream called once at its end.
 */
#include "driver/StreamDecodeStep.h"

#include "driverfw/framing/CBaseDecoder.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"

#include <algorithm>

namespace Vek::driver
{
namespace
{
template <class Interface, class Slot> void Offer(Interface* offered, IMessageSink& sink, Slot slot)
{
    // A null pointer means the decoder does not offer this interface, and the sink is not called
    // for it.
    if (offered)
        (sink.*slot)(*offered);
}

// A decoded message through every interface the decoder offers, then the hand-over.
void OfferAll(CountedDecoder& decoder, IMessageSink& sink)
{
    Offer(decoder.AsPosObsDecoder(), sink, &IMessageSink::Position);
    Offer(decoder.AsNavObsDecoder(), sink, &IMessageSink::Navigation);
    Offer(decoder.AsVruObsDecoder(), sink, &IMessageSink::Motion);
    Offer(decoder.AsUsblTargetDecoder(), sink, &IMessageSink::UsblTarget);
    Offer(decoder.AsMultibeamDecoder(), sink, &IMessageSink::Multibeam);
    // The cast keeps a null pointer null, so Offer's test still holds for a decoder without
    // sidescan data.
    Offer(static_cast<ISidescanDecoderBase*>(decoder.AsSidescanDecoder()), sink, &IMessageSink::Sidescan);
    Offer(decoder.AsTimetagDecoder(), sink, &IMessageSink::TimeTag);
    Offer(decoder.AsRawDataDecoder(), sink, &IMessageSink::Raw);
    Offer(decoder.AsSbeObsDecoder(), sink, &IMessageSink::Singlebeam);
    Offer(decoder.AsAdcpObsDecoder(), sink, &IMessageSink::Adcp);
    sink.HandOver();
}
} // namespace

std::unique_ptr<CBaseDecoder> MakeStreamDecoder(const DecoderRow& row, const StreamDecoderSettings& settings)
{
    // Callers have to expect null, since a row without a stream decoder has no make function to
    // call.
    return row.HasStreamDecoder() ? row.stream.make(settings) : nullptr;
}

void DecodeStreamDatagram(const DecoderRow& row, CBaseDecoder& decoder, std::span<const uint8_t> datagram,
                          const SYSTEMTIME& time, const StreamDecodeOptions& options, IMessageSink& sink)
{
    if (!row.HasStreamDecoder())
        return;
    decoder.AppendData(datagram.data(), static_cast<int>(datagram.size()), time);
    // One datagram can complete several messages or none, so the step is repeated until it returns
    // false. The work and the delivery happen in the condition, hence the empty body.
    while (row.stream.step(decoder, time, options, sink))
    {
    }
}

void EndStream(const DecoderRow& row, CBaseDecoder& decoder, const SYSTEMTIME& time,
               const StreamDecodeOptions& options, IMessageSink& sink)
{
    // The end function is optional, unlike the step: a row without one has nothing to deliver
    // here.
    if (!row.HasStreamDecoder() || !row.stream.end)
        return;
    while (row.stream.end(decoder, time, options, sink))
    {
    }
}

int StreamReceiveSize(const DecoderRow& row)
{
    return row.HasStreamDecoder() ? kWholeDatagram : 0;
}

int PacketReceiveSize(CountedDecoder& decoder)
{
    // A decoder whose largest packet is 4096 bytes still gets 65507; one that needs 70000 gets
    // 70000.
    return std::max(kWholeDatagram, decoder.GetMaxPacketSize());
}

bool DecodePacketizedDatagram(CountedDecoder& decoder, std::span<const uint8_t> datagram,
                              const SYSTEMTIME& time, bool useMessageTime, IMessageSink& sink)
{
    decoder.SetPacket(reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()));
    bool decoded = false;
    do
    {
        // A failure ends the packet but keeps earlier successes: one good message followed by an
        // undecodable rest still returns true.
        if (!decoder.Decode(time, useMessageTime))
            break;
        decoded = true;
        OfferAll(decoder, sink);
    } while (decoder.HoldsFurtherBytes());
    return decoded;
}

std::optional<Vek::framing::RejectionCounts> PacketRejections(const CountedDecoder& decoder)
{
    // The counts are an optional interface, found at run time. No value means the decoder does not
    // count, which differs from a count of zero.
    if (const auto* counted = dynamic_cast<const Vek::framing::IPacketRejections*>(&decoder))
        return counted->GetPacketRejections();
    return std::nullopt;
}

uint64_t PacketHeldBytes(const CountedDecoder& decoder)
{
    const auto* counted = dynamic_cast<const Vek::framing::IPacketRejections*>(&decoder);
    // Here 0 stands both for a decoder that holds nothing and for one that does not report it.
    return counted ? counted->GetPacketHeldBytes() : 0;
}
} // namespace Vek::driver
