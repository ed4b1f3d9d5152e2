// The decode of one datagram, shared by the driver and the replay tool: a stream type's messages one by
// one through its row's decode step, a packetized type's packet through every interface its decoder
// offers, into the same message sink.
#pragma once

#include "driver/DecoderTypes.h"
#include "driverfw/framing/RejectionCounts.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IMessageSink.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class CBaseDecoder;
class CountedDecoder;

namespace Vek::driver
{
using Vek::framing::StreamDecodeOptions;
using Vek::framing::StreamDecoderSettings;
using Vek::obs::IMessageSink;

// The decoder of the row, null for a type without a stream decoder in this program.
std::unique_ptr<CBaseDecoder> MakeStreamDecoder(const DecoderRow& row, const StreamDecoderSettings& settings);

// Appends the datagram to the decoder of the row and decodes its messages one by one, each with the time
// of the datagram that held its first byte: every message that passes the type's checks goes through the
// sink's channel updates and its hand-over.
void DecodeStreamDatagram(const DecoderRow& row, CBaseDecoder& decoder, std::span<const uint8_t> datagram,
                          const SYSTEMTIME& time, const StreamDecodeOptions& options, IMessageSink& sink);

// The stream ends (the driver exits, the capture is over): the messages the decoder held back go through
// the sink as DecodeStreamDatagram's do.
void EndStream(const DecoderRow& row, CBaseDecoder& decoder, const SYSTEMTIME& time,
               const StreamDecodeOptions& options, IMessageSink& sink);

// The largest payload of an IPv4 UDP datagram.
inline constexpr int kWholeDatagram = 65507;

// The bytes the driver asks the socket for and the size of its receive buffer: a whole datagram for every
// type, since a receive that asks for less drops a longer datagram, and with it every message it holds. A
// packetized decoder whose packets can be longer gets its largest packet.
int StreamReceiveSize(const DecoderRow& row);
int PacketReceiveSize(CountedDecoder& decoder);

// Gives the datagram to the decoder as one packet and decodes it with the datagram's time; every message
// decoded from it (a decoder that frames may find several) goes through the sink's channel update of every
// interface the decoder offers, then its hand-over. False when nothing was decoded.
bool DecodePacketizedDatagram(CountedDecoder& decoder, std::span<const uint8_t> datagram,
                              const SYSTEMTIME& time, bool useMessageTime, IMessageSink& sink);

// What a packetized decoder refused of its packets, none for one that keeps no such count; and the bytes
// it holds of a message not yet whole.
std::optional<Vek::framing::RejectionCounts> PacketRejections(const CountedDecoder& decoder);
uint64_t PacketHeldBytes(const CountedDecoder& decoder);
} // namespace Vek::driver
